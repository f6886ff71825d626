#include "ExportWindow.H"

#include "Dialogs.H"
#include "one_line.H"
#include "path_size.H"
#include "regular_file.H"
#include "settings.H"
#include "sql_statement.H"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Round_Button.H>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The rows of every directory; LIKE "%" leaves out only a NULL dir.
const char all_dirs_sql[] =
    "SELECT dir, file, catrate, caption FROM captions "
    "WHERE dir LIKE ? ORDER BY dir, file";
// The rows of the current root: the same exact comparison the caption
// lookup makes, so letter case, "%" and "_" all count as they stand.
const char cur_dir_sql[] =
    "SELECT dir, file, catrate, caption FROM captions "
    "WHERE dir = ? ORDER BY dir, file";
static_assert(sql_length(all_dirs_sql) == 84, "the all-directories statement text");
static_assert(sql_length(cur_dir_sql) == 81, "the current-directory statement text");

// The reason of a failed call: errno is cleared before each call, so a
// reason left over from an earlier call is never reported; a call that
// failed without saying why counts as an I/O error.
int failure_reason() { return errno ? errno : EIO; }

// One column of the current row as a text and its length; NULL gives "".
struct Column {
  const char* text;
  size_t len;
};

// The open export file. The first failed write stops all further output and
// keeps its reason, so the export can say why it stopped.
struct ExportFile {
  FILE* f;
  int err;  // 0 while every write succeeded

  void put(const char* s, size_t n) {
    if (err != 0 || n == 0) return;
    errno = 0;
    if (fwrite(s, 1, n, f) != n) err = failure_reason();
  }
  void put(char c) {
    if (err != 0) return;
    errno = 0;
    if (fputc(c, f) == EOF) err = failure_reason();
  }
  // A caption, a category/rating, a directory or a path: a line break or a
  // NUL in one (a name that holds one, a row of another program) is written
  // as a space, so that the line stays the picture's only line and holds
  // text only.
  void put_one_line(const Column& c) {
    if (!needs_one_line(c.text, c.len)) {
      put(c.text, c.len);
      return;
    }
    std::string line = one_line(c.text, c.len);
    put(line.data(), line.size());
  }
};

Column column(sqlite3_stmt* st, int i) {
  const char* t = (const char*)sqlite3_column_text(st, i);
  if (!t) return Column{"", 0};
  return Column{t, (size_t)sqlite3_column_bytes(st, i)};
}

}  // namespace

