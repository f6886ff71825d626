// Fitting, magnification, scroll positions and the display table.
#include <gtest/gtest.h>

#include <memory>

#include "DisplayFixture.H"

using namespace displaytest;

TEST(DisplayFit, FitsTheMainWindowViewKeepingProportions) {
  struct {
    int iw, ih, sw, sh;
  } cases[] = {
      {640, 480, 305, 229}, {160, 120, 305, 229}, {3000, 2000, 343, 229},
      {480, 640, 171, 229}, {50, 20, 200, 80},    {1000, 10, 364, 3},
  };
  // One widget serves every case; dropping the picture at the end of each case makes the next fit
  // start with no picture set.
  Display d;
  for (auto& c : cases) {
    std::unique_ptr<Picture> p(grey_picture(c.iw, c.ih));
    d.picture(p->get());
    // A fitted picture reports scale 0; the shown sizes come from the smaller of the view's
    // ratios, e.g. 640 x 480 in 364 x 229 gives 229 / 480 × 640 ≈ 305 wide.
    EXPECT_EQ(d.scale(), 0.0f);
    EXPECT_EQ(d.shown_w(), c.sw) << c.iw << "x" << c.ih;
    EXPECT_EQ(d.shown_h(), c.sh) << c.iw << "x" << c.ih;
    d.picture(nullptr);
  }
}

TEST(DisplayFit, NewWidgetWithoutPictureHasEmptyScrollbars) {
  Display d;
  EXPECT_EQ(d.scale(), 0.0f);
  EXPECT_EQ(d.picture(), nullptr);
  for (Fl_Scrollbar* s : {&d.hbar(), &d.vbar()}) {
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 0);  // range 0 .. total - page = 0 .. 0
    // A slider size of 1 fills the whole track, as nothing lies outside the page.
    EXPECT_EQ(s->slider_size(), 1.0f);
  }
}

// 640 x 480 fitted, then at 1 (centred), then at 2 (view centre kept).
TEST(DisplayZoom, PositionsFollowFitCentreAndKeptMiddle) {
  Picture p(640, 480, 1, [](int, int, int) { return (unsigned char)0; });
  Display d;
  d.picture(p.get());
  // Fitted 305 wide in the 364-wide view, the position is shown - view = 305 - 364 = -59;
  // vertically 229 - 229 = 0.
  EXPECT_EQ(d.hbar().value(), -59);
  EXPECT_EQ(d.vbar().value(), 0);
  EXPECT_FALSE(d.hbar().active());
  EXPECT_FALSE(d.vbar().active());

  struct {
    float s;
    int sw, sh, hpos, vpos;
  } steps[] = {
      {1, 640, 480, 138, 125},
      {2, 1280, 960, 458, 364},
  };
  for (auto& st : steps) {
    // At 1 the picture is centred: (640 - 364) / 2 = 138 and (480 - 229) / 2 = 125. At 2 the
    // view's middle is kept: (138 + 182) × 2 - 182 = 458, and (125 + 114.5) × 2 - 114.5 = 364.5,
    // kept as 364.
    d.scale(st.s);
    EXPECT_EQ(d.shown_w(), st.sw);
    EXPECT_EQ(d.shown_h(), st.sh);
    EXPECT_EQ(d.hbar().value(), st.hpos) << "at " << st.s;
    EXPECT_EQ(d.vbar().value(), st.vpos) << "at " << st.s;
    EXPECT_TRUE(d.hbar().active());
    EXPECT_TRUE(d.vbar().active());
    // Range 0 .. shown - view: the page is the view.
    EXPECT_EQ(d.hbar().maximum(), st.sw - 364);
    EXPECT_EQ(d.vbar().maximum(), st.sh - 229);
  }
}

// The lowest scale here makes the shorter shown side 32: 32 / 800 = 0.04 beats the asked 0.01,
// giving 40 x 32.
TEST(DisplayZoom, MagnificationLimits) {
  struct {
    int iw, ih;
    float s, expect_scale;
    int sw, sh;
  } cases[] = {
      {640, 480, 20, 10, 6400, 4800},                   // at most 10
      {1000, 800, 0.01f, (float)(32.0 / 800), 40, 32},  // larger limit wins
      {20, 20, 0.5f, 0.5f, 10, 10},                     // small sides: no limit
  };
  for (auto& c : cases) {
    std::unique_ptr<Picture> p(grey_picture(c.iw, c.ih));
    Display d;
    d.picture(p->get());
    d.scale(c.s);
    // Exact float comparison: scale() returns the limited value, not the asked one.
    EXPECT_EQ(d.scale(), c.expect_scale) << c.iw << "x" << c.ih << " at " << c.s;
    EXPECT_EQ(d.shown_w(), c.sw);
    EXPECT_EQ(d.shown_h(), c.sh);
  }
}

TEST(DisplayZoom, PictureSmallerThanViewGetsNegativeInactivePositions) {
  std::unique_ptr<Picture> p(grey_picture(100, 50));
  Display d;
  d.picture(p->get());
  d.scale(2);
  EXPECT_EQ(d.shown_w(), 200);
  EXPECT_EQ(d.shown_h(), 100);
  // The positions are shown - view: 200 - 364 = -164 and 100 - 229 = -129.
  EXPECT_EQ(d.hbar().value(), -164);
  EXPECT_EQ(d.vbar().value(), -129);
  EXPECT_FALSE(d.hbar().active());
  EXPECT_FALSE(d.vbar().active());
}

