// The caption database: creation, lookups, write and advance, and failures.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>

#include <sqlite3.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppFixture.H"
#include "Flu_Tree_Browser.H"

using namespace testsupport;
using namespace appfixture;

namespace {

// The stored CREATE statement of the captions table.
std::string table_sql() {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database_file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string sql;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'captions'", -1, &st, nullptr);
  if (st && sqlite3_step(st) == SQLITE_ROW) sql = (const char*)sqlite3_column_text(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return sql;
}

// The first column of the first row of SQL on the test's database.
std::string query(const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(database_file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  std::string out;
  sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (st && sqlite3_step(st) == SQLITE_ROW) out = (const char*)sqlite3_column_text(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

class CaptionDatabase : public AppTest {
 protected:
  // Three pictures; the window opens on the first.
  void SetUp() override {
    AppTest::SetUp();
    pics.file("a.jpg");
    pics.file("b.jpg");
    pics.file("c.jpg");
  }
  std::string caption() const { return win->caption_in->value(); }
  std::string catrate() const { return win->catrate_in->value(); }
  void enter_in(Fl_Input* in) {
    Fl::focus(in);
    send_key(win.get(), FL_Enter, "\r");
  }
  void write_texts(const char* cap, const char* cat) {
    win->caption_in->value(cap);
    win->catrate_in->value(cat);
    win->write_btn->do_callback();
  }
  Row row(const char* file, const char* cap, const char* cat) const {
    return Row{pics.root(), file, cap, cat};
  }
};

TEST_F(CaptionDatabase, CreatedInUserDataFolderOnFirstStartOnly) {
  EXPECT_FALSE(file_exists(database_file()));
  open();
  ASSERT_TRUE(file_exists(database_file()));
  EXPECT_EQ(table_sql(), "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file))");
  EXPECT_TRUE(rows().empty());
  write_texts("first", "x");
  close();
  open();
  EXPECT_EQ(rows(), std::vector<Row>{row("/a.jpg", "first", "x")});
}

TEST_F(CaptionDatabase, EmptyFileGetsTheTable) {
  make_dirs(userdata_dir());
  write_file(database_file(), "");
  open();
  EXPECT_NE(table_sql().find("UNIQUE (dir, file)"), std::string::npos);
}

// One relative path under two roots keeps both captions.
TEST_F(CaptionDatabase, SamePathUnderTwoRootsKeepsBothCaptions) {
  TempTree other;
  other.file("a.jpg");
  open();
  write_texts("from A", "1");
  close();
  set_pref("lastdir", other.root().c_str());
  set_pref("lastpic", "");
  open(false);
  EXPECT_EQ(caption(), "");
  write_texts("from B", "2");
  close();
  set_pref("lastpic", "");
  open();
  EXPECT_EQ(caption(), "from A");
  EXPECT_EQ(rows().size(), 2u);
}

// A table made by another program is used as it stands, and whatever
// constraint it carries a write changes only its own picture's row: it
// updates the row of (dir, file), or adds one when there is none. With
// "file UNIQUE" (and even with a conflict clause that says REPLACE) the
// same path under another root is refused, reported, and nothing changes.
TEST_F(CaptionDatabase, WriteNeverRemovesAnotherPicturesCaptionWhateverTheTable) {
  const char refused[] = "Database error: (UNIQUE constraint failed: captions.file)!";
  const struct {
    const char* table;
    bool second_root_stored;  // /a.jpg is stored beside /elsewhere's /a.jpg
  } cases[] = {
      {"CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file))", true},
      {"CREATE TABLE captions (dir, file UNIQUE, caption, catrate)", false},
      {"CREATE TABLE captions (dir, file UNIQUE ON CONFLICT REPLACE, caption, catrate)", false},
      {"CREATE TABLE captions (dir, file, caption, catrate)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    exec_sql(std::string(c.table) +
             ";INSERT INTO captions VALUES ('/elsewhere', '/a.jpg', 'other root', 'o');");
    open();
    EXPECT_EQ(table_sql(), c.table);
    const Row elsewhere = {"/elsewhere", "/a.jpg", "other root", "o"};

    // Written twice: still one row, holding the second texts.
    ASSERT_TRUE(highlight("/b.jpg"));
    write_texts("first", "1");
    ASSERT_TRUE(highlight("/b.jpg"));
    EXPECT_EQ(caption(), "first");
    write_texts("second", "2");
    EXPECT_EQ(rows(), (std::vector<Row>{elsewhere, row("/b.jpg", "second", "2")}));

    ASSERT_TRUE(highlight("/a.jpg"));
    EXPECT_EQ(caption(), "");
    write_texts("mine", "m");
    if (c.second_root_stored) {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(rows(), (std::vector<Row>{elsewhere, row("/a.jpg", "mine", "m"),
                                          row("/b.jpg", "second", "2")}));
      EXPECT_EQ(highlighted(), "/b.jpg");
    } else {
      EXPECT_EQ(messages, std::vector<std::string>{refused});
      EXPECT_EQ(rows(), (std::vector<Row>{elsewhere, row("/b.jpg", "second", "2")}));
      EXPECT_EQ(highlighted(), "/a.jpg");
      EXPECT_EQ(caption(), "mine");
      EXPECT_FALSE(win->keep_caption);
    }
    messages.clear();
    // The refused write left no transaction open: the next one is stored.
    ASSERT_TRUE(highlight("/c.jpg"));
    write_texts("later", "");
    EXPECT_EQ(rows().back(), row("/c.jpg", "later", ""));
    close();
    remove(database_file().c_str());
    messages.clear();
  }
}

TEST_F(CaptionDatabase, TableMissingAColumnFindsNothingAndRefusesWrites) {
  exec_sql("CREATE TABLE captions (dir, file, caption);");
  set_pref("defcatr", "dflt");
  open();
  EXPECT_EQ(caption(), "");
  EXPECT_EQ(catrate(), "dflt");
  win->caption_in->value("typed");
  EXPECT_NE(win->write_caption(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Database error (table captions has no column named catrate)!");
  EXPECT_EQ(highlighted(), "/a.jpg");
  EXPECT_EQ(caption(), "typed");
}

TEST_F(CaptionDatabase, StoredCaptionIsShownAndNullColumnsAreEmpty) {
  exec_sql("CREATE TABLE captions (dir, file, caption, catrate);");
  exec_sql("INSERT INTO captions VALUES ('" + pics.root() +
           "', '/a.jpg', 'Beach', 'good');"
           "INSERT INTO captions VALUES ('" +
           pics.root() + "', '/b.jpg', NULL, NULL);");
  set_pref("defcatr", "dflt");
  open();
  EXPECT_EQ(caption(), "Beach");
  EXPECT_EQ(catrate(), "good");
  ASSERT_TRUE(highlight("/b.jpg"));
  EXPECT_EQ(caption(), "");
  EXPECT_EQ(catrate(), "");  // a row was found: not the default
  ASSERT_TRUE(highlight("/c.jpg"));
  EXPECT_EQ(catrate(), "dflt");
  EXPECT_TRUE(messages.empty());
}

TEST_F(CaptionDatabase, TwoRowsForOneKeyAreReportedAndIgnored) {
  exec_sql("CREATE TABLE captions (dir, file, caption, catrate);");
  exec_sql("INSERT INTO captions VALUES ('" + pics.root() +
           "', '/b.jpg', 'one', '1');"
           "INSERT INTO captions VALUES ('" +
           pics.root() + "', '/b.jpg', 'two', '2');");
  set_pref("defcatr", "dflt");
  open();
  ASSERT_TRUE(highlight("/b.jpg"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Multiple captions found. Your caption database is so weird!");
  // Counted as no caption: the default texts.
  EXPECT_EQ(caption(), "");
  EXPECT_EQ(catrate(), "dflt");
  EXPECT_EQ(win->lookup_db_caption(), SQLITE_ROW);
}

// Enter in either input writes and moves on; the caption input ends with
// the focus and its whole text selected.
// With no folder chosen (the first start's chooser cancelled) the file key
// is empty: no picture's. Nothing is looked up for it, so neither the text
// caption file's first line (which an empty path would match) nor a row
// stored under empty keys shows; the caption is empty and the
// category/rating the default.
TEST_F(CaptionDatabase, NothingIsLookedUpWithoutAFolder) {
  std::string text_file =
      pics.file("captions.txt", "/nowhere/first.jpg|First line of the caption file\n");
  set_pref("captfile_r", text_file.c_str());
  set_pref("defcatr", "dflt");
  const struct {
    const char* what;
    const char* lookcatrate;
    bool row;  // a row stored under empty keys
  } cases[] = {
      {"the caption file's first line", "0", false},
      {"a category cut out of that line", "1", false},
      {"a row under empty keys", "0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_pref("lookcatrate", c.lookcatrate);
    if (c.row) exec_sql("INSERT INTO captions VALUES ('', '', 'stored under empty keys', 'e')");
    open(false);  // the chooser is cancelled
    ASSERT_STREQ(win->root_in->value(), "");
    ASSERT_STREQ(win->file_out->value(), "");
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(catrate(), "dflt");
    // Cancelled again from the menu: still nothing.
    win->caption_in->value("typed");
    chooser_answers = {cancel};
    win->choose_root();
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(catrate(), "dflt");
    EXPECT_TRUE(messages.empty());
    close();
  }
}

TEST_F(CaptionDatabase, EnterWritesAndAdvancesFromEitherInput) {
  for (bool in_catrate : {false, true}) {
    SCOPED_TRACE(in_catrate ? "category/rating input" : "caption input");
    open();
    win->caption_in->value("Sunset");
    win->catrate_in->value("5");
    enter_in(in_catrate ? win->catrate_in : win->caption_in);
    EXPECT_EQ(rows(), std::vector<Row>{row("/a.jpg", "Sunset", "5")});
    EXPECT_EQ(highlighted(), "/b.jpg");
    EXPECT_STREQ(win->file_out->value(), "/b.jpg");
    // b has no caption of its own: the written texts stay for it.
    EXPECT_EQ(caption(), "Sunset");
    EXPECT_EQ(catrate(), "5");
    EXPECT_FALSE(win->keep_caption);
    EXPECT_EQ(Fl::focus(), (Fl_Widget*)win->caption_in);
    EXPECT_EQ(win->caption_in->position(), 0);
    EXPECT_EQ(win->caption_in->mark(), 6);
    // Enter without a change writes again, for b now.
    enter_in(win->caption_in);
    EXPECT_EQ(rows().size(), 2u);
    EXPECT_EQ(highlighted(), "/c.jpg");
    // ... and c, a picture not following a write by the road, gets defaults
    // once another picture is shown.
    ASSERT_TRUE(highlight("/a.jpg"));
    EXPECT_EQ(caption(), "Sunset");
    close();
    exec_sql("DELETE FROM captions;");
  }
}

TEST_F(CaptionDatabase, WriteOnLastEntrySaysAllDoneAndStays) {
  open();
  ASSERT_TRUE(highlight("/c.jpg"));
  write_texts("last", "");
  EXPECT_EQ(rows(), std::vector<Row>{row("/c.jpg", "last", "")});
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "All done.\n(Now go do something else.)");
  EXPECT_EQ(highlighted(), "/c.jpg");
  EXPECT_TRUE(win->keep_caption);
}

TEST_F(CaptionDatabase, WriteWithNothingHighlightedStoresFileFieldText) {
  open();
  ASSERT_TRUE(highlight("/b.jpg"));
  win->reload();
  write_texts("kept", "k");
  EXPECT_EQ(rows(), std::vector<Row>{row("/b.jpg", "kept", "k")});
  EXPECT_EQ(highlighted(), "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(CaptionDatabase, WriteWithNoFilesFoundDoesNothing) {
  TempTree empty;
  set_pref("lastdir", empty.root().c_str());
  open(false);
  write_texts("nothing", "n");
  enter_in(win->caption_in);
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(win->write_caption(), -1);
}

TEST_F(CaptionDatabase, WriteIsRefusedWhileWriteButtonIsHidden) {
  open();
  win->write_btn->hide();
  EXPECT_EQ(win->write_caption(), -1);
  EXPECT_TRUE(rows().empty());
}

// Another connection holding an exclusive lock: the write fails at once,
// says so, and leaves everything as it was; the next write gets through.
TEST_F(CaptionDatabase, LockedDatabaseFailsWriteWithoutLosingAnything) {
  open();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(database_file().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  win->caption_in->value("precious");
  win->catrate_in->value("p");
  Fl::focus(win->catrate_in);
  EXPECT_NE(win->write_caption(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Database error", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("locked"), std::string::npos) << messages[0];
  EXPECT_EQ(caption(), "precious");
  EXPECT_EQ(catrate(), "p");
  EXPECT_EQ(highlighted(), "/a.jpg");
  EXPECT_FALSE(win->keep_caption);
  EXPECT_EQ(Fl::focus(), (Fl_Widget*)win->catrate_in);

  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(win->write_caption(), 0);
  EXPECT_EQ(rows(), std::vector<Row>{row("/a.jpg", "precious", "p")});
}

// A write that would grow the database past the file-size limit fails with
// the database's own error text, like a full disk: the typed texts stay in
// the inputs, the highlight stays, no row changes and the file stays sound;
// once there is room the same Enter stores them.
TEST_F(CaptionDatabase, WritePastTheFileSizeLimitFailsAndKeepsTheTexts) {
  open();
  write_texts("first", "1");
  ASSERT_EQ(highlighted(), "/b.jpg");
  messages.clear();
  const std::string big(20000, 'w');  // overflow pages: the file must grow
  win->caption_in->value(big.c_str());
  win->catrate_in->value("2");
  Fl::focus(win->caption_in);
  {
    struct stat st;
    ASSERT_EQ(stat(database_file().c_str(), &st), 0);
    FileSizeLimit limit((rlim_t)st.st_size);
    send_key(win.get(), FL_Enter, "\r");
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Database error: (disk I/O error)!");
  EXPECT_EQ(caption(), big);
  EXPECT_EQ(catrate(), "2");
  EXPECT_EQ(highlighted(), "/b.jpg");
  EXPECT_EQ(rows(), std::vector<Row>{row("/a.jpg", "first", "1")});
  EXPECT_EQ(query("PRAGMA integrity_check"), "ok");

  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(rows(),
            (std::vector<Row>{row("/a.jpg", "first", "1"), row("/b.jpg", big.c_str(), "2")}));
}

// Another program's writer of the same picture, run in the moment between
// the write's update (which found no row) and its insert. The write's
// transaction holds the write lock from its start, so that writer is turned
// away (busy) and writes after it: one row, the later writer's, and the
// write reported success. Were the update and the insert not in one
// transaction, the other row would slip in between and the insert would add
// a second row for the picture (or fail, in a table that forbids one).
TEST_F(CaptionDatabase, AnotherWriterBetweenUpdateAndInsertNeitherLosesNorDuplicates) {
  exec_sql("CREATE TABLE captions (dir, file, caption, catrate)");  // no UNIQUE
  open();
  struct Other {
    sqlite3* db = nullptr;
    std::string dir;
    int tried = -1;  // the other writer's result inside the write
    int exec(const std::string& sql) {
      return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Writes as the program does: update, and insert when there was no row.
    int write(const char* caption) {
      int rc = exec("UPDATE captions SET caption = '" + std::string(caption) + "' WHERE dir = '" +
                    dir + "' AND file = '/a.jpg'");
      if (rc == SQLITE_OK && sqlite3_changes(db) == 0)
        rc = exec("INSERT INTO captions VALUES ('" + dir + "', '/a.jpg', '" + caption + "', '')");
      return rc;
    }
  } other;
  other.dir = pics.root();
  ASSERT_EQ(sqlite3_open(database_file().c_str(), &other.db), SQLITE_OK);
  // Runs as each statement of the program's connection starts.
  auto before_statement = [](unsigned, void* ctx, void* stmt, void*) -> int {
    Other* o = (Other*)ctx;
    const char* sql = sqlite3_sql((sqlite3_stmt*)stmt);
    if (o->tried == -1 && sql && strncmp(sql, "INSERT", 6) == 0) o->tried = o->write("other");
    return 0;
  };
  sqlite3_trace_v2(win->db, SQLITE_TRACE_STMT, before_statement, &other);

  win->caption_in->value("mine");
  win->catrate_in->value("");
  EXPECT_EQ(win->write_caption(), 0);
  sqlite3_trace_v2(win->db, 0, nullptr, nullptr);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(other.tried, SQLITE_BUSY) << "the other writer got in between";
  EXPECT_EQ(rows(), std::vector<Row>{row("/a.jpg", "mine", "")});
  // Its retry comes later and wins, on the one row.
  EXPECT_EQ(other.write("other"), SQLITE_OK);
  EXPECT_EQ(rows(), std::vector<Row>{row("/a.jpg", "other", "")});
  sqlite3_close(other.db);
}

// A new user's first run, from a fresh HOME to a restart.
TEST_F(CaptionDatabase, NewUserCaptionsAFolderAndFindsItAgain) {
  chooser_answers.push_back(pics.root() + "/");
  open(false);
  EXPECT_EQ(highlighted(), "/a.jpg");
  type_into(win->caption_in, "Grandma's garden");
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(highlighted(), "/b.jpg");
  win->caption_in->value("");
  type_into(win->caption_in, "The old shed");
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(highlighted(), "/c.jpg");
  close();
  EXPECT_EQ(rows(), (std::vector<Row>{row("/a.jpg", "Grandma's garden", ""),
                                      row("/b.jpg", "The old shed", "")}));
  set_pref("lastpic", (pics.root() + "/b.jpg").c_str());
  open(false);
  EXPECT_EQ(chooser_titles.size(), 1u);  // not asked again
  EXPECT_EQ(highlighted(), "/b.jpg");
  EXPECT_EQ(caption(), "The old shed");
}

}  // namespace
