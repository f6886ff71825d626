#include "header_seeds.H"

#include <stdint.h>
#include <zlib.h>

#include <set>
#include <string>
#include <vector>

namespace headerseeds {

namespace {

// How a field's value is written.
enum class Coding {
  u8,
  be16,
  be32,
  le16,
  le32,
  decimal,  // ASCII digits, '-' first when negative (text formats)
  repeat,   // the field's text that many times (a count of structures)
};

struct Field {
  std::string name;
  Coding coding;
  long long value;    // in the valid picture
  long long largest;  // the largest value valid there
};

// A file under construction: literal bytes, fields, and the CRC-32 that
// closes a PNG chunk.
struct Piece {
  enum Kind { text, value, crc_start, crc } kind;
  std::string bytes;  // text; for a repeated field, what is repeated
  int field = -1;
};

const size_t kMaxFile = 65536;  // the load fuzzers' largest input

// PNG's chunk check, as zlib computes it.
uint32_t crc32(const std::string& data) {
  return (uint32_t)::crc32(0L, (const Bytef*)data.data(), (uInt)data.size());
}

// The zlib stream's check, as zlib computes it.
uint32_t adler32(const std::string& data) {
  return (uint32_t)::adler32(1L, (const Bytef*)data.data(), (uInt)data.size());
}

std::string be(uint64_t v, int n) {
  std::string s;
  for (int i = n - 1; i >= 0; i--) s += char(v >> (8 * i) & 0xFF);
  return s;
}
std::string le(uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += char(v >> (8 * i) & 0xFF);
  return s;
}

class Layout {
 public:
  explicit Layout(const char* format) : format_(format) {}

  Layout& bytes(const std::string& s) {
    pieces_.push_back({Piece::text, s});
    return *this;
  }
  Layout& field(const char* name, Coding coding, long long value, long long largest,
                const std::string& repeated = "") {
    fields_.push_back({name, coding, value, largest});
    pieces_.push_back({Piece::value, repeated, (int)fields_.size() - 1});
    return *this;
  }
  // A PNG chunk: the CRC written by crc() covers the bytes from here on.
  Layout& crc_start() {
    pieces_.push_back({Piece::crc_start, ""});
    return *this;
  }
  Layout& crc() {
    pieces_.push_back({Piece::crc, ""});
    return *this;
  }
  // Sets a field's valid value and largest once the rest of the file is known
  // (a BMP's file size and data offset).
  void settle(const char* name, long long value, long long largest) {
    for (Field& f : fields_)
      if (f.name == name) f.value = value, f.largest = largest;
  }

  // The file with field FIELD at VALUE and every other field as valid
  // (FIELD -1: the valid picture).
  std::string render(int field = -1, long long value = 0) const {
    std::string out;
    size_t crc_from = 0;
    for (const Piece& p : pieces_) {
      switch (p.kind) {
        case Piece::text: out += p.bytes; break;
        case Piece::crc_start: crc_from = out.size(); break;
        case Piece::crc: out += be(crc32(out.substr(crc_from)), 4); break;
        case Piece::value: {
          const Field& f = fields_[p.field];
          out += encode(f, p.field == field ? value : f.value, p.bytes);
          break;
        }
      }
    }
    return out;
  }

  // The valid picture, then each field at each boundary value.
  void seeds(std::vector<Seed>* out) const {
    out->push_back({format_ + "_valid", render()});
    for (int i = 0; i < (int)fields_.size(); i++) {
      const Field& f = fields_[i];
      std::set<std::string> seen = {render()};
      for (long long v : values(f)) {
        std::string file = render(i, v);
        if (file.size() > kMaxFile || !seen.insert(file).second) continue;
        std::string shown = v < 0 ? "minus" + std::to_string(-v) : std::to_string(v);
        out->push_back({format_ + "_" + f.name + "_" + shown, file});
      }
    }
  }

