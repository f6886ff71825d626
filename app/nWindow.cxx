// The main window: construction, widgets, menu, preferences and quit.
#include "nWindow.H"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Shared_Image.H>

#include <sqlite3.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "Fl_Caption_Input.H"
#include "Fl_Image_Display.H"
#include "Flu_Tree_Browser.H"
#include "Dialogs.H"
#include "WindowIcon.H"
#include "settings.H"
#include "damaged_settings.H"
#include "settings_file.H"
#include "settings_save.H"

nWindow::nWindow(int w, int h, const char* label, int argc, char** argv)
    : Fl_Double_Window(w, h, label),
      prefs(nullptr),
      db(nullptr),
      file_count(0),
      lookcatrate(0),
      caption_unknown(false) {
  defcatr[0] = 0;
  fl_register_images();
  image = nullptr;
  keep_caption = false;

  begin();
  menubar = new Fl_Menu_Bar(0, 0, w, 30);
  tree = new Flu_Tree_Browser(5, 35, 200, 339);
  reload_btn = new Fl_Button(5, 375, 50, 25, "Reload");
  root_in = new Fl_Input(210, 375, 385, 25);
  display = new Fl_Image_Display(210, 35, 385, 250);
  file_out = new Fl_Input(210, 285, 385, 20);
  date_out = new Fl_Input(210, 305, 150, 20);
  exposure_out = new Fl_Input(360, 305, 235, 20);
  info_out = new Fl_Input(210, 325, 385, 20);
  caption_in = new Fl_Caption_Input(210, 350, 305, 25);
  catrate_in = new Fl_Caption_Input(515, 350, 40, 25);
  write_btn = new Fl_Button(555, 350, 40, 25, "Write");
  end();

  // Our own icon pictures stand in for the platform's icon resource; the
  // window manager gets them at the first show.
  WindowIcon::attach(this);

  // Before the toolkit reads either file.
  const std::string set_aside = damaged_settings::set_aside_at_start();
  prefs = new Fl_Preferences(Fl_Preferences::USER, "qorvalex", "picscr");
  // Without this the close box and Escape would only hide the window and
  // store nothing.
  callback(cb_quit, this);
  read_prefs();
  setup_widgets();

  // Path-sized, so that whatever root worked in the last run comes back.
  char lastdir[path_size], lastpic[path_size];
  prefs->get(settings::lastdir, lastdir, "", sizeof(lastdir));
  prefs->get(settings::lastpic, lastpic, "", sizeof(lastpic));
  root_in->value(lastdir);

  show(argc, argv);
  // Said over the shown window, before a first start asks for a folder.
  if (!set_aside.empty()) Dialogs::message("%s", set_aside.c_str());
  open_database();
  reload();

  // A recorded picture that is no longer listed highlights nothing: find()
  // gives null and the first entry is deliberately not taken instead.
  Flu_Tree_Browser::Node* start = lastpic[0] ? tree->find(lastpic) : tree->first_leaf();
  tree->set_hilighted(start);
}

nWindow::~nWindow() {
  // quit() normally has destroyed the store already; a window destroyed
  // without quitting must not leak it.
  close_store();
  if (image) {
    display->picture(nullptr);
    image->release();
    image = nullptr;
  }
  sqlite3_close(db);
  db = nullptr;
}

void nWindow::setup_widgets() {
  menubar->add("File", FL_ALT + 'f', nullptr, nullptr, FL_SUBMENU);
  menubar->add("File/Select root &directory...", FL_CTRL + 'd', cb_choose_root, this, 0);
  menubar->add("File/E&xit", FL_CTRL + 'x', cb_quit, this, 0);
  menubar->add("Tools", FL_ALT + 't', nullptr, nullptr, FL_SUBMENU);
  menubar->add("Tools/&Export captions...", FL_CTRL + 'e', cb_show_export, this, 0);
  menubar->add("Tools/&Show captions from...", FL_CTRL + 'f', cb_show_text_settings, this, 0);
  // Greyed out for the whole run: there is no import yet.
  menubar->add("Tools/&Import captions...", FL_CTRL + 'i', nullptr, nullptr, FL_MENU_INACTIVE);

  tree->show_root(false);
  tree->show_branches(false);
  tree->selection_mode(FLU_SINGLE_SELECT);
  tree->selection_follows_hilight(true);
  tree->callback(cb_show_picture, this);

  reload_btn->callback(cb_reload, this);

  set_readonly(root_in);
  root_in->align(FL_ALIGN_LEFT);

  // 2.2 makes the display's sample table the identity.
  Fl_Image_Display::display_gamma(2.2f);

  // The four fact lines share one text size, so they look alike.
  for (Fl_Input* fact : {file_out, date_out, exposure_out, info_out}) {
    set_readonly(fact);
    fact->textsize(fact_text_size);
  }

  caption_in->callback(cb_write_caption, this);
  caption_in->when(FL_WHEN_ENTER_KEY_ALWAYS);
  catrate_in->callback(cb_write_caption, this);
  catrate_in->when(FL_WHEN_ENTER_KEY_ALWAYS);
  write_btn->callback(cb_write_caption, this);

  resizable(display);
}

void nWindow::read_prefs() {
  prefs->get(settings::defcatr, defcatr, "", 255);
  prefs->get(settings::lookcatrate, lookcatrate, 0);
}

void nWindow::set_readonly(Fl_Input* in) {
  in->color(FL_GRAY);
  in->box(FL_FLAT_BOX);
  in->set_output();
}

void nWindow::quit() {
  if (prefs) {
    // find_path() reuses its buffer; set() copies the text at once.
    prefs->set(settings::lastpic, tree->find_path(tree->get_selected(1)));
    prefs->set(settings::lastdir, root_in->value());
  }
  close_store();
  hide();
}

void nWindow::close_store() {
  if (!prefs) return;
  // Destroying the store writes the file when a value changed.
  settings_save::rewrite(settings_file::program_file(), *prefs, [this] {
    delete prefs;
    prefs = nullptr;
  });
}

void nWindow::cb_show_export(Fl_Widget*, void* v) { ((nWindow*)v)->show_export(); }

void nWindow::cb_show_text_settings(Fl_Widget*, void* v) { ((nWindow*)v)->show_text_settings(); }

void nWindow::cb_quit(Fl_Widget*, void* v) { ((nWindow*)v)->quit(); }

void nWindow::cb_choose_root(Fl_Widget*, void* v) { ((nWindow*)v)->choose_root(); }

void nWindow::cb_show_picture(Fl_Widget*, void* v) { ((nWindow*)v)->show_picture(); }

void nWindow::cb_reload(Fl_Widget*, void* v) { ((nWindow*)v)->reload(); }

void nWindow::cb_write_caption(Fl_Widget*, void* v) { ((nWindow*)v)->write_caption(); }
