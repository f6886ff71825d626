// A damaged preferences file, or something else in its place, at start-up:
// the toolkit never reads it (a lone "[" line crashed it, a pipe blocked
// the start); it is moved aside with its bytes, the program says so once
// and starts as at a first start. Files the toolkit writes are read as
// they are.
#include <gtest/gtest.h>

#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "settings_file.H"

using namespace testsupport;
using namespace appfixture;

namespace {

const std::string header =
    "; FLTK preferences file format 1.0\n; vendor: qorvalex\n; application: picscr\n\n[.]\n\n";

std::string message_for(const std::string& path, const char* what, const std::string& to) {
  return "The settings file\n" + path + "\nwas " + what + " and has been moved to\n" + to +
         "\nPicscriber starts with default settings.";
}

class SettingsFile : public AppTest {};

// Whatever the toolkit's writer makes of odd keys and values (escapes, a
// long value on continuation lines that cut escapes in two, groups) passes
// the check, so no user's settings are ever moved aside for them.
TEST_F(SettingsFile, EverythingTheToolkitWritesIsWellFormed) {
  {
    Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
    p.set("lastdir",
          "/home/u/Fotos/\xc3\x9c"
          "ber \\ \"x\"\t[a]:b");
    p.set("defcatr", "line\nbreak\rcr\x01\x1f\x7f");
    p.set("empty", "");
    std::string odd;
    for (int i = 0; i < 300; i++) odd += "x\001\\";
    p.set("captfile_r", odd.c_str());
    p.set("exp/alldirs", 1);
    p.set("sp key", "v");
    Fl_Preferences g(p, "grp/sub");
    g.set("k", "v");
  }
  const std::string bytes = read_file(prefs_file());
  ASSERT_NE(bytes.find("\n+"), std::string::npos) << "no continuation line was written";
  EXPECT_TRUE(settings_file::well_formed(bytes.data(), bytes.size())) << bytes;
  open();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(read_file(prefs_file()).substr(0, 34), bytes.substr(0, 34));
  EXPECT_FALSE(file_exists(prefs_file() + ".damaged"));
}

std::string h(const std::string& body) { return header + body; }

// N lines made by LINE(i), each ended by a line feed.
std::string lines(size_t n, std::string (*line)(size_t)) {
  std::string out;
  for (size_t i = 0; i < n; i++) out += line(i) + "\n";
  return out;
}
std::string numbered_key(size_t i) { return "k" + std::to_string(i) + ":v"; }
std::string continuation(size_t) { return "+v"; }

// Each row on one side of one of the check's rules, as the toolkit's reader
// takes the lines: it skips nothing it would crash on, and is handed
// nothing its writer could not have made.
TEST_F(SettingsFile, LinesTheToolkitNeverWritesAreDamage) {
  using settings_file::most_bytes;
  using settings_file::most_continuations;
  using settings_file::most_entries;
  const std::string at_limit(1022 - 2, 'a');
  const std::string name_127 = "./" + std::string(125, 'g');  // a 127-byte group path
  const std::string key_127(127, 'k');
  const size_t header_entries = 4;  // three notes and "[.]"
  const struct {
    std::string file;
    bool well_formed;
  } cases[] = {
      {h("lastdir:/x\n"), true},
      {h("lastdir:/x"), true},  // cut after its last line's text
      {h("k:" + at_limit + "\n"), true},
      {h("k:\\\\ \\n \\r \\011 \\377\n"), true},
      {h("k:ab\\0\n+11\n"), true},  // an escape cut by the writer's line wrap
      {h("[./exp]\n\nalldirs:1\n"), true},
      {h(""), true},
      {h("#lastdir:/x\n; note\n"), true},  // notes are kept by the toolkit
      {"; FLTK preferences file format 1.0\n", true},
      // The first line the writer always writes.
      {"", false},  // what a rewrite that failed at once leaves
      {"; vendor: qorvalex\n[.]\nk:v\n", false},
      {"; FLTK preferences file format 1.0", false},
      {"; FLTK preferences file format 1.1\n", false},
      // A note followed by continuation lines: the reader adds them to a
      // null value.
      {h("#lastdir:/x\n+/more\n"), false},
      {h("; note\n+more\n"), false},
      {h("k:v\n#k2:w\n+more\n"), false},
      // Group paths and keys through the reader's 128-byte name buffer.
      {h("[" + name_127 + "]\n"), true},
      {h("[" + name_127 + "g]\n"), false},
      {h("[./a/" + std::string(200, 'b') + "]\n"), false},
      {h(key_127 + ":v\n"), true},
      {h(key_127 + "k:v\n"), false},
      // Groups.
      {h("[\nlastdir:/x\n"), false},  // a lone "[": the first crash found
      {h("["), false},
      {h("[]\nk:v\n"), false},
      {h("[x]\nk:v\n"), false},
      {h("[.x]\nk:v\n"), false},
      {h("[.]x\n"), false},
      {h("[br]:[v]\n"), false},
      {h("[./x\nk:v\n"), false},
      {h("[./]\nk:v\n"), false},
      {h("[.//a]\nk:v\n"), false},
      {h("[./a/]\nk:v\n"), false},
      {h("[./a//b]\nk:v\n"), false},
      {"lastdir:/x\n" + h(""), false},  // an entry before any group line
      // Lines longer than the reader's buffer.
      {h("k:" + at_limit + "a\n"), false},  // read by the toolkit in two parts
      {h("k:" + at_limit + "[x]\n"), false},
      // Entries and continuations.
      {h("no colon\n"), false},
      {h(":v\n"), false},
      {h("+continued\n"), false},
      {h("k:v\n\n+continued\n"), false},
      // Escapes, which the reader's decoder follows past the value's end.
      {h("k:trailing\\\n"), false},
      {h("k:a\\\nj:b\n"), false},  // cut by the next entry
      {h("k:\\0\n"), false},
      {h("k:\\01\n"), false},
      {h("k:\\018\n"), false},
      {h("k:\\400\n"), false},
      {h("k:\\q\n"), false},
      // Control bytes.
      {h("k:v\r\n"), false},
      {h(std::string("k:a\0b\n", 6)), false},
      {h("k:\x01\n"), false},
      {h("k:\x7f\n"), false},
      {"\x89PNG\x1a\n", false},
      // Bounds on what the reader's time grows with the square of.
      {h(lines(most_entries - header_entries, numbered_key)), true},
      {h(lines(most_entries - header_entries + 1, numbered_key)), false},
      {h("k:v\n" + lines(most_continuations, continuation)), true},
      {h("k:v\n" + lines(most_continuations + 1, continuation)), false},
      {h("k:v\n" + lines(most_continuations, continuation) + "j:v\n" +
         lines(most_continuations, continuation)),
       true},
      {h("k:" + std::string(most_bytes - header.size() - 2, 'a')), false},  // long line
      {h(std::string(most_bytes - header.size(), '\n')), true},
      {h(std::string(most_bytes - header.size() + 1, '\n')), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(settings_file::well_formed(c.file.data(), c.file.size()), c.well_formed)
        << c.file.substr(0, 300);
  }
}

// The damaged file starts the program as a first start: the file
// moved aside byte for byte, one message, the folder chooser, and a quit
// writes a fresh file.
TEST_F(SettingsFile, DamagedFileIsMovedAsideAndTheProgramStartsAfresh) {
  const std::string damaged = header + "lastdir:" + pics.root() + "\n[\nlastpic:/x\n";
  make_dirs(home() + "/.fltk/qorvalex");
  ASSERT_TRUE(write_file(prefs_file(), damaged));
  const std::string to = prefs_file() + ".damaged";
  open(false);
  EXPECT_EQ(messages, std::vector<std::string>{message_for(prefs_file(), "damaged", to)});
  EXPECT_EQ(read_file(to), damaged);
  EXPECT_EQ(chooser_titles.size(), 1u) << "a first start asks for a folder";
  EXPECT_STREQ(win->root_in->value(), "");
  close();
  EXPECT_TRUE(file_exists(prefs_file()));
  EXPECT_EQ(read_file(to), damaged);

  // Damaged again: the earlier copy stays, the new one goes beside it.
  ASSERT_TRUE(write_file(prefs_file(), "garbage"));
  messages.clear();
  open(false);
  EXPECT_EQ(messages, std::vector<std::string>{message_for(prefs_file(), "damaged", to + ".2")});
  EXPECT_EQ(read_file(to), damaged);
  EXPECT_EQ(read_file(to + ".2"), "garbage");
}

// A named pipe, a link (even to a sound file) or a folder in the file's
// place is moved as it stands, never opened: a pipe without a writer no
// longer blocks the start, a link's target is left alone.
TEST_F(SettingsFile, AnythingButARegularFileIsMovedAsItStands) {
  make_dirs(home() + "/.fltk/qorvalex");
  const std::string sound = pics.file("sound.prefs", header + "lastdir:/x\n");
  const std::string to = prefs_file() + ".damaged";
  const struct {
    const char* what;
    int (*make)(const std::string& path, const std::string& target);
    mode_t type;
  } cases[] = {
      {"a named pipe",
       [](const std::string& p, const std::string&) { return mkfifo(p.c_str(), 0600); }, S_IFIFO},
      {"a link",
       [](const std::string& p, const std::string& t) { return symlink(t.c_str(), p.c_str()); },
       S_IFLNK},
      {"a folder", [](const std::string& p, const std::string&) { return mkdir(p.c_str(), 0700); },
       S_IFDIR},
  };
  Deadline deadline(10, "starting on a named pipe as the preferences file");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    remove_tree(to);
    ASSERT_EQ(c.make(prefs_file(), sound), 0);
    messages.clear();
    open(false);
    EXPECT_EQ(messages, std::vector<std::string>{message_for(prefs_file(), c.what, to)});
    struct stat st;
    ASSERT_EQ(lstat(to.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, c.type);
    close();
    remove(prefs_file().c_str());
  }
  EXPECT_EQ(read_file(sound), header + "lastdir:/x\n");
}

// The toolkit's own options file and its file chooser's file are read too
// (its choosers and inputs ask the first for their options, its chooser
// reads the second): a damaged one is moved aside in the same way, and one
// message tells of all.
TEST_F(SettingsFile, DamagedToolkitFilesAreMovedAsideToo) {
  const std::string options = home() + "/.fltk/fltk.org/fltk.prefs";
  const std::string chooser = home() + "/.fltk/fltk.org/filechooser.prefs";
  const std::string options_bytes =
      "; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n"
      "[./options]\n#VisibleFocus:0\n+0\n";
  make_dirs(home() + "/.fltk/fltk.org");
  make_dirs(home() + "/.fltk/qorvalex");
  ASSERT_TRUE(write_file(options, options_bytes));
  ASSERT_TRUE(write_file(chooser, "[\n"));
  ASSERT_TRUE(write_file(prefs_file(), "[\n"));
  open(false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The settings file\n" + prefs_file() +
                             "\nwas damaged and has been moved to\n" + prefs_file() +
                             ".damaged\nThe settings file\n" + options +
                             "\nwas damaged and has been moved to\n" + options +
                             ".damaged\nThe settings file\n" + chooser +
                             "\nwas damaged and has been moved to\n" + chooser +
                             ".damaged\nPicscriber starts with default settings.");
  EXPECT_FALSE(file_exists(options));
  EXPECT_FALSE(file_exists(chooser));
  EXPECT_EQ(read_file(options + ".damaged"), options_bytes);
  EXPECT_EQ(read_file(chooser + ".damaged"), "[\n");
}

// A file that cannot be looked at, opened or read is never handed to the
// toolkit as a good one, and one too large is not read at all (a sparse
// 4 GB file costs nothing to make and nothing to refuse).
TEST_F(SettingsFile, WhatCannotBeReadOrIsTooLargeIsNotHandedOn) {
  // Read fails: the process's own memory at address 0.
  EXPECT_EQ(settings_file::problem("/proc/self/mem"), "unreadable (Input/output error)");
  // Open fails: no descriptor left.
  const std::string good = pics.file("good.prefs", header + "k:v\n");
  ASSERT_EQ(settings_file::problem(good), "");
  {
    rlimit old;
    getrlimit(RLIMIT_NOFILE, &old);
    rlimit few = old;
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    std::vector<int> taken;
    for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
    const std::string what = settings_file::problem(good);
    for (int fd : taken) ::close(fd);
    setrlimit(RLIMIT_NOFILE, &old);
    EXPECT_EQ(what, "unreadable (Too many open files)");
  }
  make_dirs(home() + "/.fltk/qorvalex");
  for (off_t size : {off_t(settings_file::most_bytes + 1), off_t(4) << 30}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(write_file(prefs_file(), header));
    ASSERT_EQ(truncate(prefs_file().c_str(), size), 0);
    messages.clear();
    open(false);
    EXPECT_EQ(messages, std::vector<std::string>{
                            message_for(prefs_file(), "too large", prefs_file() + ".damaged")});
    close();
    remove((prefs_file() + ".damaged").c_str());
  }
}

}  // namespace
