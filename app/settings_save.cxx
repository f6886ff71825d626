#include "settings_save.H"

#include <FL/Fl_Preferences.H>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "settings_file.H"

namespace settings_save {

namespace {

// STORE's entries (in their order) and groups (sorted: the toolkit's reader
// lists them in another order than its writer) as one text, so that two
// stores with the same settings give the same text.
std::string described(Fl_Preferences& store) {
  std::string out;
  for (int i = 0; i < store.entries(); i++) {
    const char* key = store.entry(i);
    char* value = nullptr;
    store.get(key, value, "");
    out += key;
    out += '\0';
    out += value ? value : "";
    out += '\0';
    free(value);
  }
  std::vector<std::string> groups;
  for (int i = 0; i < store.groups(); i++) {
    Fl_Preferences group(store, i);
    groups.push_back(std::string("[") + store.group(i) + '\0' + described(group) + "]");
  }
  std::sort(groups.begin(), groups.end());
  for (const std::string& g : groups) out += g;
  return out;
}

// True when the file at PATH is one the toolkit may read and holds what
// WANTED describes: the whole of what it was written from.
bool holds(const std::string& path, const std::string& wanted) {
  if (!settings_file::problem(path).empty()) return false;
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind(".prefs");
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return false;
  const std::string dir = path.substr(0, slash);
  const std::string application = path.substr(slash + 1, dot - slash - 1);
  // Only read: a store that changed nothing writes nothing when destroyed.
  Fl_Preferences back(dir.c_str(), "", application.c_str());
  return described(back) == wanted;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string kept_copy(const std::string& path) { return path + ".kept"; }

void rewrite(const std::string& path, Fl_Preferences& store, const std::function<void()>& write) {
  if (path.empty()) {
    write();
    return;
  }
  const std::string wanted = described(store);
  const std::string kept = kept_copy(path);
  // Out of the way, so that the toolkit writes a new file and the old one
  // keeps its bytes whatever happens to the write.
  const bool aside = rename(path.c_str(), kept.c_str()) == 0;
  write();
  if (!aside) return;
  // Nothing written (nothing had changed, or the file could not be made):
  // the old file goes back as it was; so does it over a cut one.
  if (exists(path) && holds(path, wanted))
    unlink(kept.c_str());
  else
    rename(kept.c_str(), path.c_str());
}

bool put_back_kept(const std::string& path) {
  if (path.empty() || exists(path) || !exists(kept_copy(path))) return false;
  return rename(kept_copy(path).c_str(), path.c_str()) == 0;
}

}  // namespace settings_save
