// The load guard's rules for GIF files.
#include "picture_guard.H"
#include "format_rules.H"

#include <stdint.h>
#include <string.h>

namespace {

// The densest LZW data an encoder writes with a clear code each time its
// table is full (as ImageMagick, pamtogif and PIL do): after each clear the
// strings of a flat picture grow from 1 to some 4,090 pixels, about 1,490
// pixels a byte at a minimum code size of 2 (a white 4000 x 4000 from
// ImageMagick has 1,456). Larger pictures are held to this, with a little
// room: data without clear codes could repeat a string of 4,090 pixels in
// every 12-bit code, but no encoder writes that.
const long long kGifPixelsPerByte = 1536;

// A chain of sub-blocks: a length byte and that many bytes, again and
// again up to a length of 0 (the terminator). Extensions and the image
// data are both such chains; the reader reads a length of -1 (the end of
// the file) as 255 and reads on for ever, so a chain must end inside the
// file.
class SubBlocks {
 public:
  // The chain whose first length FIRST_LENGTH has just been read from IN.
  SubBlocks(PictureBytes& in, int first_length)
      : in_(in), left_(first_length), ended_(first_length <= 0) {}

  // Copies up to N of the chain's next data bytes to OUT; returns how many
  // (0 once the chain has ended).
  int read(unsigned char* out, int n) {
    int got = 0;
    while (got < n && more()) {
      const int part = left_ < n - got ? left_ : n - got;
      const int r = (int)in_.read(out + got, part);
      got += r;
      left_ -= r;
      if (r < part) left_ = -1;  // the file ends inside the sub-block
    }
    return got;
  }

  // Moves past the terminator; false when the file ends first.
  bool skip_to_end() {
    while (more()) {
      if (!in_.skip(left_)) return false;
      left_ = 0;
    }
    return left_ == 0;
  }

 private:
  // True while the sub-block in hand has bytes left; reads the next length
  // once it has none.
  bool more() {
    if (left_ == 0 && !ended_) {
      left_ = in_.get();
      ended_ = left_ <= 0;
    }
    return left_ > 0;
  }

