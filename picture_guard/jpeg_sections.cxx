#include "jpeg_sections.H"

#include "JpegExifCodes.H"

namespace jpeg {

namespace {

// The frame header codes the decoder reads: baseline, extended and
// progressive Huffman coding, and sequential and progressive arithmetic
// coding. The other frame types (lossless, hierarchical) it refuses.
bool is_decoded_frame(int c) {
  return c == jpg::SOF0 || c == jpg::SOF1 || c == jpg::SOF2 || c == jpg::SOF9 || c == jpg::SOF10;
}

bool is_restart(int c) { return c >= jpg::RST0 && c <= jpg::RST7; }

long long round_up(long long n, int m) { return (n + m - 1) / m * m; }

}  // namespace

bool is_table_or_note(int c) {
  return c == jpg::DHT || c == jpg::DAC || c == jpg::DQT || c == jpg::DRI || c == jpg::DNL ||
         (c >= jpg::APP0 && c <= jpg::APP15) || c == jpg::COM;
}

Sections::Sections(PictureBytes& in) : in_(in) {
  in_.seek(0);
  start_ = in_.get() == jpg::FILL && in_.get() == jpg::SOI;
  end_ = in_.tell();
}

int Sections::next() {
  in_.seek(end_);
  length_ = 0;
  scan_bytes_ = 0;
  for (;;) {
    // The entropy-coded data of a scan runs from its header to the first
    // marker, and on past each RSTn when a restart interval is set; without
    // one the decoder stops reading data at any marker.
    const long long from = in_.tell();
    const bool found = in_.skip_past_ff();
    if (in_scan_) scan_bytes_ += in_.tell() - from - (found ? 1 : 0);
    if (!found) return kEnd;
    int c;
    do {
      c = in_.get();
    } while (c == jpg::FILL);
    if (c < 0) return kEnd;
    if (c == 0) {
      if (in_scan_) scan_bytes_++;  // a data byte of 0xFF
      continue;
    }
    if (c == jpg::TEM || is_restart(c)) {
      in_scan_ = in_scan_ && is_restart(c) && restart_interval_ > 0;
      continue;
    }
    in_scan_ = false;
    if (c != jpg::SOI && c != jpg::EOI) {
      // The length counts itself. A shorter one would make the decoder
      // read its next marker where a walk that trusted the length would
      // not.
      length_ = in_.be16();
      if (length_ < 2 || length_ - 2 > in_.left()) return kUnsure;
      if (c == jpg::DRI) {
        // The decoder takes a restart interval of 2 bytes, nothing else.
        if (length_ != 4) return kUnsure;
        restart_interval_ = in_.be16();
        in_.seek(in_.tell() - 2);
      }
      in_scan_ = c == jpg::SOS;
    }
    end_ = in_.tell() + (length_ > 0 ? length_ - 2 : 0);
    return c;
  }
}

// The frame header, after its marker:
//   0  2  length (8 + 3 x components)
//   2  1  sample precision (8)   3  2  lines (height)   5  2  width
//   7  1  components, then 3 bytes each: id, sampling factors
//         (horizontal in the high 4 bits, each 1 to 4), quantisation table
bool read_frame(Sections& s, PictureBytes& in, Frame* f) {
  if (!s.start()) return false;
  int c;
  while (is_table_or_note(c = s.next())) {
  }
  if (!is_decoded_frame(c) || s.length() < 8) return false;
  const int precision = in.get();
  f->marker = c;
  f->progressive = c == jpg::SOF2 || c == jpg::SOF10;
  f->arithmetic = c == jpg::SOF9 || c == jpg::SOF10;
  f->h = in.be16();
  f->w = in.be16();
  f->count = in.get();
  if (precision != 8 || f->count < 1 || f->count > kMaxComponents || s.length() != 8 + 3 * f->count)
    return false;
  int hmax = 0, vmax = 0;
  for (int i = 0; i < f->count; i++) {
    f->id[i] = in.get();
    const int factors = in.get();
    in.get();
    f->hs[i] = factors >> 4;
    f->vs[i] = factors & 15;
    if (f->hs[i] < 1 || f->hs[i] > 4 || f->vs[i] < 1 || f->vs[i] > 4) return false;
    if (f->hs[i] > hmax) hmax = f->hs[i];
    if (f->vs[i] > vmax) vmax = f->vs[i];
  }
  // As the decoder sizes them: ceil(width x h / (hmax x 8)) blocks across,
  // and the same down.
  for (int i = 0; i < f->count; i++) {
    const long long across = (f->w * f->hs[i] + hmax * 8 - 1) / (hmax * 8);
    const long long down = (f->h * f->vs[i] + vmax * 8 - 1) / (vmax * 8);
    f->blocks[i] = across * down;
    f->buffered_blocks[i] = round_up(across, f->hs[i]) * round_up(down, f->vs[i]);
  }
  return true;
}

// The start-of-scan header, after its marker:
//   0  2  length (6 + 2 x components)
//   2  1  components, then 2 bytes each: id, tables
//   then  1  Ss   1  Se   1  Ah (high 4 bits), Al
bool read_scan(Sections& s, PictureBytes& in, const Frame& f, Scan* scan) {
  scan->count = in.get();
  if (scan->count < 1 || scan->count > 4 || s.length() != 6 + 2 * scan->count) return false;
  for (int k = 0; k < scan->count; k++) {
    const int id = in.get();
    in.get();
    int i = 0;
    while (i < f.count && f.id[i] != id) i++;
    if (i == f.count) return false;
    scan->component[k] = i;
  }
  scan->first = in.get();
  scan->last = in.get();
  scan->refined = in.get() >> 4 > 0;
  return true;
}

}  // namespace jpeg
