#include "ExportWindow.H"

#include "Dialogs.H"
#include "one_line.H"
#include "own_files.H"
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
#include <unistd.h>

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

// The open export file. Lines are gathered and written in large pieces
// straight to the descriptor, with no stream buffer of the C library that
// could still write them after a failure. The first failed write stops all
// further output and keeps its reason, so the export can say why it
// stopped.
struct ExportFile {
  int fd;
  int err = 0;      // 0 while every write succeeded
  std::string buf;  // lines not written yet

  static const size_t piece = 64 * 1024;

  void put(const char* s, size_t n) {
    if (err != 0 || n == 0) return;
    buf.append(s, n);
    if (buf.size() >= piece) flush();
  }
  void put(char c) { put(&c, 1); }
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
  void flush() {
    size_t done = 0;
    while (err == 0 && done < buf.size()) {
      errno = 0;
      ssize_t n = write(fd, buf.data() + done, buf.size() - done);
      if (n > 0)
        done += (size_t)n;
      else if (n < 0 && errno == EINTR)
        continue;
      else
        err = failure_reason();
    }
    buf.clear();
  }
  // Writes what is left and makes sure it reached the file, so that a
  // failure still shows while the file is open and can be undone.
  void finish() {
    flush();
    errno = 0;
    if (err == 0 && fsync(fd) != 0 && errno != EINVAL) err = failure_reason();
  }
};

Column column(sqlite3_stmt* st, int i) {
  const char* t = (const char*)sqlite3_column_text(st, i);
  if (!t) return Column{"", 0};
  return Column{t, (size_t)sqlite3_column_bytes(st, i)};
}

}  // namespace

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

  // Appending lines to the caption database, its side files or a settings
  // file would damage them: they are refused by what they are, however the
  // path reaches them (a link, another spelling), and one that does not
  // exist yet by its name, before an open could make it.
  const std::vector<OwnFile> own = own_files(db, prefs);
  if (const char* what = own_file_named(own, path)) {
    snprintf(error_text, sizeof(error_text), "Export failed: %.900s is %s. Nothing was written.",
             path, what);
    return OPEN_FAILED;
  }
  // Only a regular file, or a new one: opening a named pipe waits for a
  // reader (the window would freeze for good), and a device or socket is
  // no caption file.
  errno = 0;
  const char* kind;
  bool created;
  ExportFile out;
  out.fd = append_regular_file(path, &kind, &created);
  if (out.fd < 0) {
    if (kind)
      snprintf(error_text, sizeof(error_text),
               "Export failed: %.900s is %s, not a regular file. Nothing was written.", path, kind);
    else
      snprintf(error_text, sizeof(error_text), "Export failed: cannot open %.900s (%s).", path,
               strerror(failure_reason()));
    return OPEN_FAILED;
  }
  // What the path named when it was opened (it may have changed since the
  // look by name).
  if (const char* what = own_file_opened(own, out.fd)) {
    close(out.fd);
    snprintf(error_text, sizeof(error_text), "Export failed: %.900s is %s. Nothing was written.",
             path, what);
    return OPEN_FAILED;
  }
  // A failed export puts the file back as it was: cut back to this length,
  // or removed again when the export made it.
  struct stat before;
  if (fstat(out.fd, &before) != 0) {
    snprintf(error_text, sizeof(error_text), "Export failed: cannot open %.900s (%s).", path,
             strerror(failure_reason()));
    close(out.fd);
    if (created) unlink(path);
    return OPEN_FAILED;
  }
  // Ends a failed export: FAILURE is the first part of the message.
  auto undo = [&](const std::string& failure) {
    std::string said = failure;
    errno = 0;
    bool undone;
    if (created) {
      // Removed by its name only while the name still leads to the file
      // the export made.
      struct stat now;
      undone = stat(path, &now) == 0 && now.st_dev == before.st_dev &&
               now.st_ino == before.st_ino && unlink(path) == 0;
    } else {
      undone = ftruncate(out.fd, before.st_size) == 0;
    }
    if (undone)
      said += "\nThe file is as it was before the export.";
    else
      said += std::string("\nThe file could not be put back as it was (") +
              strerror(failure_reason()) + "): it holds the lines written before the failure.";
    close(out.fd);
    snprintf(error_text, sizeof(error_text), "%s", said.c_str());
  };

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
    undo(std::string("Export failed: database error (") + database_error(db, rc) + ").");
    return rc;
  }

  // Each row is written as soon as it is stepped; nothing is collected
  // beyond the piece that waits for its write.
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
    std::string failure = std::string("Export failed: database error (") + database_error(db, rc) + ").";
    sqlite3_finalize(st);
    undo(failure);
    return rc;
  }
  sqlite3_finalize(st);
  out.finish();
  if (out.err != 0) {
    char failure[1024];
    snprintf(failure, sizeof(failure), "Export failed: cannot write %.900s (%s).", path,
             strerror(out.err));
    undo(failure);
    return WRITE_FAILED;
  }
  errno = 0;
  if (close(out.fd) != 0) {
    snprintf(error_text, sizeof(error_text),
             "Export failed: cannot close %.900s (%s).\nThe captions may not all have reached it.",
             path, strerror(failure_reason()));
    return WRITE_FAILED;
  }
  return 0;
}
