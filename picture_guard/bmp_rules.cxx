// The load guard's rules for BMP files.
#include "picture_guard.H"
#include "format_rules.H"

#include <stdint.h>

#include <climits>

namespace {

// An encoded run of the two RLE modes codes at most 255 pixels in 2 bytes.
// (A move code skips pixels for 4 bytes; a picture made mostly of skipped
// pixels is refused above the size that always passes.)
const long long kRlePixelsPerByte = 128;

const unsigned kRle8 = 1, kRle4 = 2;  // compression codes

// The bytes of an absolute run of N pixels, and the padding after them to
// an even count.
long long absolute_bytes(int n, bool four_bits) { return four_bits ? (n + 1) / 2 : n; }
int absolute_padding(int n, bool four_bits) { return absolute_bytes(n, four_bits) & 1; }

// A move of DX x DY in rows W wide, as the reader counts it: DX x DY x W
// pixels in an int.
bool move_fits_the_readers_int(long long dx, long long dy, long long w) {
  const long long moved = dx * dy * w;
  return moved >= INT_MIN && moved <= INT_MAX;
}

// Pixels at even places of their row, from the start of the picture to
// pixel N of rows W wide: the 4-bit reader takes a byte for each of them
// in an absolute run (it starts every row on the high nibble).
long long even_places(long long n, long long w) { return n / w * ((w + 1) / 2) + (n % w + 1) / 2; }

// The RLE codes, from the pixel data offset on, filling rows of W pixels
// from the bottom one up:
//   n c      (n > 0) a run of n pixels of colour c
//   0 0      end of line          0 1  end of bitmap
//   0 2 x y  a move x pixels right and y rows up
//   0 n      (n > 2) n pixels follow: n bytes at 8 bits, (n + 1) / 2
//            bytes at 4 bits, padded to an even count
//
// The toolkit's RLE readers read the codes on as long as the picture has
// pixels left: an end of line only reads the next code, an end of bitmap
// ends the row it is in, and the rows after it take their codes from what
// follows, up to the end of the file and past it (where each byte reads as
// -1). A move becomes a run of x * y * W pixels of colour 0, counted in an
// int. The 8-bit reader indexes its colour map with every colour byte it
// reads, and with -1 past the end of the file; 4-bit colours are masked to
// the map.
//
// The codes are read here once, the way the reader reads them, over the W
// x H pixels in the order it fills them, runs at a time; and, up to the
// first end of bitmap, the way the format places them too. Refused: codes
// that end before an end of bitmap, a move that leaves the picture or
// whose count would overflow the reader's int, an 8-bit colour from beyond
// the end of the file. *CODE_BYTES is set to the bytes of the codes up to
// the end of bitmap: all the data a picture has.
bool rle_decodable(PictureBytes& in, long long w, long long h, bool four_bits,
                   long long* code_bytes) {
  const long long total = w * h, start = in.tell();
  // The reader's place.
  long long done = 0;
  long long count = 0;  // pixels left in the run, as the reader counts them
  int colour = 0;       // the run's colour; -1: each pixel reads its own
  int align = 0;        // padding to skip before the next code
  // The format's place, up to the end of bitmap.
  long long x = 0, y = 0;
  bool ended = false;
  long long run_end = start;  // where the format ends the last absolute run

  for (;;) {
    if (done < total && count == 0) {
      for (; align > 0; align--) in.get();
      // Encoded runs go 4 codes at a time, while the code bytes at even
      // places are not 0. (Pixels past the last one change nothing: the
      // reader has stopped, and the format's place counts on alike.)
      const unsigned char* p;
      const int n = in.buffered(&p);
      int used = 0;
      while (used + 8 <= n) {
        const uint64_t runs = le64_at(p + used) & 0x00FF00FF00FF00FFull;
        if ((runs - 0x0001000100010001ull) & 0x8000800080008000ull) break;
        const long long pixels = (long long)((runs * 0x0001000100010001ull) >> 48);
        done += pixels;
        x += pixels;
        used += 8;
      }
      if (used > 0) {
        colour = p[used - 1];
        in.skip(used);
      }
    } else if (done >= total) {
      if (ended) return true;
      // The reader has its pixels; the format's codes go on to the end of
      // bitmap, past the rest of an absolute run the reader left.
      if (in.tell() < run_end && !in.skip(run_end - in.tell())) return false;
    }

    if (done >= total || count == 0) {
      const int a = in.get(), b = in.get();
      if (!ended && (a < 0 || b < 0)) return false;
      const bool reader = done < total;
      if (a != 0) {
        x += a;
        if (reader) {
          count = a;
          colour = b;
        }
      } else if (b == 0) {
        x = 0;
        y++;
        continue;
      } else if (b == 1) {
        if (!ended) *code_bytes = in.tell() - start;
        ended = true;
        if (reader) {
          done = (done / w + 1) * w;
          count = 1;
        }
        continue;
      } else if (b == 2) {
        const int dx = in.get(), dy = in.get();
        if (!ended) {
          x += dx;
          y += dy;
          if (dy < 0 || x > w || y >= h || !move_fits_the_readers_int(dx, dy, w)) return false;
        }
        if (reader) {
          if (!move_fits_the_readers_int(dx, dy, w)) return false;
          count = (long long)dx * dy * w;
          colour = 0;
        }
      } else {
        x += b;
        run_end = in.tell() + absolute_bytes(b, four_bits) + absolute_padding(b, four_bits);
        if (reader) {
          count = b;
          colour = -1;
          align = absolute_padding(b, four_bits);
        } else if (!in.skip(run_end - in.tell())) {
          return false;
        }
      }
      if (!reader) continue;
    }

    // The reader counts each pixel down; from 0 or below it never reaches 0
    // again, and the run lasts to the last pixel.
    long long run = total - done;
    if (count > 0 && count < run) run = count;
    if (colour < 0) {
      if (!four_bits) {
        if (!in.skip(run)) return false;
      } else {
        in.skip(even_places(done + run, w) - even_places(done, w));
      }
    }
    done += run;
    count = count > 0 ? count - run : -1;
  }
}

}  // namespace

