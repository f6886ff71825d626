// Caption export: the file the export writes, its failures, and the
// "Export captions" dialog driven in-process under the virtual display.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Round_Button.H>
#include <FL/Enumerations.H>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs.H"
#include "ExportWindow.H"
#include "AppFixture.H"
#include "TestSupport.H"

using namespace testsupport;
using appfixture::FileSizeLimit;

namespace {

// One caption row; a null pointer stores SQL NULL.
struct Row {
  const char* dir;
  const char* file;
  const char* caption;
  const char* catrate;
};

// A caption database file made for one test, with the table the program
// creates (or none).
class CaptionDb {
 public:
  explicit CaptionDb(const std::string& path, bool with_table = true) {
    sqlite3_open(path.c_str(), &db_);
    if (with_table) exec("CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file))");
  }
  ~CaptionDb() { sqlite3_close(db_); }
  CaptionDb(const CaptionDb&) = delete;
  CaptionDb& operator=(const CaptionDb&) = delete;

  sqlite3* get() const { return db_; }

  void exec(const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
  }

  void add(const std::vector<Row>& rows) {
    exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_,
                                 "INSERT INTO captions (dir, file, caption, catrate) "
                                 "VALUES (?, ?, ?, ?)",
                                 -1, &st, nullptr),
              SQLITE_OK);
    for (const Row& r : rows) {
      const char* v[4] = {r.dir, r.file, r.caption, r.catrate};
      for (int i = 0; i < 4; ++i) {
        if (v[i])
          sqlite3_bind_text(st, i + 1, v[i], -1, SQLITE_TRANSIENT);
        else
          sqlite3_bind_null(st, i + 1);
      }
      EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec("COMMIT");
  }

 private:
  sqlite3* db_ = nullptr;
};

struct Options {
  bool all;
  bool headers;
  bool catrate;
};

std::string describe(const Options& o) {
  return std::string(o.all ? "all" : "current") + (o.headers ? ", headers" : "") +
         (o.catrate ? ", category/rating" : "");
}

void set_options(ExportWindow& w, const Options& o) {
  w.all_radio->value(o.all);
  w.cur_radio->value(!o.all);
  w.headers_check->value(o.headers);
  w.catrate_check->value(o.catrate);
}

class ExportTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(have_display()) << "the dialog needs the X display the test command starts";
  }
  void TearDown() override {
    Dialogs::message_hook = nullptr;
    Dialogs::chooser_hook = nullptr;
  }

  // Runs export_to() through a fresh dialog with the given options and root
  // text; returns its result and keeps its error text.
  int run(const Options& o, const char* root, const std::string& path) {
    ExportWindow w("Export captions", &prefs, captions.get(), root);
    set_options(w, o);
    int rc = w.export_to(path.c_str());
    error = w.error_text;
    w.hide();
    return rc;
  }
  std::string run(const Options& o, const char* root) {
    EXPECT_EQ(run(o, root, out), 0) << error;
    return read_file(out);
  }

  TempTree tree;
  CaptionDb captions{tree.path("captions.db")};
  Fl_Preferences prefs{Fl_Preferences::USER, "qorvalex", "picscr"};
  std::string out = tree.path("export.txt");
  std::string error;
};

// Inserted out of order: the export must sort. "/Photos" < "/other" <
// "/photos" and "/A.jpg" < "/a.jpg" in byte order.
const std::vector<Row> sample_rows = {
    {"/photos", "/b.jpg", "Beach day", "3"}, {"/other", "/c.jpg", "", "2"},
    {"/photos", "/a.jpg", "apple", ""},      {"/Photos", "/x.jpg", "X ray", "1"},
    {"/photos", "/A.jpg", "Alps", "5"},
};

