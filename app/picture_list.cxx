// The root directory and the picture list: choosing the root, walking it
// and listing every *.jpg and *.avi file below it.
#include "nWindow.H"

#include <FL/Fl_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/filename.H>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "Dialogs.H"
#include "Fl_Image_Display.H"
#include "Flu_Tree_Browser.H"

namespace {

// The chooser may hand back a folder with a trailing "/"; the root text has
// none, except for the file system's own root and a drive's root ("C:/").
void trim_trailing_slashes(char* path) {
  size_t len = strlen(path);
  while (len > 1 && path[len - 1] == '/' && !(len == 3 && path[1] == ':')) path[--len] = 0;
}

}  // namespace

void nWindow::reload() {
  file_count = 0;
  const char* root = root_in->value();
  if (!root[0]) {
    choose_root();
    return;
  }

  tree->clear();
  char scan_path[path_size];
  int n = snprintf(scan_path, sizeof(scan_path), "%s/", root);
  if (n > 0 && n < (int)sizeof(scan_path)) scan_dir(scan_path);

  char count[64];
  snprintf(count, sizeof(count), "%d files found in", file_count);
  // The label stands left of the field, outside it, and the toolkit redraws
  // only the place of the new label: a shorter count would leave the old
  // one's first digits on the screen. The old label's place goes first.
  root_in->redraw_label();
  root_in->copy_label(count);

  if (file_count == 0) {
    info_out->value("No JPEG's or AVI's found in chosen directory.");
    file_out->value(root_in->value());
    exposure_out->value("");
    date_out->value("");
    display->picture(nullptr);
  }
}

void nWindow::choose_root() {
  char picked[path_size];
  int r = Dialogs::choose(Fl_Native_File_Chooser::BROWSE_DIRECTORY,
                          "All images found in directory and subdirectories will be loaded.",
                          nullptr, picked, sizeof(picked));
  if (r == 0) {
    // An empty pick (a virtual folder) empties the root, and the reload
    // then asks again.
    trim_trailing_slashes(picked);
    root_in->value(picked);
    reload();
    Flu_Tree_Browser::Node* first = tree->get_root()->first_leaf();
    if (first) tree->set_hilighted(first);
  }
  lookup_caption();
}

void nWindow::scan_dir(const char* dir) {
  // Depth first without recursion: one open listing per level on a heap
  // stack and one path buffer shared by every level, so a tree as deep as
  // the path limit allows takes no more call stack than a flat one. Each
  // level's directory path is the buffer's first `dir_len` bytes; deeper
  // levels write only beyond it, so returning to a level finds its path
  // intact.
  struct Level {
    dirent** list;
    int count;
    int next;  // the entry of this listing to look at next
    size_t dir_len;
  };
  std::vector<Level> levels;
  // Directories (device, inode) already walked in this scan; a directory
  // link back to an ancestor is then walked only once.
  std::set<std::pair<dev_t, ino_t> > walked;
  std::vector<char> buf(path_size);
  char* path = buf.data();

  // Lists the directory whose path (ending with "/") is in the buffer,
  // unless this scan has walked it already.
  auto enter = [&](size_t len) {
    struct stat st;
    if (stat(path, &st) == 0 && !walked.insert(std::make_pair(st.st_dev, st.st_ino)).second) return;
    Level level = {nullptr, 0, 0, len};
    level.count = fl_filename_list(path, &level.list, fl_numericsort);
    levels.push_back(level);
  };

  size_t len = strlen(dir);
  if (len >= buf.size()) return;
  memcpy(path, dir, len + 1);
  enter(len);

  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next >= level.count) {
      for (int i = 0; i < level.count; i++) free(level.list[i]);
      free(level.list);
      levels.pop_back();
      continue;
    }
    const char* name = level.list[level.next++]->d_name;
    if (!strcmp(name, ".") || !strcmp(name, "./") || !strcmp(name, "..") || !strcmp(name, "../"))
      continue;
    size_t dir_len = level.dir_len, name_len = strlen(name);
    // Room for the name, a "/" that a directory may still need, and the NUL.
    if (dir_len + name_len + 2 > buf.size()) continue;
    memcpy(path + dir_len, name, name_len + 1);
    // The listing already marks directories (and links to them) with a
    // trailing "/", so no entry needs a second stat here. A directory is
    // walked at once, before the next entry of this level.
    if (name[name_len - 1] == '/') {
      enter(dir_len + name_len);  // may move `level`: not used after this
    } else if (fl_filename_match(path, "*.avi") || fl_filename_match(path, "*.jpg")) {
      tree->add(path, nullptr, true);
      file_count++;
    }
  }
}
