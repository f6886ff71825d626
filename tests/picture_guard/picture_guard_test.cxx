// The load guard in front of the toolkit's image readers: small valid
// pictures of every format the shared-image cache decodes and crafted ones
// at and across each of the guard's rules (PictureCases.cxx),
// each named .jpg (the cache picks the reader by the bytes), with the
// decision the guard must take; the same files through the loader, which
// must give nothing for the refused ones without crashing and still show
// the valid ones; and real camera pictures.
#include <gtest/gtest.h>

#include <FL/Fl_Shared_Image.H>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PictureCases.H"
#include "TestSupport.H"
#include "picture_guard.H"
#include "picture_load.H"

using namespace testsupport;
using namespace picturecases;

TEST(PictureGuard, EachRuleAsTheToolkitsReaderNeedsIt) {
  TempTree dir;
  for (const PictureCase& c : picture_cases()) {
    SCOPED_TRACE(c.name);
    FILE* f = fopen(dir.file(std::string(c.name) + ".jpg", c.bytes).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(picture_decodable(f), c.decodable);
    fclose(f);
  }
}

// Files of up to 2 GB that hold what their headers say, made sparse (their
// zero bytes cost neither disk nor time): HEAD, ZEROS zero bytes, TAIL.
TEST(PictureGuard, LargeSparseFiles) {
  const std::string png = white_png(2, 2, 8, 0);
  const std::string png_head = png.substr(0, png.size() - 12), iend = png.substr(png.size() - 12);
  const std::string xv_thumbnail = "P7 332\n#END_OF_COMMENTS\n16384 ";
  // At the ceiling of 1 GiB, a file must hold 87 MiB of data or so for its
  // picture to be made at all: these hold more, of zeros.
  const long long data = 96LL << 20;
  const std::string rgba_png = png_file(16384, 16382, 8, 6, false, "");
  const std::string rgba_png_head = rgba_png.substr(0, 33), png_idat = be32(data) + "IDAT";
  const std::string rgba_png_beyond = png_file(16384, 16383, 8, 6, false, "").substr(0, 33);
  // A baseline grey JPEG and a progressive one, whose first scan's data go
  // on for the zeros.
  auto jpeg_head = [](int marker, unsigned w, unsigned h) {
    const std::string file = flat_jpeg(marker, w, h, 0, 0);
    return file.substr(0, file.size() - 2);
  };
  const std::string eoi("\xFF\xD9", 2);
  const struct {
    const char* name;
    std::string head;
    long long zeros;
    std::string tail;
    bool decodable;
  } cases[] = {
      // A PNG chunk may hold at most 2^31 - 1 bytes: one of 2^31, and an
      // IEND after it.
      {"png_chunk_of_2_gb", png_head + std::string("\x80\0\0\0zzZz", 8), (1LL << 31) + 4, iend,
       false},
      // The XV thumbnail reader makes 3 bytes of each 1-byte pixel: within
      // the ceiling on what decoding may allocate, and a row beyond it.
      {"pnm_p7_at_the_ceiling", xv_thumbnail + "21845 255\n", 16384LL * 21845, "", true},
      {"pnm_p7_beyond_the_ceiling", xv_thumbnail + "21846 255\n", 16384LL * 21846, "", false},
      // RGBA: the buffer and its table of row pointers within the ceiling,
      // and a row more.
      {"png_at_the_ceiling", rgba_png_head + png_idat, data + 4, iend, true},
      {"png_beyond_the_ceiling", rgba_png_beyond + png_idat, data + 4, iend, false},
      // 3 bytes a pixel, and for a progressive frame 128 bytes a block of
      // coefficients besides.
      {"jpeg_sequential_at_the_ceiling", jpeg_head(0xC0, 16384, 21845), data, eoi, true},
      {"jpeg_sequential_beyond_the_ceiling", jpeg_head(0xC0, 16384, 21846), data, eoi, false},
      {"jpeg_progressive_at_the_ceiling", jpeg_head(0xC2, 16384, 13104), data, eoi, true},
      {"jpeg_progressive_beyond_the_ceiling", jpeg_head(0xC2, 16384, 13105), data, eoi, false},
  };
  TempTree dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".jpg", c.head);
    const off_t zeros_end = (off_t)(c.head.size() + c.zeros);
    ASSERT_EQ(truncate(path.c_str(), zeros_end), 0);
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, zeros_end, SEEK_SET), 0);
    ASSERT_EQ(fwrite(c.tail.data(), 1, c.tail.size(), f), c.tail.size());
    EXPECT_EQ(picture_decodable(f), c.decodable);
    fclose(f);
    remove(path.c_str());
  }
}

