// The load guard's rules for JPEG files, and the frame size as the JPEG
// decoder finds it.
#include "JpegExifCodes.H"
#include "picture_guard.H"
#include "format_rules.H"

namespace {

// A Huffman-coded scan gives each 8 x 8 block of a component at least one
// bit (its DC code in the first scan that holds the component).
const long long kHuffmanBlocksPerByte = 8;

// An arithmetic-coded scan has no such minimum: its coder's most skewed
// state codes a flat block in a small fraction of a bit, so its blocks are
// bounded only by the rule for small files.

// The decoder passes over every block of a scan's components once per
// scan, and a progressive scan costs only a few bytes (one end-of-band run
// covers 32,767 blocks). Encoders' progressive scripts pass over all the
// blocks about 5 times (libjpeg's: 6 times over the luminance, 4 over
// each colour component); a file that asks for more than this many passes
// is refused. Each pass over a camera-sized picture costs some 5 ms
// (Huffman) or 11 ms (arithmetic coding), so a small file's scans cost no
// more than decoding a camera picture does.
const long long kJpegPasses = 16;

// The largest number of components the decoder takes.
const int kMaxComponents = 10;

// The frame header codes the decoder reads: baseline, extended and
// progressive Huffman coding, and sequential and progressive arithmetic
// coding. The other frame types (lossless, hierarchical) it refuses.
bool is_decoded_frame(int c) {
  return c == 0xC0 || c == 0xC1 || c == 0xC2 || c == 0xC9 || c == 0xCA;
}
bool is_arithmetic_frame(int c) { return c == 0xC9 || c == 0xCA; }

// Sections with a length that the decoder reads or skips wherever they
// come: Huffman and arithmetic-coding tables, quantisation tables, the
// restart interval, the number of lines, application sections, comments.
bool is_table_or_note(int c) {
  return c == jpg::DHT || c == jpg::DAC || c == jpg::DQT || c == 0xDD || c == 0xDC ||
         (c >= jpg::APP0 && c <= 0xEF) || c == jpg::COM;
}

struct Frame {
  int marker;
  long long w, h;
  int count;  // components
  int id[kMaxComponents];
  long long blocks[kMaxComponents];  // 8 x 8 blocks of each component
};

// The code of the next marker, found the way the decoder finds it: bytes
// before a 0xFF skipped, fill bytes ignored, 0xFF 0x00 passed over as
// entropy-coded data. -1 at the end of the file.
int next_marker(PictureBytes& in) {
  for (;;) {
    if (!in.skip_past_ff()) return -1;
    int c;
    do {
      c = in.get();
    } while (c == jpg::FILL);
    if (c < 0) return -1;
    if (c != 0) return c;
  }
}

// The length of the section whose marker was just read: at least 2 (it
// counts itself) and inside the file, or -1. A shorter one would make the
// decoder read its next marker where a walk that trusted the length would
// not.
long long section_length(PictureBytes& in) {
  const long long length = in.be16();
  if (length < 2 || length - 2 > in.left()) return -1;
  return length;
}

// Reads the frame header whose marker was just read:
//   0  2  length (8 + 3 x components)
//   2  1  sample precision (8)   3  2  lines (height)   5  2  width
//   7  1  components, then 3 bytes each: id, sampling factors
//         (horizontal in the high 4 bits, each 1 to 4), quantisation table
bool read_frame_header(PictureBytes& in, int marker, Frame* f) {
  const long long length = section_length(in);
  if (length < 8) return false;
  const int precision = in.get();
  f->marker = marker;
  f->h = in.be16();
  f->w = in.be16();
  f->count = in.get();
  if (precision != 8 || f->count < 1 || f->count > kMaxComponents || length != 8 + 3 * f->count)
    return false;
  int hs[kMaxComponents], vs[kMaxComponents], hmax = 0, vmax = 0;
  for (int i = 0; i < f->count; i++) {
    f->id[i] = in.get();
    const int factors = in.get();
    in.get();
    hs[i] = factors >> 4;
    vs[i] = factors & 15;
    if (hs[i] < 1 || hs[i] > 4 || vs[i] < 1 || vs[i] > 4) return false;
    if (hs[i] > hmax) hmax = hs[i];
    if (vs[i] > vmax) vmax = vs[i];
  }
  // As the decoder sizes them: ceil(width x h / (hmax x 8)) blocks across,
  // and the same down.
  for (int i = 0; i < f->count; i++)
    f->blocks[i] =
        (f->w * hs[i] + hmax * 8 - 1) / (hmax * 8) * ((f->h * vs[i] + vmax * 8 - 1) / (vmax * 8));
  return true;
}

// Walks the sections from the start of a JPEG stream to its first frame
// header and reads it into F. False when the walk meets anything the
// decoder would not take before a frame header (scan data, the end of the
// image, a second start of image, a marker it does not know, a frame type
// it does not decode) or a section it cannot be sure of: then it cannot
// know which frame header, if any, the decoder would find.
bool read_frame(PictureBytes& in, Frame* f) {
  in.seek(0);
  if (in.get() != jpg::FILL || in.get() != jpg::SOI) return false;
  for (;;) {
    const int c = next_marker(in);
    if (c < 0) return false;
    if (c == jpg::TEM || (c >= jpg::RST0 && c <= jpg::RST7)) continue;
    if (is_decoded_frame(c)) return read_frame_header(in, c, f);
    if (!is_table_or_note(c)) return false;
    const long long length = section_length(in);
    if (length < 0 || !in.skip(length - 2)) return false;
  }
}

}  // namespace

