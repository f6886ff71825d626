// Stand-ins for main-window operations whose real versions are still being
// written. Each block goes away when its real version lands; the file goes
// away when it is empty.
#include "nWindow.H"

#include <cstring>

// ---- text caption file (text_captions.cxx) --------------------------------
char* nWindow::full_path(char* dest, const char* setting) {
  strncpy(dest, setting, path_size - 1);
  dest[path_size - 1] = 0;
  return dest;
}

int nWindow::lookup_text_caption() {
  return -1;  // no caption file yet
}

void nWindow::show_text_settings() {
}
// ---- end text caption file ------------------------------------------------

// ---- caption export (export_captions.cxx) ---------------------------------
void nWindow::show_export() {
}
// ---- end caption export ---------------------------------------------------
