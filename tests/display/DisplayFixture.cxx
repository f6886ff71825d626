/*
 * Builds the fixtures for drawing the Display widget. Picture turns a per-pixel fill function into
 * a shared image. TestWindow opens the X display and shows a 600x405 window holding a Display.
 * render draws that widget offscreen over a solid background and reads it back as RGB bytes, which
 * rgb_at indexes.
 */
#include "DisplayFixture.H"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <unistd.h>

namespace displaytest {

// fill(x, y, k) gives channel k of pixel (x, y), and rows follow each other without padding.
Picture::Picture(int w, int h, int d, const std::function<unsigned char(int, int, int)>& fill) {
  // Exactly W * H * D bytes, so that the sanitizer sees any read past them.
  unsigned char* bits = new unsigned char[(size_t)w * h * d];
  for (int y = 0; y < h; y++) {
    unsigned char* r = bits + (size_t)y * w * d;
    for (int x = 0; x < w; x++)
      for (int k = 0; k < d; k++) r[x * d + k] = fill(x, y, k);
  }
  Fl_RGB_Image* rgb = new Fl_RGB_Image(bits, w, h, d);
  // alloc_array makes the RGB image free bits, and get(rgb, 1) hands rgb to the shared image, so
  // the release in the destructor frees both.
  rgb->alloc_array = 1;
  shared_ = Fl_Shared_Image::get(rgb, 1);
}

Picture::~Picture() { shared_->release(); }

Picture* grey_picture(int w, int h) {
  return new Picture(w, h, 1, [](int, int, int) { return (unsigned char)128; });
}

bool open_display() {
  // Up to 50 tries 100 ms apart, about five seconds, give a display server time to start.
  for (int i = 0; !fl_display && i < 50; i++) {
    if (::Display* d = XOpenDisplay(nullptr))
      fl_open_display(d);
    else
      usleep(100 * 1000);
  }
  return fl_display != nullptr;
}

TestWindow::TestWindow() : win(600, 405, "display test") {
  open_display();
  display = new Display();
  win.end();
  win.show();
  for (int i = 0; i < 100 && !win.shown(); i++) Fl::wait(0.01);
  Fl::flush();
}

TestWindow::~TestWindow() {
  // Tests may release their picture first; the widget only borrows it.
  display->picture(nullptr);
  win.hide();
  Fl::flush();
}

std::vector<unsigned char> render(TestWindow& w, uchar damage_bits, unsigned background) {
  const int W = w.win.w(), H = w.win.h();
  w.win.make_current();
  Fl_Offscreen off = fl_create_offscreen(W, H);
  std::vector<unsigned char> px((size_t)W * H * 3);
  fl_begin_offscreen(off);
  // background is 0xRRGGBB, split into its three bytes.
  fl_color(background >> 16, (background >> 8) & 255, background & 255);
  fl_rectf(0, 0, W, H);
  w.display->draw_with(damage_bits);
  fl_read_image(px.data(), 0, 0, W, H);
  fl_end_offscreen();
  fl_delete_offscreen(off);
  return px;
}

unsigned rgb_at(const std::vector<unsigned char>& px, int x, int y) {
  // Rows are taken as 600 pixels, the TestWindow width; for example, pixel (1, 0) is bytes 3 to 5.
  const unsigned char* p = &px[((size_t)y * 600 + x) * 3];
  return (unsigned)p[0] << 16 | (unsigned)p[1] << 8 | p[2];
}

}  // namespace displaytest
