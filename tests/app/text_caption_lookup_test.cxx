// Looking a picture's caption up in the text caption file, and resolving
// the file setting against the root directory.
#include <gtest/gtest.h>

#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "Dialogs.H"

using namespace testsupport;

namespace {

// A main window over an empty root directory; each test names a caption
// file, puts a relative path into the file field and runs the lookup.
class TextCaptionLookup : public AppTest {
 protected:
  // open() comes first because use_file writes through win->prefs, so the window must exist before
  // the caption file setting is stored.
  void SetUp() override {
    AppTest::SetUp();
    open();
    use_file(pics.file("captions.txt"));
  }

  // Stores the setting under captfile_r, the key the lookup reads; tests call it again to switch
  // to another file, a relative name or one that cannot be opened.
  void use_file(const std::string& setting) { win->prefs->set("captfile_r", setting.c_str()); }

  // Writes the caption file, fills the inputs with marker texts, looks
  // `rel` up and returns the result.
  int lookup(const std::string& text, const char* rel, int catrate = 0) {
    // The marker texts tell two outcomes apart: a lookup that finds nothing leaves "old caption"
    // and "old cat" in place, while a match with an empty caption or token clears them to "".
    write_file(pics.path("captions.txt"), text);
    win->file_out->value(rel);
    win->lookcatrate = catrate;
    win->caption_in->value("old caption");
    win->catrate_in->value("old cat");
    // Results seen in these tests: 0 when a line matched, 1 when the file was read but no line
    // matched, and -1 when the file could not be opened or its path did not fit.
    return win->lookup_text_caption();
  }
  std::string caption() const { return win->caption_in->value(); }
  std::string catrate() const { return win->catrate_in->value(); }
};

// catrate goes into win->lookcatrate, result is the expected return of the lookup, and caption and
// cat are the expected input texts.
struct LineCase {
  const char* what;
  const char* file;
  const char* rel;
  int catrate;
  int result;
  const char* caption;  // expected inputs; "old ..." when left alone
  const char* cat;
};

// A line matches when it begins with the path, with ASCII letters compared without case and slash
// and backslash taken as equal. The one character after the path is skipped whatever it is, so
// "/a.jpg.bak x" gives "bak x", and an empty path skips the "f" of "first line". With a nonzero
// catrate, the text up to the next space is the token: "/a.jpg Sunset at sea" gives token "Sunset"
// and caption "at sea".
const LineCase line_cases[] = {
    {"other letter case", "/Trip/IMG_1.JPG a b\n", "/trip/img_1.jpg", 0, 0, "a b", ""},
    {"backslashes for slashes", "\\trip\\a.jpg c\n", "/trip/a.jpg", 0, 0, "c", ""},
    {"slashes for backslashes", "/trip/a.jpg c\n", "\\trip\\a.jpg", 0, 0, "c", ""},
    {"byte above 127 in other case", "/\xc3\x89t\xc3\xa9.jpg c\n", "/\xc3\xa9t\xc3\xa9.jpg", 0, 1,
     "old caption", "old cat"},
    {"leading space", " /a.jpg c\n", "/a.jpg", 0, 1, "old caption", "old cat"},
    {"line shorter than the path", "/a.j\n", "/a.jpg", 0, 1, "old caption", "old cat"},
    {"path inside the line", "x /a.jpg c\n", "/a.jpg", 0, 1, "old caption", "old cat"},
    {"tab separator", "/a.jpg\tby the sea\n", "/a.jpg", 0, 0, "by the sea", ""},
    {"letter separator is lost", "/a.jpgXcap\n", "/a.jpg", 0, 0, "cap", ""},
    {"only the path", "/a.jpg\n", "/a.jpg", 0, 0, "", ""},
    {"only the path with CR", "/a.jpg\r\n", "/a.jpg", 0, 0, "", ""},
    {"path and separator only", "/a.jpg \n", "/a.jpg", 1, 0, "", ""},
    {"spaces belong to the caption", "/a.jpg  two  spaces \n", "/a.jpg", 0, 0, " two  spaces ", ""},
    {"CR LF removed, inner CR kept", "/a.jpg a\rb\r\n", "/a.jpg", 0, 0, "a\rb", ""},
    {"CR only before the line feed", "/a.jpg a\r\r\n", "/a.jpg", 0, 0, "a\r", ""},
    {"first of two lines wins", "/a.jpg first\n/a.jpg second\n", "/a.jpg", 0, 0, "first", ""},
    {"later line matches", "/b.jpg no\n/a.jpg yes\n", "/a.jpg", 0, 0, "yes", ""},
    {"longer name is a match too", "/a.jpg.bak x\n", "/a.jpg", 0, 0, "bak x", ""},
    {"last line without line feed", "/b.jpg no\n/a.jpg last", "/a.jpg", 0, 0, "last", ""},
    {"empty path matches the first line", "first line\nsecond\n", "", 0, 0, "irst line", ""},
    {"no matching line", "/b.jpg x\n", "/a.jpg", 0, 1, "old caption", "old cat"},
    {"empty file", "", "/a.jpg", 0, 1, "old caption", "old cat"},
    // Category/rating token.
    {"token then caption", "/a.jpg 5 nice  day\n", "/a.jpg", 1, 0, "nice  day", "5"},
    {"empty token", "/a.jpg  the rest\n", "/a.jpg", 1, 0, "the rest", ""},
    {"token with CR LF", "/a.jpg ** c\r\n", "/a.jpg", 1, 0, "c", "**"},
    {"token only, space after it", "/a.jpg 5 \n", "/a.jpg", 1, 0, "", "5"},
    {"no space after the token", "/a.jpg lonely\n", "/a.jpg", 1, 0, "lonely", ""},
    {"any nonzero option value", "/a.jpg 5 c\n", "/a.jpg", 7, 0, "c", "5"},
    {"file without tokens, option on", "/a.jpg Sunset at sea\n", "/a.jpg", 1, 0, "at sea",
     "Sunset"},
    {"file with tokens, option off", "/a.jpg 5 c\n", "/a.jpg", 0, 0, "5 c", ""},
};

// SCOPED_TRACE names the failing case; the final check shows that no case, not even a miss, raised
// a message.
TEST_F(TextCaptionLookup, LinesMatchAndSplitByTheFormat) {
  for (const LineCase& c : line_cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lookup(c.file, c.rel, c.catrate), c.result);
    EXPECT_EQ(caption(), c.caption);
    EXPECT_EQ(catrate(), c.cat);
  }
  EXPECT_TRUE(messages.empty());
}

