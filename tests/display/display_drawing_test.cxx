// Drawing on real pixels under the virtual display, and the line callback's
// choice of source pixels.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DisplayFixture.H"
#include "TestSupport.H"

using namespace displaytest;

namespace {

const unsigned RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF, YELLOW = 0xFFFF00,
               MAGENTA = 0xFF00FF;

// Four solid blocks split at the picture's middle column and row.
unsigned quadrant(int w, int h, int x, int y) {
  if (y < h / 2) return x < w / 2 ? RED : GREEN;
  return x < w / 2 ? BLUE : YELLOW;
}

Picture* quadrants(int w, int h) {
  return new Picture(w, h, 3, [w, h](int x, int y, int k) {
    return (unsigned char)(quadrant(w, h, x, y) >> (16 - 8 * k));
  });
}

unsigned rgb_of(Fl_Color c) {
  uchar r, g, b;
  Fl::get_color(c, r, g, b);
  return (unsigned)r << 16 | (unsigned)g << 8 | b;
}

class DisplayDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open_display()) << "GUI tests need an X display";
    Fl_Image_Display::display_gamma(2.2f);
  }
};

// One pixel of a drawing and the colour it must have.
struct ExpectedPixel {
  int x, y;
  unsigned rgb;
};

template <size_t N>
void expect_pixels(const std::vector<unsigned char>& px, const ExpectedPixel (&points)[N]) {
  for (const ExpectedPixel& pt : points)
    EXPECT_EQ(rgb_at(px, pt.x, pt.y), pt.rgb) << pt.x << "," << pt.y;
}

// Source bytes of one produced line, X..X+N-1 of line Y.
std::vector<int> line(Display* d, int x, int y, int n, int depth) {
  std::vector<unsigned char> buf((size_t)n * depth);
  Fl_Image_Display::scaled_line_cb(d, x, y, n, buf.data());
  return std::vector<int>(buf.begin(), buf.end());
}

}  // namespace

// Fitted 305 x 229 in the 381 x 246 inner area at (212, 37): margins 38 and 8.
TEST_F(DisplayDrawing, FitModeCentresThePictureInTheInnerArea) {
  TestWindow w;
  std::unique_ptr<Picture> p(quadrants(640, 480));
  w.display->picture(p->get());
  std::vector<unsigned char> px = render(w, FL_DAMAGE_ALL);
  const unsigned box = rgb_of(w.display->color());
  const ExpectedPixel points[] = {
      {250, 45, RED},
      {249, 100, box},
      {300, 44, box},  // top-left corner
      {554, 273, YELLOW},
      {555, 200, box},
      {500, 274, box},  // bottom-right
      // Block edges: shown column 153 is the first to take a source column
      // >= 320, shown row 115 the first below row 240.
      {402, 100, RED},
      {403, 100, GREEN},
      {300, 159, RED},
      {300, 160, BLUE},
  };
  expect_pixels(px, points);
  EXPECT_FALSE(w.display->hbar().visible());
}

TEST_F(DisplayDrawing, ZoomDrawsTheScrolledPartAndTheCornerSquare) {
  TestWindow w;
  std::unique_ptr<Picture> p(quadrants(640, 480));
  w.display->picture(p->get());
  w.display->scale(1);  // positions 138 and 125
  std::vector<unsigned char> px = render(w, FL_DAMAGE_ALL, MAGENTA);
  const ExpectedPixel points[] = {
      {212, 37, RED},
      {393, 100, RED},
      {394, 100, GREEN},  // 320 - 138 = 182
      {300, 151, RED},
      {300, 152, BLUE},    // 240 - 125 = 115
      {575, 265, YELLOW},  // last view pixel
      {580, 270, rgb_of(FL_GRAY)},
      {594, 284, rgb_of(FL_GRAY)},  // corner square
  };
  expect_pixels(px, points);
  // The shrunk box's border ends where the strips begin.
  EXPECT_NE(rgb_at(px, 210, 100), MAGENTA);
  EXPECT_NE(rgb_at(px, 577, 100), MAGENTA);
  EXPECT_NE(rgb_at(px, 400, 280), MAGENTA);  // the horizontal scrollbar
}

TEST_F(DisplayDrawing, ScrollRedrawLeavesBorderAndCornerAlone) {
  TestWindow w;
  std::unique_ptr<Picture> p(quadrants(640, 480));
  w.display->picture(p->get());
  w.display->scale(1);
  w.display->scroll_to(0, 0);
  std::vector<unsigned char> px = render(w, FL_DAMAGE_SCROLL, MAGENTA);
  const ExpectedPixel points[] = {
      {210, 100, MAGENTA}, {211, 100, MAGENTA}, {300, 35, MAGENTA},  // border
      {580, 270, MAGENTA}, {594, 284, MAGENTA},                      // corner
      {212, 37, RED},      {531, 100, RED},     {532, 100, GREEN},   // inside
  };
  expect_pixels(px, points);
}

