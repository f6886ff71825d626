// The store's file is rewritten by the toolkit in place at quit and when
// the "Text file captions" dialog saves; on a full disk or past a file-size
// limit that write fails without a word. The file then keeps the bytes it
// had (the toolkit's half-written one never replaces it), and a run that
// ended during the write finds the last good copy put back.
#include <gtest/gtest.h>

#include <FL/Fl_File_Input.H>
#include <FL/Fl_Preferences.H>

#include <string>

#include "AppFixture.H"
#include "PrefWindow.H"
#include "settings_save.H"

using namespace testsupport;
using namespace appfixture;

namespace {

class SettingsSave : public AppTest {};

TEST_F(SettingsSave, AFailedRewriteLeavesTheFileAsItWas) {
  const struct {
    const char* write;
    bool at_quit;  // else the caption file dialog's save
  } writes[] = {{"quit", true}, {"the caption file dialog's save", false}};
  for (const auto& w : writes) {
    for (rlim_t limit : {rlim_t(0), rlim_t(100)}) {  // nothing written; a cut write
      SCOPED_TRACE(std::string(w.write) + ", limit " + std::to_string(limit));
      set_pref("lastdir", "/somewhere/else");
      set_pref("captfile_r", "/old/captions.txt");
      const std::string before = read_file(prefs_file());
      ASSERT_GT(before.size(), limit);
      {
        FileSizeLimit full(limit);
        if (w.at_quit) {
          open(false);
          win->quit();
        } else {
          Fl_Preferences store(Fl_Preferences::USER, "qorvalex", "picscr");
          PrefWindow dialog("Text file captions", &store);
          dialog.file_input->value("/elsewhere/captions.txt");
          dialog.save();
        }
      }
      close();
      EXPECT_EQ(read_file(prefs_file()), before);
      EXPECT_FALSE(file_exists(settings_save::kept_copy(prefs_file())));
    }
  }
  // Without the limit the same write goes through.
  pics.file("a.jpg");
  open();
  close();
  EXPECT_EQ(get_pref("lastpic"), pics.root() + "/a.jpg");
  EXPECT_FALSE(file_exists(settings_save::kept_copy(prefs_file())));
}

// A run that ended while the toolkit wrote left only the kept copy: the
// next start takes it, without a word.
TEST_F(SettingsSave, TheKeptCopyComesBackWhenTheFileIsMissing) {
  set_pref("lastdir", pics.root().c_str());
  ASSERT_EQ(rename(prefs_file().c_str(), settings_save::kept_copy(prefs_file()).c_str()), 0);
  pics.file("a.jpg");
  open(false);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(chooser_titles.empty());
  EXPECT_EQ(std::string(win->root_in->value()), pics.root());
  EXPECT_FALSE(file_exists(settings_save::kept_copy(prefs_file())));
}

}  // namespace
