/*
 * Helpers for the application's GUI tests. They read the captions table in row order and run seed
 * SQL against the same database file. They read and set the toolkit's user preferences, and fake
 * key, click and shortcut events by filling the toolkit's static event fields before calling
 * Fl::handle. AppTest routes dialog messages into a list and answers file choosers from a queue.
 * It owns the window under test and turns tree paths into paths relative to the root input.
 */
#include "AppFixture.H"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <sqlite3.h>

#include <signal.h>

#include <cstring>

#include "Dialogs.H"
#include "Flu_Tree_Browser.H"

using namespace testsupport;

namespace appfixture {

// Lets gtest print a Row in failure output.
void PrintTo(const Row& r, std::ostream* os) {
  *os << "{" << r.dir << " | " << r.file << " | " << r.caption << " | " << r.catrate << "}";
}

namespace {
// SQL NULL becomes "<null>", so a NULL column never compares equal to an empty string.
std::string column(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? (const char*)t : "<null>";
}
}  // namespace

std::vector<Row> rows() {
  std::vector<Row> out;
  sqlite3* db = nullptr;
  // Opened read-only so reading cannot create the file. The handle is closed even on failure
  // because open can still hand one back.
  if (sqlite3_open_v2(database_file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << database_file();
    return out;
  }
  sqlite3_stmt* st = nullptr;
  // The ORDER BY makes the result comparable to an expected vector.
  if (sqlite3_prepare_v2(db,
                         "SELECT dir, file, caption, catrate FROM captions "
                         "ORDER BY dir, file",
                         -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot read captions: " << sqlite3_errmsg(db);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW)
      out.push_back({column(st, 0), column(st, 1), column(st, 2), column(st, 3)});
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

// Creates the user-data folder first, so opening can create the database file before the app
// starts.
void exec_sql(const std::string& sql) {
  make_dirs(userdata_dir());
  sqlite3* db = nullptr;
  sqlite3_open(database_file().c_str(), &db);
  char* err = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK)
    ADD_FAILURE() << sql << ": " << (err ? err : "?");
  sqlite3_free(err);
  sqlite3_close(db);
}

// Uses the same vendor and application names as get_pref, so both helpers read and write one
// store.
void set_pref(const char* key, const char* value) {
  Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
  p.set(key, value);
}

std::string get_pref(const char* key) {
  Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
  char buf[4096];
  p.get(key, buf, "", sizeof(buf));
  return buf;
}

// Modifier state is cleared after dispatch, so later events do not inherit it. Returns the
// window's nonzero "used" result when a widget took the key.
int send_key(Fl_Widget* win, int keysym, const char* text, int state) {
  Fl::e_keysym = keysym;
  Fl::e_text = (char*)text;
  Fl::e_length = (int)strlen(text);
  Fl::e_state = state;
  int used = Fl::handle(FL_KEYBOARD, win->as_window());
  Fl::e_state = 0;
  return used;
}

void type_into(Fl_Widget* input, const std::string& text) {
  Fl::focus(input);
  for (char c : text) {
    char one[2] = {c, 0};
    // The byte goes through unsigned char, so bytes of UTF-8 sequences become keysyms 128 to 255
    // rather than negative numbers.
    send_key(input->window(), (unsigned char)c, one);
  }
}

// x and y are relative to the window, and the root coordinates are derived from its position. The
// release is sent after the button state is cleared.
void click(Fl_Widget* win, int x, int y) {
  Fl_Window* w = win->as_window();
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_x_root = w->x_root() + x;
  Fl::e_y_root = w->y_root() + y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_state = FL_BUTTON1;
  Fl::e_clicks = 0;
  Fl::handle(FL_PUSH, w);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, w);
}

// Splits a packed key: the low 16 bits are the keysym and the high bits the modifiers. For
// example, FL_CTRL+'s' gives keysym 's', text "s" and state FL_CTRL. e_text is reset before
// returning because it points at this local buffer.
int send_shortcut(Fl_Widget* win, int key_with_modifiers) {
  Fl::e_keysym = key_with_modifiers & 0xffff;
  char text[2] = {(char)(key_with_modifiers & 0xff), 0};
  Fl::e_text = text;
  Fl::e_length = 1;
  Fl::e_state = key_with_modifiers & 0xffff0000;
  int used = Fl::handle(FL_SHORTCUT, win->as_window());
  Fl::e_state = 0;
  Fl::e_text = (char*)"";
  Fl::e_length = 0;
  return used;
}

// Waits at most 500 rounds of 10 ms, about five seconds. Returns whether the damage cleared.
bool wait_until_drawn(Fl_Widget* win) {
  for (int i = 0; i < 500 && win->damage(); i++) {
    Fl::wait(0.01);
    Fl::flush();
  }
  return win->damage() == 0;
}

// SIGXFSZ is ignored so that growing past the limit makes the write fail instead of ending the
// process. Only the soft limit is lowered.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  old_signal_ = signal(SIGXFSZ, SIG_IGN);
  getrlimit(RLIMIT_FSIZE, &old_);
  rlimit lower = old_;
  lower.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &lower);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, old_signal_);
}

}  // namespace appfixture

