// The files that the program and the toolkit keep for themselves: the
// caption database with the side files SQLite makes beside it, the
// program's preferences file (and the copy of it kept while it is saved)
// and the toolkit's two settings files. Lines
// appended to any of them would damage it (a write over the database's
// write-ahead log can lose stored captions; a settings file with foreign
// lines is moved aside at the next start, its settings gone), so the export
// refuses them as its target.
#ifndef own_files_H
#define own_files_H

#include <string>
#include <vector>

class Fl_Preferences;
struct sqlite3;

struct OwnFile {
  std::string path;  // where it is, or would be once made
  const char* what;  // "the caption database", ... for the message
};

// The own files of the program running with DB and PREFS (either may be
// null: its files are then left out), whether they exist now or not.
std::vector<OwnFile> own_files(sqlite3* db, Fl_Preferences* prefs);

// What PATH names among FILES, or null. An existing PATH is compared by
// what it is (device and inode), so a link or another spelling counts the
// same; a PATH that does not exist yet is compared by its name, after its
// folder is resolved, with the own files that do not exist either.
const char* own_file_named(const std::vector<OwnFile>& files, const char* path);

// What the file open as FD is among FILES (device and inode), or null.
const char* own_file_opened(const std::vector<OwnFile>& files, int fd);

#endif
