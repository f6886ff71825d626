// PrefWindow: the modal "Text file captions" dialog. It edits the caption
// file setting ("captfile_r") and whether the file's lines carry a
// category/rating token ("lookcatrate") in the main window's store.
#ifndef PrefWindow_H
#define PrefWindow_H

#include <FL/Fl_Double_Window.H>

class Fl_Box;
class Fl_File_Input;
class Fl_Button;
class Fl_Check_Button;
class Fl_Return_Button;
class Fl_Preferences;
class Fl_Widget;

class PrefWindow : public Fl_Double_Window {
 public:
  Fl_Box* intro_box;               // the explanation text
  Fl_File_Input* file_input;       // the file setting being edited
  Fl_Button* browse_btn;           // "..." opens the file chooser
  Fl_Check_Button* catrate_check;  // lines carry a category/rating
  Fl_Return_Button* save_btn;      // "Save" (also the Enter key)
  Fl_Button* cancel_btn;           // "Cancel"
  Fl_Preferences* prefs;           // the main window's store, borrowed

  // Builds the dialog, fills it from the store and shows it, modal.
  // label must outlive the dialog.
  PrefWindow(const char* label, Fl_Preferences* prefs);
  ~PrefWindow() override;

  void browse();  // picks a file with the chooser into the file field
  void save();    // stores both settings, writes the file now, hides

  static void cb_browse(Fl_Widget*, void* v);
  static void cb_save(Fl_Widget*, void* v);
  static void cb_cancel(Fl_Widget*, void* v);
};

#endif