// 0xFF 0xD8 0xFF, then a marker code from 0xC0 to 0xFE.
Signature jpeg_signature(const unsigned char* head, size_t n) {
  const Signature t = starts_with(head, n, "\xFF\xD8\xFF", 3);
  if (t != Signature::yes) return t;
  if (n < 4) return Signature::unsure;
  return head[3] >= 0xC0 && head[3] <= 0xFE ? Signature::yes : Signature::no;
}

int jpeg_frame_size(FILE* file, int* w, int* h) {
  PictureBytes in(file);
  Frame f;
  if (!read_frame(in, &f)) return 0;
  *w = (int)f.w;
  *h = (int)f.h;
  return 1;
}

// After the frame header every section up to the end of the image is read
// as well, and the scans are counted: each start of scan names 1 to 4 of
// the frame's components,
//   0  2  length (6 + 2 x components)
//   2  1  components, then 2 bytes each: id, tables; then 3 bytes
// and its entropy-coded data run to the next marker other than RSTn. The
// decoder stops at the end of the image, or at the end of the file.
bool jpeg_decodable(PictureBytes& in) {
  Frame f;
  if (!read_frame(in, &f)) return false;
  if (!picture_size_fits(f.w, f.h)) return false;
  // The toolkit asks the decoder for RGB, which it makes of grey and of
  // three-component (YCbCr or RGB) pictures only.
  if (f.count != 1 && f.count != 3) return false;
  long long blocks = 0;
  for (int i = 0; i < f.count; i++) blocks += f.blocks[i];
  const long long carried =
      is_arithmetic_frame(f.marker) ? blocks : kHuffmanBlocksPerByte * in.size();
  if (!carried_by_data(in, f.w, f.h, blocks, carried)) return false;

  long long passed = 0;  // blocks the scans pass over
  for (;;) {
    const int c = next_marker(in);
    if (c < 0 || c == jpg::EOI) return true;
    if (c == jpg::TEM || (c >= jpg::RST0 && c <= jpg::RST7)) continue;
    if (c != jpg::SOS && !is_table_or_note(c)) return false;
    const long long length = section_length(in);
    if (length < 0) return false;
    const long long next = in.tell() + length - 2;
    if (c == jpg::SOS) {
      const int n = in.get();
      if (n < 1 || n > 4 || length != 6 + 2 * n) return false;
      for (int k = 0; k < n; k++) {
        const int id = in.get();
        in.get();
        int i = 0;
        while (i < f.count && f.id[i] != id) i++;
        if (i == f.count) return false;
        passed += f.blocks[i];
      }
      if (passed > kJpegPasses * blocks) return false;
    }
    in.seek(next);
  }
}
