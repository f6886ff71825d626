// An export of the current directory without headers, made through the menu
// and the dialog of the real main window, read back as the text caption file.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Round_Button.H>

#include <cstring>
#include <string>
#include <vector>

#include "AppFixture.H"
#include "ExportWindow.H"

using namespace appfixture;
using namespace testsupport;

namespace {

// Waits for the export dialog that the menu opens, sets its options and
// presses "Export @->", as a user would.
struct DialogDriver {
  bool catrate = false;
  bool pressed = false;
  std::string root_seen;
  int tries = 0;
};

void drive_dialog(void* v) {
  DialogDriver* d = (DialogDriver*)v;
  ExportWindow* w = dynamic_cast<ExportWindow*>(Fl::modal());
  if (!w) w = dynamic_cast<ExportWindow*>(Fl::first_window());
  if (!w) {
    // Never leave the menu's wait loop running when no dialog came up.
    if (++d->tries < 100) Fl::repeat_timeout(0.05, drive_dialog, v);
    return;
  }
  d->root_seen = w->dir_text;
  click(w, w->cur_radio->x() + 5, w->cur_radio->y() + 12);
  if (w->headers_check->value()) click(w, w->headers_check->x() + 5, w->headers_check->y() + 12);
  if (w->catrate_check->value() != d->catrate)
    click(w, w->catrate_check->x() + 5, w->catrate_check->y() + 12);
  d->pressed = true;
  click(w, w->export_btn->x() + 30, w->export_btn->y() + 12);
}

struct Caption {
  const char* file;
  const char* caption;
  const char* catrate;
};

const std::vector<Caption> captions = {
    {"/a.jpg", "Sunset over the bay", "5"},
    {"/b.JPG", "", "3"},
    {"/sub/c.jpg", "two  spaces,  kept", ""},
};

class ExportRoundTripTest : public AppTest {
 protected:
  // Exports the current directory into FILE through Ctrl+E and the dialog,
  // as a user would; the driver says whether the dialog came up and what
  // root it showed.
  DialogDriver export_through_dialog(const std::string& file, bool catrate) {
    chooser_answers = {file};
    DialogDriver driver;
    driver.catrate = catrate;
    Fl::add_timeout(0.05, drive_dialog, &driver);
    send_shortcut(win.get(), FL_CTRL + 'e');
    Fl::remove_timeout(drive_dialog, &driver);
    return driver;
  }
};

TEST_F(ExportRoundTripTest, CurrentDirectoryExportReadsBackAsTheTextCaptionFile) {
  pics.file("a.jpg");
  pics.file("b.JPG");
  pics.file("sub/c.jpg");
  pics.file("z.jpg");  // has no caption anywhere
  ASSERT_NE(open(), nullptr);
  const std::string root = win->root_in->value();

  for (bool catrate : {false, true}) {
    SCOPED_TRACE(catrate ? "with category/rating" : "without category/rating");
    exec_sql("DELETE FROM captions");
    for (const Caption& c : captions)
      exec_sql("INSERT INTO captions VALUES ('" + root + "', '" + c.file + "', '" + c.caption +
               "', '" + c.catrate + "')");
    exec_sql("INSERT INTO captions VALUES ('/elsewhere', '/other.jpg', 'not here', '1')");

    const std::string file = pics.path(catrate ? "with-catrate.txt" : "without-catrate.txt");
    messages.clear();
    const DialogDriver driver = export_through_dialog(file, catrate);
    ASSERT_TRUE(driver.pressed) << "the export dialog did not come up";
    EXPECT_EQ(driver.root_seen, root);
    EXPECT_EQ(messages, std::vector<std::string>{"Export might have succeeded."});

    // Only the file can answer now.
    exec_sql("DELETE FROM captions");
    win->prefs->set("captfile_r", file.c_str());
    if (catrate)
      win->prefs->set("lookcatrate", 1);
    else
      win->prefs->deleteEntry("lookcatrate");
    win->read_prefs();
    ASSERT_TRUE(highlight("/z.jpg"));
    EXPECT_STREQ(win->caption_in->value(), "");
    for (const Caption& c : captions) {
      ASSERT_TRUE(highlight(c.file)) << c.file;
      EXPECT_STREQ(win->caption_in->value(), c.caption) << c.file;
      EXPECT_STREQ(win->catrate_in->value(), catrate ? c.catrate : "") << c.file;
    }
  }
}

// A caption pasted with line breaks (Ctrl+V) is stored with a space for
// each, so the export keeps one line per picture: read back as the caption
// file, "/b.jpg" shows its own caption, not the pasted second line. The
// category/rating input takes none either, pasted or typed.
TEST_F(ExportRoundTripTest, PastedLineBreaksBecomeSpacesAndEveryLineStaysOnePictures) {
  pics.file("a.jpg");
  pics.file("b.jpg");
  ASSERT_NE(open(), nullptr);
  const std::string root = win->root_in->value();
  exec_sql("INSERT INTO captions VALUES ('" + root + "', '/b.jpg', 'own caption', '')");

  const struct {
    Fl_Input* input;
    const char* clipboard;
    const char* shown;
  } pastes[] = {
      {win->caption_in, "first line\n/b.jpg injected\r\nthird\rfourth",
       "first line /b.jpg injected third fourth"},
      {win->catrate_in, "5\n6", "5 6"},
  };
  for (const auto& p : pastes) {
    Fl::copy(p.clipboard, (int)strlen(p.clipboard), 1);
    Fl::focus(p.input);
    send_key(win.get(), 'v', "\x16", FL_CTRL);
    EXPECT_STREQ(p.input->value(), p.shown) << p.clipboard;
  }
  // Nor can a line break be typed: Ctrl+J and Ctrl+M give a space too.
  for (const char* typed : {"\n", "\r"}) {
    win->catrate_in->value("ab");
    win->catrate_in->position(1);
    send_key(win.get(), typed[0] == '\n' ? 'j' : 'm', typed, FL_CTRL);
    EXPECT_STREQ(win->catrate_in->value(), "a b");
  }
  win->catrate_in->value("5 6");
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(rows(),
            (std::vector<Row>{{root, "/a.jpg", "first line /b.jpg injected third fourth", "5 6"},
                              {root, "/b.jpg", "own caption", ""}}));

  const std::string file = pics.path("captions.txt");
  ASSERT_TRUE(export_through_dialog(file, false).pressed) << "the export dialog did not come up";
  EXPECT_EQ(read_file(file),
            "/a.jpg first line /b.jpg injected third fourth\n/b.jpg own caption\n");

  exec_sql("DELETE FROM captions");
  win->prefs->set("captfile_r", file.c_str());
  ASSERT_TRUE(highlight("/b.jpg"));
  EXPECT_STREQ(win->caption_in->value(), "own caption");
}

// A NUL byte pasted into either input would hide the text after it (the
// input shows "ab" of "ab<NUL>cd" and Enter stores only that): it arrives as
// a space, so what is shown is what is stored and exported.
TEST_F(ExportRoundTripTest, PastedNulBecomesASpaceShownStoredAndExportedWhole) {
  pics.file("a.jpg");
  pics.file("b.jpg");
  ASSERT_NE(open(), nullptr);
  const std::string root = win->root_in->value();
  const struct {
    Fl_Input* input;
    std::string clipboard;
  } pastes[] = {{win->caption_in, std::string("ab\0cd\0", 6)},
                {win->catrate_in, std::string("4\0"
                                              "2",
                                              3)}};
  for (const auto& p : pastes) {
    Fl::copy(p.clipboard.data(), (int)p.clipboard.size(), 1);
    Fl::focus(p.input);
    p.input->value("");
    send_key(win.get(), 'v', "\x16", FL_CTRL);
    EXPECT_EQ(std::string(p.input->value(), (size_t)p.input->size()),
              p.input == win->caption_in ? "ab cd" : "4 2");
  }
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(rows(), (std::vector<Row>{{root, "/a.jpg", "ab cd", "4 2"}}));

  const std::string file = pics.path("captions.txt");
  ASSERT_TRUE(export_through_dialog(file, true).pressed) << "the export dialog did not come up";
  EXPECT_EQ(read_file(file), "/a.jpg 4 2 ab cd\n");
}

// A folder whose name ends in a line break holds a picture of the same name
// as one in the root. The export writes the break as a space, so read back
// as the caption file the root's own picture gets no caption, and the other
// picture's line is not split into one that reads as the root's.
TEST_F(ExportRoundTripTest, LineBreakInAFolderNameNeverGivesAnotherPictureItsCaption) {
  pics.file("Alpha.jpg");
  pics.file("nl\n/Alpha.jpg");
  ASSERT_NE(open(), nullptr);
  ASSERT_EQ(listed(), (std::vector<std::string>{"/Alpha.jpg", "/nl\n/Alpha.jpg"}));
  ASSERT_TRUE(highlight("/nl\n/Alpha.jpg"));
  win->caption_in->value("in the odd folder");
  win->catrate_in->value("");
  ASSERT_EQ(win->write_caption(), 0);

  const std::string file = pics.path("captions.txt");
  ASSERT_TRUE(export_through_dialog(file, false).pressed) << "the export dialog did not come up";
  EXPECT_EQ(read_file(file), "/nl /Alpha.jpg in the odd folder\n");

  exec_sql("DELETE FROM captions");
  win->prefs->set("captfile_r", file.c_str());
  // The write just made keeps its texts for a picture without a caption.
  win->caption_in->value("");
  ASSERT_TRUE(highlight("/Alpha.jpg"));
  EXPECT_STREQ(win->caption_in->value(), "");
}

}  // namespace
