// Fl_Image_Display: construction, fitting, magnification and scrollbars.
// Drawing lives in Fl_Image_Display_draw.cxx, input in
// Fl_Image_Display_input.cxx.
#include "Fl_Image_Display.H"

#include <FL/Fl.H>
#include <FL/Fl_Pixmap.H>

#include <math.h>

unsigned char Fl_Image_Display::gamma_table[256];

Fl_Image_Display::Fl_Image_Display(int X, int Y, int W, int H, const char* L)
    : Fl_Group(X, Y, W, H, L),
      picture_(nullptr),
      hscroll_(X, Y + H - STRIP, W - STRIP, STRIP),
      vscroll_(X + W - STRIP, Y, STRIP, H - STRIP),
      scale_(0),
      shown_w_(0),
      step_(0),
      step_rem_(0),
      shown_h_(0),
      last_root_x_(0),
      last_root_y_(0),
      gamma_identity_(false),
      converted_(nullptr),
      converted_bg_(0),
      conversions_(0) {
  end();
  box(FL_DOWN_BOX);
  hscroll_.type(FL_HORIZONTAL);
  hscroll_.callback(on_scroll, this);
  vscroll_.type(FL_VERTICAL);
  vscroll_.callback(on_scroll, this);
  // Our own resize, not the virtual slot: places the scrollbars and sets
  // them to the empty range since there is no picture yet.
  Fl_Image_Display::resize(X, Y, W, H);
}

// The embedded scrollbars are destroyed before the group and detach
// themselves from it; the picture is borrowed and left alone, only the
// converted copy of a pixmap is ours.
Fl_Image_Display::~Fl_Image_Display() { delete converted_; }

int Fl_Image_Display::view_w() const { return w() - Fl::box_dw(box()) - STRIP; }

int Fl_Image_Display::view_h() const { return h() - Fl::box_dh(box()) - STRIP; }

// A picture with a size to compute with. The toolkit can hand back an
// image of 0 x 0 for a damaged file; it is treated like no picture.
bool Fl_Image_Display::has_pixels() const {
  return picture_ && picture_->w() > 0 && picture_->h() > 0;
}

void Fl_Image_Display::picture(Fl_Shared_Image* pic) {
  picture_ = pic;
  convert_pixmap();
  scale(0);
}

// Pixmaps (XPM and GIF files) keep their pixels as text lines, which the
// line callback cannot read: such a picture is converted to RGBA here, once,
// with transparent pixels in the box's colour, and drawn from the copy.
// Any earlier copy is freed.
void Fl_Image_Display::convert_pixmap() {
  delete converted_;
  converted_ = nullptr;
  if (!has_pixels() || picture_->count() <= 1 || picture_->d() != 1) return;
  Fl_Pixmap pixmap(picture_->data());
  if (pixmap.w() != picture_->w() || pixmap.h() != picture_->h()) return;
  converted_ = new Fl_RGB_Image(&pixmap, color());
  converted_bg_ = color();
  conversions_++;
}

namespace {

// A shown side is held at one pixel at least, so that a very thin or far
// shrunk picture stays visible as a line and nothing divides by zero.
int at_least_one(int v) { return v < 1 ? 1 : v; }

// The rounded product of a side and the magnification, held below 2^30 so
// that the conversion and the pixel arithmetic stay within an int.
int shown_side(int side, float s) {
  double v = side * (double)s + 0.5;
  if (v > (1 << 30)) v = 1 << 30;
  return at_least_one((int)v);
}

}  // namespace

// Fills the view's width, or its height when the picture is relatively
// higher than the view, keeping the proportions in integer arithmetic and
// never enlarging more than four times.
void Fl_Image_Display::fit() {
  int iw = picture_->w(), ih = picture_->h();
  int vw = view_w(), vh = view_h();
  long long sw = vw;
  if (sw > 4LL * iw) sw = 4LL * iw;
  long long sh = ih * sw / iw;
  if (sh > vh) {
    sh = vh;
    sw = (long long)iw * vh / ih;
  }
  shown_w_ = at_least_one((int)sw);
  shown_h_ = at_least_one((int)sh);
}

namespace {

// Clamps a position to 0 .. SHOWN - VIEW, testing the lower limit first:
// for a picture smaller than the view the result is negative, and drawing
// ignores the position along that direction.
int clamp_position(int pos, int shown, int view) {
  if (pos < 0)
    pos = 0;
  else if (pos > shown - view)
    pos = shown - view;
  return pos;
}

// The scrollbar's page must not be negative (a widget smaller than its
// box and strips): the knob arithmetic then stays well defined.
int page_of(int view) { return view < 0 ? 0 : view; }

// Sets a scrollbar to POS over a range of SHOWN pixels, active only when the
// picture exceeds the view.
void set_range(Fl_Scrollbar& sb, int pos, int shown, int view) {
  sb.value(pos, page_of(view), 0, shown);
  if (shown > view)
    sb.activate();
  else
    sb.deactivate();
}

}  // namespace

