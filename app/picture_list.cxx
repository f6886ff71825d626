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

#include "Dialogs.H"
#include "Fl_Image_Display.H"
#include "Flu_Tree_Browser.H"

namespace {

// Directories (device, inode) already walked by the scan in progress; a
// directory link back to an ancestor is then walked only once.
typedef std::set<std::pair<dev_t, ino_t> > DirSet;
DirSet* walked = 0;

// The chooser may hand back a folder with a trailing "/"; the root text has
// none, except for the file system's own root and a drive's root ("C:/").
void trim_trailing_slashes(char* path) {
  size_t len = strlen(path);
  while (len > 1 && path[len - 1] == '/' && !(len == 3 && path[1] == ':'))
    path[--len] = 0;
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
  if (n > 0 && n < (int)sizeof(scan_path)) {
    DirSet seen;
    walked = &seen;
    scan_dir(scan_path);
    walked = 0;
  }

  char count[64];
  snprintf(count, sizeof(count), "%d files found in", file_count);
  root_in->copy_label(count);

  if (file_count == 0) {
    info_out->value("No JPEG's or AVI's found in chosen directory.");
    file_out->value(root_in->value());
    exposure_out->value("");
    date_out->value("");
    display->picture(0);
  }
}

void nWindow::choose_root() {
  char picked[path_size];
  int r = Dialogs::choose(Fl_Native_File_Chooser::BROWSE_DIRECTORY,
                          "All images found in directory and subdirectories will be loaded.",
                          0, picked, sizeof(picked));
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
  // Called on its own (not from reload), the walk keeps its own record.
  DirSet own;
  if (!walked) walked = &own;

  struct stat st;
  bool first_visit = stat(dir, &st) != 0 ||
                     walked->insert(std::make_pair(st.st_dev, st.st_ino)).second;
  if (first_visit) {
    dirent** list = 0;
    int count = fl_filename_list(dir, &list, fl_numericsort);
    size_t dir_len = strlen(dir);
    char path[path_size];
    for (int i = 0; i < count; i++) {
      const char* name = list[i]->d_name;
      if (!strcmp(name, ".") || !strcmp(name, "./") || !strcmp(name, "..") ||
          !strcmp(name, "../"))
        continue;
      size_t name_len = strlen(name);
      // Room for the name, a "/" that a directory may still need, and the NUL.
      if (dir_len + name_len + 2 > sizeof(path)) continue;
      memcpy(path, dir, dir_len);
      memcpy(path + dir_len, name, name_len + 1);
      // The listing already marks directories (and links to them) with a
      // trailing "/", so no entry needs a second stat here.
      if (name[name_len - 1] == '/') {
        scan_dir(path);
      } else if (fl_filename_match(path, "*.avi") || fl_filename_match(path, "*.jpg")) {
        tree->add(path, 0, true);
        file_count++;
      }
    }
    for (int i = 0; i < count; i++) free(list[i]);
    free(list);
  }

  if (walked == &own) walked = 0;
}
