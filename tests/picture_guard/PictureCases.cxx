#include "PictureCases.H"

#include <jpeglib.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace picturecases {

namespace {

// ---- Bytes ----------------------------------------------------------------

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be16(unsigned v) { return {char(v >> 8 & 0xFF), char(v & 0xFF)}; }
std::string bytes(size_t n, char c = '\0') { return std::string(n, c); }
std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; i++) r += s;
  return r;
}
// The bytes of a base64 text, as files are quoted in reports.
std::string base64(const std::string& text) {
  static const std::string digits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    size_t v = digits.find(c);
    if (v == std::string::npos) continue;  // '=' and line breaks
    acc = acc << 6 | (uint32_t)v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char(acc >> bits & 0xFF);
    }
  }
  return out;
}

// ---- PNG --------------------------------------------------------------------

// PNG's chunk check, as zlib computes it.
uint32_t crc32(const std::string& data) {
  return (uint32_t)::crc32(0L, (const Bytef*)data.data(), (uInt)data.size());
}

std::string png_chunk(const std::string& type, const std::string& data) {
  return be32((uint32_t)data.size()) + type + data + be32(crc32(type + data));
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string png_ihdr(uint32_t w, uint32_t h, int depth = 8, int colour_type = 2,
                     int interlace = 0) {
  return png_chunk(
      "IHDR", be32(w) + be32(h) + char(depth) + char(colour_type) + '\0' + '\0' + char(interlace));
}

// A zlib stream that stores RAW in uncompressed deflate blocks.
std::string zlib_stored(const std::string& raw) {
  std::string z("\x78\x01", 2);
  size_t at = 0;
  do {
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z += char(at + n == raw.size() ? 1 : 0);
    z += le16((unsigned)n) + le16((unsigned)~n & 0xFFFF);
    z += raw.substr(at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return z + be32(b << 16 | a);
}

}  // namespace

std::string be32(uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }

size_t png_rows_size(int w, int h, int depth, int colour_type, bool interlaced) {
  static const int samples_of[7] = {1, 0, 3, 1, 2, 0, 4};
  const int samples = samples_of[colour_type];
  auto rows = [&](int pw, int ph) {
    return pw <= 0 || ph <= 0 ? 0 : (size_t)ph * (1 + ((size_t)pw * samples * depth + 7) / 8);
  };
  if (!interlaced) return rows(w, h);
  // Adam7: start and step across, then down, for each of the 7 passes.
  static const int pass[7][4] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                 {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};
  size_t size = 0;
  for (const auto& p : pass)
    size += rows((w - p[0] + p[1] - 1) / p[1], (h - p[2] + p[3] - 1) / p[3]);
  return size;
}

std::string png_file(int w, int h, int depth, int colour_type, bool interlaced,
                     const std::string& zlib_data, const std::string& extra) {
  std::string palette = colour_type == 3 ? png_chunk("PLTE", "\x10\x20\x30\xF0\xE0\xD0") : "";
  return kPngSignature + png_ihdr(w, h, depth, colour_type, interlaced) + palette + extra +
         png_chunk("IDAT", zlib_data) + png_chunk("IEND", "");
}

namespace {

// A real PNG of W x H zero samples, its rows stored uncompressed.
std::string png(int w, int h, int depth, int colour_type, bool interlaced = false,
                const std::string& extra = "") {
  return png_file(w, h, depth, colour_type, interlaced,
                  zlib_stored(bytes(png_rows_size(w, h, depth, colour_type, interlaced))), extra);
}

// The head of a PNG with IDAT_BYTES bytes of image data that are not real,
// split into IDATS chunks of as many bytes each; EXTRA chunks come before
// the image data.
std::string png_with_data(uint32_t w, uint32_t h, int depth, int colour_type, size_t idat_bytes,
                          const std::string& extra = "", int idats = 1) {
  std::string data;
  for (int i = 0; i < idats; i++) data += png_chunk("IDAT", bytes(idat_bytes / idats));
  return kPngSignature + png_ihdr(w, h, depth, colour_type) + extra + data + png_chunk("IEND", "");
}

const std::string kTrns = png_chunk("tRNS", std::string(1, '\0'));

// A 1-bit palette picture of 8256 x 4000 with DATA bytes of image data and
// the chunks BEFORE and AFTER them: 132,096,000 bytes at 4 a pixel (with a
// tRNS chunk before the data), 99,072,000 at 3, against 1,032 a byte of
// data.
std::string png_palette_widened(size_t data, const std::string& before, const std::string& after) {
  std::string file = png_with_data(8256, 4000, 1, 3, data, png_chunk("PLTE", bytes(6)) + before);
  return file.substr(0, file.size() - 12) + after + png_chunk("IEND", "");
}

// The picture a file may be decoded to grows with the file: 160 MiB and 10
// bytes for every byte of it. The tallest picture W pixels wide, at
// BYTES_A_PIXEL, that the file MAKE(h) may make (its size does not depend
// on h), and ROWS_MORE rows more.
template <class Make>
std::string at_the_picture_bound(long long w, int bytes_a_pixel, int rows_more, Make make) {
  const long long size = (long long)make(1).size();
  return make((unsigned)(((160LL << 20) + 10 * size) / (w * bytes_a_pixel) + rows_more));
}

// An RGBA PNG 16384 pixels wide whose 256 KB of data would carry its rows
// many times over, at that bound and a row beyond.
std::string png_rgba_at_the_picture_bound(int rows_more) {
  return at_the_picture_bound(16384, 4, rows_more, [](unsigned h) {
    return png_with_data(16384, h, 8, 6, 256 * 1024);
  });
}

// 65536 x 21846 x 3 bytes wrap around in an int to 128 KB, and two rows of
// pixel data (a zlib stream of 2 x (1 + 65536 x 3) zero bytes) make the
// reader write them far past that buffer.
std::string png_wrapping() {
  std::string z = std::string(
                      "\x78\xDA\xED\xC1\x81\x00\x00\x00\x00\xC3\xA0\xF9"
                      "\x53\x9F\xE0\x06\x55\x01",
                      18) +
                  bytes(380) + std::string("\x3C\x03\x00\x5C\x00\x01", 6);
  return kPngSignature + png_ihdr(65536, 21846) + png_chunk("IDAT", z);
}

// ---- GIF --------------------------------------------------------------------

const int kClear = kGifClear, kEnd = kGifEnd;

// Packs LZW codes from the lowest bit on, sized as an encoder sizes them:
// MIN + 1 bits from a clear code on, one more each time the next free
// code reaches 2^bits (at most 12); the first code after a clear defines
// nothing.
std::string lzw(int min, const std::vector<int>& codes) {
  const int clear = 1 << min;
  int size = min + 1, free_code = clear + 2;
  bool first = true;
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (int c : codes) {
    int code = c == kClear ? clear : c == kEnd ? clear + 1 : c;
    acc |= (uint32_t)code << bits;
    bits += size;
    for (; bits >= 8; bits -= 8, acc >>= 8) out += char(acc & 0xFF);
    if (code == clear) {
      size = min + 1;
      free_code = clear + 2;
      first = true;
    } else if (first) {
      first = false;
    } else if (free_code < 4096 && ++free_code >= 1 << size && size < 12) {
      size++;
    }
  }
  if (bits > 0) out += char(acc & 0xFF);
  return out;
}

// Data in sub-blocks of up to 255 bytes, then the terminator.
std::string sub_blocks(const std::string& data) {
  std::string s;
  for (size_t at = 0; at < data.size(); at += 255) {
    std::string part = data.substr(at, 255);
    s += char(part.size()) + part;
  }
  return s + '\0';
}

// Screen of SW x SH with a global table of 2^BITS grey entries (none for 0).
std::string gif_screen(unsigned sw, unsigned sh, int bits = 1) {
  std::string s = "GIF89a" + le16(sw) + le16(sh) + char(bits ? 0x80 | (bits - 1) : 0) + '\0' + '\0';
  for (int i = 0; i < (bits ? 1 << bits : 0); i++) s += bytes(3, char(i * 255 / ((1 << bits) - 1)));
  return s;
}

// An image of W x H: FLAGS (0x40 interlaced; 0x80 | n with a local table
// of 2^(n + 1) entries), the minimum code size and the codes.
std::string gif_image(unsigned w, unsigned h, int flags, int min, const std::vector<int>& codes) {
  std::string s = "\x2C" + le32(0) + le16(w) + le16(h) + char(flags);
  if (flags & 0x80) s += bytes(3u << ((flags & 7) + 1), '\x55');
  return s + char(min) + sub_blocks(lzw(min, codes));
}

std::string gif(unsigned w, unsigned h, int min, const std::vector<int>& codes, int bits = 1) {
  return gif_screen(w, h, bits) + gif_image(w, h, 0, min, codes) + "\x3B";
}

// A 2 x 2 picture of colour 0 (one pixel coded) under an image of W x H.
std::string gif_small_data(unsigned w, unsigned h) {
  return "\x2C" + le32(0) + le16(w) + le16(h) + std::string("\0\x02\x02\x44\x01\0\x3B", 7);
}

// A graphic control extension, a comment of two sub-blocks and a stray byte.
const std::string kGifBlocks = std::string("\x21\xF9\x04\x01\0\0\0\0", 8) +
                               std::string(
                                   "\x21\xFE\x03"
                                   "abc"
                                   "\x02"
                                   "de"
                                   "\0",
                                   10) +
                               "\x07";

// A comment of 65,536 bytes.
const std::string kGifComment64k = "\x21\xFE" + sub_blocks(bytes(65536, 'c'));

// Clear codes and single pixels, packed into exactly BYTES bytes of data,
// after the blocks BEFORE.
std::string gif_with_data_bytes(unsigned w, unsigned h, size_t data_bytes,
                                const std::string& before = "") {
  std::vector<int> codes;
  while ((codes.size() + 1) * 3 <= data_bytes * 8) codes.push_back(codes.size() % 2 ? 0 : kClear);
  std::string data = lzw(2, codes);
  data.resize(data_bytes, '\0');
  return gif_screen(w, h) + before + "\x2C" + le32(0) + le16(w) + le16(h) + '\0' + '\x02' +
         sub_blocks(data) + "\x3B";
}

std::string gif_at_the_picture_bound(int rows_more) {
  return at_the_picture_bound(6000, 4, rows_more,
                              [](unsigned h) { return gif_with_data_bytes(6000, h, 66000); });
}

// ---- BMP --------------------------------------------------------------------

// 24 bits per pixel, uncompressed.
std::string bmp24(int32_t w, int32_t h, const std::string& pixels = "") {
  return bmp_file(w, h, 24, 0, 0, "", pixels);
}
// Two rows of two pixels, each row padded to 8 bytes.
const std::string kBmpPixels =
    std::string("\0\0\xFF\xFF\0\0\0\0", 8) + std::string("\0\0\xFF\xFF\0\0\0\0", 8);

// ---- JPEG -------------------------------------------------------------------

std::string segment(int marker, const std::string& data) {
  return std::string("\xFF") + char(marker) + be16((unsigned)data.size() + 2) + data;
}

const std::string kSoi("\xFF\xD8", 2), kEoi("\xFF\xD9", 2);

// A quantisation table and two Huffman tables of one 1-bit code each: a DC
// difference of 0 and an end of block, so zero bytes of scan data code
// blocks of one flat grey.
std::string jpeg_tables() {
  const std::string one_code = "\x01" + bytes(15) + '\0';
  return segment(0xDB, '\0' + bytes(64, '\1')) + segment(0xC4, '\x00' + one_code) +
         segment(0xC4, '\x10' + one_code);
}

// A frame header of W x H whose COMPONENTS (1 grey, or 3, with ids 1, 2
// and 3) are all sampled alike.
std::string jpeg_frame(int marker, unsigned w, unsigned h, int components = 1) {
  std::string parts;
  for (int id = 1; id <= components; id++) parts += std::string(1, char(id)) + "\x11" + '\0';
  return segment(marker, '\x08' + be16(h) + be16(w) + char(components) + parts);
}

// A scan of the components with the ids IDS over coefficients FIRST to
// LAST; REFINING sets Ah to 1.
std::string jpeg_scan(int first, int last, const std::string& ids = "\x01",
                      bool refining = false) {
  std::string parts;
  for (char id : ids) parts += std::string(1, id) + '\0';
  return segment(0xDA, char(ids.size()) + parts + char(first) + char(last) +
                           char(refining ? 0x10 : 0));
}

// A grey JPEG of W x H under FRAME_MARKER whose first scan (of the DC
// coefficients, for a progressive frame) holds DC_BYTES zero bytes of data
// and whose scans of the AC coefficients hold AC_BYTES each.
std::string jpeg_scans(int frame_marker, unsigned w, unsigned h, size_t dc_bytes,
                       const std::vector<size_t>& ac_bytes) {
  const bool progressive = frame_marker == 0xC2 || frame_marker == 0xCA;
  std::string file = kSoi + jpeg_tables() + jpeg_frame(frame_marker, w, h) +
                     jpeg_scan(0, progressive ? 0 : 63) + bytes(dc_bytes);
  for (size_t n : ac_bytes) file += jpeg_scan(1, 63) + bytes(n);
  return file + kEoi;
}

// A baseline JPEG of the frame header FIELDS (after its length) and one
// scan of 16 bytes of the first component.
std::string jpeg_with_frame_fields(const std::string& fields) {
  return kSoi + jpeg_tables() + segment(0xC0, fields) + jpeg_scan(0, 63) + bytes(16) + kEoi;
}

// A baseline grey 8192 x 4224 (540,672 blocks, which 135,168 bytes carry)
// whose scan data is two halves of 67,584 bytes split by MARKER, under a
// restart interval of 2,048 blocks or none.
std::string jpeg_split_scan(const std::string& marker, bool restart_interval) {
  return kSoi + jpeg_tables() + (restart_interval ? segment(0xDD, be16(2048)) : "") +
         jpeg_frame(0xC0, 8192, 4224) + jpeg_scan(0, 63) + bytes(67584) + marker + bytes(67584) +
         kEoi;
}

// A baseline colour 8192 x 4224 whose one scan, of DATA_BYTES, covers only
// the luminance.
std::string jpeg_luminance_scan_only(size_t data_bytes) {
  return kSoi + jpeg_tables() + jpeg_frame(0xC0, 8192, 4224, 3) + jpeg_scan(0, 63) +
         bytes(data_bytes) + kEoi;
}

// ---- PNM --------------------------------------------------------------------

// A text PNM (FORMAT "P1", "P2" or "P3") of 300 samples in one row, from 0
// to LARGEST (P1 has no largest in its header): long enough that the walk
// takes most of them in stretches, with numbers of every length up to the
// largest's between spaces, tabs and line breaks. The sample at AT is
// written as ODD when that is given.
std::string long_text_pnm(const char* format, int largest, int at = -1, const char* odd = "") {
  const int count = 300, channels = format[1] == '3' ? 3 : 1;
  std::string s = std::string(format) + "\n" + std::to_string(count / channels) + " 1\n";
  if (format[1] != '1') s += std::to_string(largest) + "\n";
  static const char kSpaces[] = " \t \n  \r\n";
  for (int i = 0; i < count; i++) {
    s += i == at ? std::string(odd) : std::to_string((long long)i * i * 7919 % (largest + 1));
    s += kSpaces[i % 8];
  }
  return s;
}

// ---- XPM --------------------------------------------------------------------

const std::string kXpmStart = "/* XPM */\nstatic char* x[] = {\n";

}  // namespace

std::vector<int> longest_gif_strings(const std::vector<int>& tail) {
  std::vector<int> codes = {kClear, 0};
  for (int c = 6; c <= 4095; c++) codes.push_back(c);
  codes.insert(codes.end(), tail.begin(), tail.end());
  codes.push_back(kEnd);
  return codes;
}

std::string gif_file(unsigned w, unsigned h, const std::vector<int>& codes) {
  return gif(w, h, 2, codes);
}

std::string grey_table(int entries) {
  std::string t;
  for (int i = 0; i < entries; i++) t += bytes(3, char(i)) + '\0';
  return t;
}

std::string bmp_file(int32_t w, int32_t h, int bits, uint32_t compression, uint32_t colours_used,
                     const std::string& table, const std::string& pixels, uint32_t info_size) {
  std::string info = le32(info_size) + le32((uint32_t)w) + le32((uint32_t)h) + le16(1) +
                     le16(bits) + le32(compression) + le32((uint32_t)pixels.size()) + le32(0) +
                     le32(0) + le32(colours_used) + le32(0) + bytes(info_size - 40);
  const uint32_t offset = 14 + info_size + (uint32_t)table.size();
  return "BM" + le32(offset + (uint32_t)pixels.size()) + le32(0) + le32(offset) + info + table +
         pixels;
}

std::string flat_jpeg(int frame_marker, unsigned w, unsigned h, int ac_scans, size_t size,
                      size_t scan_bytes) {
  std::string file =
      jpeg_scans(frame_marker, w, h, scan_bytes, std::vector<size_t>((size_t)ac_scans, 2));
  if (size >= file.size() + 4) file.insert(kSoi.size(), segment(0xFE, bytes(size - file.size() - 4, 'c')));
  return file;
}

std::string encoded_jpeg(int w, int h, int components, bool progressive, int quality) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row((size_t)w * components);
  uint32_t noise = 12345;
  while (c.next_scanline < c.image_height) {
    const int y = c.next_scanline;
    for (int x = 0; x < w; x++)
      for (int k = 0; k < components; k++) {
        noise = noise * 1103515245u + 12345u;
        row[(size_t)x * components + k] =
            (unsigned char)((x * 255 / w + y * 255 / h * k + (noise >> 28)) & 0xFF);
      }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string s((const char*)out, size);
  free(out);
  return s;
}

std::string arithmetic_jpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  c.arith_code = TRUE;
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row((size_t)w * 3);
  while (c.next_scanline < c.image_height) {
    const int y = c.next_scanline;
    for (int x = 0; x < w; x++) {
      // Four fields, split off-centre, and a band across them.
      const int field = (x > w / 3) + 2 * (y > h / 2) + (y / 64 % 8 == 3 ? 4 : 0);
      row[(size_t)x * 3] = (unsigned char)(40 + 25 * field);
      row[(size_t)x * 3 + 1] = (unsigned char)(200 - 20 * field);
      row[(size_t)x * 3 + 2] = (unsigned char)(90 + 15 * (field % 3));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string s((const char*)out, size);
  free(out);
  return s;
}

std::string white_png(int w, int h, int depth, int colour_type) {
  const size_t row = png_rows_size(w, 1, depth, colour_type, false);
  std::string raw;
  raw.reserve(row * h);
  for (int y = 0; y < h; y++) raw += '\0' + std::string(row - 1, '\xFF');
  uLongf size = compressBound(raw.size());
  std::string z(size, '\0');
  compress2((Bytef*)&z[0], &size, (const Bytef*)raw.data(), raw.size(), 9);
  z.resize(size);
  return png_file(w, h, depth, colour_type, false, z);
}

// RLE BMPs of W x H with a grey table, coded by CODES.
std::string rle8_bmp(int32_t w, int32_t h, const std::string& codes) {
  return bmp_file(w, h, 8, 1, 0, grey_table(256), codes);
}
std::string rle4_bmp(int32_t w, int32_t h, const std::string& codes) {
  return bmp_file(w, h, 4, 2, 0, grey_table(16), codes);
}

// An RLE8 BMP of 8160 x H: ROWS rows of 32 runs of 255 pixels and an end
// of line each, then a move of 0, which the reader takes as a run to the
// last pixel, and the end of bitmap: 66 x ROWS + 6 bytes of codes.
std::string rle8_rows_then_the_rest(int rows, int h) {
  const std::string row = repeat(std::string("\xFF\x07", 2), 32) + std::string("\0\0", 2);
  return rle8_bmp(8160, h, repeat(row, rows) + std::string("\0\x02\0\0\0\x01", 6));
}
std::string rle8_at_the_picture_bound(int rows_more) {
  return at_the_picture_bound(8160, 3, rows_more,
                              [](unsigned h) { return rle8_rows_then_the_rest(7000, (int)h); });
}

std::string flat_gif(unsigned w, unsigned h) {
  // Code 6 + k (k = 0, 1, ...) after a clear code and a first pixel stands
  // for k + 2 pixels; the last, code 4095, fills the table.
  std::vector<int> codes;
  long long left = (long long)w * h;
  while (left > 0) {
    codes.push_back(kClear);
    codes.push_back(1);
    left--;
    for (int code = 6; code <= 4095 && left > 0; code++) {
      const long long n = code - 4;
      if (n > left) {
        // The rest in one string already defined, or a pixel at a time.
        if (left >= 2) {
          codes.push_back((int)(left + 4));
          left = 0;
        }
        while (left > 0) {
          codes.push_back(1);
          left--;
        }
        break;
      }
      codes.push_back(code);
      left -= n;
    }
  }
  codes.push_back(kEnd);
  return gif(w, h, 2, codes);
}

std::vector<PictureCase> picture_cases() {
  using L = Loaded;
  const L shows = L::picture, fails = L::nothing, untried = L::not_tried;
  const std::vector<int> two_pixels = {kClear, 0, 1, kEnd};
  return {
      // ---- PNG: IHDR first, once, of 13 bytes and valid fields; what the
      // toolkit allocates within the ceiling; above 6000 x 4000, the rows
      // and the bytes the toolkit widens them to against 1032 bytes per
      // byte of image data.
      {"png_rgb", png(3, 2, 8, 2), true, shows},
      {"png_grey_1bit", png(5, 3, 1, 0), true, shows},
      {"png_grey_alpha", png(3, 2, 8, 4), true, shows},
      {"png_palette", png(3, 2, 4, 3), true, shows},
      {"png_rgba_16bit", png(3, 2, 16, 6), true, shows},
      {"png_grey_with_trns", png(3, 2, 8, 0, false, png_chunk("tRNS", bytes(2))), true, shows},
      {"png_interlaced", png(11, 9, 8, 2, true), true, shows},
      {"png_wrapping", png_wrapping(), false, fails},
      {"png_after_another_chunk",
       kPngSignature + png_chunk("zzZz", "abc") + png(2, 2, 8, 2).substr(8), false, fails},
      {"png_two_headers", kPngSignature + png_ihdr(2, 2) + png(2, 2, 8, 2).substr(8), false, fails},
      {"png_header_of_14_bytes",
       kPngSignature + png_chunk("IHDR", be32(2) + be32(2) + "\x08\x02" + bytes(4)) +
           png(2, 2, 8, 2).substr(33),
       false, fails},
      {"png_compression_method_1",
       kPngSignature + png_chunk("IHDR", be32(2) + be32(2) + std::string("\x08\x02\x01\0\0", 5)) +
           png(2, 2, 8, 2).substr(33),
       false, fails},
      {"png_interlace_method_2",
       png(2, 2, 8, 2).substr(0, 28) + '\x02' + png(2, 2, 8, 2).substr(29), false, fails},
      {"png_colour_type_7", png_with_data(2, 2, 8, 7, 16), false, fails},
      {"png_largest_with_no_data", kPngSignature + png_ihdr(23170, 23170) + png_chunk("IEND", ""),
       false, fails},
      {"png_cut_before_ihdr", png(2, 2, 8, 2).substr(0, 14), false, fails},
      {"png_cut_before_iend", png(3, 2, 8, 2).substr(0, png(3, 2, 8, 2).size() - 12), false, fails},
      {"png_zero_width", png_with_data(0, 2, 8, 2, 16), false, fails},
      {"png_bad_depth", png_with_data(2, 2, 3, 2, 16), false, fails},
      {"png_palette_16bit", png_with_data(2, 2, 16, 3, 16), false, fails},
      {"png_filter_method_1", png(2, 2, 8, 0).substr(0, 27) + '\x01' + png(2, 2, 8, 0).substr(28),
       false, fails},
      // 8254 rows of 1 + 8192 bytes: 67,625,022 bytes from 65,536 bytes of
      // data in 8 chunks, at most 1,032 a byte; a row more is beyond.
      {"png_rows_at_the_bound", png_with_data(8192, 8254, 8, 0, 65536, "", 8), true, untried},
      {"png_rows_beyond_the_bound", png_with_data(8192, 8255, 8, 0, 65536, "", 8), false, fails},
      // 1-bit grey: 16,793,600 bytes of rows, well within the data, which
      // the toolkit widens to 134,217,728 bytes, a byte a pixel: beyond
      // what the data carry (let through before).
      {"png_widened_beyond_the_rows_bound", png_with_data(8192, 16384, 1, 0, 65536), false, fails},
      // Widened to 4 bytes a pixel by a tRNS chunk before the data: at the
      // bound and a byte of data short; a tRNS after the data, or none,
      // leaves 3.
      {"png_widened_at_the_bound", png_palette_widened(128000, kTrns, ""), true, untried},
      {"png_widened_beyond_the_bound", png_palette_widened(127999, kTrns, ""), false, fails},
      {"png_widened_to_3_bytes", png_palette_widened(127999, "", ""), true, untried},
      {"png_transparency_after_the_data", png_palette_widened(127999, "", kTrns), true, untried},
      // The picture a file of 256 KB of data may make, and a row more.
      {"png_at_the_picture_bound", png_rgba_at_the_picture_bound(0), true, untried},
      {"png_beyond_the_picture_bound", png_rgba_at_the_picture_bound(1), false, fails},
      // The picture of the report: 23170 x 23170, 1-bit palette with
      // transparency, 2.1 GB widened from 66 KB.
      {"png_23170x23170_1bit_palette_transparent",
       png_with_data(23170, 23170, 1, 3, 65536, png_chunk("PLTE", bytes(6)) + kTrns), false,
       fails},
      // A chunk that ends one byte past the guard's reading buffer.
      {"png_chunk_ending_past_the_buffer",
       png(2, 2, 8, 0, false, png_chunk("tEXt", std::string("k\0", 2) + bytes(131026, 'a'))), true, shows},
      {"png_6000x4000_with_little_data", png_with_data(6000, 4000, 8, 6, 100), true, untried},
      {"png_6000x4001_with_little_data", png_with_data(6000, 4001, 8, 6, 100), false, fails},
      // Refused before: white pictures as ImageMagick writes them (1-bit
      // grey, a few kilobytes), and a scanned page.
      {"png_white_4000x4000_1bit_grey", white_png(4000, 4000, 1, 0), true, shows},
      {"png_white_6000x4000_1bit_grey", white_png(6000, 4000, 1, 0), true, shows},
      {"png_white_6000x4000_4bit_palette", white_png(6000, 4000, 4, 3), true, shows},

      // ---- BMP: the headers as the reader takes them, a 256-entry map,
      // offsets and sizes inside the file, every row of an uncompressed
      // picture, RLE codes and moves inside the file and the picture.
      {"bmp_24bit", bmp24(2, 2, kBmpPixels), true, shows},
      {"bmp_24bit_top_down", bmp24(2, -2, kBmpPixels), true, shows},
      {"bmp_1bit", bmp_file(9, 2, 1, 0, 0, grey_table(2), bytes(8, '\x5A')), true, shows},
      {"bmp_4bit", bmp_file(3, 2, 4, 0, 0, grey_table(16), bytes(8, '\x12')), true, shows},
      {"bmp_8bit", bmp_file(3, 2, 8, 0, 0, grey_table(256), bytes(8, '\x07')), true, shows},
      {"bmp_8bit_few_colours", bmp_file(3, 2, 8, 0, 4, grey_table(4), bytes(8, '\x03')), true,
       shows},
      {"bmp_32bit", bmp_file(2, 2, 32, 0, 0, "", bytes(16, '\x40')), true, shows},
      {"bmp_old_header",
       "BM" + le32(26 + 8) + le32(0) + le32(26) + le32(12) + le16(2) + le16(2) + le16(1) +
           le16(24) + bytes(16),
       true, shows},
      {"bmp_v5_header", bmp_file(2, 2, 24, 0, 0, "", kBmpPixels, 124), true, shows},
      {"bmp_v4_header", bmp_file(2, 2, 24, 0, 0, "", kBmpPixels, 108), true, shows},
      {"bmp_v4_header_8bit", bmp_file(3, 2, 8, 0, 0, grey_table(256), bytes(8, '\x07'), 108), true,
       shows},
      // An icon's layout: a data size of half the rows and 1-bit mask rows
      // of the height given, 4, which the reader takes as 2 rows and a mask.
      {"bmp_icon_layout", bmp_file(2, 4, 32, 0, 0, "", bytes(16, '\x40') + bytes(8, '\x80')), true,
       shows},
      // The same, its pixels for 2 rows only when the height is not halved.
      {"bmp_icon_layout_8bit",
       bmp_file(40, 4, 8, 0, 0, grey_table(256), bytes(80, '\x01') + bytes(16, '\0')), true, shows},
      {"bmp_4bit_16_colours", bmp_file(3, 2, 4, 0, 16, grey_table(16), bytes(8, '\x12')), true,
       shows},
      {"bmp_1bit_2_colours", bmp_file(9, 2, 1, 0, 2, grey_table(2), bytes(8, '\x5A')), true, shows},
      {"bmp_1bit_3_colours", bmp_file(9, 2, 1, 0, 3, grey_table(3), bytes(8, '\x5A')), false,
       fails},
      {"bmp_8bit_256_colours", bmp_file(3, 2, 8, 0, 256, grey_table(256), bytes(8, '\x07')), true,
       shows},
      {"bmp_8bit_257_colours", bmp_file(3, 2, 8, 0, 257, grey_table(257), bytes(8, '\x07')), false,
       fails},
      {"bmp_rle8",
       bmp_file(2, 2, 8, 1, 0, grey_table(256), std::string("\x02\x05\0\0\x02\x06\0\x01", 8)), true,
       shows},
      {"bmp_rle8_absolute_run",
       bmp_file(3, 1, 8, 1, 0, grey_table(256), std::string("\0\x03\x01\x02\x03\0\0\x01", 8)), true,
       shows},
      {"bmp_rle4",
       bmp_file(2, 2, 4, 2, 0, grey_table(16), std::string("\x02\x56\0\0\x02\x56\0\x01", 8)), true,
       shows},
      {"bmp_50000", bmp24(50000, 50000), false, fails},
      {"bmp_top_down_50000", bmp24(50000, -50000), false, fails},
      {"bmp_height_int_min", bmp24(2, INT32_MIN), false, fails},
      {"bmp_negative_width", bmp24(-2, 2), false, fails},
      {"bmp_zero_height", bmp24(2, 0), false, fails},
      {"bmp_old_header_65535",
       "BM" + le32(26) + le32(0) + le32(26) + le32(12) + le16(65535) + le16(65535) + le16(1) +
           le16(24),
       false, fails},
      {"bmp_only_its_signature", "BM", false, fails},
      // 54 bytes that declare 1 x 400,000,000 pixels.
      {"bmp_tiny_file_tall_picture", bmp24(1, 400000000), false, fails},
      {"bmp_8bit_cut_by_a_byte", bmp_file(3, 2, 8, 0, 0, grey_table(256), bytes(7, '\x07')), false,
       fails},
      {"bmp_info_header_41", bmp_file(2, 2, 24, 0, 0, "", kBmpPixels, 41), false, fails},
      {"bmp_info_header_0x7FFFFFFF",
       "BM" + le32(0) + le32(0) + le32(0) + le32(0x7FFFFFFF) + bytes(40), false, fails},
      {"bmp_info_header_beyond_the_file", bmp_file(2, 2, 24, 0, 0, "", "", 124).substr(0, 100),
       false, fails},
      {"bmp_7bit", bmp_file(2, 2, 7, 0, 0, "", kBmpPixels), false, fails},
      {"bmp_8bit_300_colours", bmp_file(1, 1, 8, 0, 300, grey_table(300), bytes(4, '\x05')), false,
       fails},
      {"bmp_24bit_300_colours", bmp_file(1, 1, 24, 0, 300, grey_table(300), bytes(4, '\x05')),
       false, fails},
      {"bmp_24bit_256_colours", bmp_file(1, 1, 24, 0, 256, grey_table(256), bytes(4, '\x05')), true,
       shows},
      {"bmp_4bit_17_colours", bmp_file(3, 2, 4, 0, 17, grey_table(17), bytes(8, '\x12')), false,
       fails},
      {"bmp_colours_0x7FFFFFFF", bmp_file(1, 1, 8, 0, 0x7FFFFFFF, "", ""), false, fails},
      // A data size the reader doubles in an int: it would overflow (found
      // by the fuzzer with the readers instrumented: 2^30, and 2^31 - 1).
      {"bmp_data_size_2_30",
       base64(
           "Qk1GAAAAAAAAADYAAAAoAAAAAgAAAAIAAAABABgAAAAAAAAAAEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
           "AAAAAAAA=="),
       false, fails},
      {"bmp_data_size_0x7FFFFFFF",
       bmp24(2, 2, kBmpPixels).substr(0, 34) + le32(0x7FFFFFFF) +
           bmp24(2, 2, kBmpPixels).substr(38),
       false, fails},
      {"bmp_data_size_the_file",
       [] {
         std::string b = bmp24(2, 2, kBmpPixels);
         return b.substr(0, 34) + le32((uint32_t)b.size()) + b.substr(38);
       }(),
       true, shows},
      {"bmp_data_size_beyond_the_file",
       [] {
         std::string b = bmp24(2, 2, kBmpPixels);
         return b.substr(0, 34) + le32((uint32_t)b.size() + 1) + b.substr(38);
       }(),
       false, fails},
      // The icon test's size of 16384 x 32767 x 4 bytes of rows and a mask
      // does not fit an int (nor are the rows in the file).
      {"bmp_icon_test_overflows", bmp_file(16384, 32767, 32, 0, 0, "", bytes(64)), false, fails},
      {"bmp_pixels_inside_the_headers",
       bmp24(2, 2, kBmpPixels).substr(0, 10) + le32(53) + bmp24(2, 2, kBmpPixels).substr(14), false,
       fails},
      {"bmp_pixels_at_the_end_of_the_headers", bmp24(2, 2, kBmpPixels), true, shows},
      {"bmp_pixels_beyond_the_file",
       bmp24(2, 2, kBmpPixels).substr(0, 10) + le32(71) + bmp24(2, 2, kBmpPixels).substr(14), false,
       fails},
      {"bmp_rle8_cut_before_its_end",
       bmp_file(2, 2, 8, 1, 0, grey_table(256), std::string("\x02\x05\0\0\x02\x06", 6)), false,
       fails},
      // The end of bitmap comes in the second row of three; the third would
      // take its codes from beyond the end of the file.
      {"bmp_rle8_rows_after_its_end",
       bmp_file(2, 3, 8, 1, 0, grey_table(256), std::string("\x02\x05\0\x01", 4)), false, fails},
      {"bmp_rle8_absolute_run_cut",
       bmp_file(4, 1, 8, 1, 0, grey_table(256), std::string("\0\x04\x01\x02", 4)), false, fails},
      // Moves: 1 right and 1 up stays inside 4 x 2; 4 right from the first
      // pixel is the end of the row, 5 beyond it, as is a move to row 2.
      {"bmp_rle8_move_inside",
       bmp_file(4, 2, 8, 1, 0, grey_table(256), std::string("\0\x02\x01\x01\x02\x05\0\x01", 8)),
       true, shows},
      {"bmp_rle8_move_to_the_end_of_the_row",
       bmp_file(4, 2, 8, 1, 0, grey_table(256), std::string("\0\x02\x04\0\0\x01", 6)), true, shows},
      {"bmp_rle8_move_beyond_the_row",
       bmp_file(4, 2, 8, 1, 0, grey_table(256), std::string("\0\x02\x05\0\0\x01", 6)), false,
       fails},
      {"bmp_rle8_move_beyond_the_last_row",
       bmp_file(4, 2, 8, 1, 0, grey_table(256), std::string("\0\x02\0\x02\0\x01", 6)), false,
       fails},
      {"bmp_rle4_move_beyond_the_last_row",
       bmp_file(4, 2, 4, 2, 0, grey_table(16), std::string("\0\x02\0\x02\0\x01", 6)), false, fails},
      // Found by the fuzzer with the readers instrumented: a move of 255 x
      // 255 in a picture 40000 x 2, far below its last row.
      {"bmp_rle8_move_of_255_by_255",
       base64(
           "Qk1EAAAAAAAAAD4AAAAoAAAAQJwAAAIAAAABAAgAAQAAAAYAAAAAAAAAAAAAAAIAAAAAAAAAAAAAAP///wAAAv"
           "//AAE="),
       false, fails},
      // Found by the fuzzer with the readers instrumented: the reader reads
      // on after an end of bitmap while rows are left, and meets a move of
      // 255 x 255 in a picture 40000 wide.
      {"bmp_rle4_move_after_the_end_of_bitmap",
       base64("Qk1GAAAAAAAAAD4AAAAoAAAAQJwAAAIAAAABAAQAAgAAAAgAAAAAAAAAAAAAAAIAAAAAAAAAAAAAAP///"
              "wAAAQAC"
              "//8AAQ=="),
       false, fails},
      {"bmp_rle8_move_after_the_end_of_bitmap",
       base64("Qk1GAAAAAAAAAD4AAAAoAAAAQJwAAAIAAAABAAgAAQAAAAgAAAAAAAAAAAAAAAIAAAAAAAAAAAAAAP///"
              "wAAAQAC"
              "//8AAQ=="),
       false, fails},
      // After an end of bitmap in the first of two rows, the second row's
      // codes: a move of 1 x 1 is read as a run of 2 pixels.
      {"bmp_rle4_small_move_after_the_end_of_bitmap",
       bmp_file(2, 2, 4, 2, 0, grey_table(16), std::string("\0\x01\0\x02\x01\x01\0\x01", 8)), true,
       shows},
      // An absolute run of 3 pixels at 4 bits takes 2 bytes and no padding;
      // one byte more would make the next codes a move of 255 x 255.
      {"bmp_rle4_absolute_run_of_3",
       bmp_file(40000, 1, 4, 2, 0, grey_table(16),
                std::string("\0\x03\xAB\xC0\0\0\x02\xFF\xFF\0\0\x01", 12)),
       true, untried},
      // The end of bitmap leaves the run of 3 read pixel by pixel with a
      // pixel to go: the second row takes it from the 4, then reads a run
      // of 7 whose colour lies beyond the end of the file.
      {"bmp_rle8_stale_run_after_the_end_of_bitmap",
       bmp_file(4, 2, 8, 1, 0, grey_table(256),
                std::string("\0\x03\x01\x02\x03\0\0\x01\x04\x07", 10)),
       false, fails},
      // Found by the load fuzzer: the icon test's sizes of a picture
      // 2^31 - 1 wide, before the guard's own sizes are checked.
      {"bmp_icon_test_of_the_widest",
       base64("Qk02AAAAAAAAADYAAAAoAAAA////f////38BACAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), false,
       fails},
      {"bmp_icon_test_of_a_negative_height",
       base64("Qk02AAAAAAAAADYAAIAoAAAAAkV4aWYAAIABABgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), false,
       fails},
      // Inside a picture 33,100 wide and 256 high, a move of 255 x 255 is
      // one the reader counts as 255 x 255 x 33,100 pixels in an int.
      {"bmp_rle8_move_overflows_the_readers_count",
       bmp_file(33100, 256, 8, 1, 0, grey_table(256), std::string("\0\x02\xFF\xFF\0\x01", 6)),
       false, fails},
      {"bmp_rle8_move_within_the_readers_count",
       bmp_file(33025, 256, 8, 1, 0, grey_table(256), std::string("\0\x02\xFF\xFF\0\x01", 6)), true,
       untried},
      {"bmp_rle4_cut_before_its_end",
       bmp_file(2, 2, 4, 2, 0, grey_table(16), std::string("\x02\x56\0\0\x02", 5)), false, fails},
      // Only the codes up to the end of bitmap carry pixels: 2,859 rows and
      // the rest of 8160 x 2960 pixels in 188,700 bytes of codes, 128 pixels
      // a byte; a row more is beyond. The reader makes 3 bytes a pixel: at
      // the bound on the picture for 7,000 rows of codes, and a row beyond.
      {"bmp_rle8_at_the_bound", rle8_rows_then_the_rest(2859, 2960), true, untried},
      {"bmp_rle8_beyond_the_bound", rle8_rows_then_the_rest(2859, 2961), false, fails},
      {"bmp_rle8_at_the_picture_bound", rle8_at_the_picture_bound(0), true, untried},
      {"bmp_rle8_beyond_the_picture_bound", rle8_at_the_picture_bound(1), false, fails},
      // Reported: a move of 0 (the reader fills the picture with it), the
      // end of bitmap, then zeros that no code reads.
      {"bmp_rle8_zeros_after_its_end",
       rle8_bmp(8160, 2960, std::string("\0\x02\0\0\0\x01", 6) + bytes(188700)), false, fails},
      // Header fields at and across the reader's reading of them.
      {"bmp_1bit_33_wide_row_of_4", bmp_file(33, 1, 1, 0, 0, grey_table(2), bytes(4)), false,
       fails},
      {"bmp_1bit_33_wide_row_of_8", bmp_file(33, 1, 1, 0, 0, grey_table(2), bytes(8)), true, shows},
      {"bmp_24bit_compression_1", bmp_file(2, 2, 24, 1, 0, "", kBmpPixels), true, shows},
      {"bmp_24bit_offset_0",
       bmp24(2, 2, kBmpPixels).substr(0, 10) + le32(0) + bmp24(2, 2, kBmpPixels).substr(14), true,
       shows},
      // The old 12-byte header, a table of 3-byte entries, no data offset.
      {"bmp_old_header_8bit_offset_0",
       "BM" + le32(0) + le32(0) + le32(0) + le32(12) + le16(2) + le16(2) + le16(1) + le16(8) +
           [] {
             std::string table;
             for (int i = 0; i < 256; i++) table += bytes(3, char(i));
             return table;
           }() +
           bytes(8, '\x05'),
       true, shows},
      {"bmp_icon_8bit_5_wide", bmp_file(5, 4, 8, 0, 0, grey_table(256), bytes(24)), true, shows},
      {"bmp_icon_8bit_33_wide", bmp_file(33, 4, 8, 0, 0, grey_table(256), bytes(88)), true, shows},
      // RLE codes at and across the reader's reading of them: an absolute
      // run's padding, a move's place and count, the rows it reads after an
      // end of bitmap.
      {"bmp_rle4_absolute_run_of_4",
       rle4_bmp(40000, 1, std::string("\0\x04\xAB\xCD\0\0\x02\xFF\xFF\0\0\x01", 12)), true,
       untried},
      {"bmp_rle4_absolute_run_of_5", rle4_bmp(8, 1, std::string("\0\x05\xAB\xCD\0\x02\0\x01", 8)),
       true, shows},
      {"bmp_rle4_absolute_run_across_an_odd_row",
       rle4_bmp(40001, 2,
                repeat(std::string("\xFF\x11", 2), 156) + std::string("\xDB\x11", 2) +
                    std::string("\0\x04\xAB\0\x02\xFF\xFF\0\0\x01", 10)),
       true, untried},
      {"bmp_rle8_pad_byte_then_runs",
       rle8_bmp(40000, 1, std::string("\0\x03\x01\x02\x03\0\x02\xFF\xFF\0\0\x01", 12)), true,
       untried},
      {"bmp_rle8_absolute_run_ends_the_file",
       rle8_bmp(4, 2, std::string("\0\x01\0\x03\xAA\xBB\xCC", 7)), true, shows},
      {"bmp_rle8_move_after_end_of_line",
       rle8_bmp(4, 2, std::string("\x04\x01\0\0\0\x02\x01\0\0\x01", 10)), true, shows},
      {"bmp_rle8_end_of_line_then_move_up",
       rle8_bmp(4, 2, std::string("\0\0\0\x02\0\x01\0\x01", 8)), false, fails},
      {"bmp_rle8_move_below_int_min",
       rle8_bmp(9000000, 2,
                repeat(std::string("\x01\0", 2), 70400) + std::string("\0\x01\0\x02\xFF", 5)),
       false, fails},
      {"bmp_rle8_unreached_overflowing_move",
       rle8_bmp(33100, 257,
                repeat(std::string("\xFF\x07", 2), 33359) +
                    std::string("\x9B\x07\0\0\0\x02\xFF\xFF\0\x01", 10)),
       false, fails},

      // ---- GIF: the image's size, not the screen's; blocks and data
      // inside the file; code sizes 2 to 8; codes the decoder's tables hold;
      // above 6000 x 4000, 1,536 pixels a byte of data.
      {"gif_2x2", gif_screen(2, 2) + kGifBlocks + gif_small_data(2, 2), true, shows},
      {"gif_interlaced_with_extensions",
       gif_screen(4, 4) + kGifBlocks + std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19) +
           gif_image(4, 4, 0x40, 2, {kClear, 0, 1, 0, 1, 6, 7, 8, 9, 0, 1, 0, kEnd}) + "\x3B",
       true, shows},
      {"gif_local_table",
       gif_screen(4, 1, 0) + gif_image(4, 1, 0x87, 8, {kClear, 200, 255, 0, 9, kEnd}) + "\x3B",
       true, shows},
      {"gif_no_table_grey_ramp", gif(4, 1, 8, {kClear, 200, 201, 202, 203, kEnd}, 0), true, shows},
      // The longest strings give 8,370,186 pixels, more with the code after
      // them: a picture of 4096 x 2048 holds them.
      {"gif_longest_strings", gif(4096, 2048, 2, longest_gif_strings({})), true, shows},
      {"gif_65535", gif_screen(65535, 65535) + "\x2C" + le32(0) + le16(65535) + le16(65535), false,
       fails},
      {"gif_huge_screen_small_image", gif_screen(65535, 65535) + gif_small_data(2, 2), true, shows},
      {"gif_small_screen_huge_image", gif_screen(2, 2) + kGifBlocks + gif_small_data(65535, 65535),
       false, fails},
      // Past the end the reader reads 0xFF bytes: it never finds an image,
      // or never finds the end of its data, and never returns.
      {"gif_without_image", gif_screen(2, 2) + "\x3B", false, fails},
      {"gif_cut_in_a_block",
       gif_screen(2, 2) + "\x21\xFE\x05"
                          "ab",
       false, fails},
      {"gif_cut_in_the_height", gif_screen(2, 2) + "\x2C" + le32(0) + le16(32768) + "\x01", false,
       fails},
      {"gif_cut_in_the_data",
       gif(2, 2, 2, two_pixels).substr(0, gif(2, 2, 2, two_pixels).size() - 3), false, fails},
      {"gif_without_data",
       gif_screen(2, 2) + "\x2C" + le32(0) + le16(2) + le16(2) + '\0' + '\x02' + '\0' + "\x3B",
       false, fails},
      {"gif_code_size_1", gif(2, 1, 1, {kClear, 0, 1, kEnd}), false, fails},
      {"gif_code_size_8", gif(2, 1, 8, {kClear, 0, 1, kEnd}), true, shows},
      {"gif_code_size_9", gif(2, 1, 9, {kClear, 0, 1, kEnd}), false, fails},
      // Reported: sizes 12 (no colour table) and 56 corrupted the heap;
      // size 0 with the file ending after it never returned.
      {"gif_code_size_12",
       std::string("\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\x00\x00\x00\x2C\x00\x00"
                   "\x00\x00\x02\x00\x02\x00\x00\x0C\x02\x44\x01\x00\x3B",
                   29),
       false, fails},
      {"gif_code_size_56",
       std::string("\x47\x49\x46\x38\x37\x61\x02\x00\x27\x00\x00\x00\x00\x8F\x2C\xFF"
                   "\xDB\x02\x43\x00\x00\x02\x16\x46\x38\x37\x61\x02\x00\x3B",
                   30),
       false, fails},
      {"gif_code_size_0_cut",
       std::string("\x47\x49\x46\x38\x39\x61\x02\x00\x02\x00\x80\x00\x00\x00\x00\x00"
                   "\xFF\xFF\xFF\x2C\x00\x00\x00\x00\x02\x00\x02\x00\x00\x00",
                   30),
       false, fails},
      // Reported: an image 10825 pixels wide and 0 high.
      {"gif_height_0",
       std::string("\x47\x49\x46\x38\x39\x61\x03\x00\x02\x00\xF0\x00\x00\x00\x00\xFF"
                   "\x00\x00\x00\x21\xF9\x04\x01\x00\x00\x01\x00\x21\xFF\x0B\x49\x6D"
                   "\x61\x67\x65\x4D\x61\x67\x69\x63\x6B\x0D\x22\x32\x20\x32\x20\x31"
                   "\x20\x31\x22\x2C\x34\x35\x35\x00\x2C\x00\x00\x00\x49\x49\x2A\x00"
                   "\x00\x00\x02\x03\x8C\x03\x51\x00\x3B",
                   73),
       false, fails},
      // Reported: an image of 13774 x 11264 behind an application block,
      // carried by four bytes of data.
      {"gif_huge_image_behind_an_application_block",
       std::string("\x47\x49\x46\x38\x39\x61\x03\x00\x02\x00\xF0\x00\x00\x00\x00\xFF"
                   "\x00\x00\x00\x21\xF9\x04\x01\x00\x00\x01\x00\x21\xFF\x0B\x49\x6D"
                   "\x61\x67\x65\x4D\x61\x67\x69\x63\x6B\x0D\x67\x61",
                   44) +
           bytes(72) +
           std::string("\x6D\x6D\x61\x3D\x30\x2E\x22\x32\x32\x20\x20\x31"
                       "\x20\x31\x22\x2C\x34\x35\x34\x35\xCE\x35\x00\x2C\x00\x00\x00\x00"
                       "\x03\x00\x02\x00\x00\x02\x03\x8C\x03\x51\x00\x3B",
                       40),
       false, fails},
      // Found by the load-road fuzzer: a transparent colour of 28 under a
      // 2-colour table left the picture no colour of the table, and the
      // toolkit read the empty table as the first row.
      {"gif_transparent_colour_beyond_its_table",
       gif_screen(2, 2) + std::string("\x21\xF9\x04\x01\x00\xFF\x1C\x00", 8) + gif_small_data(2, 2),
       false, fails},
      {"gif_transparent_colour_the_table_size",
       gif_screen(2, 2) + std::string("\x21\xF9\x04\x01\x00\xFF\x02\x00", 8) + gif_small_data(2, 2),
       false, fails},
      {"gif_transparent_colour_in_its_table",
       gif_screen(2, 2) + std::string("\x21\xF9\x04\x01\x00\xFF\x01\x00", 8) + gif_small_data(2, 2),
       true, shows},
      {"gif_data_without_a_pixel", gif(2, 2, 2, {kClear, kEnd}), false, fails},
      {"gif_data_without_an_end_code", gif(4, 1, 2, {kClear, 0, 1, 0, 1}), true, shows},
      // The reader puts pixels past the last at the start again and decodes
      // on to the end code: the codes may give the picture's pixels, not one
      // more (a string of 2 as the last code overruns by one too).
      {"gif_codes_give_every_pixel", gif(4, 1, 2, {kClear, 0, 1, 6, kEnd}), true, shows},
      {"gif_codes_give_a_pixel_more", gif(4, 1, 2, {kClear, 0, 1, 0, 1, 0, kEnd}), false, fails},
      {"gif_last_string_overruns", gif(3, 1, 2, {kClear, 0, 1, 6, kEnd}), false, fails},
      {"gif_pixel_code_beyond_its_table", gif(4, 1, 2, {kClear, 2, 3, 2, 3, kEnd}), false, fails},
      {"gif_code_to_be_defined_after_a_clear", gif(4, 1, 2, {kClear, 0, 1, kClear, 6, kEnd}), false,
       fails},
      {"gif_code_to_be_defined_at_the_start", gif(4, 1, 2, {6, 0, kEnd}), false, fails},
      {"gif_code_to_be_defined_after_a_pixel", gif(4, 1, 2, {kClear, 0, 6, kEnd}), true, shows},
      // The strings end with entry 4095, which a code after it makes its
      // own prefix: code 4095 once more is shown, twice more would repeat
      // that string for ever.
      {"gif_full_table_code_4095_once_more", gif(4096, 2048, 2, longest_gif_strings({4095})), true,
       shows},
      {"gif_full_table_code_4095_twice_more", gif(4096, 2048, 2, longest_gif_strings({4095, 4095})),
       false, fails},
      // 1,536 pixels a byte of data: 6000 x 6000 pixels in 23,438 bytes,
      // in a file made larger than a small one by a comment.
      {"gif_at_the_bound", gif_with_data_bytes(6000, 6000, 23438, kGifComment64k), true, untried},
      {"gif_beyond_the_bound", gif_with_data_bytes(6000, 6000, 23437, kGifComment64k), false,
       fails},
      {"gif_6000x4000_with_little_data", gif_with_data_bytes(6000, 4000, 10), true, untried},
      {"gif_6000x4001_with_little_data", gif_with_data_bytes(6000, 4001, 10), false, fails},
      // Refused before: white as ImageMagick writes it, about 1,450 pixels
      // a byte of data with a clear code each time the table is full.
      {"gif_white_4000x4000", flat_gif(4000, 4000), true, shows},
      {"gif_white_6000x4000", flat_gif(6000, 4000), true, shows},
      // Only the data up to the end code count: one pixel, the end code and
      // 65,536 bytes of zero sub-blocks carry no 8192 x 12288.
      {"gif_zero_blocks_after_the_end_code",
       gif_screen(8192, 12288) + "\x2C" + le32(0) + le16(8192) + le16(12288) + '\0' + '\x02' +
           sub_blocks(lzw(2, {kClear, 0, kEnd}) + bytes(65536)) + "\x3B",
       false, fails},
      // Shown, a GIF makes a picture of 4 bytes a pixel (and keeps a byte a
      // pixel and 9 a row besides): at the bound for a file of 66,000 bytes
      // of data, and a row beyond.
      {"gif_at_the_picture_bound", gif_at_the_picture_bound(0), true, untried},
      {"gif_beyond_the_picture_bound", gif_at_the_picture_bound(1), false, fails},
      // Blocks and tables at and across the reader's reading of them.
      {"gif_table_ends_in_2c",
       "GIF89a" + le16(2) + le16(2) + std::string("\x80\0\0\0\0\0,,,", 9) + gif_small_data(2, 2),
       true, shows},
      {"gif_gce_of_5",
       gif_screen(2, 2) + std::string("\x21\xF9\x05\x01\0\0\x1C\0\0", 9) + gif_small_data(2, 2),
       true, shows},
      {"gif_local_256_code_size_2_transparent_10",
       gif_screen(2, 2) + std::string("\x21\xF9\x04\x01\0\0\x0A\0", 8) +
           gif_image(2, 2, 0x87, 2, {kClear, 0, kEnd}) + "\x3B",
       false, fails},
      {"gif_local_256_code_size_2_transparent_3",
       gif_screen(2, 2) + std::string("\x21\xF9\x04\x01\0\0\x03\0", 8) +
           gif_image(2, 2, 0x87, 2, {kClear, 0, kEnd}) + "\x3B",
       true, shows},
      {"gif_pixel_code_2_of_2", gif(2, 1, 2, {kClear, 2, kEnd}), false, fails},
      {"gif_bad_pixel_after_a_clear", gif(8, 1, 2, {kClear, 0, 1, kClear, 2, kEnd}), false, fails},
      {"gif_data_then_a_comment",
       gif_screen(2, 2) + "\x2C" + le32(0) + le16(2) + le16(2) +
           std::string("\0\x02\x02\x44\0\0\x21\xFE\x03\"\"\"\0\x3B", 14),
       true, shows},
      {"gif_without_data_then_a_comment",
       gif_screen(2, 2) + "\x2C" + le32(0) + le16(2) + le16(2) +
           std::string("\0\x02\0\x21\xFE\x01\0\0\x3B", 9),
       false, fails},
      {"gif_cut_after_its_data",
       gif(2, 2, 2, {kClear, 0, kEnd}).substr(0, gif(2, 2, 2, {kClear, 0, kEnd}).size() - 2), false,
       fails},
      // 35 bytes that declare 16000 x 16000 pixels.
      {"gif_tiny_file_huge_picture", gif_screen(1, 1) + gif_small_data(16000, 16000), false, fails},

      // ---- PNM: a header the reader and the format read alike, numbers
      // within their ranges; every binary row; every text sample a decimal
      // from 0 to the largest.
      {"pnm_p1", "P1\n3 2\n0 1 0\n1 0 1\n", true, shows},
      {"pnm_p2", "P2\n3 2\n255\n0 1 2\n3 4 5\n", true, shows},
      {"pnm_p3", "P3\n1 2\n255\n0 1 2\n3 4 5\n", true, shows},
      {"pnm_p4", std::string("P4\n9 2\n\x55\x80\xAA\x00", 11), true, shows},
      {"pnm_p5", std::string("P5\n2 2\n255\n\0\0\0\0", 15), true, shows},
      {"pnm_p5_16bit", "P5\n2 1\n65535\n" + bytes(4, '\x7F'), true, shows},
      {"pnm_p6", "P6\n2 1\n255\n" + bytes(6, '\x20'), true, shows},
      {"pnm_p7_xv_thumbnail", "P7 332\n#END_OF_COMMENTS\n2 2 255\n" + bytes(4, '\x1C'), true,
       shows},
      {"pnm_50000", "P6\n50000 50000\n255\n", false, fails},
      {"pnm_comments", "P6\n# made by 1 2\n50000 # wide\n 50000\n255\n", false, fails},
      // The reader's int takes 4294967297 as 1.
      {"pnm_width_wraps_to_1", std::string("P5 4294967297 2 255\n\0\0", 22), false, fails},
      {"pnm_width_wraps_negative", "P5 3000000000 2 255\n", false, fails},
      // The reader's piece of 1023 bytes ends before the 2, which becomes
      // the width; read whole, the comment holds it.
      {"pnm_comment_longer_than_a_piece",
       "P5\n#" + bytes(1022, 'a') + "2 2 255\n" + bytes(4, '\x10'), false, fails},
      {"pnm_largest_0", "P5\n2 2\n0\n" + bytes(4, '\x10'), false, fails},
      {"pnm_xv_thumbnail_50000", "P7 332\n#END_OF_COMMENTS\n50000 50000 255\n", false, fails},
      // 19 bytes that declare 1 x 400,000,000 pixels.
      {"pnm_tiny_file_tall_picture", "P5\n1 400000000\n255\n", false, fails},
      {"pnm_p5_a_byte_short", std::string("P5\n2 2\n255\n\0\0\0", 14), false, fails},
      {"pnm_p5_16bit_a_byte_short", "P5\n2 1\n65535\n" + bytes(3, '\x7F'), false, fails},
      {"pnm_p4_a_byte_short", std::string("P4\n9 2\n\x55\x80\xAA", 10), false, fails},
      {"pnm_p2_a_byte_a_sample", "P2\n3 2\n255\n0 1 2 3 4 5", true, shows},
      {"pnm_p2_samples_run_together", "P2\n3 2\n255\n012345", false, fails},
      {"pnm_p2_fewer_samples_than_pixels", "P2\n3 2\n255\n0 1 2 3 4", false, fails},
      {"pnm_p2_fewer_samples_then_a_space", "P2\n3 2\n255\n0 1 2 3 4 ", false, fails},
      {"pnm_p2_last_sample_above_the_largest", "P2\n2 1\n255\n0 256", false, fails},
      {"pnm_zero_width_passed_over", std::string("P5\n0 2\n255\n\0\0", 13), false, fails},
      // Reported: INT_MIN / -1 in the reader's scaling.
      {"pnm_p2_largest_4294967295", base64("UDIKMSAxCjQyOTQ5NjcyOTUKLTIxNDc0ODM2NDgK"), false,
       fails},
      {"pnm_p2_largest_65535", "P2\n2 1\n65535\n65535 0\n", true, shows},
      {"pnm_p2_largest_65536", "P2\n2 1\n65536\n65535 0\n", false, fails},
      {"pnm_p5_largest_65536", "P5\n2 1\n65536\n" + bytes(4, '\x7F'), false, fails},
      {"pnm_p2_sample_the_largest", "P2\n2 1\n255\n255 0\n", true, shows},
      {"pnm_p2_sample_above_the_largest", "P2\n2 1\n255\n256 0\n", false, fails},
      // Found by the fuzzer with the readers instrumented: 255 x 2147483647.
      {"pnm_p2_sample_int_max", base64("UDIKIyBjCjIgMQoyNTUKMjE0NzQ4MzY0NyAyNTUK"), false, fails},
      {"pnm_p2_sample_above_the_int_range", "P2\n2 1\n65535\n4294967296 0\n", false, fails},
      {"pnm_p3_negative_sample", "P3\n1 1\n255\n0 -1 0\n", false, fails},
      {"pnm_p1_sample_2", "P1\n3 1\n0 2 1\n", false, fails},
      {"pnm_p1_bits_run_together", "P1\n3 1\n010\n", false, fails},
      {"pnm_sign_in_the_header", "P5\n2 -2\n255\n" + bytes(4, '\x10'), false, fails},
      {"pnm_width_int_max", "P5\n2147483647 1\n255\n" + bytes(4, '\x10'), false, fails},
      // The reader starts the samples after the line that holds the
      // largest sample, the format one byte after it.
      {"pnm_p5_samples_on_the_header_line",
       "P5 2 2 255 " + bytes(4, '\x10') + "\n" + bytes(4, '\x10'), false, fails},
      {"pnm_p2_samples_on_the_header_line", "P2 2 1 255 1 2\n", false, fails},
      {"pnm_format_digits_run_on", "P65 2 255\n" + bytes(30, '\x20'), false, fails},
      {"pnm_p7_without_332", "P7\n#END_OF_COMMENTS\n2 2 255\n" + bytes(4, '\x1C'), false, fails},
      {"pnm_vertical_tab_in_the_header", "P2\n2\v1\n255\n0 0\n", true, shows},
      {"pnm_letter_sample", "P2\n2 1\n255\n0 x\n", false, fails},
      {"pnm_p2_sample_ten_times_the_largest", "P2\n2 1\n255\n2550 0\n", false, fails},
      {"pnm_p5_largest_256_in_one_byte_each", std::string("P5\n2 1\n256\n\0\0", 13), false, fails},
      // A comment of 1,023 bytes fills the reader's piece to its last byte.
      {"pnm_comment_filling_a_piece", "P5\n#" + bytes(1022, 'a') + "\n2 2 255\n" + bytes(4),
       false, fails},
      // Long runs of samples, at and across the largest in the middle of a
      // run, and what may end it.
      {"pnm_p2_long", long_text_pnm("P2", 255), true, shows},
      {"pnm_p2_long_sample_the_largest", long_text_pnm("P2", 255, 150, "255"), true, shows},
      {"pnm_p2_long_sample_above_the_largest", long_text_pnm("P2", 255, 150, "256"), false, fails},
      {"pnm_p2_long_leading_zeros", long_text_pnm("P2", 255, 150, "000000255"), true, shows},
      {"pnm_p2_long_leading_zeros_above", long_text_pnm("P2", 255, 150, "000000256"), false, fails},
      {"pnm_p2_long_letter", long_text_pnm("P2", 255, 150, "1x"), false, fails},
      {"pnm_p2_long_16bit_above", long_text_pnm("P2", 65535, 150, "65536"), false, fails},
      {"pnm_p2_long_16bit_the_largest", long_text_pnm("P2", 65535, 150, "65535"), true, shows},
      {"pnm_p2_long_largest_9_above", long_text_pnm("P2", 9, 150, "10"), false, fails},
      {"pnm_p1_long", long_text_pnm("P1", 1), true, shows},
      {"pnm_p1_long_sample_2", long_text_pnm("P1", 1, 150, "2"), false, fails},
      {"pnm_p3_long", long_text_pnm("P3", 255), true, shows},
      {"pnm_p3_long_ends_in_text", long_text_pnm("P3", 255) + "x", true, shows},
      {"pnm_p7_pam_header",
       "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n" + bytes(2), false,
       fails},

      // ---- XBM: a bitmap cannot be shown, and its reader leaks: none decoded.
      {"xbm_8x1", "#define a_width 8\n#define a_height 1\nstatic char a_bits[] = {\n0x00 };\n",
       false, fails},
      {"xbm_2000000000",
       "#define a_width 2000000000\n#define a_height 2000000000\n"
       "static char a_bits[] = {\n0x00 };\n",
       false, fails},

      // ---- XPM: the first quoted line is the header, its numbers positive;
      // the colour lines and rows it counts are there; every quoted line
      // closed before the end of the piece read.
      {"xpm_2x2", kXpmStart + "\"2 2 1 1\",\n\"a c #000000\",\n\"aa\",\n\"aa\"};\n", true, shows},
      {"xpm_two_chars_a_pixel_and_escapes",
       kXpmStart + "\"2 1 2 2\",\n\"\\x61b c #FF0000\",\n\"\\\"x c None\",\n\"ab\\\"x\"};\n", true,
       shows},
      {"xpm_50000", kXpmStart + "\"50000 50000 1 1\",\n\"a c #000000\",\n\"a\"};\n", false, fails},
      {"xpm_zero_height", kXpmStart + "\"2 0 1 1\",\n\"a c #000000\"};\n", false, fails},
      // Read as it stands and as the reader copies it, the header is the
      // same: only the escape rule refuses it.
      {"xpm_escape_in_the_header",
       kXpmStart + "\"2 2 1 1 \\x20\",\n\"a c #000000\",\n\"aa\",\n\"aa\"};\n", false, fails},
      // Reported: colour counts of -536870912 and 2^31 - 1.
      {"xpm_colour_count_negative", base64("LyogWFBNICovCiIxIDEgLTUzNjg3MDkxMiAxIgoiYSIKImEiCg=="),
       false, fails},
      // Found by the fuzzer with the readers instrumented: characters a
      // pixel and colour counts of INT_MIN, a colour count of 2^31 - 1.
      {"xpm_chars_a_pixel_int_min",
       base64("LyogWFBNICovCnN0YXRpYyBjaGFyKiB4W10gPSB7CiIyIDIgMiAtMjE0NzQ4MzY0OCIsCiJhIGMgI0ZGMDAw"
              "MCIs"
              "CiJiIGMgTm9uZSIsCiJhYiIsCiJiYSIKfTsK"),
       false, fails},
      {"xpm_colour_count_int_max_before_its_rows",
       base64("LyogWFBNICovCnN0YXRpYyBjaGFyKiB4W10gPSB7CiIyIDIgMjE0NzQ4MzY0NyAxIiwKImEgYyAjRkYwMDAw"
              "IiwK"
              "ImIgYyBOb25lIiwKImFiIiwKImJhIgp9Owo="),
       false, fails},
      {"xpm_colour_count_int_min",
       base64("LyogWFBNICovCnN0YXRpYyBjaGFyKiB4W10gPSB7CiIyIDIgLTIxNDc0ODM2NDggMSIsCiJhIGMgI0ZGMDAw"
              "MCIs"
              "CiJiIGMgTm9uZSIsCiJhYiIsCiJiYSIKfTsK"),
       false, fails},
      {"xpm_colour_count_int_max", kXpmStart + "\"1 1 2147483647 1\",\n\"a c #000000\",\n\"a\"};\n",
       false, fails},
      {"xpm_colour_count_0", kXpmStart + "\"1 1 0 1\",\n\"a\"};\n", false, fails},
      // One character spells 256 symbols (the lines may repeat one).
      {"xpm_256_colours_of_one_char",
       kXpmStart + "\"2 1 256 1\",\n" + repeat("\"a c #102030\",\n", 256) + "\"aa\"};\n", true,
       shows},
      {"xpm_257_colours_of_one_char",
       kXpmStart + "\"2 1 257 1\",\n" + repeat("\"a c #102030\",\n", 257) + "\"aa\"};\n", false,
       fails},
      {"xpm_3_chars_a_pixel", kXpmStart + "\"2 1 1 3\",\n\"abc c #000000\",\n\"abcabc\"};\n", false,
       fails},
      {"xpm_0_chars_a_pixel", kXpmStart + "\"2 1 1 0\",\n\"a c #000000\",\n\"aa\"};\n", false,
       fails},
      {"xpm_fewer_colour_lines_than_colours",
       kXpmStart + "\"2 1 2 1\",\n\"a c #000000\",\n\"aa\"};\n", false, fails},
      {"xpm_fewer_rows_than_its_height",
       kXpmStart + "\"2 3 1 1\",\n\"a c #000000\",\n\"aa\",\n\"aa\"};\n", false, fails},
      {"xpm_row_a_pixel_short", kXpmStart + "\"2 2 1 1\",\n\"a c #000000\",\n\"aa\",\n\"a\"};\n",
       false, fails},
      {"xpm_empty_colour_line", kXpmStart + "\"2 1 1 1\",\n\"\",\n\"aa\"};\n", false, fails},
      {"xpm_width_beyond_an_int", kXpmStart + "\"4294967298 1 1 1\",\n\"a c #000000\",\n\"aa\"};\n",
       false, fails},
      {"xpm_line_without_its_quote", kXpmStart + "\"2 2 1 1\",\n\"a c #000000\",\n\"aa\n\"aa\"};\n",
       false, fails},
      // Escapes shorten the copy, so the reader runs past the 2,067 bytes
      // it read before its copy is full.
      {"xpm_long_line_of_escapes",
       kXpmStart + "\"2 2 1 1\",\n\"a c #000000\",\n\"aa\",\n\"" + repeat("\\x41", 600) + "\n};\n",
       false, fails},
      // The reader keeps 2,048 characters of a line: a longer row fails.
      {"xpm_long_line",
       kXpmStart + "\"3000 1 1 1\",\n\"a c #000000\",\n\"" + bytes(3000, 'a') + "\"};\n", false,
       fails},
      {"xpm_without_header", kXpmStart + "};\n", false, fails},
      {"xpm_tab_in_the_header", kXpmStart + "\"2\t1 1 1\",\n\"a c #000000\",\n\"aa\"};\n", true,
       shows},
      {"xpm_header_trailing_letter", kXpmStart + "\"2 1 1 1x\",\n\"a c #000000\",\n\"aa\"};\n",
       false, fails},
      {"xpm_header_continued_by_a_backslash",
       kXpmStart + "\"1 1 1 1 \\\n\",\n\"a c #000000\",\n\"a\"};\n", false, fails},
      // A hex escape ends at 2 digits or at the first that is not one.
      {"xpm_hex_escape_then_g",
       kXpmStart + "\"2 1 2 1\",\n\"\\x04 c #000000\",\n\"g c #FFFFFF\",\n\"\\x4g\"};\n", true,
       shows},
      {"xpm_hex_escape_then_hex_letter",
       kXpmStart + "\"2 1 2 1\",\n\"A c #000000\",\n\"a c #FFFFFF\",\n\"\\x41a\"};\n", true,
       shows},
      // An octal escape of 3 digits is one character.
      {"xpm_octal_escape_row_of_3",
       kXpmStart + "\"3 1 1 1\",\n\"a c #000000\",\n\"\\177\"};\n", false, fails},
      // A backslash and a carriage return at the end of the file: the read
      // of the next piece finds nothing and the copy goes on.
      {"xpm_backslash_cr_at_the_end",
       kXpmStart + "\"2 1 1 1\",\n\"a c #000000\",\n\"aa\\\r\"};", true, shows},
      {"xpm_row_of_2048",
       kXpmStart + "\"2048 1 1 1\",\n\"a c #000000\",\n\"" + bytes(2048, 'a') + "\"};\n", true,
       shows},
      {"xpm_row_of_2049",
       kXpmStart + "\"2049 1 1 1\",\n\"a c #000000\",\n\"" + bytes(2049, 'a') + "\"};\n", false,
       fails},
      // A colour line needs only its symbol, however wide the rows.
      {"xpm_short_last_colour_line",
       kXpmStart + "\"20 1 2 1\",\n\"a c #000000\",\n\"b c #000\",\n\"" + bytes(20, 'a') +
           "\"};\n",
       true, shows},
      // An unclosed row runs on into the stale bytes of a longer one.
      {"xpm_unclosed_row_longer_than_before",
       kXpmStart + "\"8 2 1 1\",\n\"a c #0\",\n\"" + bytes(8, 'a') + "\",\n\"" + bytes(18, 'a') +
           "\n\"" + bytes(8, 'a') + "\"};\n",
       false, fails},

      // ---- JPEG: every section read as the decoder reads it; above 6000 x
      // 4000, each scan's data carries the blocks it covers (2 bits a block
      // sequential, 1 bit progressive DC, 15 bits an end-of-band run of
      // 32,767 blocks progressive AC, and 8 blocks a byte over the frame);
      // at most 16 passes; at most 1 GiB to decode.
      {"jpeg_baseline", encoded_jpeg(40, 30, 3, false), true, shows},
      {"jpeg_progressive", encoded_jpeg(40, 30, 3, true), true, shows},
      {"jpeg_grey", encoded_jpeg(40, 30, 1, false), true, shows},
      {"jpeg_grey_progressive", encoded_jpeg(40, 30, 1, true), true, shows},
      {"jpeg_sof1", flat_jpeg(0xC1, 16, 16, 0, 0), true, shows},
      {"jpeg_sof10_small", flat_jpeg(0xCA, 16, 16, 0, 0), true, shows},
      // Reported: a grey frame of 23000 x 23000 in a few hundred bytes,
      // baseline and progressive.
      {"jpeg_tiny_file_huge_picture", flat_jpeg(0xC0, 23000, 23000, 0, 0), false, fails},
      {"jpeg_tiny_file_huge_progressive_picture", flat_jpeg(0xC2, 23000, 23000, 0, 0), false,
       fails},
      // Reported: 16 passes over a grey 23170 x 23170 in 16 bytes of scan
      // data, behind a megabyte of comments.
      {"jpeg_comments_do_not_carry_blocks", flat_jpeg(0xC2, 23170, 23170, 15, 1053172), false,
       fails},
      // 8192 x 4224: 540,672 blocks, carried sequentially by 135,168 bytes;
      // progressively by 67,584 bytes of DC data and 32 of AC data.
      {"jpeg_sequential_at_the_bound", jpeg_scans(0xC0, 8192, 4224, 135168, {}), true, untried},
      {"jpeg_sequential_a_byte_short", jpeg_scans(0xC0, 8192, 4224, 135167, {}), false, fails},
      {"jpeg_progressive_at_the_bound", jpeg_scans(0xC2, 8192, 4224, 67584, {32}), true, untried},
      {"jpeg_dc_scan_a_byte_short", jpeg_scans(0xC2, 8192, 4224, 67583, {1000}), false, fails},
      {"jpeg_ac_scan_a_byte_short", jpeg_scans(0xC2, 8192, 4224, 67584, {31}), false, fails},
      // Each block is decoded, so each spends a bit somewhere: a colour
      // frame whose one scan covers only the luminance.
      {"jpeg_unscanned_components_carried", jpeg_luminance_scan_only(202752), true, untried},
      {"jpeg_unscanned_components_a_byte_short", jpeg_luminance_scan_only(202751), false, fails},
      // The data of a scan goes on after RSTn only when a restart interval
      // is set (DRI); without one the decoder stops at the marker, and at
      // TEM always.
      {"jpeg_restarts_carry_data", jpeg_split_scan("\xFF\xD0", true), true, untried},
      {"jpeg_rst_without_restart_interval", jpeg_split_scan("\xFF\xD0", false), false, fails},
      {"jpeg_tem_ends_the_scan_data", jpeg_split_scan("\xFF\x01", true), false, fails},
      {"jpeg_restart_interval_of_3_bytes",
       kSoi + jpeg_tables() + segment(0xDD, "\x01\x02\x03") + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2),
       false, fails},
      // A stuffed 0xFF 0x00 is one byte of data; fill bytes before a RSTn
      // none.
      {"jpeg_stuffed_bytes_count_once",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 8192, 4224) + jpeg_scan(0, 63) +
           repeat(std::string("\xFF\0", 2), 67584) + bytes(67583) + kEoi,
       false, fails},
      {"jpeg_fill_bytes_carry_nothing",
       kSoi + jpeg_tables() + segment(0xDD, be16(2048)) + jpeg_frame(0xC0, 8192, 4224) +
           jpeg_scan(0, 63) + bytes(135167) + bytes(16, '\xFF') + "\xD0" + kEoi,
       false, fails},
      // Above 6000 x 4000 a file needs more than 64 KB: 6000 x 4008, its DC
      // data carried in 46,969 bytes, in a file of 65,536 bytes and 65,537.
      {"jpeg_above_the_size_in_64_kb", flat_jpeg(0xC2, 6000, 4008, 0, 65536, 46969), false, fails},
      {"jpeg_above_the_size_beyond_64_kb", flat_jpeg(0xC2, 6000, 4008, 0, 65537, 46969), true,
       untried},
      {"jpeg_6000x4000_in_little_data", flat_jpeg(0xC0, 6000, 4000, 0, 0), true, untried},
      {"jpeg_6000x4001_in_little_data", flat_jpeg(0xC0, 6000, 4001, 0, 0), false, fails},
      // Arithmetic coding: a byte of scan data for each 8 blocks the scans
      // cover, over all the passes: 8192 x 4224 in a DC and an AC scan.
      {"jpeg_arithmetic_at_the_bound", flat_jpeg(0xCA, 8192, 4224, 1, 0, 135166), true, untried},
      {"jpeg_arithmetic_a_byte_short", flat_jpeg(0xCA, 8192, 4224, 1, 0, 135165), false, fails},
      // Decoded before: the largest grey square the toolkit's int takes, in
      // 16 bytes of scan data.
      {"jpeg_sof10_largest", flat_jpeg(0xCA, 23170, 23170, 0, 65537), false, fails},
      // Reported: 16 arithmetic-coded passes over 23170 x 23170 in 4:4:4, in
      // 66,000 bytes.
      {"jpeg_arithmetic_16_passes_in_444",
       kSoi + jpeg_tables() + jpeg_frame(0xCA, 23170, 23170, 3) + jpeg_scan(0, 0, "\x01\x02\x03") +
           bytes(65400) + repeat(jpeg_scan(1, 63, "\x01") + jpeg_scan(1, 63, "\x02") +
                                     jpeg_scan(1, 63, "\x03"), 15) +
           kEoi,
       false, fails},
      // The decoder pads each component's coefficients to its sampling
      // factors: 2047 x 1639 blocks of a 2 x 2 grey become 2048 x 1640.
      {"jpeg_coefficients_padded_to_the_sampling",
       kSoi + jpeg_tables() +
           segment(0xC2, '\x08' + be16(13112) + be16(16376) + std::string("\x01\x01\x22\0", 4)) +
           jpeg_scan(0, 0) + bytes(419380) + kEoi,
       false, fails},
      // What decoding allocates, held to 336 MiB and 64 bytes a byte of the
      // file: a picture of 144 MiB in under a MB, in one scan of its three
      // components, and in a scan for each, for which the decoder keeps the
      // coefficients of the whole picture (128 bytes a block).
      {"jpeg_one_scan_of_three_components",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 8192, 6144, 3) +
           jpeg_scan(0, 63, "\x01\x02\x03") + bytes(589824) + kEoi,
       true, untried},
      {"jpeg_a_scan_for_each_component",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 8192, 6144, 3) + jpeg_scan(0, 63, "\x01") +
           bytes(196608) + jpeg_scan(0, 63, "\x02") + bytes(196608) + jpeg_scan(0, 63, "\x03") +
           bytes(196608) + kEoi,
       false, fails},
      // The passes, counted over all the components together.
      {"jpeg_16_passes", flat_jpeg(0xC2, 64, 64, 15, 0), true, shows},
      {"jpeg_17_passes", flat_jpeg(0xC2, 64, 64, 16, 0), false, fails},
      {"jpeg_zero_width", flat_jpeg(0xC0, 0, 8, 0, 0), false, fails},
      // Reported: a comment of length 0 hides a frame header of 65500 x
      // 21858 from a walk that trusts the length; and after the frame
      // header, 6,001 progressive scans.
      {"jpeg_comment_of_length_0",
       base64("/9j//gAA/9sAQwABAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQEBAQ"
              "EBAQEBAQEBAQEBAQEB/8AACwhVYv/cAQERAP/aAAgBAQAAPwA="),
       false, fails},
      {"jpeg_length_0_after_the_frame",
       kSoi + jpeg_tables() + jpeg_frame(0xC2, 1024, 1024) + jpeg_scan(0, 0) + bytes(16) +
           std::string("\xFF\xFE\0\0", 4) + repeat(jpeg_scan(1, 63) + bytes(2), 6001) + kEoi,
       false, fails},
      {"jpeg_comment_of_length_1_after_the_frame",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16) + std::string("\xFF\xFE\0\x01", 4) +
           jpeg_scan(0, 63) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_section_beyond_the_file_after_the_frame",
       flat_jpeg(0xC0, 16, 16, 0, 0).substr(0, flat_jpeg(0xC0, 16, 16, 0, 0).size() - 2) +
           std::string("\xFF\xE1\x10\0", 4) + bytes(100),
       false, fails},
      {"jpeg_comment_of_length_1",
       kSoi + std::string("\xFF\xFE\0\x01", 4) + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), false,
       fails},
      {"jpeg_comment_of_length_2",
       kSoi + std::string("\xFF\xFE\0\x02", 4) + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), true,
       shows},
      {"jpeg_section_beyond_the_file", kSoi + std::string("\xFF\xE1\x10\0", 4) + bytes(100), false,
       fails},
      {"jpeg_scan_before_the_frame",
       kSoi + jpeg_tables() + jpeg_scan(0, 63) + bytes(16) + jpeg_frame(0xC0, 16, 16) +
           jpeg_scan(0, 63) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_end_before_the_frame", kSoi + jpeg_tables() + kEoi + flat_jpeg(0xC0, 16, 16, 0, 0),
       false, fails},
      {"jpeg_unknown_marker", kSoi + segment(0xF0, "ab") + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2),
       false, fails},
      {"jpeg_lossless_frame", flat_jpeg(0xC3, 16, 16, 0, 0), false, fails},
      {"jpeg_frame_longer_than_its_components",
       jpeg_with_frame_fields(std::string("\x08\0\x10\0\x10\x01\x01\x11\0\0", 10)),
       false, fails},
      {"jpeg_precision_12",
       jpeg_with_frame_fields(std::string("\x0C\0\x10\0\x10\x01\x01\x11\0", 9)),
       false, fails},
      {"jpeg_two_components",
       kSoi + jpeg_tables() +
           segment(0xC0, std::string("\x08\0\x10\0\x10\x02\x01\x11\0\x02\x11\0", 12)) +
           jpeg_scan(0, 63) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_scan_of_a_component_not_in_the_frame",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16) +
           segment(0xDA, std::string("\x01\x07\0\0\x3F\0", 6)) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_scan_longer_than_its_components",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16) +
           segment(0xDA, std::string("\x01\x01\0\0\x3F\0\0", 7)) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_second_frame",
       flat_jpeg(0xC0, 16, 16, 0, 0).substr(0, flat_jpeg(0xC0, 16, 16, 0, 0).size() - 2) +
           jpeg_frame(0xC0, 16, 16) + kEoi,
       false, fails},
      // The frame header's marker right where the guard's reading buffer of
      // 16,384 bytes is refilled, and one byte before.
      {"jpeg_frame_where_the_buffer_refills",
       kSoi + segment(0xFE, bytes(16378, 'c')) + jpeg_frame(0xC0, 16, 16) + jpeg_tables() +
           jpeg_scan(0, 63) + bytes(16) + kEoi,
       true, shows},
      {"jpeg_frame_a_byte_before_the_buffer_refills",
       kSoi + segment(0xFE, bytes(16377, 'c')) + jpeg_frame(0xC0, 16, 16) + jpeg_tables() +
           jpeg_scan(0, 63) + bytes(16) + kEoi,
       true, shows},
      // Refused before: a poster of 6000 x 4000 coded arithmetically.
      {"jpeg_arithmetic_6000x4000", arithmetic_jpeg(6000, 4000), true, shows},
      // Sections anywhere before the frame: APP15, DNL, fill bytes, TEM and
      // RSTn; after the scan data a comment that ends the file, or no end
      // of image at all.
      {"jpeg_app15", kSoi + segment(0xEF, "xx") + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), true,
       shows},
      {"jpeg_dnl_before_frame",
       kSoi + segment(0xDC, be16(16)) + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), true, shows},
      {"jpeg_fill_bytes",
       kSoi + segment(0xE0, "JFIF") + "\xFF\xFF" + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), true,
       shows},
      {"jpeg_tem_after_app0",
       kSoi + segment(0xE0, "JFIF") + "\xFF\x01" + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), true,
       shows},
      {"jpeg_rst7_first", kSoi + "\xFF\xD7" + flat_jpeg(0xC0, 16, 16, 0, 0).substr(2), true, shows},
      {"jpeg_rst_after_the_frame",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16) + "\xFF\xD0" + jpeg_scan(0, 63) +
           bytes(16) + kEoi,
       true, shows},
      {"jpeg_ends_after_comment",
       jpeg_scans(0xC0, 16, 16, 16, {}).substr(0, jpeg_scans(0xC0, 16, 16, 16, {}).size() - 2) +
           segment(0xFE, "end"),
       true, shows},
      {"jpeg_no_eoi",
       jpeg_scans(0xC0, 16, 16, 16, {}).substr(0, jpeg_scans(0xC0, 16, 16, 16, {}).size() - 2),
       true, shows},
      {"jpeg_10_components",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16, 10) + jpeg_scan(0, 63) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_11_components",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16, 11) + jpeg_scan(0, 63) + bytes(16) + kEoi,
       false, fails},
      {"jpeg_sos_0_components",
       kSoi + jpeg_tables() + jpeg_frame(0xC0, 16, 16) + jpeg_scan(0, 63, "") + bytes(16) + kEoi,
       false, fails},
      {"jpeg_sampling_4",
       jpeg_with_frame_fields(std::string("\x08\0\x10\0\x10\x01\x01\x44\0", 9)),
       true, shows},
      {"jpeg_vsampling_5",
       jpeg_with_frame_fields(std::string("\x08\0\x10\0\x10\x01\x01\x15\0", 9)),
       false, fails},
      {"jpeg_sampling_factor_0",
       kSoi + jpeg_tables() + segment(0xC0, std::string("\x08\0\x08\0\x08\x01\x01\x01\0", 9)) +
           jpeg_scan(0, 63) + bytes(8) + kEoi,
       false, fails},

      // Nothing the cache decodes.
      {"text", "just some text\n", true, fails},
      {"one_byte", "x", true, fails},
      // The cache compares 64 bytes it reads into a buffer it does not
      // clear: a shorter file that might begin a signature is not sure to
      // pick no reader.
      {"empty", "", false, fails},
      // "P" and a digit from 1 to 7 picks the PNM reader, no other.
      {"pnm_signature_p0", "P0 is just a line of text\n", true, fails},
      {"pnm_signature_p8", "P8 is just a line of text\n", true, fails},
      {"gif_signature_cut", "GIF8", false, fails},
      {"jpeg_signature_cut", "\xFF\xD8\xFF", false, fails},
      {"ff_d8_only", "\xFF\xD8", false, fails},
      // 0xC0 is the first marker code of a JPEG to the cache.
      {"jpeg_c0_first_huge", "\xFF\xD8" + jpeg_frame(0xC0, 23000, 23000) + kEoi, false, fails},
      {"pnm_signature_cut", "P", false, fails},
      {"xpm_signature_cut", "/* XP", false, fails},
      // 0xFF 0xD8 0xFF 0xFF is no JPEG to the cache.
      {"jpeg_signature_with_fill", "\xFF\xD8\xFF\xFF\xFF\xD8", true, fails},
  };
}

}  // namespace picturecases
