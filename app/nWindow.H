// nWindow: Picscriber's main window. It owns the widgets of the main screen,
// the preferences store and the caption database connection; every operation
// of the caption program is a member of it or of one of its two dialogs.
//
// Where the operations live:
//   nWindow.cxx            construction, widgets, menu, preferences, quit
//   caption_database.cxx   open_database, lookup_db_caption, lookup_caption,
//                          write_caption
//   picture_list.cxx       reload, choose_root, scan_dir
//   show_picture.cxx       show_picture (the picture list's callback)
//   text_captions.cxx      full_path, lookup_text_caption, show_text_settings
//   export_captions.cxx    show_export
#ifndef nWindow_H
#define nWindow_H

#include <FL/Fl_Double_Window.H>

#include "path_size.H"

class Fl_Preferences;
class Fl_Menu_Bar;
class Fl_Input;
class Fl_Button;
class Fl_Shared_Image;
class Fl_Widget;
class Flu_Tree_Browser;
class Fl_Image_Display;
struct sqlite3;

class nWindow : public Fl_Double_Window {
 public:
  Fl_Preferences* prefs;      // per-user store "qorvalex"/"picscr"; owned,
                              // destroyed (and set to null) by quit()
  sqlite3* db;                // caption database; opened once at start-up,
                              // closed by the destructor
  int file_count;             // pictures listed by the last scan
  char defcatr[256];          // default category/rating ("defcatr"), <= 254
  int lookcatrate;            // text caption lines carry a category/rating
  bool keep_caption;          // a write just succeeded: the next picture keeps
                              // the written texts when it has none of its own
  Flu_Tree_Browser* tree;     // the picture list
  Fl_Image_Display* display;  // the picture widget
  Fl_Menu_Bar* menubar;
  Fl_Input* file_out;      // read-only: path relative to the root (file key)
  Fl_Input* date_out;      // read-only: date and time, or "(no EXIF info)"
  Fl_Input* exposure_out;  // read-only: aperture and exposure time
  Fl_Input* info_out;      // read-only: size and camera model, or a status
  Fl_Input* caption_in;    // the caption (an Fl_Caption_Input)
  Fl_Input* catrate_in;    // the category/rating (an Fl_Caption_Input)
  Fl_Input* root_in;       // read-only: root directory (dir key); its label
                           // shows the number of files found
  Fl_Button* write_btn;    // "Write"
  Fl_Button* reload_btn;   // "Reload"
  Fl_Shared_Image* image;  // picture now shown; the window holds one
                           // reference to it (null when none)
  bool caption_unknown;    // the database could not be read for the
                           // shown picture (a lock, a disk error): the
                           // inputs were emptied instead of filled, and a
                           // write of them looks again first

  // Text size of the four fact fields under the picture (file, date,
  // exposure, size and model): the largest at which a date and time of all
  // digits fits whole into the 150 pixel date field in the toolkit's font.
  static constexpr int fact_text_size = 13;

  // Builds and shows the window, opens the database, lists the root
  // directory (asking for one when none is stored) and highlights the
  // last picture. label must outlive the window.
  nWindow(int w, int h, const char* label, int argc, char** argv);
  ~nWindow() override;

  // Main window, menu, preferences and quit (nWindow.cxx).
  void setup_widgets();
  void read_prefs();
  void quit();
  // Destroys the store (which writes its file) so that a failed write
  // leaves the file as it was.
  void close_store();
  void set_readonly(Fl_Input* in);

  // Caption database (caption_database.cxx).
  void open_database();
  int lookup_db_caption();  // 0 found one row, else the SQLite result
  int lookup_caption();     // 1 caption found (database or text file)
  int write_caption();      // 0 written, -1 refused, else SQLite result

  // Root directory and picture list (picture_list.cxx).
  void reload();
  void choose_root();
  void scan_dir(const char* dir);  // dir ends with "/"

  // Showing the highlighted picture (show_picture.cxx).
  void show_picture();

  // Text caption file and its dialog (text_captions.cxx).
  // Resolves the caption file setting against the root directory into dest
  // (a buffer of path_size bytes) and returns dest.
  char* full_path(char* dest, const char* setting);
  int lookup_text_caption();  // 0 line used, 1 no line, -1 no file
  void show_text_settings();

  // Caption export (export_captions.cxx).
  void show_export();

  // Callbacks: user data is the window; each calls one member.
  static void cb_show_export(Fl_Widget*, void* v);
  static void cb_show_text_settings(Fl_Widget*, void* v);
  static void cb_quit(Fl_Widget*, void* v);
  static void cb_choose_root(Fl_Widget*, void* v);
  static void cb_show_picture(Fl_Widget*, void* v);
  static void cb_reload(Fl_Widget*, void* v);
  static void cb_write_caption(Fl_Widget*, void* v);
};

#endif
