// The marker sections of a JPEG stream, walked once from its start the way
// the JPEG decoder finds them, with the frame header and the start-of-scan
// headers read out of them and the entropy-coded bytes of each scan counted.
#ifndef jpeg_sections_H
#define jpeg_sections_H

#include "reading_and_bounds.H"

namespace jpeg {

// The largest number of components the decoder takes.
const int kMaxComponents = 10;

struct Frame {
  int marker;
  bool progressive, arithmetic;
  long long w, h;
  int count;  // components
  int id[kMaxComponents];
  int hs[kMaxComponents], vs[kMaxComponents];  // sampling factors, 1 to 4
  long long blocks[kMaxComponents];  // 8 x 8 blocks of each component
  // Blocks of each component in the decoder's whole-picture coefficient
  // buffer, whose rows and columns it pads to the sampling factors.
  long long buffered_blocks[kMaxComponents];
};

struct Scan {
  int count;                 // components, 1 to 4
  int component[4];          // their indexes in the frame
  int first, last, refined;  // spectral selection Ss and Se; Ah > 0
};

// What next() found.
const int kEnd = -1;     // the file ends: the decoder stops there
const int kUnsure = -2;  // a section whose length cannot be trusted

class Sections {
 public:
  // Starts after the start of image; start() is false when the stream
  // does not begin with one.
  explicit Sections(PictureBytes& in);
  bool start() const { return start_; }

  // The next marker the decoder acts on, with the stream positioned after
  // its length: SOFn, SOS, EOI, SOI, a table or note, or any other code,
  // or kEnd or kUnsure. Bytes before a 0xFF are passed over, fill bytes
  // ignored, 0xFF 0x00 read as entropy-coded data, and TEM and RSTn, which
  // stand alone and which the decoder skips outside a scan, passed over.
  int next();
  // The length of the section just found (it counts itself): at least 2
  // and inside the file; 0 for SOI and EOI.
  long long length() const { return length_; }
  // The entropy-coded bytes passed over by the last next(): after an SOS,
  // that scan's data; 0 otherwise.
  long long scan_bytes() const { return scan_bytes_; }

 private:
  PictureBytes& in_;
  bool start_;
  long long length_ = 0;
  long long end_;  // file offset after the section just found
  bool in_scan_ = false;
  long long scan_bytes_ = 0;
  long long restart_interval_ = 0;
};

// Walks to the first frame header and reads it into F. False when the walk
// meets anything the decoder would not take before a frame header (scan
// data, the end of the image, a second start of image, a marker it does
// not know, a frame type it does not decode) or a section it cannot be
// sure of: then it cannot know which frame header, if any, the decoder
// would find.
bool read_frame(Sections& s, PictureBytes& in, Frame* f);

// Reads the start-of-scan header next() just found into SCAN, naming
// components of the frame F. False when it is not one the decoder reads.
bool read_scan(Sections& s, PictureBytes& in, const Frame& f, Scan* scan);

// Sections with a length that the decoder reads or skips wherever they
// come: Huffman and arithmetic-coding tables, quantisation tables, the
// restart interval, the number of lines, application sections, comments.
bool is_table_or_note(int c);

}  // namespace jpeg

#endif