// True when the file open as FD is the file at PATH (same device and inode).
static bool same_file(int fd, const char* path) {
  struct stat opened, named;
  return path && path[0] && fstat(fd, &opened) == 0 && stat(path, &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

const char* ExportWindow::own_file(int fd) {
  if (db && same_file(fd, sqlite3_db_filename(db, "main"))) return "the caption database";
  if (prefs) {
    // The store's file sits beside its data folder: ".../picscr/" gives
    // ".../picscr.prefs".
    char file[path_size];
    prefs->getUserdataPath(file, sizeof(file) - 6);
    size_t len = strlen(file);
    if (len > 1 && file[len - 1] == '/') {
      memcpy(file + len - 1, ".prefs", 7);
      if (same_file(fd, file)) return "the preferences file";
    }
  }
  return nullptr;
}

ExportWindow::ExportWindow(const char* label, Fl_Preferences* p, sqlite3* d, const char* dir)
    : Fl_Double_Window(250, 160, label) {
  prefs = p;
  db = d;
  dir_text = dir;
  error_text[0] = 0;
  begin();
  cur_radio = new Fl_Round_Button(5, 5, 240, 25, "Export from current directory");
  cur_radio->type(FL_RADIO_BUTTON);
  all_radio = new Fl_Round_Button(5, 30, 240, 25, "Export all captions in database");
  all_radio->type(FL_RADIO_BUTTON);
  headers_check = new Fl_Check_Button(5, 60, 240, 25, "Write directory headers");
  catrate_check = new Fl_Check_Button(5, 90, 240, 25, "Include category/rating");
  export_btn = new Fl_Button(10, 130, 75, 25, "Export @->");
  export_btn->callback(cb_export, this);
  cancel_btn = new Fl_Button(155, 130, 75, 25, "Cancel");
  cancel_btn->callback(cb_cancel, this);
  // The close box and Escape run the window's callback: both act as Cancel.
  callback(cb_cancel, this);
  end();
  load_prefs();
  set_modal();
  show();
}

ExportWindow::~ExportWindow() {}

void ExportWindow::cb_export(Fl_Widget*, void* v) { ((ExportWindow*)v)->do_export(); }

void ExportWindow::cb_cancel(Fl_Widget*, void* v) { ((ExportWindow*)v)->hide(); }

void ExportWindow::load_prefs() {
  // Only presence counts: a key holding 0 still turns its option on.
  if (settings::flag(prefs, settings::exp_alldirs))
    all_radio->value(1);
  else
    cur_radio->value(1);
  if (settings::flag(prefs, settings::exp_stampdir)) headers_check->value(1);
  if (settings::flag(prefs, settings::exp_lookcatrate)) catrate_check->value(1);
}

// Stored in memory only: the file is written when the main window's store is
// destroyed at quit.
void ExportWindow::save_prefs() {
  settings::store_flag(prefs, settings::exp_alldirs, all_radio->value() != 0);
  settings::store_flag(prefs, settings::exp_stampdir, headers_check->value() != 0);
  settings::store_flag(prefs, settings::exp_lookcatrate, catrate_check->value() != 0);
}

void ExportWindow::do_export() {
  char path[path_size];
  int r = Dialogs::choose(Fl_Native_File_Chooser::BROWSE_SAVE_FILE, "Export caption file", nullptr,
                          path, sizeof(path));
  if (r != 0) {
    // Cancelled or failed: nothing exported, nothing stored, nothing shown.
    hide();
    return;
  }
  int rc = export_to(path);
  hide();
  save_prefs();
  if (rc == 0)
    Dialogs::message("Export might have succeeded.");
  else
    Dialogs::message("%s", error_text);
}

int ExportWindow::export_to(const char* path) {
  error_text[0] = 0;
  const bool all = all_radio->value() != 0;
  const bool headers = headers_check->value() != 0;
  const bool with_catrate = catrate_check->value() != 0;
  // The directory of the row written last. A std::string, so the header
  // comparison sees the whole text however long it is.
  std::string last_dir;

  // Only a regular file, or a new one: opening a named pipe waits for a
  // reader (the window would freeze for good), and a device or socket is
  // no caption file.
  errno = 0;
  const char* kind;
  ExportFile out = {append_regular_file(path, &kind), 0};
  if (!out.f) {
    if (kind)
      snprintf(error_text, sizeof(error_text),
               "Export failed: %.900s is %s, not a regular file. Nothing was written.", path, kind);
    else
      snprintf(error_text, sizeof(error_text), "Export failed: cannot open %.900s (%s).", path,
               strerror(failure_reason()));
    return OPEN_FAILED;
  }
  // Appending lines to the caption database or to the preferences file
  // would damage them: they are refused by what was opened, however the
  // path reaches them (a link, another spelling).
  if (const char* own = own_file(fileno(out.f))) {
    fclose(out.f);
    snprintf(error_text, sizeof(error_text), "Export failed: %.900s is %s. Nothing was written.",
             path, own);
    return OPEN_FAILED;
  }

  sqlite3_stmt* st = nullptr;
  int rc;
  if (all) {
    rc = prepare_statement(db, all_dirs_sql, &st);
    if (rc == SQLITE_OK) sqlite3_bind_text(st, 1, "%", 1, SQLITE_STATIC);
  } else {
    rc = prepare_statement(db, cur_dir_sql, &st);
    if (rc == SQLITE_OK)
      sqlite3_bind_text(st, 1, dir_text, (int)strlen(dir_text), SQLITE_TRANSIENT);
  }
  if (rc != SQLITE_OK) {
    snprintf(error_text, sizeof(error_text), "Export failed: database error (%s).",
             database_error(db, rc));
    fclose(out.f);
    return rc;
  }

  // Each row is written as soon as it is stepped; nothing is collected.
  while (out.err == 0 && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    Column dir = column(st, 0), file = column(st, 1);
    Column catrate = column(st, 2), caption = column(st, 3);
    if (headers) {
      if (last_dir.size() != dir.len || memcmp(last_dir.data(), dir.text, dir.len) != 0) {
        if (!last_dir.empty()) out.put('\n');
        out.put_one_line(dir);
        out.put(":\n", 2);
      }
    } else if (all) {
      out.put_one_line(dir);
    }
    last_dir.assign(dir.text, dir.len);
    // A folder or file name may hold a line break too: written as it
    // stands, the rest of the path would start a line of its own that
    // reads back as another picture's.
    out.put_one_line(file);
    if (with_catrate) {
      out.put(' ');
      out.put_one_line(catrate);
    }
    out.put(' ');
    out.put_one_line(caption);
    out.put('\n');
  }

  if (out.err == 0 && rc != SQLITE_DONE) {
    snprintf(error_text, sizeof(error_text),
             "Export failed: database error (%s).\n"
             "The lines written before it stay in the file.",
             database_error(db, rc));
    sqlite3_finalize(st);
    fclose(out.f);
    return rc;
  }
  sqlite3_finalize(st);
  // A full disk usually shows only when the buffered lines reach it.
  errno = 0;
  if (fclose(out.f) != 0 && out.err == 0) out.err = failure_reason();
  if (out.err != 0) {
    snprintf(error_text, sizeof(error_text), "Export failed: cannot write %.900s (%s).", path,
             strerror(out.err));
    return WRITE_FAILED;
  }
  return 0;
}
