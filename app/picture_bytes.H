// A picture file read forward through a buffer for the load guard, the way
// the toolkit's image readers see it: a read past the end gives -1 (the
// readers' (unsigned char)getc() then takes 0xFF), and the file's size is
// known before any rule is checked against it.
#ifndef picture_bytes_H
#define picture_bytes_H

#include <stdio.h>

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
  int get() { return at_ < len_ ? buf_[at_++] : refill(); }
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
  int refill();

  FILE* f_;
  long long size_;   // bytes in the file
  long long start_;  // file offset of buf_[0]
  int len_;          // bytes in buf_
  int at_;           // next byte in buf_
  unsigned char buf_[16384];
};

#endif