TEST_F(DisplayDrawing, AlphaIsDroppedAndEachDepthReadsItsOwnPixels) {
  // 64 x 48 fits as 256 x 192 at (274, 64); samples inside each block.
  struct {
    const char* name;
    int d;
    unsigned tl, tr, bl, br;
  } cases[] = {
      {"grey", 1, 0x282828, 0x5A5A5A, 0xA0A0A0, 0xDCDCDC},
      {"grey+alpha", 2, 0x282828, 0x5A5A5A, 0xA0A0A0, 0xDCDCDC},
      {"rgba", 4, RED, GREEN, BLUE, YELLOW},
  };
  const unsigned char greys[] = {0x28, 0x5A, 0xA0, 0xDC};
  for (auto& c : cases) {
    auto fill = [&c, &greys](int x, int y, int k) -> unsigned char {
      int q = (y >= 24) * 2 + (x >= 32);
      if (c.d <= 2) return k == 0 ? greys[q] : 0x10;  // alpha is dropped
      if (k == 3) return 0x10;
      return (unsigned char)(quadrant(64, 48, x, y) >> (16 - 8 * k));
    };
    Picture p(64, 48, c.d, fill);
    TestWindow w;
    w.display->picture(p.get());
    std::vector<unsigned char> px = render(w, FL_DAMAGE_ALL);
    EXPECT_EQ(rgb_at(px, 274, 64), c.tl) << c.name;
    EXPECT_EQ(rgb_at(px, 529, 64), c.tr) << c.name;
    EXPECT_EQ(rgb_at(px, 274, 255), c.bl) << c.name;
    EXPECT_EQ(rgb_at(px, 529, 255), c.br) << c.name;
  }
}

TEST_F(DisplayDrawing, LineColumnsAndRowsFollowTheSteps) {
  struct {
    int iw;
    float s;
    std::vector<int> cols;
  } cases[] = {
      {4, 2.5f, {0, 0, 0, 1, 1, 2, 2, 2, 3, 3}},
      {10, 0.4f, {0, 2, 5, 7}},
  };
  for (auto& c : cases) {
    Picture p(c.iw, 2, 1, [](int x, int, int) { return (unsigned char)x; });
    TestWindow w;
    w.display->picture(p.get());
    w.display->scale(c.s);
    render(w, FL_DAMAGE_ALL);  // drawing sets the steps
    EXPECT_EQ(line(w.display, 0, 0, (int)c.cols.size(), 1), c.cols) << c.iw;
  }

  // 480 rows shown 229 high: rows 0, 2, 4, 6 ... and 479 last.
  Picture p(640, 480, 3, [](int, int y, int k) {
    return (unsigned char)(k == 1 ? y & 255 : k == 2 ? y >> 8 : 0);
  });
  TestWindow w;
  w.display->picture(p.get());
  render(w, FL_DAMAGE_ALL);
  struct {
    int y, row;
  } rows[] = {{0, 0}, {1, 2}, {2, 4}, {3, 6}, {228, 479}};
  for (auto& r : rows) {
    std::vector<int> b = line(w.display, 0, r.y, 1, 3);
    EXPECT_EQ(b[1] + 256 * b[2], r.row) << "shown line " << r.y;
  }
}

// A line starting inside a scrolled, enlarged picture: the start column and
// the steps follow different ratios, which can step past the row's end.
TEST_F(DisplayDrawing, LinesStartingInsideTheViewStayWithinTheirRow) {
  for (int iw : {37, 40, 50}) {
    Picture p(iw, iw, 1, [](int x, int, int) { return (unsigned char)x; });
    TestWindow w;
    w.display->picture(p.get());
    w.display->scale(10);
    w.display->scroll_to(100000, 100000);  // last column and row
    render(w, FL_DAMAGE_ALL);
    for (int x = 0; x < 364; x++) {
      std::vector<int> cols = line(w.display, x, 228, 364 - x, 1);
      for (size_t k = 0; k < cols.size(); k++) {
        ASSERT_LT(cols[k], iw) << "iw " << iw << " from x " << x;
        if (k) {
          ASSERT_GE(cols[k], cols[k - 1]) << "iw " << iw << " from x " << x;
        }
      }
    }
  }
}