// A matching line is read in chunks of 511 characters including its line feed. With 510 characters
// before the line feed, the whole line fits. With 511, the chunk ends before the line feed, so the
// caption keeps 511 - 7 = 504 characters and a message appears.
TEST_F(TextCaptionLookup, LongLinesAreReadInChunks) {
  const std::string path = "/a.jpg";
  struct {
    const char* what;
    size_t before_lf;  // characters of the matching line before its line feed
    bool truncated;
  } cases[] = {
      {"510 characters fit", 510, false},
      {"511 characters are cut", 511, true},
      {"600 characters are cut", 600, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    std::string body;
    // Letters a to z repeat until path, space and body together make before_lf characters; for 510
    // that is a body of 503.
    for (size_t i = 0; body.size() < c.before_lf - path.size() - 1; i++) body += char('a' + i % 26);
    std::string seen_at_message;
    // Records the caption input at the moment the message appears, to show that the message comes
    // before the inputs are filled.
    Dialogs::message_hook = [&](const char* text) {
      messages.push_back(text);
      seen_at_message = caption();
    };
    // The later "/a.jpg second" line checks that the first match wins even when its line was cut.
    EXPECT_EQ(lookup(path + " " + body + "\n/a.jpg second\n", path.c_str()), 0);
    if (c.truncated) {
      ASSERT_EQ(messages, std::vector<std::string>{"Caption found, but truncated!"});
      EXPECT_EQ(seen_at_message, "old caption");  // shown before the inputs change
      EXPECT_EQ(caption(), body.substr(0, 511 - path.size() - 1));
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(caption(), body);
    }
  }
}

// The 511 x's fill one chunk exactly, so the next read starts at "/a.jpg" and that chunk is
// matched as though it began a line.
TEST_F(TextCaptionLookup, LaterChunkOfLongLineMatchesLikeALine) {
  std::string filler(511, 'x');  // exactly one full chunk
  EXPECT_EQ(lookup(filler + "/a.jpg from the chunk\n", "/a.jpg"), 0);
  EXPECT_EQ(caption(), "from the chunk");
  EXPECT_TRUE(messages.empty());
}

// Once the file is removed, the lookup returns -1 and leaves the caption alone, so earlier
// contents are not reused.
TEST_F(TextCaptionLookup, FileIsReadAfreshAtEveryLookup) {
  EXPECT_EQ(lookup("/a.jpg one\n", "/a.jpg"), 0);
  EXPECT_EQ(caption(), "one");
  EXPECT_EQ(lookup("/a.jpg two\n", "/a.jpg"), 0);
  EXPECT_EQ(caption(), "two");
  remove(pics.path("captions.txt").c_str());
  win->caption_in->value("kept");
  EXPECT_EQ(win->lookup_text_caption(), -1);
  EXPECT_EQ(caption(), "kept");
}

TEST_F(TextCaptionLookup, UnopenableOrEmptySettingFindsNothingQuietly) {
  // A pipe would block the lookup (and every start) for ever, a device such
  // as /dev/zero would be read for ever, a folder is no file: none is read.
  ASSERT_EQ(mkfifo(pics.path("pipe.txt").c_str(), 0644), 0);
  pics.dir("folder.txt");
  // The deadline bounds the whole loop, so a lookup that blocks on the pipe or keeps reading
  // /dev/zero shows up as a failure with this text rather than a hung run.
  Deadline deadline(10, "looking captions up in a named pipe and a device");
  for (const char* setting :
       {"missing.txt", "/no/such/captions.txt", "", "pipe.txt", "/dev/zero", "folder.txt"}) {
    SCOPED_TRACE(setting);
    use_file(setting);
    EXPECT_NE(lookup("/a.jpg c\n", "/a.jpg"), 0);
    EXPECT_EQ(caption(), "old caption");
    EXPECT_EQ(catrate(), "old cat");
  }
  EXPECT_TRUE(messages.empty());
}

// A link to a regular file is read like the file.
TEST_F(TextCaptionLookup, LinkToACaptionFileIsRead) {
  pics.file("real.txt", "/a.jpg through the link\n");
  pics.symlink("link.txt", "real.txt");
  use_file("link.txt");
  win->file_out->value("/a.jpg");
  EXPECT_EQ(win->lookup_text_caption(), 0);
  EXPECT_EQ(caption(), "through the link");
}

// A relative setting is joined to the root directory, so "sub/caps.txt" names the file in the
// picture tree's sub folder.
TEST_F(TextCaptionLookup, RelativeSettingIsTakenFromTheRoot) {
  pics.file("sub/caps.txt", "/a.jpg from sub\n");
  use_file("sub/caps.txt");
  win->file_out->value("/a.jpg");
  EXPECT_EQ(win->lookup_text_caption(), 0);
  EXPECT_EQ(caption(), "from sub");
}

// A caption file setting longer than 255 characters is read whole: the file
// named by its first 255 characters is not the one read.
TEST_F(TextCaptionLookup, SettingLongerThan255CharactersIsReadWhole) {
  // Segments of 40 characters make a directory path of at least 200 characters. cut then pads it
  // to exactly 255 characters, and whole adds 45 more. Both files exist with different captions,
  // so the caption shows which name was opened.
  std::string dir = pics.root();
  while (dir.size() < 200) dir += "/" + std::string(40, 'd');
  std::string cut = dir + "/" + std::string(255 - dir.size() - 1, 'f');
  ASSERT_EQ(cut.size(), 255u);
  std::string whole = cut + std::string(45, 'z');
  ASSERT_TRUE(make_dirs(dir));
  ASSERT_TRUE(write_file(cut, "/a.jpg from the cut name\n"));
  ASSERT_TRUE(write_file(whole, "/a.jpg from the whole name\n"));
  use_file(whole);
  win->file_out->value("/a.jpg");
  EXPECT_EQ(win->lookup_text_caption(), 0);
  EXPECT_EQ(caption(), "from the whole name");
}

TEST_F(TextCaptionLookup, FullPathKeepsAbsoluteFormsAndJoinsTheRest) {
  struct {
    const char* root;
    const char* setting;
    const char* expected;
  } cases[] = {
      {"/photos", "/home/u/caps.txt", "/home/u/caps.txt"},
      {"/photos", "\\\\server\\caps.txt", "\\\\server\\caps.txt"},
      {"/photos", "C:/caps.txt", "C:/caps.txt"},
      {"/photos", "d:\\caps.txt", "d:\\caps.txt"},
      {"/photos", "#:/caps.txt", "#:/caps.txt"},
      {"/photos", "caps.txt", "/photos/caps.txt"},
      {"/photos", "sub/dir/caps.txt", "/photos/sub/dir/caps.txt"},
      {"/photos", "C:caps.txt", "/photos/C:caps.txt"},
      {"/photos", "C", "/photos/C"},
      {"/photos", "", "/photos/"},
      {"/", "caps.txt", "//caps.txt"},
      {"C:/", "caps.txt", "C://caps.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.root) + " + " + c.setting);
    win->root_in->value(c.root);
    char dest[path_size];
    EXPECT_EQ(win->full_path(dest, c.setting), dest);
    EXPECT_STREQ(dest, c.expected);
  }
}

// A root of path_size - 5 characters plus "/caps.txt" cannot fit, so the result is empty. The
// second root, path_size - 3 characters plus "/c" and the terminator, fills the buffer exactly. A
// lookup through the overflowing root then fails with -1.
TEST_F(TextCaptionLookup, PathThatDoesNotFitIsNoPathAtAll) {
  std::string root(path_size - 5, 'r');
  root[0] = '/';
  win->root_in->value(root.c_str());
  // A guard byte past the buffer shows that nothing is written beyond it.
  std::vector<char> buf(path_size + 1, '#');
  win->full_path(buf.data(), "caps.txt");
  EXPECT_STREQ(buf.data(), "");
  EXPECT_EQ(buf[path_size], '#');

  std::string fits(path_size - 2 - 1, 'r');
  fits[0] = '/';
  win->root_in->value(fits.c_str());
  win->full_path(buf.data(), "c");
  EXPECT_EQ(std::string(buf.data()), fits + "/c");

  win->root_in->value(root.c_str());
  use_file("caps.txt");
  win->file_out->value("/a.jpg");
  win->caption_in->value("kept");
  EXPECT_EQ(win->lookup_text_caption(), -1);
  EXPECT_EQ(caption(), "kept");
}

}  // namespace
