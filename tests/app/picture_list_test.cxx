// The root directory and the picture list: what a scan lists and in which
// order, the count label, the empty result, Reload and the chooser.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/fl_draw.H>

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AppFixture.H"
#include "Fl_Image_Display.H"
#include "Flu_Tree_Browser.H"

using namespace testsupport;
using namespace appfixture;

namespace {

typedef std::vector<std::string> Names;

class PictureList : public AppTest {
 protected:
  std::string label() const { return win->root_in->label() ? win->root_in->label() : ""; }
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
       {"PIC.JPG", "clip.Avi", "photo.jpeg", "clip.thm", "notes.txt", "trip.jpg/in.jpg", "empty/",
        ".hidden.jpg"},
       {"/.hidden.jpg", "/PIC.JPG", "/clip.Avi", "/trip.jpg/in.jpg"}},
      {"any depth", {"a/b/c/d/deep.jpg", "a/b/none.txt"}, {"/a/b/c/d/deep.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempTree t;
    for (const std::string& f : c.files) f.back() == '/' ? (void)t.dir(f) : (void)t.file(f, "x");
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

// A root without pictures and one that is gone end alike: the picture that
// was shown goes from the picture area too.
TEST_F(PictureList, NothingFoundEmptiesPictureAreaShowsStatusAndLeavesCaptionInputs) {
  TempTree empty;
  empty.file("notes.txt");
  for (std::string root : {empty.root(), empty.root() + "/gone"}) {
    SCOPED_TRACE(root);
    pics.copy("a.jpg", camera_file("digicam__Sony__FD71__Untitled__MVC-002S.JPG"));
    open();
    ASSERT_NE(win->display->picture(), nullptr);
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
    EXPECT_EQ(win->display->picture(), nullptr);
    EXPECT_STREQ(win->caption_in->value(), "typed");
    EXPECT_STREQ(win->catrate_in->value(), "t");
    close();
  }
}

// The count stands left of the root field, outside it. After every new
// root and every reload, its place on the screen shows the new count and
// nothing of the one before, also when the new one is shorter: what is
// drawn equals what a redraw of the whole window draws there.
TEST_F(PictureList, CountIsDrawnWithoutDigitsOfTheOneBefore) {
  const std::string many = pics.dir("many"), one = pics.dir("one");
  for (int i = 0; i < 12; i++) pics.file("many/p" + std::to_string(i) + ".jpg");
  pics.file("one/only.jpg");
  open(false);
  ASSERT_TRUE(wait_until_drawn(win.get())) << "the window was never drawn";
  // The pixels of the label's place: left of the field, as high as it.
  auto label_place = [this] {
    Fl::flush();
    win->make_current();
    const int w = win->root_in->x(), h = win->root_in->h();
    std::vector<uchar> px((size_t)w * h * 3);
    fl_read_image(px.data(), 0, win->root_in->y(), w, h);
    return px;
  };
  const struct {
    const char* what;
    std::string root;  // chosen as the new root; "" presses Reload instead
    bool remove_first;  // the root's folder is gone before the reload
    const char* label;
  } steps[] = {
      {"a first root of 12 files", many, false, "12 files found in"},
      {"a new root of 1 file", one, false, "1 files found in"},
      {"back to 12", many, false, "12 files found in"},
      {"the folder gone, then Reload", "", true, "0 files found in"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.remove_first) remove_tree(win->root_in->value());
    if (step.root.empty()) {
      win->reload_btn->do_callback();
    } else {
      chooser_answers = {step.root};
      choose_from_menu();
    }
    ASSERT_EQ(label(), step.label);
    const std::vector<uchar> drawn = label_place();
    win->redraw();
    EXPECT_TRUE(drawn == label_place()) << "the label's place shows more than \"" << step.label
                                        << "\"";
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
  EXPECT_EQ(std::string(win->tree->find_path(win->tree->get_hilighted())), old_root + "/a.jpg");
}

// A link back to an ancestor would make the walk endless; each folder is
// walked once per scan.
TEST_F(PictureList, LinkLoopIsWalkedOnce) {
  pics.file("top.jpg");
  pics.file("a/x.jpg");
  pics.symlink("a/up", "..");
  pics.symlink("a/self", ".");
  Deadline deadline(10, "the scan of a folder with links back to itself and its parent");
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

// Makes LEVELS nested folders "d" below ROOT level by level from inside
// (no path argument grows with the depth) and puts NAME holding BYTES at
// the bottom. Returns the bottom file's path relative to ROOT.
std::string make_deep_tree(const std::string& root, int levels, const char* name,
                           const std::string& bytes) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
  std::string rel;
  for (int i = 0; i < levels && fd >= 0; i++) {
    EXPECT_TRUE(mkdirat(fd, "d", 0755) == 0 || errno == EEXIST);
    int next = openat(fd, "d", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
    rel += "/d";
  }
  EXPECT_GE(fd, 0);
  int f = openat(fd, name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_EQ(write(f, bytes.data(), bytes.size()), (ssize_t)bytes.size());
  close(f);
  close(fd);
  return rel + "/" + name;
}

// Runs the window's scan of its root on a thread with a small stack: a walk
// whose stack grows with the depth cannot take this tree.
void scan_on_small_stack(nWindow* w) {
  struct Job {
    nWindow* w;
    static void* run(void* v) {
      nWindow* w = ((Job*)v)->w;
      std::string scan = std::string(w->root_in->value()) + "/";
      w->scan_dir(scan.c_str());
      return nullptr;
    }
  } job = {w};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, Job::run, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

// Folders nested as deep as the path limit allows (about 2,000 levels) are
// walked in order, each level's files where the folder's name sorts.
TEST_F(PictureList, TreeAsDeepAsThePathLimitIsWalked) {
  const std::string picture = read_file(camera_file("digicam__Sony__FD71__Untitled__MVC-002S.JPG"));
  ASSERT_FALSE(picture.empty());
  pics.file("c.jpg");
  pics.file("z.jpg");
  pics.file("d/b.jpg");
  pics.file("d/e.jpg");
  // "/d" per level, then "/x.jpg": the whole path just fits a path buffer.
  const int levels = (int)(path_size - pics.root().size() - 16) / 2;
  ASSERT_GT(levels, 1950);
  const std::string deep = make_deep_tree(pics.root(), levels, "x.jpg", picture);
  ASSERT_LT(pics.root().size() + deep.size(), (size_t)path_size - 2);
  const Names want = {"/c.jpg", "/d/b.jpg", deep, "/d/e.jpg", "/z.jpg"};

  open();
  EXPECT_EQ(listed(), want);
  EXPECT_EQ(win->file_count, 5);

  win->tree->clear();
  win->file_count = 0;
  scan_on_small_stack(win.get());
  EXPECT_EQ(listed(), want);
  EXPECT_EQ(win->file_count, 5);

  // The bottom picture is shown and captioned under its whole path.
  ASSERT_TRUE(highlight(deep));
  EXPECT_EQ(std::string(win->file_out->value()), deep);
  ASSERT_NE(win->image, nullptr);
  EXPECT_EQ(win->image->w(), 640);
  win->caption_in->value("at the bottom");
  EXPECT_EQ(win->write_caption(), 0);
  EXPECT_EQ(rows(), (std::vector<Row>{{pics.root(), deep, "at the bottom", ""}}));
}

// A file name may hold backslashes: each such file is listed under its own
// name, byte for byte, shown, and captioned under its own key.
TEST_F(PictureList, NamesWithBackslashesAreEntriesOfTheirOwn) {
  const std::string picture = read_file(camera_file("digicam__Sony__FD71__Untitled__MVC-002S.JPG"));
  pics.file("back\\slash.jpg", picture);
  pics.file("backslash.jpg", picture);
  pics.file("dir\\/in.jpg", picture);
  open();
  const Names want = {"/back\\slash.jpg", "/backslash.jpg", "/dir\\/in.jpg"};
  ASSERT_EQ(listed(), want);
  EXPECT_EQ(win->file_count, 3);
  std::vector<Row> want_rows;
  for (const std::string& rel : want) {
    SCOPED_TRACE(rel);
    ASSERT_TRUE(highlight(rel));
    EXPECT_EQ(std::string(win->file_out->value()), rel);
    ASSERT_NE(win->image, nullptr);
    EXPECT_EQ(win->image->w(), 640);
    win->caption_in->value(("caption of " + rel).c_str());
    EXPECT_EQ(win->write_caption(), 0);
    want_rows.push_back({pics.root(), rel, "caption of " + rel, ""});
  }
  EXPECT_EQ(rows(), want_rows);
}

}  // namespace
