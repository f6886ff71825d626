// ExportWindow: the modal "Export captions" dialog. It holds the three
// export options (scope, directory headers, category/rating) while it is
// open, keeps them in the preferences store between dialogs, and writes the
// export file: one line per caption, ordered by directory and path.
#ifndef ExportWindow_H
#define ExportWindow_H

#include <FL/Fl_Double_Window.H>

class Fl_Preferences;
class Fl_Round_Button;
class Fl_Check_Button;
class Fl_Button;
class Fl_Widget;
struct sqlite3;

class ExportWindow : public Fl_Double_Window {
 public:
  // export_to() results besides 0 (ran to the last row, every write and the
  // close succeeded) and the database's result codes (all positive).
  enum { OPEN_FAILED = -1, WRITE_FAILED = -2 };

  sqlite3* db;                     // the caption database; borrowed
  Fl_Preferences* prefs;           // the main window's store; borrowed
  const char* dir_text;            // root directory text; borrowed
  Fl_Round_Button* cur_radio;      // "Export from current directory"
  Fl_Round_Button* all_radio;      // "Export all captions in database"
  Fl_Check_Button* headers_check;  // "Write directory headers"
  Fl_Check_Button* catrate_check;  // "Include category/rating"
  Fl_Button* export_btn;           // "Export @->"
  Fl_Button* cancel_btn;           // "Cancel"
  char error_text[1024];           // why the last export_to() failed; ""
                                   // after a successful one

  // Builds the dialog, sets the options from the store, and shows it modal.
  ExportWindow(const char* label, Fl_Preferences* prefs, sqlite3* db, const char* dir_text);
  ~ExportWindow() override;

  void load_prefs();  // buttons from the store (a key's presence is "on")
  void save_prefs();  // buttons into the store, in memory only
  void do_export();   // save chooser, export, result message

  // Appends the selected captions to the file at path. 0 on success,
  // OPEN_FAILED, WRITE_FAILED, or the database's result code of the failing
  // prepare or step; error_text then says why. After a failure past the
  // open, the file is put back as it was (cut to its old length, or
  // removed when the export made it).
  int export_to(const char* path);

  static void cb_export(Fl_Widget*, void* v);
  static void cb_cancel(Fl_Widget*, void* v);
};

#endif
