// Another program holding the caption database locked while the user moves
// through the pictures: the failed lookup is reported, the inputs are not
// passed off as "no caption", and no stored caption is written over with
// texts the user never saw. Locked at start-up, the database is left alone.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "Dialogs.H"

using namespace testsupport;
using namespace appfixture;

namespace {

const char kLockedMessage[] = "Couldn't read caption (database is locked)!";

// A second connection on the same file, in this process, holding an
// exclusive lock from lock() to release().
class OtherProgram {
 public:
  ~OtherProgram() {
    release();
    sqlite3_close(db_);
  }
  bool lock() {
    if (!db_) sqlite3_open(database_file().c_str(), &db_);
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    return locked_;
  }
  void release() {
    if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    locked_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

// SQLite's busy handler sleeps through its connection's VFS while it waits
// for a lock. This VFS is the default one with its sleep watched: once a
// whole wait has been slept (the program waits 0.2 s for a lock), the next
// sleep begins another wait, and it ends the other program's lock, so that
// whatever the program tries in that second wait gets through.
class SecondWaitEndsTheLock {
 public:
  explicit SecondWaitEndsTheLock(OtherProgram* other) {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "picscriber-test-watched-sleep";
    vfs_.xSleep = watched_sleep;
    other_ = other;
    slept_us_ = 0;
    sqlite3_vfs_register(&vfs_, 1);  // the default for connections opened now
  }
  ~SecondWaitEndsTheLock() {
    sqlite3_vfs_unregister(&vfs_);
    other_ = nullptr;
  }
  SecondWaitEndsTheLock(const SecondWaitEndsTheLock&) = delete;
  SecondWaitEndsTheLock& operator=(const SecondWaitEndsTheLock&) = delete;

 private:
  static const int wait_us = 200 * 1000;
  static int watched_sleep(sqlite3_vfs*, int us) {
    if (slept_us_ >= wait_us && other_) {
      other_->release();
      other_ = nullptr;
    }
    slept_us_ += us;
    return real_->xSleep(real_, us);
  }
  // Static: SQLite calls the sleep with nothing but the VFS.
  static sqlite3_vfs* real_;
  static sqlite3_vfs vfs_;
  static OtherProgram* other_;
  static int slept_us_;
};
sqlite3_vfs* SecondWaitEndsTheLock::real_;
sqlite3_vfs SecondWaitEndsTheLock::vfs_;
OtherProgram* SecondWaitEndsTheLock::other_;
int SecondWaitEndsTheLock::slept_us_;

// The table is created only when the database says it has none. A database
// another program holds locked when the program starts answers "busy": it
// gets no table, even though the lock ends as soon as the program would try
// to make one, and nothing is said; the next start, with the lock gone,
// creates the table.
class LockedAtStartUp : public AppTest {};

TEST_F(LockedAtStartUp, DatabaseIsLeftAloneAndGetsItsTableAtTheNextStart) {
  exec_sql("CREATE TABLE notes (x); INSERT INTO notes VALUES ('kept');");
  auto tables = [] {
    sqlite3* db = nullptr;
    sqlite3_open_v2(database_file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1,
                       &st, nullptr);
    std::vector<std::string> names;
    while (st && sqlite3_step(st) == SQLITE_ROW)
      names.push_back((const char*)sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return names;
  };
  {
    OtherProgram other;
    SecondWaitEndsTheLock watch(&other);
    ASSERT_TRUE(other.lock());
    open();  // an empty folder: no caption is looked up
    close();
  }
  EXPECT_EQ(tables(), std::vector<std::string>{"notes"});
  EXPECT_TRUE(messages.empty());
  open();
  close();
  EXPECT_EQ(tables(), (std::vector<std::string>{"captions", "notes"}));
}

// Pictures a to e. b has a stored caption; c has none but a line in the
// text caption file; d and e have neither. The default category/rating is
// set, so that neither the text file nor the default could go unnoticed.
class LockedDatabase : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (const char* f : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) pics.file(f);
    std::string text_file = pics.file("captions.txt", "/b.jpg from text\n/c.jpg text C\n");
    set_pref("captfile_r", text_file.c_str());
    set_pref("defcatr", "dflt");
    exec_sql(
        "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file));"
        "INSERT INTO captions VALUES ('" +
        pics.root() +
        "', '/a.jpg', 'stored A', 'sa');"
        "INSERT INTO captions VALUES ('" +
        pics.root() + "', '/b.jpg', 'stored B', 'sb');");
    open();
  }
  std::string caption() const { return win->caption_in->value(); }
  std::string catrate() const { return win->catrate_in->value(); }
  void enter() {
    Fl::focus(win->caption_in);
    send_key(win.get(), FL_Enter, "\r");
  }
  Row row(const char* file, const char* cap, const char* cat) const {
    return Row{pics.root(), file, cap, cat};
  }
  // Moves to `rel` while the other program holds its lock: the user is
  // told, and the inputs show nothing of the previous picture, the text
  // file or the default.
  void move_while_locked(const char* rel) {
    ASSERT_TRUE(other.lock());
    ASSERT_TRUE(highlight(rel));
    ASSERT_EQ(messages, std::vector<std::string>{kLockedMessage});
    EXPECT_EQ(caption(), "");
    EXPECT_EQ(catrate(), "");
    messages.clear();
  }

  OtherProgram other;
};

struct AfterLockCase {
  const char* what;
  const char* picture;
  const char* typed;  // typed into the caption input under the lock
  // After the lock ends and Enter is pressed:
  const char* stored;  // caption stored for the picture ("-" for no row)
  const char* stored_cat;
  const char* shown;  // caption input afterwards
  const char* shown_cat;
  const char* now_at;  // highlighted picture
};

const AfterLockCase after_lock_cases[] = {
    // The stored caption is shown instead of being overwritten.
    {"stored caption, nothing typed", "/b.jpg", "", "stored B", "sb", "stored B", "sb", "/b.jpg"},
    // What the user typed is written as always.
    {"stored caption, text typed", "/b.jpg", "typed B", "typed B", "", "text C", "", "/c.jpg"},
    // A text file caption is a caption too: shown, not written.
    {"text file caption, nothing typed", "/c.jpg", "", "-", "", "text C", "", "/c.jpg"},
    // Nothing anywhere: written with the default, as the lookup would have
    // left it, and the pass goes on.
    {"no caption anywhere, nothing typed", "/d.jpg", "", "", "dflt", "", "dflt", "/e.jpg"},
};

TEST_F(LockedDatabase, EnterAfterTheLockNeverWritesOverAnUnseenCaption) {
  for (const AfterLockCase& c : after_lock_cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(highlight("/a.jpg"));
    EXPECT_EQ(caption(), "stored A");
    move_while_locked(c.picture);
    if (c.typed[0]) type_into(win->caption_in, c.typed);
    other.release();
    enter();
    std::vector<Row> expect = {row("/a.jpg", "stored A", "sa"), row("/b.jpg", "stored B", "sb")};
    if (c.stored[0] != '-') {
      Row r = row(c.picture, c.stored, c.stored_cat);
      if (r.file == "/b.jpg")
        expect[1] = r;
      else
        expect.push_back(r);
    }
    EXPECT_EQ(rows(), expect);
    EXPECT_EQ(highlighted(), c.now_at);
    EXPECT_EQ(caption(), c.shown);
    EXPECT_EQ(catrate(), c.shown_cat);
    EXPECT_TRUE(messages.empty()) << messages[0];
    messages.clear();
    // Back to the start for the next case.
    exec_sql(
        "DELETE FROM captions WHERE file NOT IN ('/a.jpg', '/b.jpg');"
        "UPDATE captions SET caption = 'stored B', catrate = 'sb' WHERE file = '/b.jpg';");
  }
}

// Behind the message box, and after it, the inputs hold nothing of the
// picture shown before: empty while the lock holds, and the moved-to
// picture's own caption when the lock ended while the box was shown (the
// user closes it a moment later, and the lookup tries once more).
TEST_F(LockedDatabase, InputsShowOnlyTheHighlightedPictureAroundTheMessage) {
  const struct {
    const char* what;
    const char* picture;
    bool ends_in_box;  // the other program lets go while the box is shown
    const char* shown;  // the inputs after the box
    const char* shown_cat;
  } cases[] = {
      {"still locked", "/b.jpg", false, "", ""},
      {"stored caption, lock ended", "/b.jpg", true, "stored B", "sb"},
      {"text file caption, lock ended", "/c.jpg", true, "text C", ""},
      {"no caption anywhere, lock ended", "/d.jpg", true, "", "dflt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(highlight("/a.jpg"));
    ASSERT_EQ(caption(), "stored A");
    std::vector<std::string> behind;
    Dialogs::message_hook = [&](const char* text) {
      messages.push_back(text);
      behind = {caption(), catrate(), win->file_out->value()};
      if (c.ends_in_box) other.release();
    };
    ASSERT_TRUE(other.lock());
    ASSERT_TRUE(highlight(c.picture));
    EXPECT_EQ(messages, std::vector<std::string>{kLockedMessage});
    EXPECT_EQ(behind, (std::vector<std::string>{"", "", c.picture}));
    EXPECT_EQ(caption(), c.shown);
    EXPECT_EQ(catrate(), c.shown_cat);
    other.release();
    Dialogs::message_hook = [this](const char* text) { messages.push_back(text); };
    messages.clear();
  }
}

// Enter while the lock still holds: refused with the database's reason, the
// stored caption untouched, nothing moves; the next Enter after the lock
// shows the caption.
TEST_F(LockedDatabase, EnterWhileStillLockedIsRefused) {
  move_while_locked("/b.jpg");
  EXPECT_EQ(win->write_caption(), -1);
  EXPECT_EQ(messages, std::vector<std::string>{kLockedMessage});
  EXPECT_EQ(highlighted(), "/b.jpg");
  EXPECT_EQ(caption(), "");
  other.release();
  EXPECT_EQ(rows()[1], row("/b.jpg", "stored B", "sb"));
  enter();
  EXPECT_EQ(caption(), "stored B");
  EXPECT_EQ(highlighted(), "/b.jpg");
  // Now seen, Enter writes it (unchanged) and goes on.
  enter();
  EXPECT_EQ(highlighted(), "/c.jpg");
  EXPECT_EQ(rows()[1], row("/b.jpg", "stored B", "sb"));
  EXPECT_EQ(messages.size(), 1u);
}

// Right after a write, a picture without a caption keeps the texts just
// written; a picture whose caption could not be read does not. Here after
// the closing write of the list the folder chooser is cancelled, which looks
// the picture up again.
TEST_F(LockedDatabase, WrittenTextsAreNotKeptForAnUnreadPicture) {
  ASSERT_TRUE(highlight("/e.jpg"));
  win->caption_in->value("for e");
  win->catrate_in->value("5");
  EXPECT_EQ(win->write_caption(), 0);
  ASSERT_EQ(messages, std::vector<std::string>{"All done.\n(Now go do something else.)"});
  messages.clear();
  ASSERT_TRUE(other.lock());
  chooser_answers.push_back(cancel);
  win->choose_root();
  EXPECT_EQ(messages, std::vector<std::string>{kLockedMessage});
  EXPECT_EQ(caption(), "");
  EXPECT_EQ(catrate(), "");
  other.release();
  enter();
  EXPECT_EQ(caption(), "for e");
  EXPECT_EQ(catrate(), "5");
  EXPECT_EQ(rows().back(), row("/e.jpg", "for e", "5"));
}

}  // namespace
