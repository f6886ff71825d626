// Fl_Image_Display: drawing the box, the scaled picture and the scrollbars.
#include "Fl_Image_Display.H"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace {

// Where a picture's pixels are: one block of h() rows, STRIDE bytes apart,
// D bytes per pixel (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA).
struct PixelRows {
  const unsigned char* base;
  long stride;
  int d;
};

// Only pictures whose first data element holds all rows are read; other
// forms (bitmaps, pixmaps kept as text) are not drawn.
bool pixel_rows(const Fl_Image* im, PixelRows& px) {
  int d = im->d();
  if (d < 1 || d > 4 || im->count() < 1 || !im->data() || !im->data()[0])
    return false;
  long row = (long)im->w() * d;
  if (im->ld() != 0 && im->ld() < row) return false;
  px.base = (const unsigned char*)im->data()[0];
  px.stride = im->ld() ? im->ld() : row;
  px.d = d;
  return true;
}

// Bytes per drawn pixel: alpha is dropped.
int drawn_depth(int d) {
  return d <= 2 ? 1 : 3;
}

// Copies COUNT output pixels, starting at byte OFF of ROW, stepping STEP
// whole source pixels plus REM / SW of one per output pixel (R is the
// running remainder), each sample through the table G.
template <int D, int OD>
void copy_run(const unsigned char* row, long off, int count, int step, int rem,
              int sw, int r, unsigned char* out, const unsigned char* g) {
  const long stepd = (long)step * D;
  for (int i = 0; i < count; i++) {
    const unsigned char* p = row + off;
    out[0] = g[p[0]];
    if (OD == 3) {
      out[1] = g[p[1]];
      out[2] = g[p[2]];
    }
    out += OD;
    off += stepd;
    r += rem;
    if (r >= sw) {
      r -= sw;
      off += D;
    }
  }
}

// Repeats the pixel at byte OFF of ROW COUNT times.
void repeat_pixel(const unsigned char* row, long off, int d, int count,
                  unsigned char* out, const unsigned char* g) {
  int od = drawn_depth(d);
  for (int i = 0; i < count; i++, out += od) {
    out[0] = g[row[off]];
    if (od == 3) {
      out[1] = g[row[off + 1]];
      out[2] = g[row[off + 2]];
    }
  }
}

// Maps a shown coordinate to a source index: first to first and last to
// last, in 64 bits since the product passes 2^31 for wide pictures at high
// magnification; a single shown pixel takes the first source one.
int source_index(long long shown_pos, int source_size, int shown_size) {
  if (shown_size < 2) return 0;
  long long i = shown_pos * (source_size - 1) / (shown_size - 1);
  if (i < 0) i = 0;
  if (i > source_size - 1) i = source_size - 1;
  return (int)i;
}

}  // namespace

void Fl_Image_Display::scaled_line_cb(void* data, int x, int y, int n,
                                      uchar* buf) {
  Fl_Image_Display* self = (Fl_Image_Display*)data;
  PixelRows px;
  if (n <= 0 || !self->has_pixels() || !pixel_rows(self->picture_, px)) return;
  const int iw = self->picture_->w(), ih = self->picture_->h();
  const int sw = self->shown_w_, sh = self->shown_h_;
  if (sw < 1 || sh < 1) return;
  const int step = self->step_, rem = self->step_rem_;

  // The scroll offset counts only along a direction in which the shown
  // picture exceeds the view.
  long long cx = x, cy = y;
  if (sw > self->view_w()) cx += self->hscroll_.value();
  if (sh > self->view_h()) cy += self->vscroll_.value();
  const int xs = source_index(cx, iw, sw);
  const int ys = source_index(cy, ih, sh);
  const int r0 = (int)((long long)x * rem % sw);

  // The start column and the steps follow two slightly different ratios, so
  // a line starting right of the rectangle's edge on a scrolled, enlarged
  // picture can step past the row's last pixel. Find how many output pixels
  // stay inside the row (the column only grows along the line); the rest
  // repeat the last pixel.
  int inside = n;
  long long last = (long long)iw - 1;
  if (xs + (long long)(n - 1) * step + (r0 + (long long)(n - 1) * rem) / sw > last) {
    int lo = 0, hi = n - 1;  // column(lo) is inside, column(hi) is not
    while (hi - lo > 1) {
      int mid = lo + (hi - lo) / 2;
      if (xs + (long long)mid * step + (r0 + (long long)mid * rem) / sw <= last) lo = mid;
      else hi = mid;
    }
    inside = lo + 1;
  }

  const unsigned char* row = px.base + (long)ys * px.stride;
  const unsigned char* g = gamma_table;
  const long off = (long)xs * px.d;
  switch (px.d) {
  case 1: copy_run<1, 1>(row, off, inside, step, rem, sw, r0, buf, g); break;
  case 2: copy_run<2, 1>(row, off, inside, step, rem, sw, r0, buf, g); break;
  case 3: copy_run<3, 3>(row, off, inside, step, rem, sw, r0, buf, g); break;
  default: copy_run<4, 3>(row, off, inside, step, rem, sw, r0, buf, g); break;
  }
  if (inside < n)
    repeat_pixel(row, last * px.d, px.d, n - inside,
                 buf + (long)inside * drawn_depth(px.d), g);
}

void Fl_Image_Display::draw() {
  int X = x() + Fl::box_dx(box()), Y = y() + Fl::box_dy(box());
  int W = w() - Fl::box_dw(box()), H = h() - Fl::box_dh(box());
  const bool zoom = scale_ != 0;
  if (zoom) {
    hscroll_.show();
    vscroll_.show();
    W -= STRIP;
    H -= STRIP;
  } else {
    hscroll_.hide();
    vscroll_.hide();
  }

  // A scroll repaints only the inside of the box; its border stays.
  const bool scrolled = (damage() & FL_DAMAGE_SCROLL) != 0;
  if (scrolled) fl_push_clip(X, Y, W, H);
  if (zoom) draw_box(box(), x(), y(), w() - STRIP, h() - STRIP, color());
  else draw_box();
  if (scrolled) {
    fl_pop_clip();
  } else if (zoom) {
    // The corner square between the two scrollbars.
    fl_color(FL_GRAY);
    fl_rectf(x() + w() - STRIP, y() + h() - STRIP, STRIP, STRIP);
  }

  PixelRows px;
  if (has_pixels() && pixel_rows(picture_, px) && W > 0 && H > 0 &&
      shown_w_ > 0 && shown_h_ > 0) {
    fl_push_clip(X, Y, W, H);
    // A picture smaller than the drawing area is centred in it.
    int dx = shown_w_ > W ? 0 : (W - shown_w_) / 2;
    int dy = shown_h_ > H ? 0 : (H - shown_h_) / 2;
    step_ = picture_->w() / shown_w_;
    step_rem_ = picture_->w() % shown_w_;
    fl_draw_image(scaled_line_cb, this, X + dx, Y + dy,
                  shown_w_ < W ? shown_w_ : W, shown_h_ < H ? shown_h_ : H,
                  drawn_depth(px.d));
    fl_pop_clip();
  }

  draw_label(X, Y, W, H - 2 * labelsize());

  if (!zoom) return;
  if (scrolled) {
    update_child(hscroll_);
    update_child(vscroll_);
  } else {
    draw_child(hscroll_);
    draw_child(vscroll_);
  }
}
