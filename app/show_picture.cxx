// The picture list's callback: shows the highlighted file with its facts,
// its picture and its caption.
#include "nWindow.H"

#include <FL/Fl_Input.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/filename.H>

#include <cstdio>
#include <cstring>

#include "ExifFacts.H"
#include "Fl_Image_Display.H"
#include "Flu_Tree_Browser.H"
#include "JpegExifReader.H"
#include "picture_facts.H"
#include "picture_load.H"

void nWindow::show_picture() {
  // Only the entry that has just become the highlighted one is shown; the
  // callback about the entry that lost the highlight changes nothing.
  if (tree->callback_reason() != FLU_HILIGHTED) return;

  ExifFacts facts;
  memset(&facts, 0, sizeof(facts));
  JpegExifReader reader(&facts);

  // The list path is "/" followed by the path the entry was added with. A
  // root in "/" form (a share "//..." included) or a share written with two
  // backslashes gives that path as it is; any other root (a drive letter)
  // drops the leading "/".
  const char* listed = tree->find_path(tree->callback_node());
  const char* root = root_in->value();
  const char* from = (root[0] == '/' || (root[0] == '\\' && root[1] == '\\'))
                         ? listed
                         : listed + (listed[0] == '/');
  size_t from_len = strlen(from), root_len = strlen(root);

  // The relative path, the file key, is the full path less as many
  // characters as the root text has. A root the list could not reproduce
  // (one written with backslashes) can be longer than the full path: then
  // the whole full path is the key, so that no two pictures share one.
  file_out->value(root_len <= from_len ? from + root_len : from);

  // A path too long for the buffer is not cut (that would open another
  // file): such an entry is shown as a file that cannot be opened.
  char full[path_size];
  bool have_path = from_len < sizeof(full);
  if (have_path) {
    memcpy(full, from, from_len + 1);
    // A clip is shown by the thumbnail of the same name beside it; the
    // file key above keeps the clip's own name.
    if (fl_filename_match(full, "*.avi"))
      fl_filename_setext(full, (int)sizeof(full), ".thm");
    if (FILE* f = fopen(full, "rb")) {
      reader.read_sections(f);
      fclose(f);
    }
  }

  char text[512];
  if (facts.has_exif) {
    date_out->value(facts.date_time);
    format_exposure(text, sizeof(text), facts.f_number, facts.exposure_time);
    exposure_out->value(text);
    snprintf(text, sizeof(text), "%d x %d, %s", facts.width, facts.height,
             facts.model);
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
    image = 0;
  }
  if (have_path) image = load_picture(full, facts.width, facts.height);
  if (!image) info_out->value("Couldn't load image.");
  display->picture(image);
  display->redraw();

  lookup_caption();
  keep_caption = false;
}
