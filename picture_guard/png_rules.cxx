// The load guard's rules for PNG files.
#include "picture_guard.H"
#include "format_rules.H"

#include <cstring>

namespace {

// Deflate codes at most 258 bytes in a match of about 2 bits, so a byte of
// compressed data yields at most about 1,032 bytes.
const long long kDeflateBytesPerByte = 1032;

// Samples a pixel and the bit depths the format allows (bit d set for
// depth d), by colour type; types 1 and 5 do not exist.
struct ColourType {
  int samples;
  unsigned depths;
};
const unsigned kBitDepths = 1u << 1 | 1u << 2 | 1u << 4;  // below a byte
const unsigned kByteDepths = 1u << 8 | 1u << 16;          // a byte or two
const ColourType kColourTypes[7] = {
    {1, kBitDepths | kByteDepths},  // 0 grey
    {0, 0},                         //
    {3, kByteDepths},               // 2 RGB
    {1, kBitDepths | 1u << 8},      // 3 palette
    {2, kByteDepths},               // 4 grey and alpha
    {0, 0},                         //
    {4, kByteDepths},               // 6 RGBA
};

bool read_type(PictureBytes& in, char type[4]) {
  for (int i = 0; i < 4; i++) {
    int c = in.get();
    if (c < 0) return false;
    type[i] = (char)c;
  }
  return true;
}

}  // namespace

// 0x89 "PNG": the cache compares only these four bytes of the signature.
Signature png_signature(const unsigned char* head, size_t n) {
  return starts_with(head, n, "\x89PNG", 4);
}

// PNG, read by the PNG library; IHDR is the first chunk and comes once:
//
//   0  8  signature 89 'P' 'N' 'G' 0D 0A 1A 0A
//   8     chunks: 4 length (big-endian, at most 2^31 - 1), 4 type, length
//         data bytes, 4 CRC; the last one is IEND
//   IHDR data, 13 bytes: 0 4 width, 4 4 height (big-endian), 8 1 bit depth,
//         9 1 colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha,
//         6 RGBA), 10 1 compression (0), 11 1 filter method (0), 12 1
//         interlace (0 none, 1 Adam7)
//   IDAT data: together, the deflated rows: each a filter byte, then the
//         samples of its pixels at the bit depth, in whole bytes
//
// The toolkit allocates width x height x channels in an int: 1 for grey,
// 3 for colour and palette pictures, one more for alpha or a tRNS chunk
// before the image data; samples below 8 bits are widened to a byte and 16
// bits cut to 8. The rows the data inflate to are bounded by the deflated
// bytes; what the toolkit widens them to is at most 32 times the rows (a
// 1-bit palette picture with transparency becomes 4 bytes a pixel), a cost
// bounded by the picture's size, not by its data. A file cut before its
// IEND fails in the library after the toolkit has made its row table,
// which it then never frees: such a file is refused up front.
bool png_decodable(PictureBytes& in) {
  in.seek(8);
  bool header = false;
  long long w = 0, h = 0, data = 0;
  int depth = 0, colour_type = 0;
  for (;;) {
    const long long length = in.be32();
    char type[4];
    if (length < 0 || !read_type(in, type) || length > 0x7FFFFFFF || length + 4 > in.left())
      return false;
    const long long next = in.tell() + length + 4;
    const bool ihdr = memcmp(type, "IHDR", 4) == 0;
    if (ihdr != !header) return false;
    if (ihdr) {
      if (length != 13) return false;
      header = true;
      w = in.be32();
      h = in.be32();
      depth = in.get();
      colour_type = in.get();
      if (in.get() != 0 || in.get() != 0 || in.get() > 1) return false;
    } else if (memcmp(type, "IDAT", 4) == 0) {
      data += length;
    } else if (memcmp(type, "IEND", 4) == 0) {
      break;
    }
    in.seek(next);
  }
  if (!header || !picture_size_fits(w, h)) return false;

  if (colour_type < 0 || colour_type > 6 || depth < 1 || depth > 16 ||
      !(kColourTypes[colour_type].depths >> depth & 1))
    return false;
  const int samples = kColourTypes[colour_type].samples;
  const long long rows = h * (1 + (w * samples * depth + 7) / 8);
  return carried_by_data(in, w, h, rows, kDeflateBytesPerByte * data);
}
