// Pictures built in memory for the picture widget's tests, and a window that
// holds the widget where the main window puts it.
#ifndef PICSCRIBER_DISPLAY_FIXTURE_H
#define PICSCRIBER_DISPLAY_FIXTURE_H

#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <vector>

#include "Fl_Image_Display.H"

namespace displaytest {

// The main window's widget: 385 x 250 at (210, 35), view 364 x 229.
const int WX = 210, WY = 35, WW = 385, WH = 250;

// A shared picture of W x H pixels of D bytes, byte k of pixel (x, y) given
// by FILL(x, y, k). Released by the destructor.
class Picture {
 public:
  Picture(int w, int h, int d, const std::function<unsigned char(int, int, int)>& fill);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  Fl_Shared_Image* get() const { return shared_; }

 private:
  Fl_Shared_Image* shared_;
};

// A solid grey picture (a size test needs no pattern).
Picture* grey_picture(int w, int h);

// The widget with its protected parts opened for tests.
class Display : public Fl_Image_Display {
 public:
  Display(int x = WX, int y = WY, int w = WW, int h = WH) : Fl_Image_Display(x, y, w, h) {}
  Fl_Scrollbar& hbar() { return *(Fl_Scrollbar*)child(0); }
  Fl_Scrollbar& vbar() { return *(Fl_Scrollbar*)child(1); }
  using Fl_Image_Display::pixmap_conversions;
  using Fl_Image_Display::scroll_to;
  // Draws with the given damage bits into the current drawing surface.
  void draw_with(uchar damage_bits) {
    clear_damage(damage_bits);
    draw();
    clear_damage();
  }
};

// Connects the toolkit to the X display, retrying for a few seconds: the
// toolkit exits when its first connection fails, and on a busy virtual
// server a connection can fail for a moment. False when none could be made.
bool open_display();

// A shown 600 x 405 window holding one Display at the main window's place.
struct TestWindow {
  Fl_Window win;
  Display* display;
  TestWindow();
  ~TestWindow();
};

// Draws the window's widget into an offscreen of the window's size after
// filling it with BACKGROUND (0xRRGGBB), and returns its RGB pixels
// (600 x 405 x 3).
std::vector<unsigned char> render(TestWindow& w, uchar damage_bits, unsigned background = 0);

// The RGB of pixel (x, y) of a render() result, as 0xRRGGBB.
unsigned rgb_at(const std::vector<unsigned char>& px, int x, int y);

}  // namespace displaytest

#endif
