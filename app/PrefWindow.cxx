/*
 * A modal dialog that picks the text file captions are read from, and whether that file carries a
 * category/rating. The constructor builds the widgets and fills them from the preferences store.
 * "..." fills the name input through Dialogs::choose. Save copies both values into the store,
 * hands the program's settings file to settings_save::rewrite with the store's flush as its
 * callback, and hides the window. Cancel only hides, so nothing typed or picked is kept.
 */
#include "PrefWindow.H"

#include "Dialogs.H"
#include "path_size.H"
#include "settings.H"
#include "settings_file.H"
#include "settings_save.H"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Return_Button.H>

namespace {

const char intro_text[] =
    "If you haven't already captioned a picture, Picscriber can look for "
    "it's caption in a text file.";

}  // namespace

PrefWindow::PrefWindow(const char* label, Fl_Preferences* p)
    : Fl_Double_Window(250, 175, label), prefs(p) {
  begin();
  intro_box = new Fl_Box(5, 5, 240, 40, intro_text);
  intro_box->align(FL_ALIGN_WRAP | FL_ALIGN_INSIDE | FL_ALIGN_LEFT);
  file_input = new Fl_File_Input(5, 75, 220, 35, "Read text-based captions from:");
  file_input->align(FL_ALIGN_TOP | FL_ALIGN_LEFT);
  browse_btn = new Fl_Button(225, 85, 20, 25, "...");
  browse_btn->callback(cb_browse, this);
  catrate_check = new Fl_Check_Button(5, 110, 240, 25, "File includes category/rating");
  save_btn = new Fl_Return_Button(10, 145, 75, 25, "Save");
  save_btn->callback(cb_save, this);
  cancel_btn = new Fl_Button(155, 145, 75, 25, "Cancel");
  cancel_btn->callback(cb_cancel, this);
  end();

  // A missing key reads as "", which leaves the input empty.
  char setting[path_size];
  prefs->get(settings::captfile_r, setting, "", sizeof(setting));
  file_input->value(setting);
  // The option is the key's presence; its value is not looked at.
  catrate_check->value(settings::flag(prefs, settings::lookcatrate) ? 1 : 0);

  // No callback of our own on the window: the toolkit's default hides it,
  // so the close box and Escape end the dialog like "Cancel".
  set_modal();
  show();
}

PrefWindow::~PrefWindow() {}

void PrefWindow::browse() {
  char chosen[path_size];
  int r = Dialogs::choose(Fl_Native_File_Chooser::BROWSE_FILE, "Select a caption file to read",
                          "*.txt", chosen, sizeof(chosen));
  // -1 also follows refusals that Dialogs::choose has already explained, such as a path too long
  // for the buffer. Any other nonzero result, such as a cancel, shows nothing.
  if (r == -1)
    Dialogs::message("Problem loading file!");
  else if (r == 0)
    file_input->value(chosen);  // nothing is stored before "Save"
}

void PrefWindow::save() {
  prefs->set(settings::captfile_r, file_input->value());
  settings::store_flag(prefs, settings::lookcatrate, catrate_check->value() != 0);
  settings_save::rewrite(settings_file::program_file(), *prefs, [this] { prefs->flush(); });
  hide();
}

// Each callback gets the window as its data, as set in the constructor.
void PrefWindow::cb_browse(Fl_Widget*, void* v) { ((PrefWindow*)v)->browse(); }
void PrefWindow::cb_save(Fl_Widget*, void* v) { ((PrefWindow*)v)->save(); }
void PrefWindow::cb_cancel(Fl_Widget*, void* v) { ((PrefWindow*)v)->hide(); }