// XPM and GIF files (here under a picture's name) load as pixmaps, whose
// data are text lines, not pixel rows: they are drawn from a converted copy.
TEST_F(DisplayDrawing, PixmapPicturesAreDrawnFromTheirColours) {
  fl_register_images();
  const std::string xpm =
      "/* XPM */\nstatic char *x[] = {\n\"4 2 2 1\",\n\"a c #FF0000\",\n"
      "\"b c #0000FF\",\n\"aabb\",\n\"bbaa\"};\n";
  // The same 4 x 2 picture as a GIF, made with ImageMagick.
  const unsigned char gif[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x02, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00,
      0x00, 0x00, 0x00, 0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x02, 0x04, 0x04, 0x82, 0x61, 0x05, 0x00, 0x3b};
  testsupport::TempTree t;
  const std::string files[] = {
      t.file("xpm.jpg", xpm),
      t.file("gif.jpg", std::string((const char*)gif, sizeof gif)),
  };
  for (const std::string& f : files) {
    Fl_Shared_Image* pic = Fl_Shared_Image::get(f.c_str());
    ASSERT_NE(pic, nullptr) << f;
    ASSERT_GT(pic->count(), 1) << f << " is not held as a pixmap";
    TestWindow w;
    w.display->picture(pic);  // fitted 16 x 8 at (394, 156)
    std::vector<unsigned char> px = render(w, FL_DAMAGE_ALL);
    EXPECT_EQ(rgb_at(px, 394, 156), RED) << f;
    EXPECT_EQ(rgb_at(px, 409, 156), BLUE) << f;
    EXPECT_EQ(rgb_at(px, 394, 163), BLUE) << f;
    EXPECT_EQ(rgb_at(px, 409, 163), RED) << f;
    w.display->picture(nullptr);
    pic->release();
  }
}

// The table is public: one written directly, not through display_gamma(),
// is used at the next drawing, also where the last one set was the identity.
TEST_F(DisplayDrawing, TableWrittenDirectlyIsUsed) {
  struct {
    const char* name;
    int d;
    float s;
    unsigned drawn;
  } cases[] = {
      {"rgb fitted", 3, 0, 0x00FFFF},  // red inverted
      {"rgb at 1", 3, 1, 0x00FFFF},
      {"grey fitted", 1, 0, 0xD7D7D7},  // 0x28 inverted
      {"grey at 1", 1, 1, 0xD7D7D7},
  };
  for (auto& c : cases) {
    Picture p(64, 48, c.d, [&c](int, int, int k) -> unsigned char {
      return c.d == 1 ? 0x28 : k == 0 ? 0xFF : 0;
    });
    TestWindow w;
    w.display->picture(p.get());
    if (c.s != 0) w.display->scale(c.s);
    const int x = c.s != 0 ? 380 : 274, y = c.s != 0 ? 140 : 64;  // inside
    render(w, FL_DAMAGE_ALL);  // drawn once with the identity table
    for (int i = 0; i < 256; i++) Fl_Image_Display::gamma_table[i] = (unsigned char)(255 - i);
    std::vector<unsigned char> px = render(w, FL_DAMAGE_ALL);
    Fl_Image_Display::display_gamma(2.2f);
    EXPECT_EQ(rgb_at(px, x, y), c.drawn) << c.name;
    px = render(w, FL_DAMAGE_ALL);
    EXPECT_EQ(rgb_at(px, x, y), c.d == 1 ? 0x282828u : RED) << c.name;
  }
}

// A pixmap is converted when it is set, not at every drawing: redraws,
// zooming and scrolling (a drag) draw from the same copy. Its transparent
// pixels take the box's colour, so a new colour makes a new copy.
TEST_F(DisplayDrawing, PixmapIsConvertedOncePerPicture) {
  fl_register_images();
  testsupport::TempTree t;
  const std::string f = t.file("clear.jpg",
                               "/* XPM */\nstatic char *x[] = {\n\"4 2 2 1\",\n\"a c #FF0000\",\n"
                               "\"b c None\",\n\"aabb\",\n\"bbaa\"};\n");
  Fl_Shared_Image* pic = Fl_Shared_Image::get(f.c_str());
  ASSERT_NE(pic, nullptr);
  ASSERT_GT(pic->count(), 1) << "not held as a pixmap";
  TestWindow w;
  w.display->picture(pic);  // fitted 16 x 8 at (394, 156)
  EXPECT_EQ(w.display->pixmap_conversions(), 1);
  std::vector<unsigned char> first = render(w, FL_DAMAGE_ALL);
  EXPECT_EQ(rgb_at(first, 394, 156), RED);
  EXPECT_EQ(rgb_at(first, 409, 156), rgb_of(w.display->color()));
  EXPECT_EQ(render(w, FL_DAMAGE_ALL), first);
  w.display->scale(10);
  render(w, FL_DAMAGE_ALL);
  w.display->scroll_to(20, 10);
  render(w, FL_DAMAGE_SCROLL);
  w.display->scale(0);
  EXPECT_EQ(render(w, FL_DAMAGE_ALL), first);
  EXPECT_EQ(w.display->pixmap_conversions(), 1);

  w.display->color(FL_WHITE);
  std::vector<unsigned char> white = render(w, FL_DAMAGE_ALL);
  EXPECT_EQ(rgb_at(white, 394, 156), RED);
  EXPECT_EQ(rgb_at(white, 409, 156), 0xFFFFFFu);
  EXPECT_EQ(w.display->pixmap_conversions(), 2);

  // Other pictures have no copy.
  std::unique_ptr<Picture> rgb(quadrants(64, 48));
  w.display->picture(rgb->get());
  w.display->picture(nullptr);
  EXPECT_EQ(w.display->pixmap_conversions(), 2);
  {
    Display alone;  // dies holding its copy, which the leak check sees freed
    alone.picture(pic);
    EXPECT_EQ(alone.pixmap_conversions(), 1);
  }
  pic->release();
}

