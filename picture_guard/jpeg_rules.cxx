// The load guard's rules for JPEG files, and the frame size as the JPEG
// decoder finds it.
#include "JpegExifCodes.H"
#include "format_rules.H"
#include "jpeg_sections.H"
#include "picture_guard.H"

namespace {

using jpeg::Frame;
using jpeg::Scan;

// ---- What a scan's data must hold ------------------------------------------
//
// Data that runs out does not stop the decoder: it decodes the rest of the
// scan's blocks as if the data were zeros. So a picture above the size that
// always passes must carry its blocks in the entropy-coded bytes of its
// scans (tables, application sections, comments and thumbnails carry none).

// Physical limits of Huffman coding: the fewest bits a scan spends on each
// block it covers, for every block of its components.
//  - A sequential scan codes a DC difference and at least one AC code (a
//    coefficient, or the end of the block): 2 bits.
//  - A progressive DC scan codes a DC difference (at least a 1-bit code) or,
//    refining, one bit of it: 1 bit.
//  - A progressive AC scan codes flat blocks in end-of-band runs: a run of
//    at most 32,767 blocks is a code of at least 1 bit and 14 bits of run
//    length, 15 bits in all. (Refining blocks that hold coefficients costs
//    a bit each; flat ones cost nothing more.)
const long long kEndOfBandRun = 32767, kEndOfBandRunBits = 15;

long long huffman_bits_at_least(const Frame& f, const Scan& s, long long blocks) {
  if (!f.progressive) return 2 * blocks;
  if (s.first == 0) return blocks;
  return kEndOfBandRunBits * ((blocks + kEndOfBandRun - 1) / kEndOfBandRun);
}

// And over the whole frame: every block of every component is decoded, and
// first coded with at least 1 bit (its DC code), so the scans' bytes carry
// at most 8 blocks each.
const long long kHuffmanBlocksPerByte = 8;

// Arithmetic coding has no physical minimum: its coder's most skewed state
// codes a flat block in a small fraction of a bit. What bounds it here is
// cost: measured, a pass over a block costs its decoder about what a
// Huffman pass costs (15 passes over 540,672 flat blocks: 0.80 s against
// 0.83 s on a loaded machine), and decoding the picture out of the blocks
// the same. So an arithmetic-coded file gets a byte of scan data for every
// 8 blocks its scans pass over, all the passes counted: it costs no more
// than a Huffman-coded file of its size may. This limit is not physical:
// a poster of a few flat fields, which libjpeg codes at 67 blocks a byte at
// 6000 x 4000, is refused when it is larger than that.
const long long kArithmeticBlocksPerByte = 8;

// The decoder passes over every block of a scan's components once per
// scan. Encoders' progressive scripts pass over all the blocks about 5
// times (libjpeg's: 6 times over the luminance, 4 over each colour
// component); a file that asks for more than this many passes, counted
// over all the components together, is refused. A pass costs either
// coding about the same (above); 16 of them over a camera picture of
// 6000 x 4000 in a small file cost less than twice what showing a real
// one does.
const long long kJpegPasses = 16;

// What showing the frame allocates besides the toolkit's picture buffer of
// 3 bytes a pixel (it asks the decoder for RGB, of grey pictures too): for
// a progressive frame or one whose first scan leaves components out, the
// decoder's coefficients of the whole picture (64 of 2 bytes a block).
long long coefficient_bytes(const Frame& f, const Scan& first) {
  long long bytes = 0;
  if (f.progressive || first.count < f.count)
    for (int i = 0; i < f.count; i++) bytes += f.buffered_blocks[i] * 64 * 2;
  return bytes;
}

}  // namespace

// 0xFF 0xD8 0xFF, then a marker code from 0xC0 to 0xFE (below fill).
Signature jpeg_signature(const unsigned char* head, size_t n) {
  const Signature t = starts_with(head, n, "\xFF\xD8\xFF", 3);
  if (t != Signature::yes) return t;
  if (n < 4) return Signature::unsure;
  return head[3] >= jpg::SOF0 && head[3] < jpg::FILL ? Signature::yes : Signature::no;
}

int jpeg_frame_size(FILE* file, int* w, int* h) {
  PictureBytes in(file);
  jpeg::Sections s(in);
  Frame f;
  if (!jpeg::read_frame(s, in, &f)) return 0;
  *w = (int)f.w;
  *h = (int)f.h;
  return 1;
}

// After the frame header every section up to the end of the image is read
// as well, and each scan checked against its data. The decoder stops at the
// end of the image, or at the end of the file.
bool jpeg_decodable(PictureBytes& in) {
  jpeg::Sections sections(in);
  Frame f;
  if (!jpeg::read_frame(sections, in, &f)) return false;
  if (!picture_size_fits(f.w, f.h)) return false;
  // The toolkit asks the decoder for RGB, which it makes of grey and of
  // three-component (YCbCr or RGB) pictures only.
  if (f.count != 1 && f.count != 3) return false;
  long long blocks = 0;
  for (int i = 0; i < f.count; i++) blocks += f.blocks[i];

  long long passed = 0;      // blocks the scans cover
  long long scan_bytes = 0;  // entropy-coded bytes of all scans
  bool first_scan = true;
  long long scan_need = -1;  // bits the scan being read needs, or -1
  for (;;) {
    const int c = sections.next();
    if (scan_need >= 0) {
      // The scan before this marker is complete.
      scan_bytes += sections.scan_bytes();
      if (!f.arithmetic && !carried_by_data(in, f.w, f.h, scan_need, 8 * sections.scan_bytes()))
        return false;
      scan_need = -1;
    }
    if (c == jpeg::kEnd || c == jpg::EOI) break;
    if (c == jpg::SOS) {
      Scan scan;
      if (!jpeg::read_scan(sections, in, f, &scan)) return false;
      if (first_scan && !decode_fits(in, f.w * f.h * 3, coefficient_bytes(f, scan))) return false;
      first_scan = false;
      long long covered = 0;
      for (int k = 0; k < scan.count; k++) covered += f.blocks[scan.component[k]];
      scan_need = huffman_bits_at_least(f, scan, covered);
      passed += covered;
      if (passed > kJpegPasses * blocks) return false;
    } else if (!jpeg::is_table_or_note(c)) {
      return false;
    }
  }
  if (f.arithmetic)
    return carried_by_data(in, f.w, f.h, passed, kArithmeticBlocksPerByte * scan_bytes);
  return carried_by_data(in, f.w, f.h, blocks, kHuffmanBlocksPerByte * scan_bytes);
}
