// The load guard's rules for GIF files.
#include "picture_guard.H"
#include "format_rules.H"

namespace {

// The densest LZW data an encoder writes with a clear code each time its
// table is full (as ImageMagick, pamtogif and PIL do): after each clear the
// strings of a flat picture grow from 1 to some 4,090 pixels, about 1,490
// pixels a byte at a minimum code size of 2 (a white 4000 x 4000 from
// ImageMagick has 1,456). Larger pictures are held to this, with a little
// room: data without clear codes could repeat a string of 4,090 pixels in
// every 12-bit code, but no encoder writes that.
const long long kGifPixelsPerByte = 1536;

// The toolkit's LZW decoder keeps its string table in two arrays that
// only the codes it has defined fill in, and walks a code's string through
// them without a bound. Its image data are followed here code by code, the
// way it reads them (codes packed from the lowest bit on, in sub-blocks of
// a length byte and that many bytes, up to a length of 0), and refused
// where it would walk an entry nobody wrote:
// - a pixel code at or above the colour count of the table it uses (below
//   the clear code, such codes are strings of one pixel to a standard
//   decoder, but the toolkit's entries for them are never set);
// - the code about to be defined, right after a clear code or at the start
//   (there is no previous string to repeat);
// - with the table full, where it keeps redefining entry 4095 and takes
//   4095 for the code about to be defined: a code after code 4095 makes
//   that entry its own prefix, and 4095 twice more in a row would then
//   repeat its string for ever.
// A code above the one to be defined, or the end code, ends its decoding.
// The data must give at least one pixel: the reader lists the colours its
// pixels use as the pixmap's colour table, and a picture of no listed
// colour makes the toolkit read that empty table as the first row.
bool lzw_stays_in_tables(PictureBytes& in, int min_code_size, int colours) {
  const int clear = 1 << min_code_size, end = clear + 1, first_free = clear + 2;
  int size = min_code_size + 1, mask = (1 << size) - 1, free_code = first_free;
  int old = clear;
  bool looped = false;  // the last entry defined is its own prefix
  bool pixels = false;  // a code has given pixels

  // The data sub-blocks end inside the file (checked before): the reader
  // stops at their terminator, and so does this.
  int block_left = in.get();
  int byte = in.get();
  block_left--;
  int from_bit = 0;
  auto next_byte = [&]() {
    if (block_left <= 0) {
      block_left = in.get();
      if (block_left <= 0) return false;
    }
    byte = in.get();
    block_left--;
    return true;
  };

  for (;;) {
    int code = byte;
    if (from_bit + size > 7) {
      if (!next_byte()) break;
      code |= byte << 8;
    }
    if (from_bit + size > 15) {
      if (!next_byte()) break;
      code |= byte << 16;
    }
    code = (code >> from_bit) & mask;
    from_bit = (from_bit + size) % 8;

    if (code == clear) {
      size = min_code_size + 1;
      mask = (1 << size) - 1;
      free_code = first_free;
      old = clear;
      continue;
    }
    if (code == end || code > free_code) break;
    if (code < clear && code >= colours) return false;
    if (code == free_code && old == clear) return false;
    if (code == free_code && old == free_code && looped) return false;
    if (old != clear) {
      looped = old == free_code;
      if (++free_code > mask) {
        if (size < 12) {
          size++;
          mask = (1 << size) - 1;
        } else {
          free_code--;
        }
      }
    }
    old = code;
    pixels = true;
  }
  return pixels;
}

}  // namespace

// "GIF87a" or "GIF89a".
Signature gif_signature(const unsigned char* head, size_t n) {
  const Signature old = starts_with(head, n, "GIF87a", 6);
  return old != Signature::no ? old : starts_with(head, n, "GIF89a", 6);
}

// GIF, numbers little-endian:
//
//   0   6  "GIF87a" or "GIF89a"
//   6   2  screen width      8  2  screen height   (read, then replaced)
//   10  1  flags: bit 7 set, a global colour table of 2^((flags & 7) + 1)
//          entries of 3 bytes follows the next two bytes
//   11  1  background colour 12  1  aspect ratio
//   then blocks, up to the first image:
//     21 label n, [label F9 and n 4: 1 flags (bit 0: a transparent colour),
//        2 delay, 1 transparent colour, n = next byte], then n bytes and
//        further sub-blocks (a length byte each) until a length of 0
//     2C image: 2 x, 2 y, 2 width, 2 height, 1 flags (bit 7 set: a local
//        colour table of 2^((flags & 7) + 1) entries follows), 1 LZW
//        minimum code size, then the data sub-blocks until a length of 0
//     any other byte is skipped
//
// Past the end of the file the reader reads 0xFF bytes without stopping,
// so the blocks up to the image and its data must end inside the file: a
// file cut before them would keep it reading for ever. Its tables hold 4096
// entries and its colour map 256, which minimum code sizes of 2 to 8 (the
// format's own range) keep it within. It colours pixels from the local
// table, else the global one (a code size above the table's bits is cut to
// the table), else from a grey ramp of one entry per pixel code. It swaps
// a transparent colour with colour 0 in the pixels and the table, so the
// transparent colour must be one of the table's.
bool gif_decodable(PictureBytes& in) {
  in.seek(10);
  int flags = in.get();
  if (flags < 0 || in.get() < 0 || in.get() < 0) return false;
  const bool global = flags & 0x80;
  const int global_bits = (flags & 7) + 1;
  if (global && !in.skip(3LL << global_bits)) return false;
  bool transparency = false;
  int transparent = 0;
  for (;;) {
    int c = in.get();
    if (c < 0) return false;
    if (c == 0x2C) break;
    if (c != 0x21) continue;
    int label = in.get();
    int n = in.get();
    if (label == 0xF9 && n == 4) {
      // The last such block gives the colour; any of them turns it on.
      if (in.get() & 1) transparency = true;
      if (!in.skip(2)) return false;
      transparent = in.get();
      n = in.get();
    }
    while (n > 0) {
      if (!in.skip(n)) return false;
      n = in.get();
    }
    if (n < 0) return false;
  }

  if (!in.skip(4) || in.left() < 5) return false;
  const long long w = in.le16_or_ff();
  const long long h = in.le16_or_ff();
  const int image_flags = in.get();
  if (!picture_size_fits(w, h)) return false;
  int colours = 0;
  if (image_flags & 0x80) {
    const int bits = (image_flags & 7) + 1;
    if (!in.skip(3LL << bits)) return false;
    colours = 1 << bits;
  } else if (global) {
    colours = 1 << global_bits;
  }
  const int min_code_size = in.get();
  if (min_code_size < 2 || min_code_size > 8) return false;
  if (colours == 0 || colours > 1 << min_code_size) colours = 1 << min_code_size;
  if (transparency && transparent >= colours) return false;

  // The reader takes a byte of data before it looks at the first length,
  // so an image without data would have it read past the terminator.
  const long long data_start = in.tell();
  long long data = 0;
  int n = in.get();
  if (n <= 0) return false;
  while (n > 0) {
    if (!in.skip(n)) return false;
    data += n;
    n = in.get();
  }
  if (n < 0) return false;
  if (!carried_by_data(in, w, h, w * h, kGifPixelsPerByte * data)) return false;

  in.seek(data_start);
  return lzw_stays_in_tables(in, min_code_size, colours);
}