TEST_F(ExportTest, WritesEachShapeByteForByte) {
  captions.add(sample_rows);
  const struct {
    Options options;
    const char* expected;
  } cases[] = {
      {{false, false, false}, "/A.jpg Alps\n/a.jpg apple\n/b.jpg Beach day\n"},
      {{false, false, true}, "/A.jpg 5 Alps\n/a.jpg  apple\n/b.jpg 3 Beach day\n"},
      {{false, true, false}, "/photos:\n/A.jpg Alps\n/a.jpg apple\n/b.jpg Beach day\n"},
      {{false, true, true}, "/photos:\n/A.jpg 5 Alps\n/a.jpg  apple\n/b.jpg 3 Beach day\n"},
      {{true, false, false},
       "/Photos/x.jpg X ray\n/other/c.jpg \n/photos/A.jpg Alps\n/photos/a.jpg apple\n"
       "/photos/b.jpg Beach day\n"},
      {{true, false, true},
       "/Photos/x.jpg 1 X ray\n/other/c.jpg 2 \n/photos/A.jpg 5 Alps\n/photos/a.jpg  apple\n"
       "/photos/b.jpg 3 Beach day\n"},
      {{true, true, false},
       "/Photos:\n/x.jpg X ray\n\n/other:\n/c.jpg \n\n/photos:\n/A.jpg Alps\n/a.jpg apple\n"
       "/b.jpg Beach day\n"},
      {{true, true, true},
       "/Photos:\n/x.jpg 1 X ray\n\n/other:\n/c.jpg 2 \n\n/photos:\n/A.jpg 5 Alps\n"
       "/a.jpg  apple\n/b.jpg 3 Beach day\n"},
  };
  for (const auto& c : cases) {
    remove(out.c_str());
    EXPECT_EQ(run(c.options, "/photos"), c.expected) << describe(c.options);
  }
}

TEST_F(ExportTest, AppendsAfterExistingBytesWithoutEmptyLineBeforeFirstHeader) {
  captions.add({{"C:/Photos", "/a.jpg", "A", "1"}, {"D:/more", "/b.jpg", "B", "2"}});
  write_file(out, "kept line\nno newline at end");
  EXPECT_EQ(run({true, true, false}, "C:/Photos"),
            "kept line\nno newline at endC:/Photos:\n/a.jpg A\n\nD:/more:\n/b.jpg B\n");
  // A second export into the same file starts its headers afresh too.
  const std::string once = "C:/Photos:\n/a.jpg A\n\nD:/more:\n/b.jpg B\n";
  write_file(out, "");
  run({true, true, false}, "");
  EXPECT_EQ(run({true, true, false}, ""), once + once);
}

TEST_F(ExportTest, NoSelectedRowAppendsNothing) {
  captions.add({{"/photos", "/a.jpg", "A", "1"}});
  for (const Options& o : {Options{false, false, false}, Options{false, true, true}}) {
    remove(out.c_str());
    EXPECT_EQ(run(o, "/elsewhere"), "") << describe(o);
    EXPECT_TRUE(file_exists(out)) << "a missing file is created";
    write_file(out, "old\n");
    EXPECT_EQ(run(o, "/elsewhere"), "old\n") << describe(o);
  }
}

