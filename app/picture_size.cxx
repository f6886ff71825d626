#include "picture_size.H"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "JpegExifCodes.H"

namespace {

// W x H x 4 <= INT_MAX, without computing a product that may overflow.
bool fits(long long w, long long h) {
  if (w < 0 || h < 0) return false;
  return w == 0 || h <= INT_MAX / 4 / w;
}

// The next big-endian 16-bit number of F, or -1 at its end.
int read16(FILE* f) {
  int hi = getc(f);
  int lo = getc(f);
  if (hi == EOF || lo == EOF) return -1;
  const unsigned char bytes[2] = {(unsigned char)hi, (unsigned char)lo};
  return jpg::be16(bytes);
}

// The BMP and GIF readers take each byte as (unsigned char)getc(), so past
// the end of the file every byte they read is 0xFF. These read the same way.
unsigned byte_or_ff(FILE* f) {
  int c = getc(f);
  return c == EOF ? 0xFF : (unsigned)c;
}
unsigned le16_or_ff(FILE* f) {
  unsigned lo = byte_or_ff(f);
  return lo | byte_or_ff(f) << 8;
}
unsigned le32_or_ff(FILE* f) {
  unsigned lo = le16_or_ff(f);
  return lo | le16_or_ff(f) << 16;
}

unsigned be32(const unsigned char* p) {
  return (unsigned)jpg::be16(p) << 16 | (unsigned)jpg::be16(p + 2);
}

// PNG, read by the PNG library, which wants the IHDR chunk before the first
// IDAT but lets other chunks come before it:
//
//   0  8  signature 89 'P' 'N' 'G' 0D 0A 1A 0A
//   8     chunks: 4 length (big-endian), 4 type, length data bytes, 4 CRC
//   IHDR data: 0 4 width, 4 4 height (big-endian, unsigned), then 5 bytes
//
// The toolkit allocates width x height x channels (1 to 4) in an int.
bool png_decodable(FILE* f) {
  if (fseek(f, 8, SEEK_SET) != 0) return true;
  for (;;) {
    unsigned char head[16];
    if (fread(head, 1, 8, f) != 8) return true;  // no IHDR: the library fails
    unsigned length = be32(head);
    if (memcmp(head + 4, "IHDR", 4) == 0) {
      if (fread(head + 8, 1, 8, f) != 8) return true;
      return fits(be32(head + 8), be32(head + 12));
    }
    if (memcmp(head + 4, "IDAT", 4) == 0 || memcmp(head + 4, "IEND", 4) == 0) return true;
    // The library refuses lengths above 2^31 - 1.
    if (length > 0x7FFFFFFFu) return true;
    if (fseek(f, (long)length + 4, SEEK_CUR) != 0) return true;
  }
}

// BMP, all numbers little-endian:
//
//   0   2  "BM"
//   2   4  file size         6  4  reserved       10  4  pixel data offset
//   14  4  info header size S, taken as a signed number
//   S < 40, the old header:  18  2  width   20  2  height  (unsigned)
//   otherwise:               18  4  width   22  4  height  (signed; a
//                            negative height stores the rows top-down)
//
// The reader allocates width x |height| x 3 (4 at 32 bits per pixel) in an
// int; the padding it skips after each row is less than that row. A file
// cut short reads as 0xFF bytes, so "BM" alone is 65535 x 65535 to it.
bool bmp_decodable(FILE* f) {
  if (fseek(f, 14, SEEK_SET) != 0) return false;
  int info_size = (int)le32_or_ff(f);
  long long w, h;
  if (info_size < 40) {
    w = le16_or_ff(f);
    h = le16_or_ff(f);
  } else {
    w = (int)le32_or_ff(f);
    h = (int)le32_or_ff(f);
    // The reader negates the height in an int, which INT_MIN does not fit.
    if (h == INT_MIN) return false;
    if (h < 0) h = -h;
  }
  return fits(w, h);
}

// GIF, numbers little-endian:
//
//   0   6  "GIF87a" or "GIF89a"
//   6   2  screen width      8  2  screen height   (read, then replaced)
//   10  1  flags: bit 7 set, a colour table of 3 x 2^((flags & 7) + 1)
//          bytes follows the next two bytes
//   11  1  background colour 12  1  aspect ratio
//   then blocks, up to the first image:
//     21 label n, [label F9 and n 4: 4 bytes, n = next byte], then n bytes
//        and further sub-blocks (a length byte each) until a length of 0
//     2C image: 2 x, 2 y, 2 width, 2 height, ...
//     any other byte is skipped
//
// The reader allocates the image's width x height and the display converts
// it to 4 channels. Past the end of the file the reader reads 0xFF bytes
// without stopping, so a file that ends before its image never returns.
bool gif_decodable(FILE* f) {
  if (fseek(f, 10, SEEK_SET) != 0) return false;
  int flags = getc(f);
  if (flags == EOF || getc(f) == EOF || getc(f) == EOF) return false;
  long table = (flags & 0x80) ? 3L << ((flags & 7) + 1) : 0;
  if (fseek(f, table, SEEK_CUR) != 0) return false;
  for (;;) {
    int c = getc(f);
    if (c == EOF) return false;
    if (c == 0x2C) break;
    if (c != 0x21) continue;
    int label = getc(f);
    int n = getc(f);
    if (label == 0xF9 && n == 4) {
      for (int i = 0; i < 4; i++) getc(f);
      n = getc(f);
    }
    while (n > 0) {
      if (fseek(f, n, SEEK_CUR) != 0) return false;
      n = getc(f);
    }
    if (n == EOF) return false;
  }
  // Cut before its size, the image would be 65535 x 65535 to the reader;
  // cut inside it, the missing bytes are 0xFF, as the reader reads them.
  for (int i = 0; i < 4; i++)
    if (getc(f) == EOF) return false;
  long long w = le16_or_ff(f);
  long long h = le16_or_ff(f);
  return fits(w, h);
}

// Reads the next number of a text header the way the PNM reader does: from
// *P on, skipping other characters; at the end of the text or at a '#' the
// rest of the line is dropped and the next piece of at most 1023 bytes is
// read into LINE. A number that reads as 0 is passed over. Returns 0 at
// the end of the file.
int pnm_number(FILE* f, char* line, int size, char** p) {
  while (*p) {
    unsigned char c = (unsigned char)**p;
    if (c == '\0' || c == '#') {
      *p = fgets(line, size, f);
    } else if (c >= '0' && c <= '9') {
      int v = (int)strtol(*p, nullptr, 10);  // atoi(), wrapping into an int
      while (**p >= '0' && **p <= '9') ++*p;
      if (v != 0) return v;
    } else {
      ++*p;
    }
  }
  return 0;
}

// PNM, a text header:
//
//   "P" format digit (1-7), then the width, the height and, for all formats
//   but 1 and 4, the largest sample: decimal numbers separated by any other
//   characters; '#' starts a comment to the end of the line
//
// The reader takes the header in pieces of at most 1023 bytes (a longer
// line is split), converts each number with atoi() (so a number too large
// for an int wraps, and may come out negative or 0, which it passes over),
// and allocates width x height x 1 or 3 in an int. Format 7 (an XV
// thumbnail) drops the rest of its first line.
bool pnm_decodable(FILE* f) {
  char line[1024];
  char* p = fgets(line, sizeof(line), f);
  if (!p) return true;
  p++;
  int format = (int)strtol(p, nullptr, 10);
  while (*p >= '0' && *p <= '9') p++;
  if (format == 7) p = line + strlen(line);
  long long w = pnm_number(f, line, sizeof(line), &p);
  long long h = pnm_number(f, line, sizeof(line), &p);
  return fits(w, h);
}

// XPM, C text:
//
//   /* XPM */
//   static char* NAME[] = {
//   "W H NCOLORS CHARS_PER_PIXEL",
//   "<colours>", ... "<rows>", ...
//   };
//
// The reader takes the text in pieces of at most 2067 bytes; the first piece
// that starts with '"' is the header, whose first two numbers are the size,
// and the display converts the picture to W x H x 4 bytes. The reader
// resolves C escapes inside the quotes; no real header holds one, and one
// that does is not looked into but refused.
bool xpm_decodable(FILE* f) {
  char buffer[2068];
  do {
    if (!fgets(buffer, sizeof(buffer), f)) return true;
  } while (buffer[0] != '"');
  const char* end = strchr(buffer + 1, '"');
  const char* escape = strchr(buffer + 1, '\\');
  if (escape && (!end || escape < end)) return false;
  int w, h;
  if (sscanf(buffer + 1, "%d%d", &w, &h) < 2) return true;
  return fits(w, h);
}

}  // namespace

