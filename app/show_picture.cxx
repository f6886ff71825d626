// The picture list's callback: shows the highlighted file with its facts,
// its picture and its caption.
#include "nWindow.H"

#include <FL/Fl_Input.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/filename.H>

#include <dirent.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ExifFacts.H"
#include "Fl_Image_Display.H"
#include "Flu_Tree_Browser.H"
#include "JpegExifReader.H"
#include "picture_facts.H"
#include "picture_load.H"
#include "regular_file.H"

namespace {

// Turns the clip path CLIP (ending in ".avi" in any letter case) into the
// path of its thumbnail: the file of the same name whose extension is "thm"
// in any letter case. Cameras write "MVI_0001.AVI" with "MVI_0001.THM", so
// ".thm" is tried first, then ".THM", then the clip's folder is listed once
// for any other spelling (the byte-smallest one when several exist). When
// none is a regular file, CLIP ends in ".thm", a file that cannot be opened.
void find_thumbnail(char* clip) {
  size_t len = strlen(clip);
  char* ext = clip + len - 3;
  memcpy(ext, "thm", 3);
  if (is_regular_file(clip)) return;
  memcpy(ext, "THM", 3);
  if (is_regular_file(clip)) return;
  memcpy(ext, "thm", 3);

  const char* slash = strrchr(clip, '/');
  std::string folder = slash ? std::string(clip, slash - clip + 1) : std::string("./");
  const char* base = slash ? slash + 1 : clip;
  size_t base_len = strlen(base) - 3;  // the name up to and with its "."
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  std::string best;
  while (dirent* e = readdir(d)) {
    const char* name = e->d_name;
    if (strlen(name) != base_len + 3 || memcmp(name, base, base_len) != 0 ||
        strcasecmp(name + base_len, "thm") != 0)
      continue;
    if ((best.empty() || best.compare(name) > 0) && is_regular_file((folder + name).c_str()))
      best = name;
  }
  closedir(d);
  if (!best.empty()) memcpy(ext, best.c_str() + base_len, 3);
}

}  // namespace

void nWindow::show_picture() {
  // Only the entry that has just become the highlighted one is shown; the
  // callback about the entry that lost the highlight changes nothing.
  if (tree->callback_reason() != FLU_HILIGHTED) return;

  ExifFacts facts;
  memset(&facts, 0, sizeof(facts));
  JpegExifReader reader(&facts);

  // The list path is "/" followed by the path the entry was added with,
  // byte for byte (backslashes included). A root in "/" form (a share
  // "//..." included) gives that path as it is; any other root (a drive
  // letter, or a name beginning with backslashes, which is a relative path
  // here) drops the leading "/".
  const char* listed = tree->find_path(tree->callback_node());
  const char* root = root_in->value();
  const char* from = root[0] == '/' ? listed : listed + (listed[0] == '/');
  size_t from_len = strlen(from), root_len = strlen(root);

  // The relative path, the file key, is the full path less as many
  // characters as the root text has. A root the list does not reproduce
  // (one with doubled "/" inside, which the list folds) can be longer than
  // the full path: then the whole full path is the key, so that no two
  // pictures share one.
  file_out->value(root_len <= from_len ? from + root_len : from);

  // A path too long for the buffer is not cut (that would open another
  // file): such an entry is shown as a file that cannot be opened.
  char full[path_size];
  bool have_path = from_len < sizeof(full);
  if (have_path) {
    memcpy(full, from, from_len + 1);
    // A clip is shown by the thumbnail of the same name beside it; the
    // file key above keeps the clip's own name.
    if (fl_filename_match(full, "*.avi")) find_thumbnail(full);
    // Only a regular file is read: a pipe would block, a device never end.
    if (FILE* f = open_regular_file(full, "rb")) {
      reader.read_sections(f);
      fclose(f);
    }
  }

  char text[512];
  if (facts.has_exif) {
    date_out->value(facts.date_time);
    format_exposure(text, sizeof(text), facts.f_number, facts.exposure_time);
    exposure_out->value(text);
    snprintf(text, sizeof(text), "%d x %d, %s", facts.width, facts.height, facts.model);
    info_out->value(text);
  } else {
    date_out->value("(no EXIF info)");
    exposure_out->value("");
    info_out->value("");
  }

  // The old picture goes before the next is decoded, so only one is alive
  // at a time; nothing draws in between, and the display gets the new one
  // (or none) before the next event.
  if (image) {
    image->release();
    image = nullptr;
  }
  if (have_path) image = load_picture(full, facts.width, facts.height);
  if (!image) info_out->value("Couldn't load image.");
  display->picture(image);
  display->redraw();

  lookup_caption();
  keep_caption = false;
}
