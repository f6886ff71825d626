/*
 * Lists the files this program writes itself (the caption database and its SQLite side files, the
 * preferences store and its kept copy, the toolkit's and the file chooser's settings files), each
 * with a phrase naming it, and tells whether a path or an open descriptor is one of them. A path
 * that exists is matched by device and inode, so links and other spellings of the same file match
 * too. A path that does not exist yet is matched by its resolved folder plus last name against
 * listed files that also do not exist.
 */
#include "own_files.H"

#include "path_size.H"

#include <FL/Fl_Preferences.H>

#include <sqlite3.h>

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>

#include "settings_file.H"
#include "settings_save.H"

namespace {

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// PATH with its folder resolved (links, "." and ".." taken out) and its
// last name kept as it stands; "" when the folder cannot be resolved.
std::string resolved_name(const std::string& path) {
  size_t slash = path.rfind('/');
  // "a/b.jpg" gives folder "a" and name "b.jpg"; "/x" gives "/" and "x"; a bare "x" gives "." and
  // "x".
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return "";
  char* real = realpath(dir.c_str(), nullptr);
  if (!real) return "";
  std::string r = real;
  free(real);
  // realpath() of "/" already ends with a slash, so one is added only when it is missing.
  if (r.empty() || r.back() != '/') r += '/';
  return r + name;
}

}  // namespace

std::vector<OwnFile> own_files(sqlite3* db, Fl_Preferences* prefs) {
  std::vector<OwnFile> files;
  const char* db_path = db ? sqlite3_db_filename(db, "main") : nullptr;
  // A null or empty database name adds none of the four database entries.
  if (db_path && db_path[0]) {
    const std::string base = db_path;
    files.push_back({base, "the caption database"});
    files.push_back({base + "-journal", "the caption database's journal"});
    files.push_back({base + "-wal", "the caption database's write-ahead log"});
    files.push_back({base + "-shm", "the caption database's shared-memory index"});
  }
  if (prefs) {
    // The store's file sits beside its data folder: ".../picscr/" gives
    // ".../picscr.prefs".
    char dir[path_size];
    prefs->getUserdataPath(dir, sizeof(dir));
    size_t len = strlen(dir);
    // "/" alone, or a path without the trailing slash, adds neither store entry.
    if (len > 1 && dir[len - 1] == '/') {
      const std::string store = std::string(dir, len - 1) + ".prefs";
      files.push_back({store, "the preferences file"});
      files.push_back({settings_save::kept_copy(store), "the preferences file's kept copy"});
    }
  }
  const std::string options = settings_file::options_file();
  if (!options.empty()) files.push_back({options, "the toolkit's settings file"});
  const std::string chooser = settings_file::chooser_file();
  if (!chooser.empty()) files.push_back({chooser, "the file chooser's settings file"});
  return files;
}

const char* own_file_named(const std::vector<OwnFile>& files, const char* path) {
  struct stat target;
  const bool exists = stat(path, &target) == 0;
  // Anything else that stat() cannot look at is left to the open, which
  // says why.
  if (!exists && errno != ENOENT) return nullptr;
  const std::string target_name = exists ? "" : resolved_name(path);
  for (const OwnFile& f : files) {
    struct stat own;
    // An existing own file matches only by inode; a missing one matches only a missing target by
    // name.
    if (stat(f.path.c_str(), &own) == 0) {
      if (exists && same_inode(target, own)) return f.what;
    } else if (!exists && !target_name.empty() && target_name == resolved_name(f.path)) {
      return f.what;
    }
  }
  return nullptr;
}

const char* own_file_opened(const std::vector<OwnFile>& files, int fd) {
  struct stat opened;
  // A descriptor that fstat() cannot look at matches nothing.
  if (fstat(fd, &opened) != 0) return nullptr;
  for (const OwnFile& f : files) {
    struct stat own;
    if (stat(f.path.c_str(), &own) == 0 && same_inode(opened, own)) return f.what;
  }
  return nullptr;
}
