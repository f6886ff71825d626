// The load guard's rules for PNG files.
#include "picture_guard.H"
#include "format_rules.H"

#include <cstring>

namespace {

// Deflate codes at most 258 bytes in a match of about 2 bits, so a byte of
// compressed data yields at most about 1,032 bytes: the format's own limit.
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
// before the image data (one after it is too late to count); samples
// below 8 bits are widened to a byte and 16 bits cut to 8; and a table of
// a row pointer for each row. Its decoding makes those bytes from the
// rows the data inflate to, and both are bounded by the deflated bytes:
// data that cannot carry every row end the picture early with an error
// (after the row table is made, which the toolkit then never frees), and
// a small picture widened from few bits (1-bit palette rows with
// transparency become 4 bytes a pixel) costs what its widened bytes cost,
// whatever its rows. So both the rows and the widened bytes are held to
// what the data can inflate to. A file cut before its IEND fails in the
// library after the toolkit has made its row table: such a file is
// refused up front.
bool png_decodable(PictureBytes& in) {
  in.seek(8);
  bool header = false, image_data = false, transparency = false;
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
      image_data = true;
    } else if (memcmp(type, "tRNS", 4) == 0) {
      if (!image_data) transparency = true;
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
  const int channels = (colour_type & 2 ? 3 : 1) + (colour_type & 4 || transparency ? 1 : 0);
  const long long widened = w * h * channels;
  if (!decode_fits(in, widened, h * (long long)sizeof(void*))) return false;
  const long long rows = h * (1 + (w * samples * depth + 7) / 8);
  return carried_by_data(in, w, h, rows > widened ? rows : widened, kDeflateBytesPerByte * data);
}