// RGB pictures shown with the identity table take a faster path than grey
// ones; both must pick the same source pixels, up to the last row's end.
TEST_F(DisplayDrawing, RgbAndGreyLinesTakeTheSameColumns) {
  struct {
    int iw, ih;
    float s;
  } cases[] = {
      {1000, 50, 0},  {1000, 50, 0.37f}, {1000, 50, 1.3f},
      {37, 37, 2.5f}, {37, 37, 10},      {6000, 40, 0},
  };
  for (auto& c : cases) {
    Picture grey(c.iw, c.ih, 1, [](int x, int, int) { return (unsigned char)x; });
    Picture rgb(c.iw, c.ih, 3, [](int x, int y, int k) {
      return (unsigned char)(k == 0 ? x : k == 1 ? x >> 8 : y);
    });
    TestWindow w;
    for (int scrolled = 0; scrolled < 2; scrolled++) {
      std::vector<std::vector<int>> lines[2];
      for (int pic = 0; pic < 2; pic++) {
        w.display->picture(pic ? rgb.get() : grey.get());
        if (c.s != 0) w.display->scale(c.s);
        if (scrolled) w.display->scroll_to(100000, 100000);
        render(w, FL_DAMAGE_ALL);
        int n = std::min(w.display->shown_w(), 364);
        int last_line = std::min(w.display->shown_h(), 229) - 1;
        for (int x : {0, 1, 2, 7, 100}) {
          if (x >= n) continue;
          for (int y : {0, last_line}) {
            std::vector<int> b = line(w.display, x, y, n - x, pic ? 3 : 1);
            std::vector<int> cols;
            for (size_t i = 0; i < b.size(); i += pic ? 3 : 1) cols.push_back(b[i]);
            lines[pic].push_back(cols);
          }
        }
      }
      EXPECT_EQ(lines[0], lines[1])
          << c.iw << "x" << c.ih << " at " << c.s << (scrolled ? " scrolled" : "");
    }
  }
}

TEST_F(DisplayDrawing, DegeneratePicturesAndWidgetsDrawSafely) {
  // A 1 x 300 picture is held at one column, drawn in the middle.
  Picture thin(1, 300, 3, [](int, int, int k) { return k == 0 ? 255 : 0; });
  TestWindow w;
  w.display->picture(thin.get());
  std::vector<unsigned char> px = render(w, FL_DAMAGE_ALL);
  EXPECT_EQ(rgb_at(px, 402, 100), RED);

  struct {
    int iw, ih, ww, wh;
    float s;
  } cases[] = {
      {1, 1, WW, WH, 0},     {1, 1, WW, WH, 10},      {65535, 1, WW, WH, 0}, {65535, 1, WW, WH, 10},
      {1, 300, WW, WH, 10},  {20, 20, WW, WH, 0.01f}, {640, 480, 0, 0, 0},   {640, 480, 0, 0, 1},
      {640, 480, 10, 10, 2}, {640, 480, 22, 22, 1},
  };
  for (auto& c : cases) {
    std::unique_ptr<Picture> p(quadrants(c.iw, c.ih));
    w.display->resize(WX, WY, c.ww, c.wh);
    w.display->picture(p->get());
    if (c.s != 0) w.display->scale(c.s);
    render(w, FL_DAMAGE_ALL);
    render(w, FL_DAMAGE_SCROLL);
    w.display->picture(nullptr);
  }
  render(w, FL_DAMAGE_ALL);  // without a picture only the box
}
