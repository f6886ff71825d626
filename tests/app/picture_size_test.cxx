// The size guard in front of the toolkit's image readers: crafted headers of
// every format the shared-image cache decodes, each named .jpg (the cache
// picks the reader by the bytes), with the decision the guard must take,
// and the same files through the loader, which must give nothing for the
// refused ones without crashing and still load the small real ones.
#include <gtest/gtest.h>

#include <FL/Fl_Shared_Image.H>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TestSupport.H"
#include "picture_load.H"

using namespace testsupport;

namespace {

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string be32(uint32_t v) {
  return {char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
}

uint32_t crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

std::string png_chunk(const std::string& type, const std::string& data) {
  return be32((uint32_t)data.size()) + type + data + be32(crc32(type + data));
}
// Signature and an 8-bit RGB IHDR.
std::string png_head(uint32_t w, uint32_t h) {
  return std::string("\x89PNG\r\n\x1a\n", 8) +
         png_chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x02\0\0\0", 5));
}
// A real 2 x 2 RGB picture.
std::string png_2x2() {
  // A zlib stream of 2 x (1 + 2 x 3) zero bytes.
  const std::string rows("\x78\xDA\x63\x60\x40\x06\x00\x00\x0E\x00\x01", 11);
  return png_head(2, 2) + png_chunk("IDAT", rows) + png_chunk("IEND", "");
}
// 65536 x 21846 x 3 bytes wrap around in an int to 128 KB, and two rows of
// pixel data (a zlib stream of 2 x (1 + 65536 x 3) zero bytes) make the
// reader write them far past that buffer.
std::string png_wrapping() {
  std::string z = std::string(
                      "\x78\xDA\xED\xC1\x81\x00\x00\x00\x00\xC3\xA0\xF9"
                      "\x53\x9F\xE0\x06\x55\x01",
                      18) +
                  std::string(380, '\0') + std::string("\x3C\x03\x00\x5C\x00\x01", 6);
  return png_head(65536, 21846) + png_chunk("IDAT", z);
}

// BMP with the 40-byte header: 24 bits per pixel, uncompressed.
std::string bmp(int32_t w, int32_t h, const std::string& pixels = "") {
  return "BM" + le32(54 + (uint32_t)pixels.size()) + le32(0) + le32(54) + le32(40) +
         le32((uint32_t)w) + le32((uint32_t)h) + le16(1) + le16(24) + std::string(24, '\0') +
         pixels;
}
// Two rows of two pixels, each row padded to 8 bytes.
const std::string kBmpPixels =
    std::string("\0\0\xFF\xFF\0\0\0\0", 8) + std::string("\0\0\xFF\xFF\0\0\0\0", 8);

// GIF: screen size, a 2-colour table, BLOCKS, then an image of w x h whose
// data is a 2 x 2 picture of colour 0.
std::string gif_screen(unsigned sw, unsigned sh) {
  return "GIF89a" + le16(sw) + le16(sh) + std::string("\x80\0\0\0\0\0\xFF\xFF\xFF", 9);
}
std::string gif_image(unsigned w, unsigned h) {
  return "\x2C" + le32(0) + le16(w) + le16(h) + std::string("\0\x02\x02\x44\x01\0\x3B", 7);
}
std::string gif(unsigned sw, unsigned sh, unsigned w, unsigned h, const std::string& blocks = "") {
  return gif_screen(sw, sh) + blocks + gif_image(w, h);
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

const std::string kXpmStart = "/* XPM */\nstatic char* x[] = {\n";

struct Crafted {
  const char* name;
  std::string bytes;
  bool decodable;  // the guard lets the toolkit's reader have it
  bool loads;      // and it comes back as a picture
};

std::vector<Crafted> crafted() {
  return {
      // PNG: the size of the IHDR chunk, wherever it comes before IDAT.
      {"png_2x2", png_2x2(), true, true},
      {"png_wrapping", png_wrapping(), false, false},
      {"png_after_another_chunk",
       std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("zzZz", "abc") +
           png_head(65536, 21846).substr(8),
       false, false},
      {"png_largest", png_head(23170, 23170), true, false},
      {"png_one_more_row", png_head(23170, 23171), false, false},
      {"png_cut_before_ihdr", png_head(2, 2).substr(0, 14), true, false},

      // BMP: width x |height| x up to 4 bytes; a cut header reads 0xFF.
      {"bmp_2x2", bmp(2, 2, kBmpPixels), true, true},
      {"bmp_top_down_2x2", bmp(2, -2, kBmpPixels), true, true},
      {"bmp_50000", bmp(50000, 50000), false, false},
      {"bmp_top_down_50000", bmp(50000, -50000), false, false},
      {"bmp_height_int_min", bmp(2, INT32_MIN), false, false},
      {"bmp_negative_width", bmp(-2, 2), false, false},
      {"bmp_old_header_65535",
       "BM" + le32(26) + le32(0) + le32(26) + le32(12) + le16(65535) + le16(65535) + le16(1) +
           le16(24),
       false, false},
      {"bmp_only_its_signature", "BM", false, false},

      // GIF: the image's size, not the screen's; blocks before it walked.
      {"gif_2x2", gif(2, 2, 2, 2, kGifBlocks), true, true},
      {"gif_65535", gif_screen(65535, 65535) + "\x2C" + le32(0) + le16(65535) + le16(65535), false,
       false},
      {"gif_huge_screen_small_image", gif(65535, 65535, 2, 2), true, true},
      {"gif_small_screen_huge_image", gif(2, 2, 65535, 65535, kGifBlocks), false, false},
      // Past the end the reader reads 0xFF bytes: it never finds an image
      // and never returns, and a cut height is 0xFFxx.
      {"gif_without_image", gif_screen(2, 2) + "\x3B", false, false},
      {"gif_cut_in_a_block",
       gif_screen(2, 2) + "\x21\xFE\x05"
                          "ab",
       false, false},
      {"gif_cut_in_the_height", gif_screen(2, 2) + "\x2C" + le32(0) + le16(32768) + "\x01", false,
       false},

      // PNM: numbers as atoi() reads them, comments and long lines included.
      {"pnm_2x2", std::string("P5\n2 2\n255\n\0\0\0\0", 15), true, true},
      {"pnm_50000", "P6\n50000 50000\n255\n", false, false},
      {"pnm_comments", "P6\n# made by 1 2\n50000 # wide\n 50000\n255\n", false, false},
      {"pnm_width_wraps_to_1", std::string("P5 4294967297 2 255\n\0\0", 22), true, true},
      {"pnm_width_wraps_negative", "P5 3000000000 2 255\n", false, false},
      {"pnm_comment_longer_than_a_piece",
       // The reader's piece ends before the 9, which becomes the width.
       "P6\n#" + std::string(1022, 'a') + "9\n60000 60000\n255\n", true, true},
      {"pnm_xv_thumbnail", "P7 332\n#END_OF_COMMENTS\n50000 50000 255\n", false, false},

      // XBM: a bitmap cannot be shown, and its reader leaks: none decoded.
      {"xbm_8x1", "#define a_width 8\n#define a_height 1\nstatic char a_bits[] = {\n0x00 };\n",
       false, false},
      {"xbm_2000000000",
       "#define a_width 2000000000\n#define a_height 2000000000\n"
       "static char a_bits[] = {\n0x00 };\n",
       false, false},

      // XPM: the first line that starts with a quote.
      {"xpm_2x2", kXpmStart + "\"2 2 1 1\",\n\"a c #000000\",\n\"aa\",\n\"aa\"};\n", true, true},
      {"xpm_50000", kXpmStart + "\"50000 50000 1 1\",\n\"a c #000000\",\n\"a\"};\n", false, false},
      {"xpm_escape_in_the_header",
       kXpmStart + "\"\\062 2 1 1\",\n\"a c #000000\",\n\"aa\",\n\"aa\"};\n", false, false},

      // Nothing the cache decodes.
      {"text", "just some text\n", true, false},
  };
}

}  // namespace

TEST(PictureSize, HeaderSizeAsTheToolkitsReaderTakesIt) {
  TempTree dir;
  for (const Crafted& c : crafted()) {
    SCOPED_TRACE(c.name);
    FILE* f = fopen(dir.file(std::string(c.name) + ".jpg", c.bytes).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(picture_decodable(f), c.decodable);
    fclose(f);
  }
}

// Before the guard, png_wrapping corrupted the heap or crashed in the PNG
// reader; the BMP, GIF, PNM and XBM ones asked for a buffer of more than
// 2 GB (an abort in the sanitizer build), bmp_height_int_min crashed the
// BMP reader, and gif_without_image and gif_cut_in_a_block never returned.
TEST(PictureSize, CraftedFilesThroughTheLoader) {
  fl_register_images();
  TempTree dir;
  for (const Crafted& c : crafted()) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file(std::string(c.name) + ".jpg", c.bytes);
    Fl_Shared_Image* img = load_picture(path.c_str(), 0, 0);
    EXPECT_EQ(img != nullptr, c.loads);
    if (img) img->release();
  }
}
