#include "settings_file.H"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace settings_file {

namespace {

// What the toolkit's reader takes. It reads the file
// with fgets() into 1,024 bytes: 1,022 is the longest line it takes whole
// with its line feed; the rest of a longer line is taken as a line of its
// own (one that begins with "[" crashes it).
const size_t longest_line = 1022;
// The first line its writer always writes.
const char first_line[] = "; FLTK preferences file format 1.0";
// Group paths and keys pass through one 128-byte name buffer: a group path
// of 128 bytes or more overruns it, a key of that length is cut.
const size_t longest_name = 127;

std::string under_home(const char* rel) {
  const char* home = getenv("HOME");
  if (!home || !home[0]) return "";
  return std::string(home) + rel;
}

// Follows the escapes of one value across its entry line and continuation
// lines: the toolkit joins them before it decodes, and its writer may cut a
// value inside an escape.
class Escapes {
 public:
  void start() { pending_ = 0; }
  // False at a byte that no escape of the writer allows.
  bool take(unsigned char c) {
    if (pending_ == 0) {
      if (c == '\\') pending_ = -1;
      return true;
    }
    if (pending_ == -1) {  // just after the backslash
      if (c == '\\' || c == 'n' || c == 'r') {
        pending_ = 0;
        return true;
      }
      if (c < '0' || c > '3') return false;
      pending_ = 2;  // two octal digits to come
      return true;
    }
    if (c < '0' || c > '7') return false;
    pending_--;
    return true;
  }
  bool complete() const { return pending_ == 0; }

 private:
  int pending_ = 0;  // 0 none, -1 after "\", n: octal digits still due
};

bool group_line(const char* s, size_t n) {
  if (n == 3 && memcmp(s, "[.]", 3) == 0) return true;
  if (n < 5 || memcmp(s, "[./", 3) != 0 || s[n - 1] != ']') return false;
  if (n - 2 > longest_name) return false;
  // "[./a/b]": every part of the name has at least one byte.
  const char* name = s + 3;
  size_t len = n - 4;
  if (name[0] == '/' || name[len - 1] == '/') return false;
  for (size_t i = 1; i < len; i++)
    if (name[i] == '/' && name[i - 1] == '/') return false;
  return true;
}

}  // namespace

std::string program_file() { return under_home("/.fltk/qorvalex/picscr.prefs"); }
std::string options_file() { return under_home("/.fltk/fltk.org/fltk.prefs"); }
std::string chooser_file() { return under_home("/.fltk/fltk.org/filechooser.prefs"); }

bool well_formed(const char* bytes, size_t n) {
  // The writer's first line: without it the file is none of the toolkit's
  // (an empty file is what a rewrite that failed at once leaves).
  const size_t first = sizeof(first_line) - 1;
  if (n > most_bytes || n < first + 1 || memcmp(bytes, first_line, first) != 0 ||
      bytes[first] != '\n')
    return false;
  bool in_group = false;     // a group line came: entries may follow
  bool in_entry = false;     // the last line was an entry or a continuation
  size_t entries = 0;        // entries, notes and groups
  size_t continuations = 0;  // of the current entry
  Escapes value;
  size_t pos = 0;
  while (pos < n) {
    const char* line = bytes + pos;
    const char* lf = (const char*)memchr(line, '\n', n - pos);
    size_t len = lf ? (size_t)(lf - line) : n - pos;
    pos += len + 1;
    if (len > longest_line) return false;
    for (size_t i = 0; i < len; i++) {
      unsigned char c = line[i];
      if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    }
    if (len > 0 && line[0] == '+') {
      // The reader adds it to the line before; after a note that is a
      // value it holds as null, and adding to it crashes.
      if (!in_entry || ++continuations > most_continuations) return false;
      for (size_t i = 1; i < len; i++)
        if (!value.take(line[i])) return false;
      continue;
    }
    // Any other line ends the value before it.
    if (in_entry && !value.complete()) return false;
    in_entry = false;
    if (len == 0) continue;  // skipped by the reader
    if (++entries > most_entries) return false;
    if (line[0] == ';' || line[0] == '#') continue;  // a note
    if (line[0] == '[') {
      if (!group_line(line, len)) return false;
      in_group = true;
      continue;
    }
    const char* colon = (const char*)memchr(line, ':', len);
    if (!in_group || !colon || colon == line || (size_t)(colon - line) > longest_name) return false;
    value.start();
    for (const char* c = colon + 1; c < line + len; c++)
      if (!value.take(*c)) return false;
    in_entry = true;
    continuations = 0;
  }
  return !in_entry || value.complete();
}

namespace {

const char* kind_of(mode_t mode) {
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Reads at most most_bytes + 1 bytes of the regular file open as FD, so
// that a larger one shows as larger; false on a read error (errno says).
bool read_bounded(int fd, std::string& out) {
  char buf[65536];
  while (out.size() <= most_bytes) {
    size_t want = std::min(sizeof(buf), most_bytes + 1 - out.size());
    ssize_t got = read(fd, buf, want);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, (size_t)got);
  }
  return true;
}

std::string unreadable(int err) { return std::string("unreadable (") + strerror(err) + ")"; }

}  // namespace

std::string problem(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "";  // missing: a first start
    return unreadable(errno);
  }
  if (!S_ISREG(st.st_mode)) return kind_of(st.st_mode);
  if ((unsigned long long)st.st_size > most_bytes) return "too large";
  // Whatever took its place since the look is caught on the descriptor.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? "a link" : unreadable(errno);
  struct stat opened;
  std::string bytes;
  std::string what;
  if (fstat(fd, &opened) != 0)
    what = unreadable(errno);
  else if (!S_ISREG(opened.st_mode))
    what = kind_of(opened.st_mode);
  else if (!read_bounded(fd, bytes))
    what = unreadable(errno);
  else if (bytes.size() > most_bytes)
    what = "too large";
  else if (!well_formed(bytes.data(), bytes.size()))
    what = "damaged";
  close(fd);
  return what;
}

Check check_and_set_aside(const std::string& path) {
  Check c;
  if (path.empty()) return c;
  c.what = problem(path);
  if (c.what.empty()) return c;
  for (int n = 1; n < 1000; n++) {
    std::string to = path + ".damaged";
    if (n > 1) to += "." + std::to_string(n);
    // Never over an earlier one: its bytes are kept too.
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
      c.outcome = Outcome::moved;
      c.moved_to = to;
      return c;
    }
    if (errno != EEXIST) break;
  }
  c.outcome = Outcome::stuck;
  c.reason = strerror(errno);
  return c;
}

}  // namespace settings_file