TEST_F(ExportTest, CurrentDirectorySelectsOnlyRowsOfExactlyTheRootText) {
  captions.add({
      {"C:/50%_off", "/exact.jpg", "exact", ""},
      {"C:/50xxoff", "/like.jpg", "would match LIKE", ""},
      {"c:/50%_OFF", "/case.jpg", "other case", ""},
      {"C:/50%_off/", "/slash.jpg", "trailing slash", ""},
      {"C:/50%_of", "/short.jpg", "prefix", ""},
  });
  const struct {
    const char* root;
    const char* expected;
  } cases[] = {
      {"C:/50%_off", "/exact.jpg exact\n"},
      {"C:/50xxoff", "/like.jpg would match LIKE\n"},
      {"c:/50%_OFF", "/case.jpg other case\n"},
      {"C:/50%", ""},
      {"%", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    remove(out.c_str());
    EXPECT_EQ(run({false, false, false}, c.root), c.expected) << "root \"" << c.root << "\"";
  }
}

TEST_F(ExportTest, NullColumnsAreEmptyTextsAndNullDirectoryIsNeverExported) {
  captions.add({
      {"/r", nullptr, nullptr, nullptr},
      {"/r", "/b.jpg", nullptr, "4"},
      {nullptr, "/lost.jpg", "no directory", "9"},
  });
  EXPECT_EQ(run({false, false, true}, "/r"), "  \n/b.jpg 4 \n");
  remove(out.c_str());
  EXPECT_EQ(run({true, true, true}, "/r"), "/r:\n  \n/b.jpg 4 \n");
  remove(out.c_str());
  EXPECT_EQ(run({true, false, false}, "/r"), "/r \n/r/b.jpg \n");
}

TEST_F(ExportTest, HeaderComparisonSeesTheWholeLongDirectory) {
  // Two 300-character directories that differ only after character 255.
  std::string base(290, 'd');
  std::string one = "/" + base + "/one", two = "/" + base + "/two";
  captions.add({{one.c_str(), "/a.jpg", "A", ""},
                {two.c_str(), "/b.jpg", "B", ""},
                {two.c_str(), "/c.jpg", "C", ""}});
  EXPECT_EQ(run({true, true, false}, ""),
            one + ":\n/a.jpg A\n\n" + two + ":\n/b.jpg B\n/c.jpg C\n");
  remove(out.c_str());
  EXPECT_EQ(run({true, false, false}, ""),
            one + "/a.jpg A\n" + two + "/b.jpg B\n" + two + "/c.jpg C\n");
  remove(out.c_str());
  EXPECT_EQ(run({false, true, false}, two.c_str()), two + ":\n/b.jpg B\n/c.jpg C\n");
}

TEST_F(ExportTest, FileThatCannotBeOpenedIsReportedWithTheSystemReason) {
  captions.add(sample_rows);
  EXPECT_EQ(run({true, false, false}, "/photos", tree.path("missing/dir/export.txt")),
            ExportWindow::OPEN_FAILED);
  EXPECT_NE(error.find("missing/dir/export.txt"), std::string::npos) << error;
  EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(ExportTest, DatabaseWithoutTheTableIsReportedAndLeavesTheFileUnchanged) {
  CaptionDb empty(tree.path("empty.db"), false);
  for (bool all : {false, true}) {
    write_file(out, "before\n");
    ExportWindow w("Export captions", &prefs, empty.get(), "/photos");
    set_options(w, {all, true, true});
    EXPECT_EQ(w.export_to(out.c_str()), SQLITE_ERROR);
    EXPECT_NE(std::string(w.error_text).find("no such table: captions"), std::string::npos)
        << w.error_text;
    EXPECT_EQ(read_file(out), "before\n");
  }
}

// A write that fails part-way (here at a file-size limit, as at a full
// disk) is reported, and the file is put back as it was: an existing one
// keeps exactly its old bytes, with no cut line that a later export would
// continue, and a file the export made is removed again. A retry then
// appends whole lines only.
TEST_F(ExportTest, FailedWriteIsReportedAndLeavesTheFileAsItWas) {
  // A few rows fail only when the last piece is written, many already
  // while the rows are written.
  for (int rows : {1, 5000}) {
    CaptionDb many(tree.path("many" + std::to_string(rows) + ".db"));
    std::vector<std::string> files;
    for (int i = 0; i < rows; ++i) files.push_back("/img" + std::to_string(i) + ".jpg");
    std::vector<Row> list;
    for (const std::string& f : files) list.push_back({"/photos", f.c_str(), "a caption", "3"});
    many.add(list);
    for (const char* old : {"before\n", static_cast<const char*>(nullptr)}) {
      SCOPED_TRACE(std::to_string(rows) + (old ? " rows, existing file" : " rows, new file"));
      remove(out.c_str());
      if (old) write_file(out, old);
      ExportWindow w("Export captions", &prefs, many.get(), "/photos");
      set_options(w, {true, true, true});
      int rc;
      {
        FileSizeLimit full(16);
        rc = w.export_to(out.c_str());
      }
      EXPECT_EQ(rc, ExportWindow::WRITE_FAILED);
      EXPECT_EQ(std::string(w.error_text), "Export failed: cannot write " + out +
                                               " (File too large).\n"
                                               "The file is as it was before the export.");
      if (old)
        EXPECT_EQ(read_file(out), old);
      else
        EXPECT_FALSE(file_exists(out)) << "the file the export made is still there";
      // With room again, the retry's lines follow the old bytes whole.
      EXPECT_EQ(w.export_to(out.c_str()), 0) << w.error_text;
      const std::string got = read_file(out);
      const std::string start = std::string(old ? old : "") + "/photos:\n/img0.jpg 3 a caption\n";
      EXPECT_EQ(got.compare(0, start.size(), start), 0) << got.substr(0, 80);
    }
  }
}

// Only a new file, a regular file or a link to one is appended to. Anything
// else is refused before it is opened, with what it is: a named pipe is not
// waited on for a reader (the window would freeze for good), and a device
// swallows no export.
TEST_F(ExportTest, OnlyRegularFilesAreAppendedToAndSpecialFilesAreRefused) {
  captions.add({{"/photos", "/a.jpg", "A", "1"}});
  const std::string pipe = tree.path("pipe.txt");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const std::string fed_pipe = tree.path("fed pipe.txt");  // a reader waits on it
  ASSERT_EQ(mkfifo(fed_pipe.c_str(), 0644), 0);
  int reader = open(fed_pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const std::string sock = tree.path("socket");
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(sock.size(), sizeof(addr.sun_path));
  memcpy(addr.sun_path, sock.c_str(), sock.size() + 1);
  ASSERT_EQ(bind(listener, (sockaddr*)&addr, sizeof(addr)), 0);
  const std::string target = tree.file("target.txt", "old\n");

  const struct {
    std::string path;
    const char* kind;  // null: appended to
  } cases[] = {
      {tree.path("new.txt"), nullptr},
      {tree.symlink("link.txt", target), nullptr},
      {pipe, "a named pipe"},
      {fed_pipe, "a named pipe"},
      {tree.symlink("pipe link.txt", pipe), "a named pipe"},
      {"/dev/null", "a device"},
      {"/dev/full", "a device"},
      {sock, "a socket"},
      {tree.dir("folder"), "a directory"},
      // Creating the file it points to would write where the path does
      // not show.
      {tree.symlink("dangling.txt", tree.path("nowhere.txt")), "a link to a missing file"},
  };
  // An open that waits for a reader ends the test program here rather than
  // hanging it.
  Deadline deadline(10, "exporting into named pipes, devices and a socket");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    int rc = run({false, false, false}, "/photos", c.path);
    if (!c.kind) {
      EXPECT_EQ(rc, 0) << error;
      continue;
    }
    EXPECT_EQ(rc, ExportWindow::OPEN_FAILED);
    EXPECT_EQ(error, "Export failed: " + c.path + " is " + c.kind +
                         ", not a regular file. Nothing was written.");
  }
  EXPECT_EQ(read_file(tree.path("new.txt")), "/a.jpg A\n");
  EXPECT_EQ(read_file(target), "old\n/a.jpg A\n");
  EXPECT_FALSE(file_exists(tree.path("nowhere.txt")));
  char got[64];
  EXPECT_LE(read(reader, got, sizeof(got)), 0) << "lines reached the pipe's reader";
  close(reader);
  close(listener);
}

// The caption database and the preferences file are never appended to: by
// their own path, through a link or a second hard link, and whatever the
// options; the files keep their bytes and the export says which file it is.
TEST_F(ExportTest, TheProgramsOwnFilesAreRefusedAsTargetsByIdentity) {
  captions.add({{"/photos", "/a.jpg", "A", "1"}});
  prefs.set("lastdir", "/photos");
  prefs.flush();
  const std::string db = tree.path("captions.db");
  const std::string prefs_path = prefs_file();
  const std::string db_bytes = read_file(db), prefs_bytes = read_file(prefs_path);
  ASSERT_FALSE(db_bytes.empty());
  ASSERT_FALSE(prefs_bytes.empty());
  const std::string hard = tree.path("hard link.db");
  ASSERT_EQ(link(db.c_str(), hard.c_str()), 0);
  const struct {
    std::string path;
    const char* what;
  } cases[] = {
      {db, "the caption database"},
      {tree.symlink("db link.txt", db), "the caption database"},
      {hard, "the caption database"},
      {tree.path("./sub/../captions.db"), "the caption database"},
      {prefs_path, "the preferences file"},
      {tree.symlink("prefs link.txt", prefs_path), "the preferences file"},
      {prefs_path + ".kept", "the preferences file's kept copy"},
  };
  tree.dir("sub");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (const Options& o : {Options{false, false, false}, Options{true, true, true}}) {
      EXPECT_EQ(run(o, "/photos", c.path), ExportWindow::OPEN_FAILED) << describe(o);
      EXPECT_EQ(error, "Export failed: " + c.path + " is " + c.what + ". Nothing was written.");
    }
  }
  EXPECT_EQ(read_file(db), db_bytes);
  EXPECT_EQ(read_file(prefs_path), prefs_bytes);
  // A copy is another file, and the export goes into it.
  const std::string copy = tree.file("copy.db", db_bytes);
  EXPECT_EQ(run({false, false, false}, "/photos", copy), 0) << error;
  EXPECT_EQ(read_file(copy), db_bytes + "/a.jpg A\n");
}

// The database's side files and the toolkit's settings files are refused
// too: an existing one by what it is (its own path, a link, a second hard
// link), and one that does not exist yet by its name, however its folder
// is spelt; a missing one is never made by the attempt.
TEST_F(ExportTest, SideFilesAndSettingsFilesAreRefusedWhetherTheyExistOrNot) {
  captions.add({{"/photos", "/a.jpg", "A", "1"}});
  const std::string db = tree.path("captions.db");
  const std::string home = getenv("HOME");
  ASSERT_TRUE(make_dirs(home + "/.fltk/fltk.org"));
  const std::string options = home + "/.fltk/fltk.org/fltk.prefs";
  const std::string chooser = home + "/.fltk/fltk.org/filechooser.prefs";
  const std::string options_bytes = "; FLTK preferences file format 1.0\n[.]\n";
  ASSERT_TRUE(write_file(options, options_bytes));
  ASSERT_TRUE(write_file(db + "-shm", "shm"));
  tree.dir("sub");
  const std::string hard = tree.path("hard.txt");
  ASSERT_EQ(link((db + "-shm").c_str(), hard.c_str()), 0);
  const struct {
    std::string path;
    const char* what;
  } cases[] = {
      {db + "-journal", "the caption database's journal"},
      {tree.path("sub/../captions.db-journal"), "the caption database's journal"},
      {db + "-wal", "the caption database's write-ahead log"},
      {tree.symlink("sub link", tree.path("sub")) + "/../captions.db-wal",
       "the caption database's write-ahead log"},
      {db + "-shm", "the caption database's shared-memory index"},
      {tree.symlink("shm link.txt", db + "-shm"), "the caption database's shared-memory index"},
      {hard, "the caption database's shared-memory index"},
      {options, "the toolkit's settings file"},
      {tree.symlink("options link.txt", options), "the toolkit's settings file"},
      {chooser, "the file chooser's settings file"},
      {home + "/.fltk/./fltk.org/filechooser.prefs", "the file chooser's settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(run({true, true, true}, "/photos", c.path), ExportWindow::OPEN_FAILED);
    EXPECT_EQ(error, "Export failed: " + c.path + " is " + c.what + ". Nothing was written.");
  }
  for (const std::string& missing : {db + "-journal", db + "-wal", chooser})
    EXPECT_FALSE(file_exists(missing)) << missing << " was made";
  EXPECT_EQ(read_file(db + "-shm"), "shm");
  EXPECT_EQ(read_file(options), options_bytes);
  // A name that only begins like a side file is another file.
  EXPECT_EQ(run({false, false, false}, "/photos", db + "-wal.txt"), 0) << error;
  EXPECT_EQ(read_file(db + "-wal.txt"), "/a.jpg A\n");
}

// A line break stored in a caption or a category/rating (a row written by
// another program) is written as a space, so that every line stays one
// picture's line and no line starts with another picture's path.
TEST_F(ExportTest, LineBreaksInStoredTextsAreWrittenAsSpaces) {
  captions.add({
      {"/r", "/a.jpg", "first line\n/b.jpg injected", "x\r\ny"},
      {"/r", "/b.jpg", "own\rcaption\n", "\n"},
  });
  EXPECT_EQ(run({false, false, true}, "/r"),
            "/a.jpg x y first line /b.jpg injected\n/b.jpg   own caption \n");
  remove(out.c_str());
  EXPECT_EQ(run({true, true, false}, "/r"),
            "/r:\n/a.jpg first line /b.jpg injected\n/b.jpg own caption \n");
}

// A folder or file name may hold a line break (a root "/r\n" or a picture
// "/nl\n/Alpha.jpg"): each is written as a space in every shape, so a line
// never ends inside a path and no line begins with another picture's path.
TEST_F(ExportTest, LineBreaksInDirectoriesAndPathsAreWrittenAsSpaces) {
  captions.add({{"/r\n", "/nl\n/Alpha.jpg", "nested", ""}, {"/r\n", "/x\r\ny.jpg", "crlf", ""}});
  const struct {
    Options options;
    const char* expected;
  } cases[] = {
      {{false, false, false}, "/nl /Alpha.jpg nested\n/x y.jpg crlf\n"},
      {{true, false, false}, "/r /nl /Alpha.jpg nested\n/r /x y.jpg crlf\n"},
      {{true, true, false}, "/r :\n/nl /Alpha.jpg nested\n/x y.jpg crlf\n"},
  };
  for (const auto& c : cases) {
    remove(out.c_str());
    EXPECT_EQ(run(c.options, "/r\n"), c.expected) << describe(c.options);
  }
}

// A NUL byte stored inside a text (another program's row) is written as a
// space too: the export file holds text only, and the caption after the NUL
// is not lost.
TEST_F(ExportTest, NulInStoredTextsIsWrittenAsASpace) {
  captions.exec(
      "INSERT INTO captions VALUES ('/r', '/a.jpg', CAST(X'6162006364' AS TEXT), "
      "CAST(X'3500' AS TEXT))");
  EXPECT_EQ(run({false, false, true}, "/r"), "/a.jpg 5  ab cd\n");
}

// A step that fails after some rows were exported is reported with the
// database's reason, and the file is put back as it was: no half export
// that reads back as a whole one.
TEST_F(ExportTest, FailingStepIsReportedAndLeavesTheFileAsItWas) {
  // A view whose third row raises an error when its caption is read; the
  // index makes the rows come one by one in order rather than sorted first.
  CaptionDb bad(tree.path("bad.db"), false);
  bad.exec("CREATE TABLE t (dir, file, caption, catrate, fail)");
  bad.exec("CREATE INDEX t_order ON t (dir, file)");
  bad.exec(
      "CREATE VIEW captions AS SELECT dir, file, catrate, "
      "CASE WHEN fail THEN abs(-9223372036854775808) ELSE caption END AS caption FROM t");
  bad.exec(
      "INSERT INTO t VALUES ('/p', '/1.jpg', 'one', '', 0), ('/p', '/2.jpg', 'two', '', 0),"
      " ('/p', '/3.jpg', 'three', '', 1), ('/p', '/4.jpg', 'four', '', 0)");
  for (bool all : {false, true}) {
    for (const char* old : {"kept\n", static_cast<const char*>(nullptr)}) {
      SCOPED_TRACE(std::string(all ? "all" : "current") + (old ? ", existing file" : ", new file"));
      remove(out.c_str());
      if (old) write_file(out, old);
      ExportWindow w("Export captions", &prefs, bad.get(), "/p");
      set_options(w, {all, false, false});
      int rc = w.export_to(out.c_str());
      EXPECT_GT(rc, 0) << "the database's own result code";
      EXPECT_EQ(std::string(w.error_text),
                "Export failed: database error (integer overflow).\n"
                "The file is as it was before the export.");
      if (old)
        EXPECT_EQ(read_file(out), old);
      else
        EXPECT_FALSE(file_exists(out));
    }
  }
}

// ---- the dialog ------------------------------------------------------------

// A left click on a widget of the dialog, through the toolkit's dispatch.
void click(Fl_Window& w, Fl_Widget* widget) {
  Fl::e_x = widget->x() + widget->w() / 2;
  Fl::e_y = widget->y() + widget->h() / 2;
  Fl::e_x_root = w.x() + Fl::e_x;
  Fl::e_y_root = w.y() + Fl::e_y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_state = FL_BUTTON1;
  Fl::handle(FL_PUSH, &w);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, &w);
}

void press_escape(Fl_Window& w) {
  Fl::e_keysym = FL_Escape;
  Fl::e_state = 0;
  Fl::e_text = (char*)"\033";
  Fl::e_length = 1;
  Fl::handle(FL_KEYBOARD, &w);
}

struct Shown {
  int cur, all, headers, catrate;
  bool operator==(const Shown& o) const {
    return cur == o.cur && all == o.all && headers == o.headers && catrate == o.catrate;
  }
};

std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{cur " << s.cur << ", all " << s.all << ", headers " << s.headers << ", catrate "
            << s.catrate << "}";
}

Shown shown_options(const ExportWindow& w) {
  return {w.cur_radio->value(), w.all_radio->value(), w.headers_check->value(),
          w.catrate_check->value()};
}

class ExportDialogTest : public ExportTest {
 protected:
  void SetUp() override {
    ExportTest::SetUp();
    captions.add(sample_rows);
    Dialogs::message_hook = [this](const char* text) { messages.push_back(text); };
    Dialogs::chooser_hook = [this](int type, const char* title, const char*, std::string& chosen) {
      chooser_type = type;
      chooser_title = title ? title : "";
      chosen = chosen_path;
      return chooser_answer;
    };
  }

  // Which of the three keys the store holds.
  std::string stored() {
    std::string s;
    for (const char* key : {"exp/alldirs", "exp/stampdir", "exp/lookcatrate"})
      if (prefs.entryExists(key)) s += std::string(s.empty() ? "" : " ") + key;
    return s;
  }

  std::vector<std::string> messages;
  int chooser_type = -1;
  std::string chooser_title;
  std::string chosen_path = out;
  int chooser_answer = 0;
};

TEST_F(ExportDialogTest, OptionsAreLoadedByThePresenceOfTheirKeys) {
  const struct {
    std::vector<const char*> keys;  // each set to the integer 0
    Shown expected;
  } cases[] = {
      {{}, {1, 0, 0, 0}},
      {{"exp/alldirs"}, {0, 1, 0, 0}},
      {{"exp/stampdir", "exp/lookcatrate"}, {1, 0, 1, 1}},
      {{"exp/alldirs", "exp/stampdir", "exp/lookcatrate"}, {0, 1, 1, 1}},
      {{"lookcatrate", "alldirs"}, {1, 0, 0, 0}},  // not the export's keys
  };
  for (const auto& c : cases) {
    prefs.deleteAllEntries();
    std::string names;
    for (const char* key : c.keys) {
      prefs.set(key, 0);
      names += std::string(key) + " ";
    }
    ExportWindow w("Export captions", &prefs, captions.get(), "/photos");
    EXPECT_TRUE(w.shown());
    EXPECT_EQ(shown_options(w), c.expected) << "keys: " << names;
  }
}

TEST_F(ExportDialogTest, ExportStoresTheOptionsInMemoryAndSaysItMightHaveSucceeded) {
  prefs.set("exp/alldirs", 1);
  {
    ExportWindow w("Export captions", &prefs, captions.get(), "/photos");
    EXPECT_EQ(w.w(), 250);
    EXPECT_EQ(w.h(), 160);
    click(w, w.cur_radio);
    click(w, w.headers_check);
    EXPECT_EQ(shown_options(w), (Shown{1, 0, 1, 0}));
    EXPECT_EQ(stored(), "exp/alldirs") << "nothing is stored before the export";
    click(w, w.export_btn);
    EXPECT_FALSE(w.shown());
  }
  EXPECT_EQ(chooser_type, Fl_Native_File_Chooser::BROWSE_SAVE_FILE);
  EXPECT_EQ(chooser_title, "Export caption file");
  EXPECT_EQ(read_file(out), "/photos:\n/A.jpg Alps\n/a.jpg apple\n/b.jpg Beach day\n");
  EXPECT_EQ(messages, std::vector<std::string>{"Export might have succeeded."});
  EXPECT_EQ(stored(), "exp/stampdir");
  int v = 0;
  prefs.get("exp/stampdir", v, 0);
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(file_exists(prefs_file())) << "the store is written only at quit";

  // The next dialog of the same run shows what was stored.
  ExportWindow again("Export captions", &prefs, captions.get(), "/photos");
  EXPECT_EQ(shown_options(again), (Shown{1, 0, 1, 0}));
}

TEST_F(ExportDialogTest, FailedExportIsReportedWithItsReasonAndStillStoresTheOptions) {
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {tree.path("no/such/folder/export.txt"), "No such file or directory"},
      {"/dev/full", "is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    prefs.deleteAllEntries();
    messages.clear();
    chosen_path = c.path;
    ExportWindow w("Export captions", &prefs, captions.get(), "/photos");
    click(w, w.catrate_check);
    click(w, w.export_btn);
    EXPECT_FALSE(w.shown());
    ASSERT_EQ(messages.size(), 1u) << c.path;
    EXPECT_NE(messages[0], "Export might have succeeded.");
    EXPECT_NE(messages[0].find("Export failed"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
    EXPECT_EQ(stored(), "exp/lookcatrate") << c.path;
  }
}

// A chosen path longer than the program holds is refused with a message,
// never cut: the path one byte shorter names another file, and nothing is
// written there (nor is success claimed).
TEST_F(ExportDialogTest, PathTooLongToHoldIsRefusedNotCut) {
  std::string dir = tree.root();
  const std::string name(250, 'n');
  while (dir.size() < 3800) dir += "/" + name;
  ASSERT_TRUE(make_dirs(dir));
  chosen_path = dir + "/" + std::string(4096 - dir.size() - 1, 'f');
  ASSERT_EQ(chosen_path.size(), 4096u);
  {
    ExportWindow w("Export captions", &prefs, captions.get(), "/photos");
    click(w, w.export_btn);
    EXPECT_FALSE(w.shown());
  }
  EXPECT_EQ(messages, std::vector<std::string>{"That path is too long (4096 bytes; at most 4095).\n"
                                               "Nothing was done."});
  EXPECT_FALSE(file_exists(chosen_path.substr(0, 4095))) << "the cut path was written";
}

TEST_F(ExportDialogTest, LeavingWithoutAChosenFileStoresNothing) {
  const struct {
    const char* way;
    int chooser_answer;
    std::function<void(ExportWindow&)> leave;
  } cases[] = {
      {"Cancel", 0, [](ExportWindow& w) { click(w, w.cancel_btn); }},
      {"close box", 0, [](ExportWindow& w) { Fl::handle(FL_CLOSE, &w); }},
      {"Escape", 0, [](ExportWindow& w) { press_escape(w); }},
      {"chooser cancelled", 1, [](ExportWindow& w) { click(w, w.export_btn); }},
      {"chooser failed", -1, [](ExportWindow& w) { click(w, w.export_btn); }},
  };
  for (const auto& c : cases) {
    prefs.deleteAllEntries();
    prefs.set("exp/stampdir", 1);
    chooser_answer = c.chooser_answer;
    chooser_type = -1;
    {
      ExportWindow w("Export captions", &prefs, captions.get(), "/photos");
      click(w, w.all_radio);
      click(w, w.headers_check);
      click(w, w.catrate_check);
      EXPECT_EQ(shown_options(w), (Shown{0, 1, 0, 1})) << c.way;
      c.leave(w);
      EXPECT_FALSE(w.shown()) << c.way;
    }
    EXPECT_EQ(chooser_type != -1, c.chooser_answer != 0) << c.way;
    EXPECT_TRUE(messages.empty()) << c.way;
    EXPECT_FALSE(file_exists(out)) << c.way;
    EXPECT_EQ(stored(), "exp/stampdir") << c.way;
    ExportWindow next("Export captions", &prefs, captions.get(), "/photos");
    EXPECT_EQ(shown_options(next), (Shown{1, 0, 1, 0})) << c.way;
  }
}

}  // namespace
