/*
 * Stores a yes/no setting as whether its key exists: set to 1 when on, deleted when off.
 */
#include "settings.H"

#include <FL/Fl_Preferences.H>

namespace settings {

bool flag(Fl_Preferences* prefs, const char* key) { return prefs->entryExists(key) != 0; }

void store_flag(Fl_Preferences* prefs, const char* key, bool on) {
  if (on)
    prefs->set(key, 1);
  else
    prefs->deleteEntry(key);
}

}  // namespace settings
