#include "picture_load.H"

#include <FL/Fl_Shared_Image.H>

#include "JpegExifCodes.H"

#include <climits>
#include <new>

bool decodable_size(int w, int h) {
  if (w < 0 || h < 0) return false;
  return (long long)w * h * 4 <= INT_MAX;
}

namespace {

// The next big-endian 16-bit number of F, or -1 at its end.
int read16(FILE* f) {
  int hi = getc(f);
  int lo = getc(f);
  if (hi == EOF || lo == EOF) return -1;
  const unsigned char bytes[2] = {(unsigned char)hi, (unsigned char)lo};
  return jpg::be16(bytes);
}

}  // namespace

// A section: 0xFF (any number of them), the marker code, then for every
// marker but SOI, EOI, RSTn and TEM a 2-byte big-endian length that counts
// itself. A frame header's payload starts:
//
//   0  1  sample precision
//   1  2  number of lines (height)
//   3  2  samples per line (width)
int jpeg_frame_size(FILE* f, int* w, int* h) {
  if (getc(f) != jpg::FILL || getc(f) != jpg::SOI) return 0;
  for (;;) {
    // The next marker: skip to a 0xFF, past its fill bytes; 0xFF 0x00 is
    // not a marker.
    int c;
    do {
      do {
        c = getc(f);
      } while (c != jpg::FILL && c != EOF);
      while (c == jpg::FILL) c = getc(f);
      if (c == EOF) return 0;
    } while (c == 0);

    // The end or the scan data before any frame header.
    if (c == jpg::EOI || c == jpg::SOS) return 0;
    if (jpg::is_standalone_marker(c)) continue;
    int length = read16(f);
    if (jpg::is_frame_marker(c)) {
      // The decoder takes the size before it checks the length, so this
      // does too.
      if (length < 0 || getc(f) == EOF) return 0;
      int lines = read16(f);
      int samples = read16(f);
      if (lines < 0 || samples < 0) return 0;
      *h = lines;
      *w = samples;
      return 1;
    }
    if (length < 2) return 0;
    if (fseek(f, length - 2, SEEK_CUR) != 0) return 0;
  }
}

Fl_Shared_Image* load_picture(const char* path, int reader_w, int reader_h) {
  // The section reader stops early on some files the decoder still takes
  // (many sections, long fill runs, bytes between sections), so the frame
  // header is looked up again the way the decoder finds it, and both sizes
  // must be safe.
  if (!decodable_size(reader_w, reader_h)) return 0;
  if (FILE* f = fopen(path, "rb")) {
    int w = 0, h = 0;
    bool safe = !jpeg_frame_size(f, &w, &h) || decodable_size(w, h);
    fclose(f);
    if (!safe) return 0;
  }

  Fl_Shared_Image* img = 0;
  try {
    img = Fl_Shared_Image::get(path, 0, 0);
  } catch (const std::bad_alloc&) {
    // A picture too large for the memory left is one that cannot be shown.
    return 0;
  }
  if (img && (img->fail() || img->w() <= 0 || img->h() <= 0)) {
    img->release();
    img = 0;
  }
  return img;
}
