// The caption database: one SQLite file "picscr.db" in the preferences
// store's user-data folder with the table captions (dir, file, caption,
// catrate). Every operation prepares its own statements, binds, steps and
// finalizes them before returning, on every path.
#include "nWindow.H"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Dialogs.H"
#include "Flu_Tree_Browser.H"
#include "sql_statement.H"

namespace {

// Statement texts are passed with their exact byte lengths.
const char probe_sql[] = "SELECT dir, file, caption, catrate FROM captions";
// The uniqueness stands on the pair, so that one relative path under two
// roots keeps two captions.
const char create_sql[] = "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file))";
const char lookup_sql[] = "SELECT caption, catrate FROM captions WHERE dir = ? AND file = ?";

// A write updates the row of (dir, file) and inserts one only when there is
// none, in one transaction. A replacing insert would delete whatever row a
// constraint of the table conflicts with: in a table made by another
// program with "file UNIQUE", the caption of the same path under another
// root. OR ABORT also overrides a conflict clause the table may declare, so
// an insert the table refuses fails and changes nothing.
const char begin_sql[] = "BEGIN IMMEDIATE";
const char update_sql[] =
    "UPDATE OR ABORT captions SET caption = ?3, catrate = ?4 WHERE dir = ?1 AND file = ?2";
const char insert_sql[] =
    "INSERT OR ABORT INTO captions (dir,file,caption,catrate) VALUES (?1,?2,?3,?4)";
const char commit_sql[] = "COMMIT";
const char rollback_sql[] = "ROLLBACK";

static_assert(sql_length(probe_sql) == 48, "probe statement length");
static_assert(sql_length(create_sql) == 71, "create statement length");
static_assert(sql_length(lookup_sql) == 64, "lookup statement length");

const char db_name[] = "picscr.db";

// How long a statement waits for a lock another program holds before it
// fails: long enough for another Picscriber's write of one row, short enough
// that the window does not seem frozen while a lock is held for good.
const int busy_wait_ms = 200;

// The connection's error text, copied: finalizing a statement may replace it.
struct ErrorText {
  char text[512] = "";
  ErrorText() = default;
  ErrorText(sqlite3* db, int rc) { snprintf(text, sizeof(text), "%s", database_error(db, rc)); }
};

void bind_input(sqlite3_stmt* stmt, int n, Fl_Input* in) {
  sqlite3_bind_text(stmt, n, in->value(), in->size(), SQLITE_TRANSIENT);
}

// Prepares, steps and finalizes a statement that takes no parameters and
// gives no rows: SQLITE_DONE, or the failing result.
template <size_t N>
int run_statement(sqlite3* db, const char (&sql)[N]) {
  sqlite3_stmt* stmt;
  int rc = prepare_statement(db, sql, &stmt);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  return rc;
}

}  // namespace

void nWindow::open_database() {
  char path[path_size];
  prefs->getUserdataPath(path, sizeof(path));
  size_t len = strlen(path);
  if (len + sizeof(db_name) > sizeof(path)) return;  // db stays closed
  memcpy(path + len, db_name, sizeof(db_name));
  sqlite3_open(path, &db);
  if (db) sqlite3_busy_timeout(db, busy_wait_ms);

  sqlite3_stmt* stmt;
  int rc = prepare_statement(db, probe_sql, &stmt);
  sqlite3_finalize(stmt);
  // Only "no such table" creates it: a busy or broken database is left alone.
  if (rc != SQLITE_ERROR) return;
  if (prepare_statement(db, create_sql, &stmt) == SQLITE_OK) sqlite3_step(stmt);
  sqlite3_finalize(stmt);
}