 private:
  // 0, 1, the largest valid, one past it, negative, 2^31 - 1, 2^32 - 1; a
  // count of structures goes from none to as many as the largest input holds.
  std::vector<long long> values(const Field& f) const {
    if (f.coding == Coding::repeat) {
      size_t one = 0;
      for (const Piece& p : pieces_)
        if (p.kind == Piece::value && fields_[p.field].name == f.name) one = p.bytes.size();
      long long most = (long long)((kMaxFile - render().size()) / one) + f.value;
      return {0, 1, f.largest, f.largest + 1, most};
    }
    return {0, 1, f.largest, f.largest + 1, -1, INT32_MIN, INT32_MAX, UINT32_MAX};
  }

  static std::string encode(const Field& f, long long v, const std::string& repeated) {
    const uint64_t u = (uint64_t)v;
    switch (f.coding) {
      case Coding::u8: return le(u, 1);
      case Coding::be16: return be(u, 2);
      case Coding::be32: return be(u, 4);
      case Coding::le16: return le(u, 2);
      case Coding::le32: return le(u, 4);
      case Coding::decimal: return std::to_string(v);
      case Coding::repeat: {
        std::string s;
        for (long long i = 0; i < v; i++) s += repeated;
        return s;
      }
    }
    return "";
  }

  std::string format_;
  std::vector<Field> fields_;
  std::vector<Piece> pieces_;
};

using C = Coding;

// ---- JPEG --------------------------------------------------------------------
// A flat grey 8 x 8 picture: Huffman tables of one 1-bit code each (a DC
// difference of 0, an end of block), so zero bytes of scan data decode.

void jpeg_tables(Layout& j) {
  j.bytes("\xFF\xDB").field("dqt_length", C::be16, 67, 65535);
  j.field("dqt_precision_and_table", C::u8, 0, 0x13).bytes(std::string(64, '\1'));
  for (int ac = 0; ac < 2; ac++) {
    const std::string cls = ac ? "dht_ac_" : "dht_dc_";
    j.bytes("\xFF\xC4").field((cls + "length").c_str(), C::be16, 20, 65535);
    j.field((cls + "class_and_table").c_str(), C::u8, ac ? 0x10 : 0x00, 0x13);
    j.field((cls + "codes_of_1_bit").c_str(), C::u8, 1, 2).bytes(std::string(14, '\0'));
    j.field((cls + "codes_of_16_bits").c_str(), C::u8, 0, 255).bytes(std::string(1, '\0'));
  }
}

Layout jpeg_baseline() {
  Layout j("jpeg_baseline");
  j.bytes("\xFF\xD8\xFF\xFE").field("comment_length", C::be16, 5, 65535).bytes("abc");
  jpeg_tables(j);
  j.bytes("\xFF\xDD").field("dri_length", C::be16, 4, 65535);
  j.field("restart_interval", C::be16, 0, 65535);
  j.bytes("\xFF\xC0").field("sof_length", C::be16, 11, 65535);
  j.field("sample_precision", C::u8, 8, 12);
  // libjpeg's largest side is 65500, below the format's 65535.
  j.field("height", C::be16, 8, 65500).field("width", C::be16, 8, 65500);
  j.field("components", C::u8, 1, 4).bytes("\x01");
  j.field("sampling", C::u8, 0x11, 0x44).field("quant_table", C::u8, 0, 3);
  j.bytes("\xFF\xDA").field("sos_length", C::be16, 8, 65535);
  j.field("scan_components", C::u8, 1, 4).bytes("\x01").field("scan_tables", C::u8, 0, 0x33);
  j.field("spectral_start", C::u8, 0, 63).field("spectral_end", C::u8, 63, 63);
  j.field("approximation", C::u8, 0, 0xDD);
  return j.bytes(std::string(16, '\0') + "\xFF\xD9");
}

// Progressive: a DC scan, then scans of the AC coefficients (two bytes of
// data each), and a comment after the frame header.
Layout jpeg_progressive() {
  Layout j("jpeg_progressive");
  j.bytes("\xFF\xD8");
  jpeg_tables(j);
  j.bytes("\xFF\xC2").field("sof_length", C::be16, 11, 65535).bytes("\x08");
  j.field("height", C::be16, 8, 65500).field("width", C::be16, 8, 65500);
  j.bytes(std::string("\x01\x01\x11\x00", 4));
  j.bytes("\xFF\xFE").field("comment_after_frame_length", C::be16, 5, 65535).bytes("abc");
  j.bytes(std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10) + std::string(16, '\0'));
  const std::string ac_scan = std::string("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x00\x00\x00", 12);
  // Each pass over the coefficients costs the decoder the whole picture;
  // the load guard allows 64 passes.
  j.field("ac_scans", C::repeat, 1, 63, ac_scan);
  return j.bytes("\xFF\xD9");
}

// ---- PNG ---------------------------------------------------------------------

std::string zlib_stored(const std::string& raw) {
  return std::string("\x78\x01\x01", 3) + le(raw.size(), 2) + le(~raw.size() & 0xFFFF, 2) + raw +
         be(adler32(raw), 4);
}

// 2 x 2 RGB, 8 bits, with a suggested palette and a transparent colour.
Layout png() {
  Layout p("png");
  p.bytes("\x89PNG\r\n\x1A\n");
  p.field("ihdr_length", C::be32, 13, INT32_MAX).crc_start().bytes("IHDR");
  p.field("width", C::be32, 2, INT32_MAX).field("height", C::be32, 2, INT32_MAX);
  p.field("bit_depth", C::u8, 8, 16).field("colour_type", C::u8, 2, 6);
  p.field("compression", C::u8, 0, 0).field("filter", C::u8, 0, 0);
  p.field("interlace", C::u8, 0, 1).crc();
  p.field("plte_length", C::be32, 6, 768).crc_start().bytes("PLTE");
  p.bytes(std::string("\0\0\0\xFF\xFF\xFF", 6)).crc();
  p.field("trns_length", C::be32, 6, 256).crc_start().bytes("tRNS");
  p.bytes(std::string(6, '\0')).crc();
  const std::string idat = zlib_stored(std::string(14, '\0'));
  p.field("idat_length", C::be32, (long long)idat.size(), INT32_MAX).crc_start().bytes("IDAT");
  p.bytes(idat).crc();
  return p.bytes(std::string(4, '\0')).crc_start().bytes("IEND").crc();
}

// ---- GIF ---------------------------------------------------------------------

// 2 x 2 of colour 0 in 3-bit codes: clear, a pixel, four times, then the end.
std::string gif_data() {
  const int codes[] = {4, 0, 4, 0, 4, 0, 4, 0, 5};
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    acc |= (uint32_t)c << bits;
    for (bits += 3; bits >= 8; bits -= 8, acc >>= 8) out += char(acc & 0xFF);
  }
  if (bits) out += char(acc & 0xFF);
  return out;
}

