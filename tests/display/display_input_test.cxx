// Keys and mouse delivered through the toolkit's own event handling.
#include <gtest/gtest.h>

#include <FL/Fl.H>

#include <memory>

#include "DisplayFixture.H"

using namespace displaytest;

namespace {

class DisplayInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(open_display()) << "GUI tests need an X display";
    w.reset(new TestWindow());
    d = w->display;
    d->callback(count_callback, &callbacks);
  }
  void TearDown() override {
    Fl::pushed(nullptr);
    w.reset();
  }

  int key(int keysym, int state = 0) {
    Fl::e_keysym = keysym;
    Fl::e_state = state;
    static char text[2];
    text[0] = keysym < 128 ? (char)keysym : 0;
    Fl::e_text = text;
    Fl::e_length = text[0] ? 1 : 0;
    return Fl::handle(FL_KEYBOARD, &w->win);
  }
  // TestWindow coordinates; the screen position is the window's plus these.
  int mouse(int event, int x, int y) {
    Fl::e_x = x;
    Fl::e_y = y;
    Fl::e_x_root = w->win.x() + x;
    Fl::e_y_root = w->win.y() + y;
    Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON1;
    Fl::e_keysym = FL_Button + 1;
    return Fl::handle(event, &w->win);
  }

  static void count_callback(Fl_Widget*, void* n) { ++*(int*)n; }

  std::unique_ptr<TestWindow> w;
  Display* d = nullptr;
  int callbacks = 0;
};

}  // namespace

TEST_F(DisplayInput, ZoomKeysStepFromTheFittedWidthWhateverModifiers) {
  // A view 500 wide: 1000 x 500 fits 500 wide, so "=" asks for 0.625.
  d->resize(10, 10, 521, 300);
  Picture p(1000, 500, 1, [](int, int, int) { return (unsigned char)0; });
  d->picture(p.get());
  ASSERT_EQ(d->shown_w(), 500);
  EXPECT_EQ(key('='), 1);
  EXPECT_EQ(d->scale(), 0.625f);
  EXPECT_EQ(key('=', FL_SHIFT), 1);
  EXPECT_EQ(d->scale(), 0.625f * 1.25f);
  EXPECT_EQ(key('-', FL_CTRL), 1);
  EXPECT_EQ(d->scale(), 0.625f * 1.25f * 0.8f);

  d->picture(p.get());
  EXPECT_EQ(key('-'), 1);
  EXPECT_EQ(d->scale(), 0.4f);

  d->scale(10);
  EXPECT_EQ(key('='), 1);
  EXPECT_EQ(d->scale(), 10.0f);
}

TEST_F(DisplayInput, SpaceAndBackSpaceFireTheCallbackOnlyWithoutModifiers) {
  std::unique_ptr<Picture> p(grey_picture(640, 480));
  d->picture(p->get());
  struct {
    int key, state, taken;
  } cases[] = {
      {' ', 0, 1},
      {FL_BackSpace, 0, 1},
      {' ', FL_CAPS_LOCK, 1},
      {' ', FL_NUM_LOCK | FL_BUTTON1, 1},
      {' ', FL_SHIFT, 0},
      {' ', FL_CTRL, 0},
      {FL_BackSpace, FL_ALT, 0},
      {' ', FL_META, 0},
      {'a', 0, 0},
  };
  for (auto& c : cases) {
    callbacks = 0;
    EXPECT_EQ(key(c.key, c.state), c.taken) << c.key << " state " << c.state;
    EXPECT_EQ(callbacks, c.taken) << c.key << " state " << c.state;
  }
}

TEST_F(DisplayInput, NothingIsHandledWithoutAPicture) {
  EXPECT_EQ(key('='), 0);
  EXPECT_EQ(d->scale(), 0.0f);
  EXPECT_EQ(key(' '), 0);
  EXPECT_EQ(callbacks, 0);
  mouse(FL_PUSH, 400, 150);
  EXPECT_NE(Fl::pushed(), d);
  EXPECT_EQ(d->handle(FL_PUSH), 0);
}

TEST_F(DisplayInput, DragPansPixelForPixelAndStopsAtTheEdges) {
  std::unique_ptr<Picture> p(grey_picture(640, 480));
  d->picture(p->get());
  d->scale(1);  // positions 138, 125; range 0..276, 0..251
  ASSERT_EQ(mouse(FL_PUSH, 400, 150), 1);
  EXPECT_EQ(Fl::pushed(), d);
  mouse(FL_DRAG, 390, 145);  // mouse left and up: the view moves right, down
  EXPECT_EQ(d->hbar().value(), 148);
  EXPECT_EQ(d->vbar().value(), 130);
  mouse(FL_DRAG, 100, 0);  // far past the right and bottom edges
  EXPECT_EQ(d->hbar().value(), 276);
  EXPECT_EQ(d->vbar().value(), 251);
  EXPECT_EQ(d->hbar().maximum(), 276);  // the page stays the view
  mouse(FL_DRAG, 110, 3);               // back at once: the last position follows
  EXPECT_EQ(d->hbar().value(), 266);
  EXPECT_EQ(d->vbar().value(), 248);
  EXPECT_EQ(mouse(FL_RELEASE, 110, 3), 1);
  EXPECT_EQ(d->hbar().value(), 266);
  EXPECT_EQ(Fl::pushed(), nullptr);
}

TEST_F(DisplayInput, PressesInTheScrollbarStripsGoToTheGroup) {
  std::unique_ptr<Picture> p(grey_picture(640, 480));
  d->picture(p->get());
  // Fit mode: the strips are refused although the scrollbars are hidden;
  // the box border at the left and top is taken.
  struct {
    int x, y;
    bool taken;
  } presses[] = {
      {WX + WW - 18, WY + 100, true},
      {WX + WW - 17, WY + 100, false},
      {WX + 100, WY + WH - 18, true},
      {WX + 100, WY + WH - 17, false},
      {WX, WY, true},
  };
  for (auto& pr : presses) {
    Fl::e_x = pr.x;
    Fl::e_y = pr.y;
    EXPECT_EQ(d->handle(FL_PUSH), pr.taken ? 1 : 0) << pr.x << "," << pr.y;
  }
  // Zoom mode: a press on the horizontal scrollbar reaches the scrollbar.
  d->scale(1);
  Fl::flush();
  mouse(FL_PUSH, WX + 300, WY + WH - 8);
  EXPECT_EQ(Fl::pushed(), &d->hbar());
  mouse(FL_RELEASE, WX + 300, WY + WH - 8);
}
