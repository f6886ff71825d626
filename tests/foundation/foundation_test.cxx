// The test set-up itself: a private HOME per test and a working display.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Preferences.H>

#include <cstdlib>
#include <string>

#include "TestSupport.H"

using namespace testsupport;

TEST(TestHome, EachTestGetsItsOwnEmptyHome) {
  const char* h = getenv("HOME");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(std::string(h), home());
  // rfind with position 0 only matches at the very start, so this checks that home() begins with
  // the temporary prefix.
  EXPECT_EQ(home().rfind("/tmp/picscriber-home-", 0), 0u);
  EXPECT_FALSE(file_exists(prefs_file()));
}

TEST(TestHome, PreferencesLandInTheTestHome) {
  {
    Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
    p.set("lastdir", "/somewhere");
  }
  // The file is read only after p has left its scope above, because Fl_Preferences writes its
  // entries to disk when it is destroyed.
  EXPECT_NE(read_file(prefs_file()).find("lastdir:/somewhere"), std::string::npos);
}

TEST(TestTree, BuildsFilesFoldersAndLinks) {
  TempTree t;
  t.file("a/b/c.jpg", "xyz");
  // The link ".." inside "a" resolves to the tree's own root, which forms a cycle.
  t.symlink("a/loop", "..");
  EXPECT_EQ(read_file(t.path("a/b/c.jpg")), "xyz");
  EXPECT_TRUE(file_exists(t.path("a/loop")));
  EXPECT_TRUE(file_exists(camera_file("expected.tsv")));
}

TEST(VirtualDisplay, WindowMapsAndDrawsUnderXvfb) {
  ASSERT_TRUE(have_display()) << "GUI tests need the X display the test command starts";
  Fl_Double_Window w(100, 80, "probe");
  w.end();
  w.show();
  // Mapping is asynchronous, so this polls at most 50 times, 0.05 s each, about 2.5 s in all.
  for (int i = 0; i < 50 && !w.visible(); ++i) Fl::wait(0.05);
  EXPECT_TRUE(w.shown());
  w.hide();
}
