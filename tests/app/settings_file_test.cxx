// A damaged preferences file, or something else in its place, at start-up:
// the toolkit never reads it (a lone "[" line crashed it, a pipe blocked
// the start); it is moved aside with its bytes, the program says so once
// and starts as at a first start. Files the toolkit writes are read as
// they are.
#include <gtest/gtest.h>

#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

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

TEST_F(SettingsFile, LinesTheToolkitNeverWritesAreDamage) {
  const std::string at_limit(1022 - 2, 'a');
  const struct {
    std::string body;  // after the header
    bool well_formed;
  } cases[] = {
      {"lastdir:/x\n", true},
      {"lastdir:/x", true},  // cut after its last line's text
      {"k:" + at_limit + "\n", true},
      {"k:\\\\ \\n \\r \\011 \\377\n", true},
      {"k:ab\\0\n+11\n", true},  // an escape cut by the writer's line wrap
      {"[./exp]\n\nalldirs:1\n", true},
      {"", true},
      {"[\nlastdir:/x\n", false},  // the crash the issue found
      {"[", false},
      {"[]\nk:v\n", false},
      {"[x]\nk:v\n", false},
      {"[.x]\nk:v\n", false},
      {"[br]:[v]\n", false},
      {"[./x\nk:v\n", false},
      {"[./]\nk:v\n", false},
      {"[./a//b]\nk:v\n", false},
      {"k:" + at_limit + "a\n", false},  // read by the toolkit in two parts
      {"k:" + at_limit + "[x]\n", false},
      {"no colon\n", false},
      {":v\n", false},
      {"+continued\n", false},
      {"k:v\n\n+continued\n", false},
      {"k:trailing\\\n", false},
      {"k:\\0\n", false},
      {"k:\\400\n", false},
      {"k:\\q\n", false},
      {"k:v\r\n", false},
      {std::string("k:a\0b\n", 6), false},
      {"k:\x01\n", false},
      {"\x89PNG\x1a\n", false},
  };
  for (const auto& c : cases) {
    const std::string bytes = header + c.body;
    EXPECT_EQ(settings_file::well_formed(bytes.data(), bytes.size()), c.well_formed) << c.body;
  }
  // An entry before any group line is not the toolkit's either.
  const std::string headless = "lastdir:/x\n[.]\n";
  EXPECT_FALSE(settings_file::well_formed(headless.data(), headless.size()));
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

// The toolkit's own options file is read too (its choosers and inputs ask
// it for their options): a damaged one is moved aside in the same way, and
// one message tells of both files.
TEST_F(SettingsFile, DamagedToolkitOptionsFileIsMovedAsideToo) {
  const std::string options = home() + "/.fltk/fltk.org/fltk.prefs";
  make_dirs(home() + "/.fltk/fltk.org");
  make_dirs(home() + "/.fltk/qorvalex");
  ASSERT_TRUE(write_file(options, "; FLTK preferences file format 1.0\n[./options]\n[\n"));
  ASSERT_TRUE(write_file(prefs_file(), "[\n"));
  open(false);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The settings file\n" + prefs_file() +
                             "\nwas damaged and has been moved to\n" + prefs_file() +
                             ".damaged\nThe settings file\n" + options +
                             "\nwas damaged and has been moved to\n" + options +
                             ".damaged\nPicscriber starts with default settings.");
  EXPECT_FALSE(file_exists(options));
  EXPECT_EQ(read_file(options + ".damaged"),
            "; FLTK preferences file format 1.0\n[./options]\n[\n");
}

}  // namespace
