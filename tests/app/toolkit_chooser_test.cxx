// The toolkit's own file chooser run for real through Dialogs::choose (no
// chooser hook), its clicks made through the chooser's own list: a click on
// an entry whose path the chooser would cut is refused with a message and
// the chooser stays open; a click on a path that fits is the answer, whole.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Window.H>

#include <unistd.h>

#include <string>
#include <vector>

#include "Dialogs.H"
#include "TestSupport.H"

using namespace testsupport;

namespace {

Fl_File_Browser* find_list(Fl_Group* g) {
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (Fl_File_Browser* list = dynamic_cast<Fl_File_Browser*>(w)) return list;
    if (Fl_Group* sub = w->as_group())
      if (Fl_File_Browser* list = find_list(sub)) return list;
  }
  return nullptr;
}

// Clicks (and double-clicks) the entry NAME of the shown chooser's list as
// the mouse would: the chooser reads the line and the click count in its
// list's callback. False when the chooser or the entry is not there.
bool double_click_entry(const std::string& name) {
  Fl_Window* chooser = Fl::modal();
  Fl_File_Browser* list = chooser ? find_list(chooser) : nullptr;
  if (!list) return false;
  for (int line = 1; line <= list->size(); line++) {
    if (name != list->text(line)) continue;
    list->deselect();
    list->select(line);
    for (int clicks : {0, 1}) {
      if (!chooser->shown()) break;
      Fl::event_clicks(clicks);
      list->do_callback();
    }
    Fl::event_clicks(0);
    return true;
  }
  return false;
}

class ToolkitChooser : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(have_display()) << "the chooser needs the X display the test command starts";
    use_fltk_chooser();
    Dialogs::message_hook = [this](const char* text) { messages.push_back(text); };
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    old_cwd = cwd;
  }
  void TearDown() override {
    Dialogs::message_hook = nullptr;
    EXPECT_EQ(chdir(old_cwd.c_str()), 0);
  }

  TempTree tree;
  std::string old_cwd;
  std::vector<std::string> messages;
};

// The chooser opens on the working folder: one of 1,990 bytes, holding a
// file whose path has 2,141 bytes and one whose path has 2,045.
TEST_F(ToolkitChooser, ClickOnAPathTheChooserWouldCutIsRefusedAndAFittingOneIsTakenWhole) {
  std::string dir = tree.root();
  const std::string part(250, 'n');
  while (dir.size() < 1990 - 251) dir += "/" + part;
  dir += "/" + std::string(1990 - dir.size() - 1, 'm');
  ASSERT_EQ(dir.size(), 1990u);
  ASSERT_TRUE(make_dirs(dir));
  const std::string long_name = std::string(146, 'x') + ".txt";
  const std::string fitting_name = std::string(2045 - dir.size() - 1 - 4, 'f') + ".txt";
  ASSERT_TRUE(write_file(dir + "/" + long_name, ""));
  ASSERT_TRUE(write_file(dir + "/" + fitting_name, ""));
  ASSERT_EQ(chdir(dir.c_str()), 0);

  for (int type : {Fl_Native_File_Chooser::BROWSE_FILE, Fl_Native_File_Chooser::BROWSE_SAVE_FILE}) {
    SCOPED_TRACE(type);
    messages.clear();
    bool found_long = false, found_fitting = false;
    bool open_after_refusal = false;
    auto drive = [&]() {
      found_long = double_click_entry(long_name);
      open_after_refusal = Fl::modal() && Fl::modal()->shown();
      found_fitting = double_click_entry(fitting_name);
    };
    struct Step {
      static void run(void* v) { (*(decltype(drive)*)v)(); }
    };
    Fl::add_timeout(0.2, Step::run, &drive);
    char out[4096];
    Deadline deadline(30, "the toolkit's chooser driven by clicks");
    int r = Dialogs::choose(type, "Pick a file", nullptr, out, sizeof(out));
    EXPECT_TRUE(found_long && found_fitting) << "the chooser did not list the files";
    EXPECT_TRUE(open_after_refusal) << "the refused click closed the chooser";
    EXPECT_EQ(messages, std::vector<std::string>{
                            "That path is too long to be picked by a click (2141 bytes; at most "
                            "2045).\nType it into the \"Filename\" field instead."});
    ASSERT_EQ(r, 0);
    EXPECT_EQ(std::string(out), dir + "/" + fitting_name);
  }
}

}  // namespace