bool decodable_size(int w, int h) { return fits(w, h); }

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

// The cache looks at the first bytes: "#define" is read as XBM and
// "/* XPM */" as XPM, then the registered readers are asked in turn (GIF,
// BMP, PNM, PNG, JPEG), each by its signature.
bool picture_decodable(FILE* f) {
  unsigned char head[9] = {0};
  size_t n = fread(head, 1, sizeof(head), f);
  rewind(f);
  // An XBM bitmap has no colour channels, so the load would refuse it as
  // failed anyway, and the toolkit's XBM reader never frees the bits it
  // reads (((width + 7) / 8) x height bytes): it is not handed over at all.
  if (n >= 7 && memcmp(head, "#define", 7) == 0) return false;
  if (n >= 9 && memcmp(head, "/* XPM */", 9) == 0) return xpm_decodable(f);
  if (n >= 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0))
    return gif_decodable(f);
  if (n >= 2 && head[0] == 'B' && head[1] == 'M') return bmp_decodable(f);
  if (n >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7') return pnm_decodable(f);
  if (n >= 4 && memcmp(head, "\x89PNG", 4) == 0) return png_decodable(f);
  // Every JPEG starts with SOI; the decoder takes the first frame header.
  int w = 0, h = 0;
  return !jpeg_frame_size(f, &w, &h) || decodable_size(w, h);
}
