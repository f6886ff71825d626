/*
 * Supplies the shared helpers for tests. Paths are built under the per-test home that the listener
 * in test_main.cxx stores in g_home. File and folder helpers back TempTree, a throwaway folder
 * under /tmp that is deleted with everything in it when the object is destroyed. Deadline ends the
 * whole process through SIGALRM if a test runs too long, and have_display tells whether an X
 * server can be reached.
 */
#include "TestSupport.H"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace testsupport {

// Empty until the first test starts, so the paths below would then begin at the filesystem root.
std::string g_home;  // set by the listener in test_main.cxx

const std::string& home() { return g_home; }

std::string prefs_file() { return g_home + "/.fltk/qorvalex/picscr.prefs"; }
std::string userdata_dir() { return g_home + "/.fltk/qorvalex/picscr/"; }
std::string database_file() { return userdata_dir() + "picscr.db"; }

void use_fltk_chooser() {
  make_dirs(g_home + "/.fltk/fltk.org");
  // Writes a toolkit preferences file with FNFCUsesGTK set to 0, so the toolkit's own file chooser
  // is used instead of the GTK one.
  write_file(g_home + "/.fltk/fltk.org/fltk.prefs",
             "; FLTK preferences file format 1.0\n; vendor: fltk.org\n"
             "; application: fltk\n\n[./options]\n\nFNFCUsesGTK:0\n");
}

std::string samples_dir() { return PICSCRIBER_SAMPLES_DIR; }
std::string camera_file(const std::string& name) { return samples_dir() + "/cameras/" + name; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file gives "", the same as an empty file.
  if (!in) return "";
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), (std::streamsize)bytes.size());
  return (bool)out;
}

// Uses lstat, so a dangling symlink still counts as existing.
bool file_exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool make_dirs(const std::string& path) {
  if (path.empty()) return false;
  std::string cur;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // The search starts one past the last slash found. For "/a/b" this creates "/a" and then
    // "/a/b", and EEXIST lets folders that already exist pass.
    pos = path.find('/', pos + 1);
    cur = path.substr(0, pos);
    if (cur.empty()) continue;
    if (mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

void remove_tree(const std::string& path) {
  struct stat st;
  // Uses lstat, so a symlink is unlinked and never followed into its target; errors are ignored.
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);  // tests make unreadable folders too
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
        remove_tree(path + "/" + e->d_name);
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

namespace {

std::string parent_of(const std::string& p) {
  size_t s = p.rfind('/');
  // For a bare name the parent is "", so make_dirs returns false and creates nothing.
  return s == std::string::npos ? std::string() : p.substr(0, s);
}

}  // namespace

TempTree::TempTree() {
  char tmpl[] = "/tmp/picscriber-tree-XXXXXX";
  const char* made = mkdtemp(tmpl);
  // If mkdtemp fails, root_ stays empty and path("x") gives "/x".
  root_ = made ? made : "";
}

TempTree::~TempTree() { remove_tree(root_); }

std::string TempTree::path(const std::string& rel) const {
  return rel.empty() ? root_ : root_ + "/" + rel;
}

std::string TempTree::file(const std::string& rel, const std::string& bytes) {
  std::string p = path(rel);
  make_dirs(parent_of(p));
  write_file(p, bytes);
  return p;
}

std::string TempTree::copy(const std::string& rel, const std::string& source) {
  return file(rel, read_file(source));
}

std::string TempTree::dir(const std::string& rel) {
  std::string p = path(rel);
  make_dirs(p);
  return p;
}

std::string TempTree::symlink(const std::string& rel, const std::string& target) {
  std::string p = path(rel);
  make_dirs(parent_of(p));
  if (::symlink(target.c_str(), p.c_str()) != 0) perror("symlink");
  return p;
}

namespace {

// Filled in ahead of time because the handler cannot format text. Only one Deadline can be active,
// since the alarm and this buffer are shared.
char g_deadline_text[512];  // written by the constructor, read by the handler
size_t g_deadline_len;

void deadline_passed(int) {
  // Only async-signal-safe calls: the test may be stuck anywhere.
  if (write(STDERR_FILENO, g_deadline_text, g_deadline_len) < 0) _exit(2);
  _exit(1);
}

}  // namespace

Deadline::Deadline(unsigned seconds, const char* what) {
  // Raises the time limit to at least kHangLimit.
  seconds = std::max(seconds, kHangLimit);
  int n = snprintf(g_deadline_text, sizeof(g_deadline_text), "FAILED: %s did not end within %u s\n",
                   what, seconds);
  // snprintf returns the untruncated length: a 600-character message is cut to 511 bytes.
  g_deadline_len = n < 0 ? 0 : std::min((size_t)n, sizeof(g_deadline_text) - 1);
  fflush(nullptr);  // what the test printed so far stays readable
  signal(SIGALRM, deadline_passed);
  alarm(seconds);
}

Deadline::~Deadline() {
  // Cancels the pending alarm before restoring the default handler.
  alarm(0);
  signal(SIGALRM, SIG_DFL);
}

bool have_display() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

}  // namespace testsupport
