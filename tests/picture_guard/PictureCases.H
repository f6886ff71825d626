// Picture files of every format the toolkit's shared-image cache decodes,
// each to be saved under a .jpg name (the cache picks the reader by the
// bytes): small valid ones that must keep showing, and crafted ones at and
// across every rule of the load guard, with the guard's decision. The
// picture-size tests check each; the load-road fuzzer starts from them.
#ifndef PICSCRIBER_PICTURE_CASES_H
#define PICSCRIBER_PICTURE_CASES_H

#include <stdint.h>
#include <stddef.h>

#include <string>
#include <vector>

namespace picturecases {

// What loading a file the guard lets through gives.
enum class Loaded {
  picture,    // a picture of the file's size
  nothing,    // the toolkit's reader fails on its own
  not_tried,  // the file holds no real image data (a size rule's boundary):
              // only the guard's decision is checked
};

struct PictureCase {
  const char* name;
  std::string bytes;
  bool decodable;  // the guard lets the toolkit's reader have it
  Loaded loaded;   // for decodable files
};

std::vector<PictureCase> picture_cases();

// ---- Builders, for the benchmarks too ----------------------------------

// V as 4 big-endian bytes.
std::string be32(uint32_t v);

// A JPEG of W x H pixels of COMPONENTS (1 or 3) encoded by libjpeg at
// QUALITY, progressive or not, from a smooth pattern with some noise.
std::string encoded_jpeg(int w, int h, int components, bool progressive, int quality = 85);

// A grey JPEG whose frame header (FRAME_MARKER: 0xC0 baseline, 0xC2
// progressive, 0xC9 and 0xCA their arithmetic-coded kinds) says W x H,
// with Huffman tables of one 1-bit code each, so that zero bytes of scan
// data code flat blocks: one scan of SCAN_BYTES zero bytes (for a
// progressive picture, of the DC coefficients), then AC_SCANS scans of the
// AC coefficients of 2 bytes each; padded by a comment to SIZE bytes when
// SIZE is larger than that.
std::string flat_jpeg(int frame_marker, unsigned w, unsigned h, int ac_scans, size_t size,
                      size_t scan_bytes = 16);

// The bytes the rows of a PNG inflate to: a filter byte and the packed
// samples of each row (of each pass, when it is interlaced).
size_t png_rows_size(int w, int h, int depth, int colour_type, bool interlaced);
// A PNG whose single IDAT holds ZLIB_DATA; a palette picture (type 3) gets
// two colours; EXTRA chunks come before the image data.
std::string png_file(int w, int h, int depth, int colour_type, bool interlaced,
                     const std::string& zlib_data, const std::string& extra = "");

// LZW codes of a GIF: pixel values and entries, and these two.
const int kGifClear = -1, kGifEnd = -2;
// A clear code, then codes that define every entry up to 4095, each the
// string before it and its first pixel again (strings of 2, 3, ... 4091
// pixels, the longest the decoder meets), then TAIL and the end code.
std::vector<int> longest_gif_strings(const std::vector<int>& tail);
// A GIF of W x H (the screen's size too) with a 2-colour table whose image
// data are CODES of minimum code size 2, sized as an encoder sizes them.
std::string gif_file(unsigned w, unsigned h, const std::vector<int>& codes);

// A JPEG of W x H pixels in three components, coded by libjpeg with
// arithmetic coding: a poster of a few flat colour fields.
std::string arithmetic_jpeg(int w, int h);

// A PNG of W x H pixels at DEPTH bits of COLOUR_TYPE, every sample at its
// largest value (white), its rows deflated by zlib at its best.
std::string white_png(int w, int h, int depth, int colour_type);

// A GIF of W x H pixels all of colour 1 under a 2-colour table, coded as
// encoders of the LZW format write a flat picture: the strings grow by a
// pixel a code, and a clear code starts the table again each time it is
// full.
std::string flat_gif(unsigned w, unsigned h);

// A BMP with an info header of INFO_SIZE bytes (40, or longer padded with
// zeros), the colour TABLE and the PIXELS right after it.
std::string bmp_file(int32_t w, int32_t h, int bits, uint32_t compression, uint32_t colours_used,
                     const std::string& table, const std::string& pixels, uint32_t info_size = 40);
// ENTRIES grey colour-table entries of 4 bytes.
std::string grey_table(int entries);

}  // namespace picturecases

#endif