// LZW codes of PIXELS (colours 0 and 1) as encoders write them: the
// longest string the table holds each time, and a clear code once the
// table is full.
std::vector<int> lzw_codes(const std::vector<int>& pixels) {
  std::map<std::pair<int, int>, int> table;
  int next = 6;
  std::vector<int> codes = {kGifClear};
  int prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); i++) {
    const auto entry = table.find({prefix, pixels[i]});
    if (entry != table.end()) {
      prefix = entry->second;
      continue;
    }
    codes.push_back(prefix);
    if (next < 4096) {
      table[{prefix, pixels[i]}] = next++;
    } else {
      codes.push_back(kGifClear);
      table.clear();
      next = 6;
    }
    prefix = pixels[i];
  }
  codes.push_back(prefix);
  codes.push_back(kGifEnd);
  return codes;
}

// A noisy picture's codes, many tables of them at every code size, give
// exactly its pixels: the picture passes, and a pixel more than it holds
// does not. (Counting a code's string wrongly anywhere shifts the total.)
TEST(PictureGuard, GifPixelsCountedOverManyTables) {
  const unsigned w = 400, h = 300;
  std::vector<int> pixels(w * h + 1);
  uint32_t seed = 12345;
  for (int& p : pixels) {
    seed = seed * 1103515245u + 12345u;
    p = (seed >> 16) % 5 == 0;  // mostly 0: strings of many lengths
  }
  std::vector<int> exact(pixels.begin(), pixels.end() - 1);
  std::vector<int> fewer(pixels.begin(), pixels.end() - 2);
  const struct {
    const char* name;
    std::vector<int> codes;
    bool decodable;
  } cases[] = {
      {"exact", lzw_codes(exact), true},
      {"one_fewer", lzw_codes(fewer), true},
      {"one_more", lzw_codes(pixels), false},
  };
  TempTree dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FILE* f = fopen(dir.file(std::string(c.name) + ".jpg", gif_file(w, h, c.codes)).c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(picture_decodable(f), c.decodable);
    fclose(f);
  }
}

// Before the guard, png_wrapping corrupted the heap or crashed in the PNG
// reader; the large BMP, GIF, PNM and XBM ones asked for a buffer of more
// than 2 GB (an abort in the sanitizer build) or kept the reader busy for
// seconds; bmp_height_int_min and bmp_*_300_colours crashed the BMP reader,
// the gif_code_* ones corrupted the GIF reader's tables, and
// gif_without_image, gif_cut_in_a_block and gif_code_size_0_cut never
// returned.
TEST(PictureGuard, CraftedFilesThroughTheLoader) {
  fl_register_images();
  TempTree dir;
  for (const PictureCase& c : picture_cases()) {
    if (c.decodable && c.loaded == Loaded::not_tried) continue;
    SCOPED_TRACE(c.name);
    std::string path = dir.file(std::string(c.name) + ".jpg", c.bytes);
    Fl_Shared_Image* img = load_picture(path.c_str(), 0, 0);
    EXPECT_EQ(img != nullptr, c.decodable && c.loaded == Loaded::picture);
    if (img) img->release();
  }
}

// Every camera sample shows at the size its frame header gives, and so
// does a camera-sized picture of 6000 x 4000.
TEST(PictureGuard, CameraPicturesStillShow) {
  fl_register_images();
  std::ifstream table(samples_dir() + "/cameras/expected.tsv");
  ASSERT_TRUE(table) << "no table of camera facts";
  std::string line, header;
  std::getline(table, header);
  std::vector<std::string> columns;
  {
    std::istringstream names(header);
    for (std::string n; std::getline(names, n, '\t');) columns.push_back(n);
  }
  auto column = [&](const std::string& name) {
    for (size_t i = 0; i < columns.size(); i++)
      if (columns[i] == name) return i;
    return columns.size();
  };
  const size_t file = column("file"), width = column("ImageWidth"), height = column("ImageHeight");
  ASSERT_LT(height, columns.size());
  int seen = 0;
  while (std::getline(table, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
    if (cells.size() <= height) continue;
    SCOPED_TRACE(cells[file]);
    Fl_Shared_Image* img = load_picture(camera_file(cells[file]).c_str(), 0, 0);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w(), std::stoi(cells[width]));
    EXPECT_EQ(img->h(), std::stoi(cells[height]));
    img->release();
    seen++;
  }
  EXPECT_GT(seen, 0);

  TempTree dir;
  std::string path = dir.file("large.jpg", encoded_jpeg(6000, 4000, 3, false, 90));
  Fl_Shared_Image* img = load_picture(path.c_str(), 6000, 4000);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->w(), 6000);
  EXPECT_EQ(img->h(), 4000);
  img->release();
}
