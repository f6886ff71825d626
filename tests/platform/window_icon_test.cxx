// The window icon reaches the window manager: after attach() and show() the
// window carries both pictures in its _NET_WM_ICON property.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

#include "TestSupport.H"
#include "WindowIcon.H"

namespace {

// The window's _NET_WM_ICON values: per icon its width, its height, then
// width * height ARGB pixels.
std::vector<unsigned long> net_wm_icon(Fl_Window* w) {
  std::vector<unsigned long> out;
  XSync(fl_display, False);
  Atom prop = XInternAtom(fl_display, "_NET_WM_ICON", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(fl_display, fl_xid(w), prop, 0, 1 << 20, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    unsigned long* v = (unsigned long*)data;  // Xlib hands 32-bit items as longs
    out.assign(v, v + count);
  }
  if (data) XFree(data);
  return out;
}

TEST(WindowIcon, WindowManagerGetsBothSizes) {
  ASSERT_TRUE(testsupport::have_display());
  Fl_Window win(100, 80, "icon");
  WindowIcon::attach(&win);
  win.show();
  Fl::check();
  std::vector<unsigned long> v = net_wm_icon(&win);
  ASSERT_GE(v.size(), 2u);

  std::vector<unsigned long> sizes;
  size_t i = 0;
  bool any_opaque = false, any_clear = false;
  while (i + 2 <= v.size()) {
    unsigned long w = v[i], h = v[i + 1];
    ASSERT_LE(i + 2 + w * h, v.size());
    for (size_t p = 0; p < w * h; p++) {
      unsigned long alpha = (v[i + 2 + p] >> 24) & 0xff;
      any_opaque |= alpha == 0xff;
      any_clear |= alpha == 0;
    }
    EXPECT_EQ(w, h);
    sizes.push_back(w);
    i += 2 + w * h;
  }
  EXPECT_EQ(i, v.size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32}));
  // A drawn shape on a see-through ground, not a blank square.
  EXPECT_TRUE(any_opaque);
  EXPECT_TRUE(any_clear);
  win.hide();
}

TEST(WindowIcon, PicturesExistOnlyInTheTwoSizes) {
  for (int size : {16, 32}) {
    const Fl_RGB_Image* img = WindowIcon::picture(size);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->w(), size);
    EXPECT_EQ(img->h(), size);
    EXPECT_EQ(img->d(), 4);
  }
  EXPECT_EQ(WindowIcon::picture(24), nullptr);
}

}  // namespace
