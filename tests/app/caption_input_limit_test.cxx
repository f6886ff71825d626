// The caption and category/rating inputs keep at most 32,767 characters, as
// the toolkit's input counts them (a UTF-8 sequence is one). A paste or a
// key press that does not fit whole is cut by the toolkit; the input then
// says so, and what it shows is what Enter stores.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

#include <string>
#include <vector>

#include "AppFixture.H"

using namespace testsupport;
using namespace appfixture;

namespace {

const int kLimit = 32767;
const char kCutMessage[] =
    "This input holds at most 32767 characters: the rest of the text was left out.";

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

class CaptionInputLimit : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    pics.file("a.jpg");
    pics.file("b.jpg");
    open();
  }
  // Pastes `clipboard` into `input` with Ctrl+V, as the keyboard would.
  void paste(Fl_Input* input, const std::string& clipboard) {
    Fl::copy(clipboard.data(), (int)clipboard.size(), 1);
    Fl::focus(input);
    send_key(win.get(), 'v', "\x16", FL_CTRL);
  }
  static std::string text(Fl_Input* input) { return std::string(input->value(), input->size()); }
};

TEST_F(CaptionInputLimit, PasteThatDoesNotFitSaysSoAndKeepsWhatFits) {
  const std::string x = "x", e_acute = "\xc3\xa9";
  struct Case {
    const char* what;
    bool catrate;       // into the category/rating input, else the caption's
    std::string before;  // the input's text, the cursor at its end
    bool selected;       // the whole text selected
    std::string clipboard;
    bool cut;
    std::string after;
  } cases[] = {
      {"exactly the limit fits", false, "", false, repeat(x, kLimit), false, repeat(x, kLimit)},
      {"65,536 bytes are cut to the limit", false, "", false, repeat(x, 65536), true,
       repeat(x, kLimit)},
      {"one character already there leaves room for one less", false, "a", false, repeat(x, kLimit),
       true, "a" + repeat(x, kLimit - 1)},
      {"a selection is replaced, so its characters make room", false, "abc", true, repeat(x, kLimit),
       false, repeat(x, kLimit)},
      {"trailing blanks the toolkit drops do not count", false, "", false,
       repeat(x, kLimit) + "  \r\n", false, repeat(x, kLimit)},
      {"characters count, not bytes: the limit in two-byte letters fits", false, "", false,
       repeat(e_acute, kLimit), false, repeat(e_acute, kLimit)},
      {"one two-byte letter more is cut", false, "", false, repeat(e_acute, kLimit + 1), true,
       repeat(e_acute, kLimit)},
      {"the category/rating input likewise", true, "", false, repeat(x, 40000), true,
       repeat(x, kLimit)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fl_Input* input = c.catrate ? win->catrate_in : win->caption_in;
    input->value(c.before.c_str());
    input->position(input->size(), c.selected ? 0 : input->size());
    messages.clear();
    paste(input, c.clipboard);
    EXPECT_EQ(messages, c.cut ? std::vector<std::string>{kCutMessage} : std::vector<std::string>{});
    EXPECT_TRUE(text(input) == c.after) << "the input holds " << input->size() << " bytes";
  }
}

// A full input takes no more typed characters, and says so; keys that type
// nothing (moving, deleting, commands) say nothing.
TEST_F(CaptionInputLimit, KeyTypedIntoAFullInputSaysSo) {
  const std::string full = repeat("x", kLimit);
  struct Case {
    const char* what;
    int key;
    const char* text;
    int state;
    bool cut;
  } cases[] = {
      {"a letter", 'y', "y", 0, true},
      {"a line break typed as Ctrl+J (a space)", 'j', "\n", FL_CTRL, true},
      {"Left", FL_Left, "", false, false},
      {"Ctrl+A", 'a', "\x01", FL_CTRL, false},
      {"BackSpace", FL_BackSpace, "\b", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    win->caption_in->value(full.c_str());
    win->caption_in->position(kLimit);
    Fl::focus(win->caption_in);
    messages.clear();
    send_key(win.get(), c.key, c.text, c.state);
    EXPECT_EQ(messages, c.cut ? std::vector<std::string>{kCutMessage} : std::vector<std::string>{});
    if (c.cut) {
      EXPECT_TRUE(text(win->caption_in) == full);
    }
  }
}

// What the cut paste left is what Enter stores, whole.
TEST_F(CaptionInputLimit, CutCaptionIsStoredAsShown) {
  paste(win->caption_in, repeat("0123456789", 6554));
  ASSERT_EQ(messages, std::vector<std::string>{kCutMessage});
  send_key(win.get(), FL_Enter, "\r");
  std::vector<Row> stored = rows();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].caption.size(), (size_t)kLimit);
  EXPECT_TRUE(stored[0].caption == repeat("0123456789", 6554).substr(0, kLimit));
}

}  // namespace
