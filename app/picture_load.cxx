#include "picture_load.H"

#include <FL/Fl_Shared_Image.H>

#include <new>

#include "regular_file.H"

Fl_Shared_Image* load_picture(const char* path, int reader_w, int reader_h) {
  // The section reader stops early on some files the decoder still takes
  // (many sections, long fill runs, bytes between sections), and pictures
  // of other formats have no frame header, so the header is read again the
  // way the toolkit's reader for the file reads it, and both sizes must be
  // safe.
  if ((reader_w != 0 || reader_h != 0) && !picture_size_fits(reader_w, reader_h)) return nullptr;
  // Only a regular file is handed on: the toolkit's readers would block on
  // a pipe and never finish a device.
  FILE* f = open_regular_file(path, "rb");
  if (!f) return nullptr;
  bool safe = picture_decodable(f);
  fclose(f);
  if (!safe) return nullptr;

  Fl_Shared_Image* img = nullptr;
  try {
    img = Fl_Shared_Image::get(path, 0, 0);
  } catch (const std::bad_alloc&) {
    // A picture too large for the memory left is one that cannot be shown.
    return nullptr;
  }
  // The display converts a picture to up to 4 channels in the same int
  // arithmetic, so the decoded size must fit it too.
  if (img && (img->fail() || !picture_size_fits(img->w(), img->h()))) {
    img->release();
    img = nullptr;
  }
  return img;
}
