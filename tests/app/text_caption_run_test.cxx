// A new user's run: captions exported from another tree (current directory,
// no headers) serve as the text caption file of an uncaptioned tree; each
// picture shows its caption from the file, and Enter stores it.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Round_Button.H>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "ExportWindow.H"
#include "PrefWindow.H"

using namespace testsupport;
using namespace appfixture;

namespace {

class TextCaptionRun : public AppTest {};

PrefWindow* shown_dialog() {
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w))
    if (PrefWindow* d = dynamic_cast<PrefWindow*>(w)) return d;
  return nullptr;
}

// What the user does in the dialog: "...", pick the file, tick the box, Save.
void choose_file_and_save(void*) {
  PrefWindow* d = shown_dialog();
  if (!d) {
    Fl::repeat_timeout(0.01, choose_file_and_save);
    return;
  }
  click(d, d->browse_btn->x() + 5, d->browse_btn->y() + 5);
  click(d, d->catrate_check->x() + 5, d->catrate_check->y() + 5);
  click(d, d->save_btn->x() + 5, d->save_btn->y() + 5);
}

void give_up(void*) {
  if (PrefWindow* d = shown_dialog()) {
    ADD_FAILURE() << "the dialog did not close";
    d->hide();
  }
}

TEST_F(TextCaptionRun, ExportedCaptionsShowAndEnterStoresThem) {
  const std::string old_root = "/media/old card";
  exec_sql(
      "CREATE TABLE captions (dir, file UNIQUE, caption, catrate);"
      "INSERT INTO captions VALUES ('" + old_root + "', '/A.JPG', 'Harbour at dawn', '5');"
      "INSERT INTO captions VALUES ('" + old_root + "', '/sub/b.jpg', '  two  dogs', '');");
  pics.file("a.jpg");
  pics.file("sub/b.jpg");
  pics.file("sub/c.jpg");
  open();
  ASSERT_EQ(listed(), (std::vector<std::string>{"/a.jpg", "/sub/b.jpg", "/sub/c.jpg"}));
  EXPECT_STREQ(win->caption_in->value(), "");

  // The old tree's captions, exported from its directory with the
  // category/rating, into a file beside the new pictures.
  const std::string caps = pics.path("old captions.txt");
  {
    ExportWindow ex("Export captions", win->prefs, win->db, old_root.c_str());
    ex.cur_radio->setonly();
    ex.headers_check->value(0);
    ex.catrate_check->value(1);
    ASSERT_EQ(ex.export_to(caps.c_str()), 0) << ex.error_text;
    ex.hide();
  }
  ASSERT_EQ(read_file(caps), "/A.JPG 5 Harbour at dawn\n/sub/b.jpg    two  dogs\n");

  chooser_answers.push_back(caps);
  Fl::add_timeout(0.0, choose_file_and_save);
  Fl::add_timeout(5.0, give_up);
  nWindow::cb_show_text_settings(nullptr, win.get());
  Fl::remove_timeout(choose_file_and_save);
  Fl::remove_timeout(give_up);
  EXPECT_EQ(chooser_titles, std::vector<std::string>{"Select a caption file to read"});
  EXPECT_EQ(get_pref("captfile_r"), caps);

  // The shown picture picks its caption up from the file at once.
  EXPECT_STREQ(win->caption_in->value(), "Harbour at dawn");
  EXPECT_STREQ(win->catrate_in->value(), "5");

  Fl::focus(win->caption_in);
  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(highlighted(), "/sub/b.jpg");
  EXPECT_STREQ(win->caption_in->value(), "  two  dogs");
  EXPECT_STREQ(win->catrate_in->value(), "");

  send_key(win.get(), FL_Enter, "\r");
  EXPECT_EQ(highlighted(), "/sub/c.jpg");
  // No line for this one: the texts just written stay for it.
  EXPECT_STREQ(win->caption_in->value(), "  two  dogs");

  // The relative path alone is unique in the table, so the new row for
  // "/sub/b.jpg" takes the place of the old tree's row.
  const std::string root = win->root_in->value();
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {old_root, "/A.JPG", "Harbour at dawn", "5"},
                        {root, "/a.jpg", "Harbour at dawn", "5"},
                        {root, "/sub/b.jpg", "  two  dogs", ""},
                    }));
}

}  // namespace
