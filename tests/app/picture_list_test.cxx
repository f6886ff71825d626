// The root directory and the picture list: what a scan lists and in which
// order, the count label, the empty result, Reload and the chooser.
#include <gtest/gtest.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "Flu_Tree_Browser.H"

using namespace testsupport;
using namespace appfixture;

namespace {

typedef std::vector<std::string> Names;

class PictureList : public AppTest {
 protected:
  std::string label() const {
    return win->root_in->label() ? win->root_in->label() : "";
  }
  void choose_from_menu() {
    win->menubar->find_item("File/Select root &directory...")->do_callback(win->menubar);
  }
};

TEST_F(PictureList, ScanListsPicturesInListOrder) {
  struct Case {
    const char* what;
    Names files;  // "dir/" makes an empty folder
    Names listed;
  } cases[] = {
      {"capitals sort first, a folder's files where its name sorts",
       {"b.jpg", "C.jpg", "a/x.jpg"},
       {"/C.jpg", "/a/x.jpg", "/b.jpg"}},
      {"digit runs set only the visiting order",
       {"img9.jpg", "img10.jpg"},
       {"/img10.jpg", "/img9.jpg"}},
      {"endings in any case; other endings skipped; a folder named .jpg walked",
       {"PIC.JPG", "clip.Avi", "photo.jpeg", "clip.thm", "notes.txt",
        "trip.jpg/in.jpg", "empty/", ".hidden.jpg"},
       {"/.hidden.jpg", "/PIC.JPG", "/clip.Avi", "/trip.jpg/in.jpg"}},
      {"any depth", {"a/b/c/d/deep.jpg", "a/b/none.txt"}, {"/a/b/c/d/deep.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree t;
    for (const std::string& f : c.files)
      f.back() == '/' ? (void)t.dir(f) : (void)t.file(f, "x");
    set_pref("lastdir", t.root().c_str());
    set_pref("lastpic", "");
    open(false);
    EXPECT_EQ(listed(), c.listed);
    EXPECT_EQ(win->file_count, (int)c.listed.size());
    EXPECT_EQ(label(), std::to_string(c.listed.size()) + " files found in");
    EXPECT_EQ(highlighted(), c.listed[0]);
    close();
  }
}

// A root without pictures and one that is gone end alike.
TEST_F(PictureList, NothingFoundShowsStatusAndLeavesCaptionInputs) {
  TempTree empty;
  empty.file("notes.txt");
  for (std::string root : {empty.root(), empty.root() + "/gone"}) {
    SCOPED_TRACE(root);
    pics.file("a.jpg");
    open();
    win->caption_in->value("typed");
    win->catrate_in->value("t");
    win->root_in->value(root.c_str());
    win->reload();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(win->file_count, 0);
    EXPECT_EQ(label(), "0 files found in");
    EXPECT_STREQ(win->info_out->value(), "No JPEG's or AVI's found in chosen directory.");
    EXPECT_EQ(std::string(win->file_out->value()), root);
    EXPECT_STREQ(win->date_out->value(), "");
    EXPECT_STREQ(win->exposure_out->value(), "");
    EXPECT_STREQ(win->caption_in->value(), "typed");
    EXPECT_STREQ(win->catrate_in->value(), "t");
    close();
  }
}

TEST_F(PictureList, ReloadRebuildsListAndKeepsFields) {
  pics.file("a.jpg");
  pics.file("b.jpg");
  open();
  ASSERT_TRUE(highlight("/b.jpg"));
  win->caption_in->value("unsaved");
  pics.file("c.jpg");
  win->reload_btn->do_callback();
  EXPECT_EQ(listed(), (Names{"/a.jpg", "/b.jpg", "/c.jpg"}));
  EXPECT_EQ(label(), "3 files found in");
  EXPECT_EQ(highlighted(), "");
  EXPECT_EQ(win->tree->get_selected(1), nullptr);
  EXPECT_STREQ(win->file_out->value(), "/b.jpg");
  EXPECT_STREQ(win->caption_in->value(), "unsaved");
  EXPECT_TRUE(chooser_titles.empty());
}

TEST_F(PictureList, ReloadWithEmptyRootAsksForOne) {
  pics.file("a.jpg");
  open(false);  // cancelled: no root
  chooser_answers = {pics.root()};
  win->reload();
  EXPECT_EQ(chooser_titles.size(), 2u);
  EXPECT_EQ(std::string(win->root_in->value()), pics.root());
  EXPECT_EQ(highlighted(), "/a.jpg");
}

// The chosen folder loses a trailing "/", whichever chooser gave it.
TEST_F(PictureList, ChosenFolderBecomesRootWithoutTrailingSlash) {
  pics.file("s/p.jpg");
  for (std::string pick : {pics.root(), pics.root() + "/", pics.root() + "//"}) {
    SCOPED_TRACE(pick);
    open(false);
    chooser_answers = {pick};
    choose_from_menu();
    EXPECT_EQ(std::string(win->root_in->value()), pics.root());
    EXPECT_EQ(highlighted(), "/s/p.jpg");
    EXPECT_STREQ(win->file_out->value(), "/s/p.jpg");
    close();
  }
}

TEST_F(PictureList, CancelledChooserKeepsListButLooksCaptionUpAgain) {
  pics.file("a.jpg");
  pics.file("b.jpg");
  set_pref("defcatr", "dflt");
  open();
  win->caption_in->value("unsaved");
  win->catrate_in->value("u");
  chooser_answers = {cancel};
  choose_from_menu();
  EXPECT_EQ(std::string(win->root_in->value()), pics.root());
  EXPECT_EQ(listed(), (Names{"/a.jpg", "/b.jpg"}));
  EXPECT_EQ(label(), "2 files found in");
  EXPECT_EQ(highlighted(), "/a.jpg");
  EXPECT_STREQ(win->caption_in->value(), "");
  EXPECT_STREQ(win->catrate_in->value(), "dflt");
}

// A virtual folder has no path: the root empties and the chooser asks again;
// cancelling that keeps the old list and highlights its first entry.
TEST_F(PictureList, VirtualFolderAsksAgain) {
  pics.file("a.jpg");
  pics.file("b.jpg");
  open();
  ASSERT_TRUE(highlight("/b.jpg"));
  std::string old_root = win->root_in->value();
  chooser_answers = {"", cancel};
  choose_from_menu();
  EXPECT_EQ(chooser_titles.size(), 2u);
  EXPECT_STREQ(win->root_in->value(), "");
  EXPECT_EQ(win->file_count, 0);
  EXPECT_EQ(label(), "2 files found in");
  ASSERT_NE(win->tree->get_hilighted(), nullptr);
  EXPECT_EQ(std::string(win->tree->find_path(win->tree->get_hilighted())),
            old_root + "/a.jpg");
}

// A link back to an ancestor would make the walk endless; each folder is
// walked once per scan.
TEST_F(PictureList, LinkLoopIsWalkedOnce) {
  pics.file("top.jpg");
  pics.file("a/x.jpg");
  pics.symlink("a/up", "..");
  pics.symlink("a/self", ".");
  open();
  EXPECT_EQ(listed(), (Names{"/a/x.jpg", "/top.jpg"}));
  EXPECT_EQ(win->file_count, 2);
}

// Paths beyond 255 characters are listed whole and keep their full key.
TEST_F(PictureList, DeepPathBeyond255CharactersIsListedAndWritten) {
  std::string rel;
  for (int i = 0; i < 5; i++) rel += "/" + std::string(60, 'a' + i);
  rel += "/deep.jpg";
  pics.file(rel.substr(1));
  pics.file("z.jpg");
  ASSERT_GT(pics.root().size() + rel.size(), 300u);
  open();
  EXPECT_EQ(listed(), (Names{rel, "/z.jpg"}));
  EXPECT_EQ(std::string(win->file_out->value()), rel);
  win->caption_in->value("deep");
  EXPECT_EQ(win->write_caption(), 0);
  EXPECT_EQ(rows(), (std::vector<Row>{{pics.root(), rel, "deep", ""}}));
  EXPECT_EQ(highlighted(), "/z.jpg");
}

}  // namespace
