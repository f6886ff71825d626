// The program's settings in the toolkit's per-user preferences store
// (vendor "qorvalex", application "picscr"): the name of every key, and the
// one way a yes/no option is kept (the key's presence).
#ifndef settings_H
#define settings_H

class Fl_Preferences;

namespace settings {

// Last root directory and the list path of the last picture (main window).
constexpr char lastdir[] = "lastdir";
constexpr char lastpic[] = "lastpic";
// Default category/rating; read, never written by the program.
constexpr char defcatr[] = "defcatr";
// The text caption file and whether its lines carry a category/rating.
constexpr char captfile_r[] = "captfile_r";
constexpr char lookcatrate[] = "lookcatrate";
// The export dialog's three options.
constexpr char exp_alldirs[] = "exp/alldirs";
constexpr char exp_stampdir[] = "exp/stampdir";
constexpr char exp_lookcatrate[] = "exp/lookcatrate";

// An option is on while its key exists, whatever value it holds.
bool flag(Fl_Preferences* prefs, const char* key);
// Turns an option on (the key holds 1) or off (the key is deleted). Only
// the store in memory changes; the file is written at its next flush.
void store_flag(Fl_Preferences* prefs, const char* key, bool on);

}  // namespace settings

#endif