Layout gif() {
  Layout g("gif");
  g.bytes("GIF89a").field("screen_width", C::le16, 2, 65535);
  g.field("screen_height", C::le16, 2, 65535);
  // Bit 7: a global colour table of 2^(1 + bits 0-2) entries.
  g.field("screen_flags", C::u8, 0x80, 0xF7)
      .field("background", C::u8, 0, 1)
      .bytes(std::string(1, '\0'));
  g.bytes(std::string("\0\0\0\xFF\xFF\xFF", 6));
  g.bytes("\x21\xF9").field("control_length", C::u8, 4, 4).field("control_flags", C::u8, 1, 0x1F);
  g.bytes(std::string(2, '\0')).field("transparent_index", C::u8, 1, 1).bytes(std::string(1, '\0'));
  g.bytes("\x2C").field("image_left", C::le16, 0, 0).field("image_top", C::le16, 0, 0);
  g.field("image_width", C::le16, 2, 65535).field("image_height", C::le16, 2, 65535);
  // Bit 7: a local colour table; bit 6: interlaced.
  g.field("image_flags", C::u8, 0, 0xC7).field("code_size", C::u8, 2, 8);
  const std::string data = gif_data();
  g.field("data_block_length", C::u8, (long long)data.size(), 255).bytes(data);
  return g.bytes(std::string(1, '\0') + "\x3B");
}

// ---- BMP ---------------------------------------------------------------------

Layout bmp_head(const char* format) {
  Layout b(format);
  b.bytes("BM").field("file_size", C::le32, 0, 0).bytes(std::string(4, '\0'));
  b.field("data_offset", C::le32, 0, 0).field("header_size", C::le32, 40, 124);
  b.field("width", C::le32, 4, INT32_MAX).field("height", C::le32, 4, INT32_MAX);
  return b.field("planes", C::le16, 1, 1);
}