TEST(DisplayResize, ZoomKeepsShownSizeAndPullsPositionsBack) {
  std::unique_ptr<Picture> p(grey_picture(640, 480));
  Display d;
  d.picture(p->get());
  d.scale(1);
  // Each position is held to shown - view: 640 - 364 = 276, 480 - 229 = 251.
  d.scroll_to(10000, 10000);  // the far corner: 276, 251
  EXPECT_EQ(d.hbar().value(), 276);
  EXPECT_EQ(d.vbar().value(), 251);
  d.resize(WX, WY, 585, 350);  // view 564 x 329
  EXPECT_EQ(d.scale(), 1.0f);
  EXPECT_EQ(d.shown_w(), 640);
  EXPECT_EQ(d.shown_h(), 480);
  // The new view gives new upper limits, 640 - 564 = 76 and 480 - 329 = 151, and the positions are
  // pulled back to them.
  EXPECT_EQ(d.hbar().value(), 76);
  EXPECT_EQ(d.vbar().value(), 151);
  EXPECT_EQ(d.hbar().x(), WX);
  // Both scrollbars are 17 thick, along the bottom and the right edge.
  EXPECT_EQ(d.hbar().y(), WY + 350 - 17);
  EXPECT_EQ(d.hbar().w(), 585 - 17);
  EXPECT_EQ(d.vbar().x(), WX + 585 - 17);
  EXPECT_EQ(d.vbar().h(), 350 - 17);
  // Larger than the picture: the upper limit is tested first, so the
  // position becomes shown - view, negative, and is not raised to 0.
  d.resize(WX, WY, 700, 600);  // view 679 x 579
  // 640 - 679 = -39.
  EXPECT_EQ(d.hbar().value(), -39);
  EXPECT_FALSE(d.hbar().active());
}

TEST(DisplayResize, FitModeRefitsToTheNewView) {
  std::unique_ptr<Picture> p(grey_picture(640, 480));
  Display d;
  d.picture(p->get());
  d.resize(0, 0, 585, 350);  // view 564 x 329
  // 329 / 480 × 640 ≈ 438.7, kept as 438.
  EXPECT_EQ(d.shown_w(), 438);
  EXPECT_EQ(d.shown_h(), 329);
}

TEST(DisplayPicture, NullPictureSelectsFitAndLeavesScrollbarsUntilResize) {
  std::unique_ptr<Picture> p(grey_picture(640, 480));
  Display d;
  d.picture(p->get());
  d.scale(1);
  d.picture(nullptr);
  EXPECT_EQ(d.scale(), 0.0f);
  // Dropping the picture leaves the old position 138 in place; only the resize below recomputes
  // it.
  EXPECT_EQ(d.hbar().value(), 138);
  d.resize(d.x(), d.y(), d.w(), d.h());
  EXPECT_EQ(d.hbar().value(), 0);
  EXPECT_EQ(d.hbar().maximum(), 0);
}

TEST(DisplayGamma, TableFollowsTheDisplayGamma) {
  Fl_Image_Display::display_gamma(2.2f);
  // At 2.2 the table is the identity.
  for (int i = 0; i < 256; i++) ASSERT_EQ(Fl_Image_Display::gamma_table[i], i);
  struct {
    float g;
    int in, out;
  } cases[] = {
      {1.8f, 128, 145}, {2.5f, 128, 117}, {1.8f, 0, 0},
      {2.5f, 255, 255}, {-1.0f, 0, 255},  // a negative gamma stays in the byte range
  };
  // The cases agree with 255 × (i / 255)^(g / 2.2): at 1.8, 128 gives ≈ 145.
  for (auto& c : cases) {
    Fl_Image_Display::display_gamma(c.g);
    EXPECT_EQ(Fl_Image_Display::gamma_table[c.in], c.out) << c.g << " " << c.in;
  }
  // The table is static and shared by later tests, so the identity is restored.
  Fl_Image_Display::display_gamma(2.2f);
}

// Degenerate sizes: nothing divides by zero and every side stays drawable.
TEST(DisplayBadInput, ThinPicturesAndTinyWidgetsKeepPositiveShownSizes) {
  struct {
    int iw, ih, ww, wh;
    float s;
  } cases[] = {
      {1, 1, WW, WH, 0},   {1, 300, WW, WH, 0},   {65535, 1, WW, WH, 0}, {20, 20, WW, WH, 0.01f},
      {640, 480, 0, 0, 0}, {640, 480, 10, 10, 1}, {1, 300, WW, WH, 10},
  };
  for (auto& c : cases) {
    std::unique_ptr<Picture> p(grey_picture(c.iw, c.ih));
    // Widget sizes go down to 0 x 0.
    Display d(0, 0, c.ww, c.wh);
    d.picture(p->get());
    if (c.s != 0) d.scale(c.s);
    EXPECT_GE(d.shown_w(), 1) << c.iw << "x" << c.ih << " in " << c.ww;
    EXPECT_GE(d.shown_h(), 1) << c.iw << "x" << c.ih << " in " << c.ww;
    // Halving the sizes also takes resize through 5 x 5 and 0 x 0.
    d.resize(0, 0, c.ww / 2, c.wh / 2);
  }
}
