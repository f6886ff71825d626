// The text caption file: resolving its setting, looking a picture's line up
// in it, and running the "Text file captions" dialog.
//
// A caption line:   PATH SEP [TOKEN " "] CAPTION [CR] LF
//   PATH     the picture's path relative to the root, as file_out shows it;
//            ASCII letters match in either case, "/" and "\" alike
//   SEP      exactly one character of any kind, dropped unexamined
//   TOKEN    only when lookcatrate is set: the category/rating, up to the
//            first space (which is dropped); may be empty
//   CAPTION  the rest of the line
#include "nWindow.H"

#include "Dialogs.H"
#include "PrefWindow.H"
#include "regular_file.H"
#include "settings.H"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <cstdio>
#include <cstring>

namespace {

// Lines are read with this buffer: a line longer than 510 characters before
// its line feed comes in chunks, each examined like a line of its own.
const int line_size = 512;

unsigned char ascii_lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

bool is_slash(unsigned char c) { return c == '/' || c == '\\'; }

// True when the first n bytes of line spell path. Bytes outside the ASCII
// letters and the two slashes must be equal; the line's terminator never
// equals a path byte, so a short line stops the loop.
bool starts_with_path(const char* line, const char* path, size_t n) {
  for (size_t i = 0; i < n; i++) {
    unsigned char a = line[i], b = path[i];
    if (a == b) continue;
    if (is_slash(a) && is_slash(b)) continue;
    if (ascii_lower(a) != ascii_lower(b)) return false;
  }
  return true;
}

}  // namespace

char* nWindow::full_path(char* dest, const char* setting) {
  // Absolute forms are kept: "/...", "\...", and "X:/..." or "X:\..." where
  // any character counts as the drive letter.
  bool absolute = is_slash(setting[0]) || (setting[0] && setting[1] == ':' && is_slash(setting[2]));
  int n = absolute ? snprintf(dest, path_size, "%s", setting)
                   : snprintf(dest, path_size, "%s/%s", root_in->value(), setting);
  // A path cut short could name another file: give none at all instead.
  if (n < 0 || n >= path_size) dest[0] = 0;
  return dest;
}

int nWindow::lookup_text_caption() {
  const char* path = file_out->value();
  size_t n = strlen(path);

  // Whatever path works as the setting is read back whole.
  char setting[path_size];
  prefs->get(settings::captfile_r, setting, "", sizeof(setting));
  char resolved[path_size];
  // Only a regular file: a pipe would block every lookup, a device such as
  // /dev/zero would be read for ever.
  FILE* f = open_regular_file(full_path(resolved, setting), "r");
  if (!f) return -1;

  // Read from the first line at every lookup: edits to the file count at once.
  char line[line_size];
  bool matched = false;
  while (fgets(line, sizeof(line), f)) {
    if (starts_with_path(line, path, n)) {
      matched = true;
      break;
    }
  }
  fclose(f);
  if (!matched) return 1;

  size_t len = strlen(line);
  char* lf = (char*)memchr(line, '\n', len);
  if (lf) {
    if (lf > line && lf[-1] == '\r') lf--;
    *lf = 0;
    len = lf - line;
  } else if (len == sizeof(line) - 1) {
    // The buffer filled before the line ended; the part read is the line.
    Dialogs::message("Caption found, but truncated!");
  }
  // What follows the path and its one separator character.
  const char* rest = len > n ? line + n + 1 : line + len;

  const char* space = lookcatrate ? strchr(rest, ' ') : nullptr;
  if (space) {
    catrate_in->value(rest, (int)(space - rest));
    caption_in->value(space + 1);
  } else {
    // Option off, or a line without the space that should end the token:
    // the whole rest is the caption.
    catrate_in->value("");
    caption_in->value(rest);
  }
  return 0;
}

void nWindow::show_text_settings() {
  PrefWindow dialog("Text file captions", prefs);
  while (dialog.shown()) Fl::wait();
  // However the dialog ended, pick up the stored settings and look the
  // current picture up again with them.
  read_prefs();
  lookup_caption();
}
