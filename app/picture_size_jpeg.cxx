// The load guard's rules for JPEG files, and the frame size as the
// toolkit's JPEG decoder finds it.
#include "picture_size_formats.H"
#include "picture_size.H"

#include "JpegExifCodes.H"

namespace {

// A Huffman-coded scan gives each 8 x 8 block of a component at least one
// bit (its DC code in the first scan that holds the component).
const long long kJpegBlocksPerByte = 8;

// The decoder passes over every block of a scan's components once per
// scan, and a progressive scan costs only a few bytes (one end-of-band run
// covers 32,767 blocks). Pictures need a handful of passes over all their
// blocks; a file that asks for more than this many is refused.
const long long kJpegPasses = 64;

// The largest number of components the decoder takes.
const int kMaxComponents = 10;

struct Frame {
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

enum class FrameHeader {
  none,      // no frame header before the scan data or the end of the file
  found,     // read into the Frame
  unusable,  // one the decoder refuses, or cut
};

// Walks the sections from the start of a JPEG stream up to the first frame
// header and reads its size into F (and, when COMPONENTS is set, its
// components). A section's length counts itself; RSTn, TEM, SOI and EOI
// have none.
FrameHeader read_frame(PictureBytes& in, Frame* f, bool components) {
  in.seek(0);
  if (in.get() != jpg::FILL || in.get() != jpg::SOI) return FrameHeader::none;
  for (;;) {
    const int c = next_marker(in);
    if (c < 0 || c == jpg::EOI || c == jpg::SOS) return FrameHeader::none;
    if (jpg::is_standalone_marker(c)) continue;
    const long long length = in.be16();
    if (jpg::is_frame_marker(c)) {
      // The decoder takes the size before it checks the length, so this
      // does too:
      //   0  1  sample precision   1  2  lines (height)   3  2  width
      //   5  1  components, then 3 bytes each: id, sampling factors
      //         (horizontal in the high 4 bits), quantisation table
      if (length < 0 || in.get() < 0) return FrameHeader::none;
      f->h = in.be16();
      f->w = in.be16();
      if (f->h < 0 || f->w < 0) return FrameHeader::none;
      if (!components) return FrameHeader::found;
      f->count = in.get();
      if (f->count < 1 || f->count > kMaxComponents) return FrameHeader::unusable;
      int hs[kMaxComponents], vs[kMaxComponents], hmax = 0, vmax = 0;
      for (int i = 0; i < f->count; i++) {
        f->id[i] = in.get();
        int factors = in.get();
        if (in.get() < 0) return FrameHeader::unusable;
        hs[i] = factors >> 4;
        vs[i] = factors & 15;
        if (hs[i] < 1 || hs[i] > 4 || vs[i] < 1 || vs[i] > 4) return FrameHeader::unusable;
        if (hs[i] > hmax) hmax = hs[i];
        if (vs[i] > vmax) vmax = vs[i];
      }
      // As the decoder sizes them: ceil(width x h / (hmax x 8)) blocks
      // across, and the same down.
      for (int i = 0; i < f->count; i++)
        f->blocks[i] = (f->w * hs[i] + hmax * 8 - 1) / (hmax * 8) *
                       ((f->h * vs[i] + vmax * 8 - 1) / (vmax * 8));
      return FrameHeader::found;
    }
    if (length < 2 || !in.skip(length - 2)) return FrameHeader::none;
  }
}

}  // namespace

int jpeg_frame_size(FILE* file, int* w, int* h) {
  PictureBytes in(file);
  Frame f;
  if (read_frame(in, &f, false) != FrameHeader::found) return 0;
  *w = (int)f.w;
  *h = (int)f.h;
  return 1;
}

// After the frame header the scans are counted: each start of scan names
// up to four of the frame's components,
//   0  2  length   2  1  components, then 2 bytes each: id, tables
// and its entropy-coded data run to the next marker other than RSTn. The
// decoder stops at EOI, or at the end of the file.
bool jpeg_decodable(PictureBytes& in) {
  Frame f;
  // Without a frame header the decoder refuses the file on its own.
  const FrameHeader frame = read_frame(in, &f, true);
  if (frame != FrameHeader::found) return frame == FrameHeader::none;
  if (!usable_size(f.w, f.h)) return false;
  long long blocks = 0;
  for (int i = 0; i < f.count; i++) blocks += f.blocks[i];
  if (!carried_by_data(f.w, f.h, blocks, kJpegBlocksPerByte * in.size())) return false;

  long long passed = 0;  // blocks the scans pass over
  for (;;) {
    const int c = next_marker(in);
    if (c < 0 || c == jpg::EOI) break;
    if (jpg::is_standalone_marker(c)) continue;
    const long long length = in.be16();
    if (length < 2) break;
    const long long next = in.tell() + length - 2;
    if (c == jpg::SOS) {
      const int n = in.get();
      for (int k = 0; k < n; k++) {
        const int id = in.get();
        in.get();
        for (int i = 0; i < f.count; i++)
          if (f.id[i] == id) passed += f.blocks[i];
      }
      if (passed > kJpegPasses * blocks) return false;
    }
    in.seek(next);
  }
  return true;
}