const char* const AppTest::cancel = "<cancel>";

void AppTest::SetUp() {
  ASSERT_TRUE(have_display());
  // The hooks capture this, so TearDown clears them before the fixture goes away.
  Dialogs::message_hook = [this](const char* text) { messages.push_back(text); };
  Dialogs::chooser_hook = [this](int, const char* title, const char*, std::string& chosen) {
    chooser_titles.push_back(title ? title : "");
    // Answers are used first in, first out. An empty queue or the cancel marker returns 1, which
    // is a cancel. Otherwise chosen is set and 0 is returned.
    if (chooser_answers.empty()) return 1;
    std::string a = chooser_answers.front();
    chooser_answers.erase(chooser_answers.begin());
    if (a == cancel) return 1;
    chosen = a;
    return 0;
  };
}

void AppTest::TearDown() {
  // The window is destroyed while the hooks are still installed, so dialogs raised during shutdown
  // are still captured.
  win.reset();
  Dialogs::message_hook = nullptr;
  Dialogs::chooser_hook = nullptr;
}

nWindow* AppTest::open(bool lastdir_is_pics) {
  if (lastdir_is_pics) appfixture::set_pref("lastdir", pics.root().c_str());
  // Static, so argv stays valid for as long as the window might use it.
  static char name[] = "picscriber";
  static char* argv[] = {name, nullptr};
  win.reset(new nWindow(600, 405, "Picscriber", 1, argv));
  return win.get();
}

void AppTest::close() {
  if (win && win->shown()) nWindow::cb_quit(win.get(), win.get());
  win.reset();
}

std::vector<std::string> AppTest::listed() const {
  std::vector<std::string> out;
  // Strips the root input's text from each leaf path. For example, root "/tmp/p" and leaf
  // "/tmp/p/a.jpg" give "/a.jpg". A path shorter than the root is kept whole.
  size_t cut = strlen(win->root_in->value());
  for (Flu_Tree_Browser::Node* n = win->tree->first_leaf(); n; n = n->next_leaf()) {
    std::string p = win->tree->find_path(n);
    out.push_back(p.size() >= cut ? p.substr(cut) : p);
  }
  return out;
}

std::string AppTest::highlighted() const {
  Flu_Tree_Browser::Node* n = win->tree->get_hilighted();
  if (!n) return "";
  std::string p = win->tree->find_path(n);
  size_t cut = strlen(win->root_in->value());
  return p.size() >= cut ? p.substr(cut) : p;
}

bool AppTest::highlight(const std::string& rel) {
  // rel is appended directly to the root, so it needs its leading separator, as in "/b.jpg".
  std::string path = std::string(win->root_in->value()) + rel;
  Flu_Tree_Browser::Node* n = win->tree->find(path.c_str());
  if (!n) return false;
  win->tree->set_hilighted(n);
  return true;
}