// Sets the sizes that depend on the whole file: the file's size, and the
// data offset at the end of HEAD bytes of headers.
void settle_sizes(Layout& b, long long head) {
  const long long size = (long long)b.render().size();
  b.settle("file_size", size, size);
  b.settle("data_offset", head, size);
  b.settle("image_size", size - head, size - head);
}

// 4 x 4, 8-bit run-length coded, with a run, a move, an absolute run and
// the ends of a row and of the picture.
Layout bmp_rle8() {
  Layout b = bmp_head("bmp_rle8");
  b.field("bits", C::le16, 8, 8).field("compression", C::le32, 1, 3);
  b.field("image_size", C::le32, 0, 0).bytes(std::string(8, '\0'));
  b.field("colours_used", C::le32, 2, 256).bytes(std::string(4, '\0'));
  b.bytes(std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
  b.field("run_length", C::u8, 4, 4).bytes(std::string("\x00\x00\x00\x02", 4));
  b.field("move_right", C::u8, 1, 3).field("move_up", C::u8, 1, 3);
  b.bytes(std::string(1, '\0')).field("absolute_count", C::u8, 3, 3);
  b.bytes(std::string("\x01\x00\x01\x00\x00\x00\x00\x01", 8));
  settle_sizes(b, 14 + 40 + 8);
  return b;
}

// 2 x 2, 24 bits, rows padded to 4 bytes.
Layout bmp_rgb() {
  Layout b = bmp_head("bmp_rgb");
  b.field("bits", C::le16, 24, 32).field("compression", C::le32, 0, 3);
  b.field("image_size", C::le32, 0, 0).bytes(std::string(8, '\0'));
  b.field("colours_used", C::le32, 0, 256).bytes(std::string(4, '\0'));
  b.bytes(std::string("\0\0\xFF\xFF\0\0\0\0\0\0\xFF\xFF\0\0\0\0", 16));
  settle_sizes(b, 14 + 40);
  b.settle("width", 2, INT32_MAX);
  b.settle("height", 2, INT32_MAX);
  return b;
}

// ---- PNM and XPM -------------------------------------------------------------

Layout pnm_text() {
  Layout p("pnm_text");
  p.bytes("P").field("magic_digit", C::decimal, 2, 7).bytes("\n# c\n");
  p.field("width", C::decimal, 2, INT32_MAX).bytes(" ");
  p.field("height", C::decimal, 1, INT32_MAX).bytes("\n");
  p.field("largest_sample", C::decimal, 255, 65535).bytes("\n");
  p.field("first_sample", C::decimal, 0, 255).bytes(" ");
  return p.field("second_sample", C::decimal, 255, 255).bytes("\n");
}

Layout pnm_binary() {
  Layout p("pnm_binary");
  p.bytes("P5\n").field("width", C::decimal, 2, INT32_MAX).bytes(" ");
  p.field("height", C::decimal, 1, INT32_MAX).bytes("\n");
  return p.field("largest_sample", C::decimal, 255, 65535).bytes(std::string("\n\x00\xFF", 3));
}

Layout xpm() {
  Layout x("xpm");
  x.bytes("/* XPM */\nstatic char* x[] = {\n\"");
  x.field("width", C::decimal, 2, INT32_MAX).bytes(" ");
  x.field("height", C::decimal, 2, INT32_MAX).bytes(" ");
  // The file holds two colour lines, of one character each.
  x.field("colours", C::decimal, 2, 2).bytes(" ");
  x.field("chars_per_pixel", C::decimal, 1, 1);
  return x.bytes("\",\n\"a c #FF0000\",\n\"b c None\",\n\"ab\",\n\"ba\"\n};\n");
}

}  // namespace

std::vector<Seed> header_seeds() {
  std::vector<Seed> out;
  for (const Layout& l : {jpeg_baseline(), jpeg_progressive(), png(), gif(), bmp_rle8(), bmp_rgb(),
                          pnm_text(), pnm_binary(), xpm()})
    l.seeds(&out);
  return out;
}

}  // namespace headerseeds
