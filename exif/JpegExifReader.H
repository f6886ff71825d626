// JpegExifReader: reads the marker sections at the head of a JPEG file, from
// SOI up to SOS (never the scan data behind it), and fills an ExifFacts
// record from the frame header, the first comment and the EXIF block.
#ifndef JPEG_EXIF_READER_H
#define JPEG_EXIF_READER_H

#include <stdio.h>

#include "ExifFacts.H"

// One kept marker section.
struct JpegSection {
  unsigned char* data;  // from the first length byte on: length high, low,
                        // then size - 2 payload bytes (malloc'ed)
  int marker;           // the marker code (the byte after the 0xFF bytes)
  int size;             // the stored length, counting its two bytes
};

class JpegExifReader {
 public:
  enum { MAX_SECTIONS = 20 };

  // With a record: fills it without clearing it first. With NULL: makes,
  // zero-fills and owns a record of its own.
  explicit JpegExifReader(ExifFacts* facts);
  ~JpegExifReader();
  JpegExifReader(const JpegExifReader&) = delete;
  JpegExifReader& operator=(const JpegExifReader&) = delete;

  // Reads from the stream's current position (a file opened in binary mode,
  // at its start). Returns 1 when the SOS marker was reached, else 0. Call it
  // once per reader.
  int read_sections(FILE* f);

  ExifFacts* facts() const { return facts_; }
  // Text of the last problem met; empty when there was none.
  const char* error() const { return error_; }

 private:
  // Section reader.
  void parse_frame(unsigned char* data, int marker);
  void parse_comment(unsigned char* data, int length);
  void drop_last_section();

  // EXIF block (data: the payload starting with "Exif"; length: the stored
  // section length, which counts the two length bytes).
  bool parse_exif(unsigned char* data, int length);
  bool parse_ifd(unsigned char* dir, unsigned char* base, unsigned len, ExifFacts* facts);
  void apply_tag(int tag, int format, unsigned char* value, unsigned count, unsigned char* base,
                 unsigned len, ExifFacts* facts, unsigned* thumb_offset, unsigned* thumb_length);
  double to_number(unsigned char* p, int format);
  int get16(unsigned char* p);
  int get32s(unsigned char* p);
  unsigned get32u(unsigned char* p);
  void set_error(const char* msg);

  ExifFacts* facts_;                    // the record that receives the facts
  char error_[256];                     // last problem; never cleared by a success
  int exif_image_width_;                // larger EXIF pixel dimension of the block
  int motorola_;                        // 1: "MM" (big-endian) block, 0: "II"
  JpegSection sections_[MAX_SECTIONS];  // kept sections, in file order
  int section_count_;                   // number of kept sections
  bool owns_facts_;                     // facts_ was allocated here

  // Walk bookkeeping of one EXIF block: directory offsets already entered
  // (one bit per offset; a section holds less than 64 KB) and the nesting
  // depth of the current walk.
  unsigned char dir_seen_[65536 / 8];
  int dir_depth_;
};

#endif
