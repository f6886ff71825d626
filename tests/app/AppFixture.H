// Helpers for driving the real main window in-process under the virtual
// display: a prepared HOME (preferences, a tree of pictures), answered
// choosers and message boxes, keys sent through the toolkit and the rows of
// the caption database read back with SQLite.
#ifndef AppFixture_H
#define AppFixture_H

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.H"
#include "nWindow.H"

class Fl_Widget;

namespace appfixture {

// One row of the captions table; a NULL column reads as "<null>".
struct Row {
  std::string dir, file, caption, catrate;
  bool operator==(const Row& o) const {
    return dir == o.dir && file == o.file && caption == o.caption && catrate == o.catrate;
  }
};
void PrintTo(const Row& r, std::ostream* os);

// Every row of captions in the test's database, ordered by dir and file.
std::vector<Row> rows();
// Runs SQL on the test's database with a connection of its own (made with
// its folder when missing); fails the test on an error.
void exec_sql(const std::string& sql);

// Sets preference keys in the test's store before the window is built.
void set_pref(const char* key, const char* value);
std::string get_pref(const char* key);  // "" when absent

// Sends one key press to the window through the toolkit, as the keyboard
// would (keysym, its text, no modifiers unless given).
int send_key(Fl_Widget* win, int keysym, const char* text = "", int state = 0);
// Gives `input` the keyboard focus and types `text` into it.
void type_into(Fl_Widget* input, const std::string& text);
// Presses and releases the left mouse button at window position (x, y).
void click(Fl_Widget* win, int x, int y);
// Sends a shortcut (such as FL_CTRL + 'x') to the window.
int send_shortcut(Fl_Widget* win, int key_with_modifiers);
// Handles events until the shown window has had its first expose and is
// drawn (until then the toolkit draws nothing of it); false when that does
// not come within five seconds.
bool wait_until_drawn(Fl_Widget* win);

// While it lives, no file of this process can grow past `bytes`: a write
// beyond fails ("File too large", EFBIG) as one to a full disk does, and
// SIGXFSZ is ignored meanwhile, as the program ignores it. The export takes
// only regular files, so a device such as /dev/full cannot stand in.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_;
  void (*old_signal_)(int);
};

}  // namespace appfixture

// Base of the tests that drive the main window. Message boxes are collected
// in `messages`; choosers are answered from `chooser_answers` (front first:
// a path is picked, `cancel` cancels), and the
// titles they were shown with go to `chooser_titles`. With no answer left a
// chooser counts as cancelled.
class AppTest : public ::testing::Test {
 protected:
  testsupport::TempTree pics;
  std::unique_ptr<nWindow> win;
  std::vector<std::string> messages;
  std::vector<std::string> chooser_answers;
  std::vector<std::string> chooser_titles;

  static const char* const cancel;  // a chooser answer that cancels

  void SetUp() override;
  void TearDown() override;

  // Builds the window as main() does. With `lastdir_is_pics`, "lastdir" is
  // first set to the picture tree's root.
  nWindow* open(bool lastdir_is_pics = true);
  // Destroys the window (after quitting it when it still shows).
  void close();

  // Paths here are relative to the root field, as the file field shows
  // them ("/a.jpg", "/sub/b.jpg"), for a root in "/" form.
  // The list's entries in list order.
  std::vector<std::string> listed() const;
  // The highlighted entry's path relative to the root field, "" for none.
  std::string highlighted() const;
  // Highlights the entry of `rel` (relative to the root); false when absent.
  bool highlight(const std::string& rel);
};

#endif
