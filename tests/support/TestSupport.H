// Helpers every test shares: the per-test HOME, small trees of files on disk,
// the sample pictures and the virtual display.
#ifndef PICSCRIBER_TEST_SUPPORT_H
#define PICSCRIBER_TEST_SUPPORT_H

#include <string>
#include <vector>

namespace testsupport {

// The temporary HOME of the running test (made fresh before each test case
// by the test main and removed after it).
const std::string& home();

// Path of the toolkit's preferences file and data folder under that HOME.
std::string prefs_file();     // $HOME/.fltk/qorvalex/picscr.prefs
std::string userdata_dir();   // $HOME/.fltk/qorvalex/picscr/
std::string database_file();  // $HOME/.fltk/qorvalex/picscr/picscr.db

// Make FLTK's own file chooser the one Fl_Native_File_Chooser shows, by the
// toolkit's options file in the test's HOME (the program stays unchanged).
void use_fltk_chooser();

// The sample pictures' folder (tests/data in the source tree).
std::string samples_dir();
std::string camera_file(const std::string& name);  // samples/cameras/NAME

// Whole-file helpers.
std::string read_file(const std::string& path);  // "" when missing
bool write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);

// A directory tree under a fresh temporary folder, removed by the destructor.
class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const;  // root + "/" + rel

  // Each makes missing parent folders and returns the full path.
  std::string file(const std::string& rel, const std::string& bytes = "");
  std::string copy(const std::string& rel, const std::string& source);
  std::string dir(const std::string& rel);
  std::string symlink(const std::string& rel, const std::string& target);

 private:
  std::string root_;
};

// Removes a folder and everything below it (links are removed, not followed).
void remove_tree(const std::string& path);
// Makes a folder and its parents.
bool make_dirs(const std::string& path);

// Ends the test program with a failure naming WHAT when the scope in which
// it lives is still running after SECONDS, or after kHangLimit when that is
// longer. For steps that would block for ever if a guard of the program
// regressed (a named pipe opened for reading, a walk around a folder link):
// such a test then fails within a minute, not at ctest's time-out. One at a
// time.
//
// The floor keeps a deadline for hangs: the guarded cases take at most
// 0.3 s in the sanitizer build and 0.6 s beside stress-ng --cpu 8, and a
// busy machine stretches them many times over.
constexpr unsigned kHangLimit = 60;
class Deadline {
 public:
  Deadline(unsigned seconds, const char* what);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
};

// True when an X display can be opened. GUI tests need one; the test
// command starts Xvfb, and a GUI test without it fails rather than skips.
bool have_display();

}  // namespace testsupport

#endif
