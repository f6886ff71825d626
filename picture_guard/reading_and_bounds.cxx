/*
 * Buffered reading of a picture file whose size is taken once at open, plus budget checks that tie
 * decode memory to that size. One window of the file, [start_, start_ + len_), sits in buf_ with
 * cursor at_; each reader draws from it and calls fill() for the next window. No read goes past
 * size_, and a failed seek or short read lowers size_ so later reads stop there.
 */
#include "reading_and_bounds.H"

#include <string.h>

#include "picture_guard.H"

// A file that cannot seek, or reports no bytes at its end, gets size 0 and so yields nothing.
PictureBytes::PictureBytes(FILE* f) : f_(f), size_(0), start_(0), len_(0), at_(0) {
  if (fseeko(f_, 0, SEEK_END) == 0) {
    off_t end = ftello(f_);
    if (end > 0) size_ = end;
  }
  if (fseeko(f_, 0, SEEK_SET) != 0) size_ = 0;
}

// Moves the window to the bytes right after the current one, asking for no more than size_ allows.
bool PictureBytes::fill() {
  start_ += len_;
  at_ = 0;
  len_ = 0;
  if (start_ >= size_) return false;
  size_t want = sizeof(buf_);
  if ((long long)want > size_ - start_) want = (size_t)(size_ - start_);
  len_ = (int)fread(buf_, 1, want, f_);
  if (len_ <= 0) {
    // The file ended sooner than it said (it was cut meanwhile).
    len_ = 0;
    size_ = start_;
    return false;
  }
  return true;
}

unsigned PictureBytes::le16_or_ff() {
  unsigned lo = get_or_ff();
  return lo | get_or_ff() << 8;
}

unsigned PictureBytes::le32_or_ff() {
  unsigned lo = le16_or_ff();
  return lo | le16_or_ff() << 16;
}

// Both bytes are taken even when the first is missing; -1 marks a short read.
long long PictureBytes::be16() {
  int hi = get();
  int lo = get();
  if (hi < 0 || lo < 0) return -1;
  return hi << 8 | lo;
}

long long PictureBytes::be32() {
  long long hi = be16();
  long long lo = be16();
  if (hi < 0 || lo < 0) return -1;
  return hi << 16 | lo;
}

long long PictureBytes::read(unsigned char* out, long long n) {
  long long done = 0;
  while (done < n && (at_ < len_ || fill())) {
    long long part = len_ - at_;
    if (part > n - done) part = n - done;
    memcpy(out + done, buf_ + at_, (size_t)part);
    at_ += (int)part;
    done += part;
  }
  return done;
}

// Inside the loaded window only the cursor moves; otherwise the window is emptied at pos, and the
// next fill() reads from there because len_ is 0.
void PictureBytes::seek(long long pos) {
  if (pos < 0) pos = 0;
  if (pos > size_) pos = size_;
  if (pos >= start_ && pos <= start_ + len_) {
    at_ = (int)(pos - start_);
    return;
  }
  start_ = pos;
  len_ = 0;
  at_ = 0;
  if (fseeko(f_, pos, SEEK_SET) != 0) size_ = pos;
}

bool PictureBytes::skip(long long n) {
  if (n < 0 || n > left()) {
    seek(size_);
    return false;
  }
  seek(tell() + n);
  return true;
}

bool PictureBytes::skip_past_ff() {
  for (;;) {
    if (at_ < len_) {
      const void* ff = memchr(buf_ + at_, 0xFF, len_ - at_);
      if (ff) {
        at_ = (int)((const unsigned char*)ff - buf_) + 1;
        return true;
      }
      at_ = len_;
    }
    if (!fill()) return false;
  }
}

// Like fgets: at most size - 1 bytes, through the first newline. The NUL is written only when
// bytes were read, so a return of 0 leaves LINE as it was.
int PictureBytes::get_line(char* line, int size) {
  int n = 0;
  const unsigned char* bytes;
  for (int got; n < size - 1 && (got = buffered(&bytes)) > 0;) {
    if (got > size - 1 - n) got = size - 1 - n;
    const void* end = memchr(bytes, '\n', got);
    if (end) got = (int)((const unsigned char*)end - bytes) + 1;
    memcpy(line + n, bytes, got);
    at_ += got;
    n += got;
    if (end) break;
  }
  if (n > 0) line[n] = '\0';
  return n;
}

bool carried_by_data(const PictureBytes& in, long long w, long long h, long long need,
                     long long carried) {
  if (w * h <= kAlwaysDecodablePixels) return true;
  return in.size() > kSmallFileBytes && need <= carried;
}

// Each term is bounded before the sum, so picture + more cannot overflow: more = kMostDecodeBytes
// - picture + 1 is refused before any addition.
bool decode_fits(const PictureBytes& in, long long picture, long long more) {
  if (picture < 0 || more < 0 || picture > kMostDecodeBytes || more > kMostDecodeBytes - picture)
    return false;
  return picture + more <= kFreeDecodeBytes + kDecodeBytesPerFileByte * in.size() &&
         picture <= kFreePictureBytes + kPictureBytesPerFileByte * in.size();
}
