// The picture list's callback: shows the highlighted file. For now it
// fills the file field with the picture's path relative to the root and
// looks its caption up; the picture itself and its facts follow.
#include "nWindow.H"

#include <FL/Fl_Input.H>

#include <cstdio>
#include <cstring>

#include "Flu_Tree_Browser.H"

void nWindow::show_picture() {
  if (tree->callback_reason() != FLU_HILIGHTED) return;

  char full[path_size];
  const char* listed = tree->find_path(tree->callback_node());
  const char* root = root_in->value();
  // The list path is "/" followed by the path the entry was added with. A
  // root in "/" form (a share "//..." included) gives that path as it is;
  // any other root (a drive letter) drops the leading "/".
  const char* from = (root[0] == '/' || (root[0] == '\\' && root[1] == '\\'))
                         ? listed
                         : listed + (listed[0] == '/');
  snprintf(full, sizeof(full), "%s", from);

  size_t full_len = strlen(full), root_len = strlen(root);
  // Never read past the end of the full path, even for a root that the list
  // could not reproduce.
  file_out->value(root_len <= full_len ? full + root_len : "");

  lookup_caption();
  keep_caption = false;
}