// "BM".
Signature bmp_signature(const unsigned char* head, size_t n) {
  return starts_with(head, n, "BM", 2);
}

// BMP, all numbers little-endian:
//
//   0   2  "BM"
//   2   4  file size         6  4  reserved       10  4  pixel data offset
//   14  4  info header size S: 12 and 16 (OS/2), 40, 52, 56, 64, 108, 124
//   S < 40, the old header:  18  2  width   20  2  height  (unsigned)
//                            22  2  planes  24  2  bits per pixel
//   otherwise:               18  4  width   22  4  height  (signed; a
//                            negative height stores the rows top-down)
//                            26  2  planes  28  2  bits per pixel
//                            30  4  compression   34  4  image data size
//                            46  4  colours used
//   14 + S  the colour table: "colours used" entries (0: 2^bits up to 8
//           bits) of 4 bytes (3 under a 12-byte header)
//   then, at the pixel data offset (0: right after the table), the rows,
//   each padded to 4 bytes, or the RLE codes of 8 or 4 bits per pixel
//
// The reader allocates width x |height| x 3 (4 with an alpha mask) in an
// int, copies the colour table into a 256-entry map on its stack and skips
// header bytes one at a time. A cut header reads as 0xFF bytes.
bool bmp_decodable(PictureBytes& in) {
  in.seek(10);
  const long long pixels_at = in.le32_or_ff();
  const long long info_size = in.le32_or_ff();
  switch (info_size) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: break;
    default: return false;
  }
  if (14 + info_size > in.size()) return false;

  long long w, h;
  unsigned bits, compression = 0, colours = 0;
  int channels = 3;  // of the reader's picture: 4 with an alpha mask or at 32 bits
  if (info_size < 40) {
    w = in.le16_or_ff();
    h = in.le16_or_ff();
    in.le16_or_ff();
    bits = in.le16_or_ff();
  } else {
    w = (int32_t)in.le32_or_ff();
    int32_t height = (int32_t)in.le32_or_ff();
    // The reader negates the height in an int, which INT32_MIN does not fit.
    if (height == INT32_MIN) return false;
    h = height < 0 ? -(long long)height : height;
    in.le16_or_ff();
    bits = in.le16_or_ff();
    compression = in.le32_or_ff();
    const long long data_size = in.le32_or_ff();
    in.skip(8);
    colours = in.le32_or_ff();
    // The size of the pixel data, or 0.
    if (data_size > in.size()) return false;
    // An icon-style picture: when the data size is half of the rows and a
    // 1-bit mask of the given height together, the reader takes half the
    // height and reads the mask after the rows. It reckons that size in an
    // int, which it must fit.
    if (compression == 0 && bits >= 8 && bits <= 32 && w > 32 / bits) {
      // (Wider is refused below; this keeps the products here in range.)
      if (w > INT_MAX / 4) return false;
      const long long bytes = bits / 8;
      const long long rows = (w * bytes + 3) & ~3LL;
      const long long mask_rows = ((w + 7) / 8 + 3) & ~3LL;
      const long long both = rows * h + mask_rows * h;
      if (both > INT_MAX) return false;
      if (both == 2 * data_size) {
        h /= 2;
        channels = 4;
      }
    }
  }
  if (bits == 32) channels = 4;
  if (!picture_size_fits(w, h) || !decode_fits(in, w * h * channels)) return false;
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return false;
  }
  if (colours > 256 || (bits <= 8 && colours > 1u << bits)) return false;
  if (colours == 0 && bits <= 8) colours = 1u << bits;

  const long long table_end = 14 + info_size + colours * (info_size > 12 ? 4 : 3);
  // The pixel data lie after the headers, and inside the file.
  if (pixels_at && pixels_at < 14 + info_size) return false;
  const long long start = pixels_at ? pixels_at : table_end;
  if (start > in.size()) return false;
  in.seek(start);
  const bool rle8 = bits == 8 && compression == kRle8;
  const bool rle4 = bits == 4 && compression == kRle4;
  if (!rle8 && !rle4) {
    // Uncompressed, every row must be there: a row cut short gives the
    // 8-bit reader -1 as a colour.
    const long long row = (w * bits + 31) / 32 * 4;
    return row * h <= in.left();
  }
  long long code_bytes = 0;
  return rle_decodable(in, w, h, rle4, &code_bytes) &&
         carried_by_data(in, w, h, w * h, kRlePixelsPerByte * code_bytes);
}