  PictureBytes& in_;
  int left_;    // bytes left in the sub-block in hand; -1: the file ended
  bool ended_;  // the terminator or the end of the file was read
};

// What showing a GIF of W x H allocates: the reader decodes into a byte a
// pixel and copies that into the pixmap's rows (a byte a pixel, a NUL and
// a pointer a row), and the picture widget draws a pixmap from a copy of 4
// bytes a pixel made from those rows (the picture made), which live on
// beside it.
bool shown_picture_fits(const PictureBytes& in, long long w, long long h) {
  return decode_fits(in, 4 * w * h, (w + 1 + (long long)sizeof(char*)) * h);
}

// What the reader's LZW decoding of one image takes from its data.
struct LzwReading {
  bool sound;        // it stays in its tables and in the picture
  long long pixels;  // pixels its codes give
  long long bytes;   // data bytes up to the code where it stops
};

// Where the short way of read_lzw() stands: the next bit to take, the
// code about to be defined, the last code taken and the pixels given.
struct PlainCodes {
  int at, next, old;
  long long pixels;
};

// Takes the plain codes of SIZE bits from RUN.AT on, while each has 8
// whole bytes of CHUNK at it (STOP is the first place without) and none
// defines an entry that grows the code size; stops before the first code
// that is not plain, whose LENGTH is 0. The codes go as many to a load as
// 57 bits hold (a load at any bit gives at least that many), and the
// bounds are checked once a load.
template <int kSize>
inline void take_plain_codes(const unsigned char* chunk, int stop, unsigned* length,
                             PlainCodes& run) {
  const unsigned mask = (1u << kSize) - 1;
  // (Small tables take fewer, so that a load's codes can fit in them.)
  const int per_load = 57 / kSize < (1 << kSize) / 4 ? 57 / kSize : (1 << kSize) / 4;
  const int full = (int)mask;
  unsigned at = run.at, prev = run.old, last = length[prev];
  int next = run.next;
  uint64_t got = 0;
  bool odd = false;  // a code that is not plain was met
  while ((int)at + per_load * kSize <= stop && next + per_load <= full) {
    uint64_t codes = le64_at(chunk + (at >> 3)) >> (at & 7);
#pragma GCC unroll 19
    for (int i = 0; i < per_load; i++) {
      const unsigned code = (unsigned)codes & mask;
      const unsigned string = length[code];
      if (string == 0) {
        odd = true;
        break;
      }
      codes >>= kSize;
      at += kSize;
      length[next++] = last + 1;
      last = string;
      prev = code;
      got += string;
    }
    if (odd) break;
  }
  while (!odd && (int)at < stop && next < full) {
    const unsigned code = (unsigned)(le64_at(chunk + (at >> 3)) >> (at & 7)) & mask;
    const unsigned string = length[code];
    if (string == 0) break;
    at += kSize;
    length[next++] = last + 1;
    last = string;
    prev = code;
    got += string;
  }
  run.at = (int)at;
  run.next = next;
  run.old = (int)prev;
  run.pixels = (long long)got;
}

// The toolkit's LZW decoder keeps its string table in two arrays that
// only the codes it has defined fill in, and walks a code's string through
// them without a bound. Its image data are followed here code by code, the
// way it reads them (codes packed from the lowest bit on; a code is taken
// only when the data hold at least one bit after it), and refused where it
// would walk an entry nobody wrote:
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
// The reader puts pixels past the last one of the picture at its start
// again and decodes on up to the end code, so the codes may give at most
// MOST_PIXELS (encoders give exactly the picture's pixels and then the end
// code).
LzwReading read_lzw(SubBlocks& data, int min_code_size, int colours, long long most_pixels) {
  const int clear = 1 << min_code_size, first_free = clear + 2;
  int size = min_code_size + 1, mask = (1 << size) - 1, free_code = first_free;
  int old = clear;
  int limit = 0;        // codes below it may be plain (see below)
  bool looped = false;  // the last entry defined is its own prefix
  LzwReading r = {false, 0, 0};
  // Pixels in each code's string; 0 for the codes that are not plain:
  // those from COLOURS to FIRST_FREE, and those from FREE_CODE on.
  unsigned length[4096] = {};
  for (int c = 0; c < colours; c++) length[c] = 1;

  // The data, a piece at a time, with 8 zero bytes after the last one so
  // that a code can always be taken with one 8-byte load. Codes are read
  // at BIT, counted from the first byte in hand.
  const int chunk_size = 4096;
  unsigned char chunk[chunk_size + 8];
  int in_chunk = 0;            // data bytes in hand
  long long before_chunk = 0;  // data bytes before the first one in hand
  int bit = 0;
  bool data_ended = false;
  // Keeps the bytes from BIT on and reads the data on behind them.
  auto refill = [&]() {
    const int kept_from = bit >> 3;
    in_chunk -= kept_from;
    memmove(chunk, chunk + kept_from, in_chunk);
    before_chunk += kept_from;
    bit &= 7;
    if (!data_ended) {
      const int want = chunk_size - in_chunk;
      const int got = data.read(chunk + in_chunk, want);
      in_chunk += got;
      data_ended = got < want;
    }
    memset(chunk + in_chunk, 0, 8);
  };
  memset(chunk, 0, 8);

  long long pixels = 0;
  for (;;) {
    // Most codes are a pixel of the table or an entry defined already,
    // and define the next entry without the code size growing: they go
    // the short way, as long as 8 whole bytes of data lie at each code
    // (which also leaves more than one bit after it). Right after a clear
    // code LIMIT is 0 and no code is plain; otherwise it is FREE_CODE, OLD
    // is a code of the table, and a code is plain exactly when its length
    // is not 0. The codes go 8 at a time while all 8 have their bytes and
    // none can grow the code size, then one at a time.
    if (limit != 0) {
      PlainCodes run = {bit, free_code, old, 0};
      const int stop = (in_chunk - 7) * 8;  // first place without 8 bytes
      switch (size) {
        case 3: take_plain_codes<3>(chunk, stop, length, run); break;
        case 4: take_plain_codes<4>(chunk, stop, length, run); break;
        case 5: take_plain_codes<5>(chunk, stop, length, run); break;
        case 6: take_plain_codes<6>(chunk, stop, length, run); break;
        case 7: take_plain_codes<7>(chunk, stop, length, run); break;
        case 8: take_plain_codes<8>(chunk, stop, length, run); break;
        case 9: take_plain_codes<9>(chunk, stop, length, run); break;
        case 10: take_plain_codes<10>(chunk, stop, length, run); break;
        case 11: take_plain_codes<11>(chunk, stop, length, run); break;
        default: take_plain_codes<12>(chunk, stop, length, run); break;
      }
      bit = run.at;
      free_code = limit = run.next;
      old = run.old;
      pixels += run.pixels;
    }

    // One code the long way. A code is taken only when a bit follows it.
    // (The pixels are checked here, now and then, and at the end.)
    if (pixels > most_pixels) return r;
    if ((bit >> 3) + 8 > in_chunk) {
      if (!data_ended) refill();
      if (in_chunk * 8 - bit <= size) break;
    }
    const int code = (int)(le64_at(chunk + (bit >> 3)) >> (bit & 7)) & mask;
    bit += size;

    const bool plain = ((unsigned)code < (unsigned)limit) &
                       ((unsigned)(code - colours) >= (unsigned)(first_free - colours));
    int string;
    if (plain) {
      string = length[code];
    } else if (code == free_code) {
      if (old == clear || (old == free_code && looped)) return r;
      string = length[old] + 1;
    } else if (code < colours) {
      string = 1;
    } else if (code < clear) {
      return r;
    } else if (code == clear) {
      // Every entry defined since the last clear, up to a redefined 4095.
      memset(length + first_free, 0, (free_code + 1 - first_free) * sizeof length[0]);
      size = min_code_size + 1;
      mask = (1 << size) - 1;
      free_code = first_free;
      old = clear;
      limit = 0;
      continue;
    } else {
      break;  // the end code, or a code above the one to be defined
    }
    if (old != clear) {
      length[free_code] = length[old] + 1;
      if (++free_code > mask) {
        if (size < 12) {
          size++;
          mask = (1 << size) - 1;
        } else {
          // Only a full table redefines an entry, and only then can a code
          // be the one about to be defined.
          free_code--;
          looped = old == free_code;
        }
      }
    }
    limit = free_code;
    old = code;
    pixels += string;
  }
  r.sound = pixels <= most_pixels;
  r.pixels = pixels;
  r.bytes = (before_chunk * 8 + bit + 7) / 8;
  return r;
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
    SubBlocks rest(in, n);
    if (!rest.skip_to_end()) return false;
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
  // so an image without data would have it read past the terminator. The
  // data must give at least one pixel: the reader lists the colours its
  // pixels use as the pixmap's colour table, and a picture of no listed
  // colour makes the toolkit read that empty table as the first row.
  const int first_length = in.get();
  if (first_length <= 0) return false;
  SubBlocks data(in, first_length);
  const LzwReading lzw = read_lzw(data, min_code_size, colours, w * h);
  if (!lzw.sound || lzw.pixels == 0 || !data.skip_to_end()) return false;
  return carried_by_data(in, w, h, w * h, kGifPixelsPerByte * lzw.bytes) &&
         shown_picture_fits(in, w, h);
}
