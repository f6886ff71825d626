// What every format's rules share: a picture file read forward through a
// buffer, the way the toolkit's image readers see it (a read past the end
// gives -1, which the readers' (unsigned char)getc() takes as 0xFF), with
// the file's size known before any rule is checked against it; and the
// bounds on a picture's size and on what decoding it may cost.
#ifndef reading_and_bounds_H
#define reading_and_bounds_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

class PictureBytes {
 public:
  // Reads F from its start; the stream's position is left anywhere.
  explicit PictureBytes(FILE* f);
  PictureBytes(const PictureBytes&) = delete;
  PictureBytes& operator=(const PictureBytes&) = delete;

  long long size() const { return size_; }
  long long tell() const { return start_ + at_; }
  // Bytes from the position to the end of the file.
  long long left() const { return size_ - tell(); }

  // The next byte, or -1 at the end.
  int get() { return at_ < len_ || fill() ? buf_[at_++] : -1; }
  // The next byte as the readers take it: 0xFF at the end.
  unsigned get_or_ff() {
    int c = get();
    return c < 0 ? 0xFF : (unsigned)c;
  }
  unsigned le16_or_ff();
  unsigned le32_or_ff();
  // The next big-endian 16- or 32-bit number, or -1 when the file ends first.
  long long be16();
  long long be32();

  // Copies the next N bytes (fewer at the end of the file) to OUT and
  // returns how many it copied.
  long long read(unsigned char* out, long long n);

  // Points *BYTES at the bytes read ahead from the position on and returns
  // how many there are: at least one, or none at the end of the file. The
  // position stays; skip() passes over them.
  int buffered(const unsigned char** bytes) {
    if (at_ >= len_ && !fill()) return 0;
    *bytes = buf_ + at_;
    return len_ - at_;
  }

  // Moves to POS (held to the end of the file).
  void seek(long long pos);
  // Moves N bytes on; false when fewer were left (the position is then the end).
  bool skip(long long n);
  // Moves past the next 0xFF byte; false at the end of the file.
  bool skip_past_ff();

  // fgets(LINE, SIZE): up to SIZE - 1 bytes, through the first '\n', then a
  // NUL. Returns the number of bytes read (0 at the end of the file, where
  // LINE is left as it was).
  int get_line(char* line, int size);

 private:
  // Reads the bytes that follow the buffer into it, from its first byte on;
  // false (and an empty buffer) at the end of the file.
  bool fill();

  FILE* f_;
  long long size_;   // bytes in the file
  long long start_;  // file offset of buf_[0]
  int len_;          // bytes in buf_
  int at_;           // next byte in buf_
  // 128 KB a read: with smaller reads the system calls cost more than the
  // walks over large text pictures.
  unsigned char buf_[131072];
};

// The 8 bytes at P as a little-endian number.
inline uint64_t le64_at(const unsigned char* p) {
  uint64_t v;
  memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

// ---- Bounds ---------------------------------------------------------------

// A picture of at most this many pixels (6000 x 4000, a camera's picture)
// passes every rule that bounds its pixels by the bytes that carry them:
// decoding it costs what showing a real picture of that size costs,
// whatever coding packs it into few bytes.
const long long kAlwaysDecodablePixels = 6000LL * 4000;

// A file of at most this many bytes decodes to no more than
// kAlwaysDecodablePixels: however densely its coding packs pixels, showing
// it stays within the cost of one camera picture (a white picture of 8000
// x 8000 written in a few kilobytes is refused).
const long long kSmallFileBytes = 64 * 1024;

// The density rule: a picture of W x H pixels whose decoding takes NEED
// units (pixels, blocks, bytes) from data that can carry at most CARRIED of
// them, in the file read by IN. Pictures up to kAlwaysDecodablePixels pass;
// larger ones need a file of more than kSmallFileBytes and NEED <= CARRIED.
bool carried_by_data(const PictureBytes& in, long long w, long long h, long long need,
                     long long carried);

// The most that showing one picture may allocate, whatever its format:
// the toolkit's picture buffer (width x height x the channels it makes)
// and the decoder's own buffers that grow with the picture (libjpeg's
// coefficients of the whole picture for a progressive or multi-scan
// frame). A real camera picture of 14,204 x 10,652 (151 million pixels,
// the largest sensor sold) needs some 454 MB as RGB, and twice that as a
// progressive JPEG in 4:2:0.
const long long kMostDecodeBytes = 1LL << 30;

// Below that ceiling, what showing a picture costs is held to the bytes of
// its file, so that a small file cannot cost what only a large one may:
// - all that its decoding allocates, to kFreeDecodeBytes and
//   kDecodeBytesPerFileByte for every byte of the file: with the program's
//   own 37 MB or so (its window, fonts and libraries), 400 MB and 64 times
//   the file's size at most;
// - the picture the decoder makes, to kFreePictureBytes and
//   kPictureBytesPerFileByte for every byte of the file. Making a picture
//   costs up to some 11 ms of CPU a MB (a PNG of 8000 x 8000 black RGB
//   pixels in 187 KB took 2.1 to 2.3 s for its 192 MB; the real 14,204 x
//   10,652 PNG 3.1 s for 454 MB), so a file costs at most about 2 s and
//   0.1 s for every MB of it. These are bounds on cost, not on what the
//   formats can pack: real pictures stay inside them (the 14,204 x 10,652
//   camera picture makes 454 MB of a 37 MB progressive JPEG, where 533 MB
//   may be made), and any picture of up to 6000 x 4000 passes them.
const long long kFreeDecodeBytes = 336LL << 20;
const long long kDecodeBytesPerFileByte = 64;
const long long kFreePictureBytes = 160LL << 20;
const long long kPictureBytesPerFileByte = 10;

// True when decoding the file read by IN to a picture of PICTURE bytes,
// with MORE bytes of the decoder's own buffers (tables, coefficients),
// keeps to kMostDecodeBytes and to both bounds above.
bool decode_fits(const PictureBytes& in, long long picture, long long more = 0);

#endif
