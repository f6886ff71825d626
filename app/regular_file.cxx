#include "regular_file.H"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What a file that is not a regular one is, for the message that refuses it.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISDIR(mode)) return "a directory";
  return "a special file";
}

// Opens PATH with FLAGS and gives the descriptor when it is a regular file;
// -1 otherwise, with *kind (when given) naming what was opened instead.
int open_regular(const char* path, int flags, const char** kind) {
  // O_NONBLOCK: opening a pipe that has no writer (or, to write, no reader)
  // returns at once instead of waiting for one.
  int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    if (kind) *kind = kind_of(st.st_mode);
    close(fd);
    errno = EINVAL;
    return -1;
  }
  // Reads and writes of a regular file never block anyway; clear the flag
  // so the descriptor behaves as one opened without it.
  int fl = fcntl(fd, F_GETFL);
  if (fl == -1 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) == -1) {
    close(fd);
    return -1;
  }
  return fd;
}

FILE* stream(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  FILE* f = fdopen(fd, mode);
  if (!f) close(fd);
  return f;
}

}  // namespace

FILE* open_regular_file(const char* path, const char* mode) {
  return stream(open_regular(path, O_RDONLY, nullptr), mode);
}

int append_regular_file(const char* path, const char** kind, bool* created) {
  *kind = nullptr;
  *created = false;
  // Look before opening: opening a device may already act on it (a tape
  // rewinds, a modem line hangs up). What PATH becomes in between is caught
  // on the opened descriptor.
  struct stat st;
  if (stat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
    *kind = kind_of(st.st_mode);
    errno = EINVAL;
    return -1;
  }
  // Twice at most: a file made by someone else between the two opens is
  // then opened as it stands.
  for (int attempt = 0; attempt < 2; attempt++) {
    int fd = open_regular(path, O_WRONLY | O_APPEND, kind);
    if (fd >= 0 || errno != ENOENT || *kind) return fd;
    fd = open_regular(path, O_WRONLY | O_APPEND | O_CREAT | O_EXCL, kind);
    if (fd >= 0) {
      *created = true;
      return fd;
    }
    if (errno != EEXIST || *kind) return -1;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode) && stat(path, &st) != 0) {
      *kind = "a link to a missing file";
      errno = EINVAL;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
}

bool is_regular_file(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}