void Fl_Image_Display::set_scrollbar(Fl_Scrollbar& sb, int pos, int shown, int view) {
  set_range(sb, clamp_position(pos, shown, view), shown, view);
}

void Fl_Image_Display::scale(float s) {
  if (s > 10) s = 10;
  if (has_pixels()) {
    int iw = picture_->w(), ih = picture_->h();
    // The products are formed in double; the limits are stored as float.
    if (s > 0 && iw * (double)s < 32 && iw > 32) s = (float)(32.0 / iw);
    if (s > 0 && ih * (double)s < 32 && ih > 32) s = (float)(32.0 / ih);
  }
  float ratio = scale_ == 0 ? 0.0f : s / scale_;
  scale_ = s;
  redraw();
  if (!has_pixels()) return;

  int vw = view_w(), vh = view_h();
  int hpos = 0, vpos = 0;
  if (scale_ == 0) {
    fit();
  } else {
    shown_w_ = shown_side(picture_->w(), scale_);
    shown_h_ = shown_side(picture_->h(), scale_);
    // Coming from fit mode the picture is centred; otherwise the picture
    // point at the middle of the view stays there.
    if (shown_w_ > vw) {
      if (ratio == 0)
        hpos = (shown_w_ - vw) / 2;
      else
        hpos = (int)(ratio * (double)(hscroll_.value() + vw / 2)) - vw / 2;
    }
    if (shown_h_ > vh) {
      if (ratio == 0)
        vpos = (shown_h_ - vh) / 2;
      else
        vpos = (int)(ratio * (double)(vscroll_.value() + vh / 2)) - vh / 2;
    }
  }
  set_scrollbar(hscroll_, hpos, shown_w_, vw);
  set_scrollbar(vscroll_, vpos, shown_h_, vh);
}

void Fl_Image_Display::resize(int X, int Y, int W, int H) {
  // Plain widget resizes: the group's own child layout is not used.
  Fl_Widget::resize(X, Y, W, H);
  hscroll_.Fl_Widget::resize(X, Y + H - STRIP, W - STRIP, STRIP);
  vscroll_.Fl_Widget::resize(X + W - STRIP, Y, STRIP, H - STRIP);
  if (scale_ == 0 && has_pixels()) fit();
  sync_scrollbars();
  redraw();
}

namespace {

// Pulls one scrollbar's position back into range and sets its range and
// activity. Here the upper limit is tested first: for a picture smaller
// than the view a position above shown - view (negative) becomes
// shown - view, and only one below it becomes 0.
void pull_back(Fl_Scrollbar& sb, int shown, int view) {
  int pos = sb.value();
  if (pos > shown - view)
    pos = shown - view;
  else if (pos < 0)
    pos = 0;
  set_range(sb, pos, shown, view);
}

}  // namespace

void Fl_Image_Display::sync_scrollbars() {
  if (!has_pixels()) {
    hscroll_.value(0, 1, 0, 1);
    vscroll_.value(0, 1, 0, 1);
    return;
  }
  pull_back(hscroll_, shown_w_, view_w());
  pull_back(vscroll_, shown_h_, view_h());
}

void Fl_Image_Display::on_scroll(Fl_Widget*, void* data) {
  ((Fl_Image_Display*)data)->damage(FL_DAMAGE_SCROLL);
}

void Fl_Image_Display::scroll_to(int X, int Y) {
  int vw = view_w(), vh = view_h();
  hscroll_.value(clamp_position(X, shown_w_, vw), page_of(vw), 0, shown_w_);
  vscroll_.value(clamp_position(Y, shown_h_, vh), page_of(vh), 0, shown_h_);
  damage(FL_DAMAGE_SCROLL);
}

// Entry i is 255 * (i / 255) ^ (g / 2.2), rounded. The exponent is kept as
// a float, so 2.2 gives exactly 1 and the identity. Results outside the
// byte range (a negative or odd g) are held at its ends.
void Fl_Image_Display::display_gamma(float g) {
  float e = (float)(g / 2.2);
  for (int i = 0; i < 256; i++) {
    double v = pow(i / 255.0, e) * 255.0 + 0.5;
    if (!(v >= 0)) v = 0;
    if (v > 255) v = 255;
    gamma_table[i] = (unsigned char)(int)v;
  }
}