int nWindow::lookup_db_caption() {
  // One reading of the picture's row. A failure that leaves a stored
  // caption unread (a lock above all, a disk error) sets `unread` and keeps
  // its reason in `why`. No connection (MISUSE) or no table of this shape
  // (ERROR) is no such failure: there is no caption to be had and nothing
  // to say.
  bool unread;
  ErrorText why;
  auto failed = [&](int rc) {
    unread = true;
    why = ErrorText(db, rc);
  };
  auto read_row = [&]() {
    unread = false;
    sqlite3_stmt* stmt;
    int rc = prepare_statement(db, lookup_sql, &stmt);
    if (rc != SQLITE_OK) {
      if (rc != SQLITE_MISUSE && rc != SQLITE_ERROR) failed(rc);
      return rc;
    }
    bind_input(stmt, 1, root_in);
    bind_input(stmt, 2, file_out);
    rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
      // Copied before the finalize, which may replace the error text.
      if (rc != SQLITE_DONE) failed(rc);
      sqlite3_finalize(stmt);
      return rc;
    }
    // value() of a null text gives an empty input.
    caption_in->value((const char*)sqlite3_column_text(stmt, 0));
    catrate_in->value((const char*)sqlite3_column_text(stmt, 1));
    rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_DONE) return 0;
    Dialogs::message("Multiple captions found. Your caption database is so weird!");
    return rc;
  };

  int rc = read_row();
  if (unread) {
    // The texts of the picture shown before are not left to pass for this
    // one's, neither behind the message box nor after it.
    caption_in->value("");
    catrate_in->value("");
    Dialogs::message("Couldn't read caption (%s)!", why.text);
    // Closing the box took the user a moment, in which the other program
    // may have let go: one more reading, without a second message.
    rc = read_row();
    caption_unknown = unread;
  }
  return rc;
}

int nWindow::lookup_caption() {
  caption_unknown = false;
  // An empty file key is no picture's (no folder chosen): nothing is looked
  // up for it. In the text caption file it would match the first line.
  if (file_out->size() > 0) {
    if (lookup_db_caption() == 0) return 1;
    // The picture may well have a caption: neither the text file nor the
    // defaults stand in for it; the inputs stay empty.
    if (caption_unknown) return 0;
    if (lookup_text_caption() == 0) return 1;
  }
  if (!keep_caption) {
    caption_in->value("");
    catrate_in->value(defcatr);
  }
  return 0;
}

int nWindow::write_caption() {
  if (!write_btn->visible_r()) return -1;
  if (file_count == 0) return -1;

  // Inputs still empty after a lookup that failed are not texts the user
  // chose: a stored caption was never shown. Look again first; a caption
  // found is shown instead of being overwritten, and a database still
  // unreadable refuses the write (the lookup has said why). Texts typed
  // meanwhile are the user's and are written as they stand.
  if (caption_unknown && caption_in->size() == 0 && catrate_in->size() == 0) {
    if (lookup_caption() == 1 || caption_unknown) return -1;
  }

  // Both statements are prepared before anything begins: a table without
  // one of the columns refuses the write here.
  sqlite3_stmt* insert;
  sqlite3_stmt* update = nullptr;
  int rc = prepare_statement(db, insert_sql, &insert);
  if (rc == SQLITE_OK) rc = prepare_statement(db, update_sql, &update);
  if (rc != SQLITE_OK) {
    Dialogs::message("Database error (%s)!", database_error(db, rc));
    sqlite3_finalize(insert);
    return rc;
  }
  for (sqlite3_stmt* stmt : {update, insert}) {
    bind_input(stmt, 1, root_in);
    bind_input(stmt, 2, file_out);
    bind_input(stmt, 3, caption_in);
    bind_input(stmt, 4, catrate_in);
  }
  // The transaction takes the write lock first, so no other writer can
  // store the row between the update and the insert.
  rc = run_statement(db, begin_sql);
  if (rc == SQLITE_DONE) {
    rc = sqlite3_step(update);
    if (rc == SQLITE_DONE && sqlite3_changes(db) == 0) rc = sqlite3_step(insert);
    if (rc == SQLITE_DONE) rc = run_statement(db, commit_sql);
  }
  if (rc != SQLITE_DONE) {
    ErrorText why(db, rc);
    sqlite3_finalize(update);
    sqlite3_finalize(insert);
    // Nothing of a failed write stays. A failed BEGIN began nothing, and
    // some failures end the transaction themselves.
    if (!sqlite3_get_autocommit(db)) run_statement(db, rollback_sql);
    Dialogs::message("Database error: (%s)!", why.text);
    return rc;
  }
  // Finalized before the highlight moves: the next picture's lookup must
  // not meet an open statement of this write.
  sqlite3_finalize(update);
  sqlite3_finalize(insert);
  keep_caption = true;
  caption_unknown = false;  // the stored row is now the inputs' texts

  Flu_Tree_Browser::Node* cur = tree->get_hilighted();
  if (cur) {
    Flu_Tree_Browser::Node* next = cur->next_leaf();
    if (next)
      tree->set_hilighted(next);
    else
      Dialogs::message("All done.\n(Now go do something else.)");
  }

  if (Fl::focus() == catrate_in) Fl::focus(caption_in);
  caption_in->position(0, caption_in->size());
  return 0;
}
