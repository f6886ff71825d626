// Fl_Image_Display: drawing the box, the scaled picture and the scrollbars.
#include "Fl_Image_Display.H"

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/fl_draw.H>

#include <stdint.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string.h>

namespace {

// Where a picture's pixels are: one block of h() rows, STRIDE bytes apart,
// D bytes per pixel (1 grey, 2 grey+alpha, 3 RGB, 4 RGBA).
struct PixelRows {
  const unsigned char* base;
  long stride;
  int d;
};

// Only images whose one data element holds all rows are read this way;
// pixmaps (XPM and GIF files) keep their pixels as text lines and are drawn
// from the widget's converted copy, and bitmaps are not drawn.
bool pixel_rows(const Fl_Image* im, PixelRows& px) {
  int d = im->d();
  if (d < 1 || d > 4 || im->count() != 1 || !im->data() || !im->data()[0]) return false;
  long row = (long)im->w() * d;
  if (im->ld() != 0 && im->ld() < row) return false;
  px.base = (const unsigned char*)im->data()[0];
  px.stride = im->ld() ? im->ld() : row;
  px.d = d;
  return true;
}

// Bytes per drawn pixel: alpha is dropped.
int drawn_depth(int d) { return d <= 2 ? 1 : 3; }

// The walk along one source row: byte OFF of the current source pixel and
// the running remainder R, in units of 1 / SW of a source pixel. Each
// output pixel advances STEP whole pixels plus REM / SW of one.
struct Walk {
  long off;
  int r;
  int step, rem, sw;
};

// Copies COUNT output pixels of D-byte source pixels as OD-byte pixels,
// each sample through the table G unless the table is the identity.
template <int D, int OD, bool IDENTITY>
void copy_run(const unsigned char* row, Walk& wk, int count, unsigned char* out,
              const unsigned char* g) {
  const long stepd = (long)wk.step * D;
  long off = wk.off;
  int r = wk.r;
  const int rem = wk.rem, sw = wk.sw;
  for (int i = 0; i < count; i++) {
    const unsigned char* p = row + off;
    out[0] = IDENTITY ? p[0] : g[p[0]];
    if (OD == 3) {
      out[1] = IDENTITY ? p[1] : g[p[1]];
      out[2] = IDENTITY ? p[2] : g[p[2]];
    }
    out += OD;
    off += stepd;
    r += rem;
    if (r >= sw) {
      r -= sw;
      off += D;
    }
  }
  wk.off = off;
  wk.r = r;
}

// Moves one 3-byte pixel as a 4-byte word (see copy_rgb_words).
inline void move_word(const unsigned char* from, unsigned char* to) {
  uint32_t v;
  memcpy(&v, from, 4);
  memcpy(to, &v, 4);
}

// The unchanged RGB case, the program's usual one: each pixel moves as one
// 4-byte load and store, and eight interleaved walks over every eighth
// pixel (eight independent running remainders) let the processor work on
// several pixels at once. The caller guarantees that the byte after each
// source pixel exists and that the output has a byte to spare after each
// pixel but the last, which it does not hand in here. AHEAD is the distance
// in bytes to the same place in the row the next line will read, which is
// fetched into the cache on the way.
void copy_rgb_words(const unsigned char* row, Walk& wk, int count, unsigned char* out, long ahead) {
  const int rem = wk.rem, sw = wk.sw;
  int done = 0;
#ifdef __SSE2__
  // Pixel j of the run starts lane j; a lane then advances eight pixels.
  // The eight lanes sit in two vector registers; offsets fit 32 bits since
  // the caller only comes here for rows shorter than 2^30 bytes.
  int lr[8], loff[8];
  for (int j = 0; j < 8; j++) {
    int q = wk.r + j * rem;
    loff[j] = (int)(wk.off + 3L * ((long)j * wk.step + q / sw));
    lr[j] = q % sw;
  }
  __m128i ra = _mm_setr_epi32(lr[0], lr[1], lr[2], lr[3]);
  __m128i rb = _mm_setr_epi32(lr[4], lr[5], lr[6], lr[7]);
  __m128i oa = _mm_setr_epi32(loff[0], loff[1], loff[2], loff[3]);
  __m128i ob = _mm_setr_epi32(loff[4], loff[5], loff[6], loff[7]);
  const __m128i vrem8 = _mm_set1_epi32((8 * rem) % sw), vsw = _mm_set1_epi32(sw),
                vlast = _mm_set1_epi32(sw - 1),
                vstep8 = _mm_set1_epi32(3 * (8 * wk.step + (8 * rem) / sw)),
                vthree = _mm_set1_epi32(3);
  auto advance = [&](__m128i& r, __m128i& off) {
    r = _mm_add_epi32(r, vrem8);
    __m128i carry = _mm_cmpgt_epi32(r, vlast);  // r >= sw
    r = _mm_sub_epi32(r, _mm_and_si128(carry, vsw));
    off = _mm_add_epi32(off, _mm_add_epi32(vstep8, _mm_and_si128(carry, vthree)));
  };
  // Four offsets out of a vector through two 64-bit moves, which keeps
  // them in registers.
  auto move4 = [row](__m128i off, unsigned char* to) {
    uint64_t lo = (uint64_t)_mm_cvtsi128_si64(off);
    uint64_t hi = (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(off, off));
    move_word(row + (uint32_t)lo, to);
    move_word(row + (uint32_t)(lo >> 32), to + 3);
    move_word(row + (uint32_t)hi, to + 6);
    move_word(row + (uint32_t)(hi >> 32), to + 9);
  };
  const int blocks = count / 8;
  for (int m = 0; m < blocks; m++) {
    __builtin_prefetch(row + (uint32_t)_mm_cvtsi128_si32(oa) + ahead);
    __builtin_prefetch(row + (uint32_t)_mm_cvtsi128_si32(ob) + ahead);
    move4(oa, out);
    move4(ob, out + 12);
    out += 24;
    advance(ra, oa);
    advance(rb, ob);
  }
  // Lane 0 now stands at pixel DONE.
  wk.off = _mm_cvtsi128_si32(oa);
  wk.r = _mm_cvtsi128_si32(ra);
  done = blocks * 8;
#else
  (void)ahead;
#endif
  // The rest one by one.
  const long stepd = 3L * wk.step;
  for (int i = done; i < count; i++) {
    move_word(row + wk.off, out);
    out += 3;
    wk.off += stepd;
    wk.r += rem;
    if (wk.r >= sw) {
      wk.r -= sw;
      wk.off += 3;
    }
  }
}

template <int D, int OD>
void copy_any(const unsigned char* row, Walk& wk, int count, unsigned char* out,
              const unsigned char* g, bool identity) {
  if (identity)
    copy_run<D, OD, true>(row, wk, count, out, g);
  else
    copy_run<D, OD, false>(row, wk, count, out, g);
}

// Repeats the pixel at byte OFF of ROW COUNT times.
void repeat_pixel(const unsigned char* row, long off, int d, int count, unsigned char* out,
                  const unsigned char* g) {
  int od = drawn_depth(d);
  for (int i = 0; i < count; i++, out += od) {
    out[0] = g[row[off]];
    if (od == 3) {
      out[1] = g[row[off + 1]];
      out[2] = g[row[off + 2]];
    }
  }
}

// Source column of output pixel K of a line starting at column XS with
// running remainder R0.
long long column_at(int xs, int r0, const Walk& wk, int k) {
  return xs + (long long)k * wk.step + (r0 + (long long)k * wk.rem) / wk.sw;
}

// How many of the N output pixels, from the first, take a source column of
// at most LIMIT (the column only grows along the line).
int pixels_up_to(int xs, int r0, const Walk& wk, int n, long long limit) {
  if (n <= 0 || xs > limit) return 0;
  if (column_at(xs, r0, wk, n - 1) <= limit) return n;
  int lo = 0, hi = n - 1;  // column_at(lo) <= limit < column_at(hi)
  while (hi - lo > 1) {
    int mid = lo + (hi - lo) / 2;
    if (column_at(xs, r0, wk, mid) <= limit)
      lo = mid;
    else
      hi = mid;
  }
  return lo + 1;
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

// The pixels drawn for the picture PIC: those of its converted copy
// CONVERTED when it has one (a pixmap), otherwise its own.
bool source_rows(const Fl_Image* converted, const Fl_Image* pic, PixelRows& px) {
  return pixel_rows(converted ? converted : pic, px);
}

bool is_identity(const unsigned char* table) {
  for (int i = 0; i < 256; i++)
    if (table[i] != i) return false;
  return true;
}

}  // namespace

void Fl_Image_Display::scaled_line_cb(void* data, int x, int y, int n, uchar* buf) {
  Fl_Image_Display* self = (Fl_Image_Display*)data;
  PixelRows px;
  if (n <= 0 || !self->has_pixels() || !source_rows(self->converted_, self->picture_, px)) return;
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
  Walk wk = {(long)xs * px.d, r0, step, rem, sw};

  // The start column and the steps follow two slightly different ratios, so
  // a line starting right of the rectangle's edge on a scrolled, enlarged
  // picture can step past the row's last pixel: those output pixels repeat
  // the last pixel instead.
  const long long last = (long long)iw - 1;
  const int inside = pixels_up_to(xs, r0, wk, n, last);

  const unsigned char* row = px.base + (long)ys * px.stride;
  const unsigned char* g = gamma_table;
  const bool identity = self->gamma_identity_;
  switch (px.d) {
    case 1:
      if (identity && step == 1 && rem == 0)
        memcpy(buf, row + wk.off, inside);
      else
        copy_any<1, 1>(row, wk, inside, buf, g, identity);
      break;
    case 2: copy_any<2, 1>(row, wk, inside, buf, g, identity); break;
    case 3:
      if (identity && step == 1 && rem == 0) {
        memcpy(buf, row + wk.off, (size_t)inside * 3);
      } else if (identity && (long)iw * 3 < (1L << 30)) {
        // Word moves read one byte past the pixel: not for the data's very
        // last pixel, and not for the output's last pixel.
        int words = ys < ih - 1 ? inside : pixels_up_to(xs, r0, wk, inside, last - 1);
        if (words > n - 1) words = n - 1;
        long ahead = ((long)source_index(cy + 1, ih, sh) - ys) * px.stride;
        copy_rgb_words(row, wk, words, buf, ahead);
        copy_run<3, 3, true>(row, wk, inside - words, buf + (long)words * 3, g);
      } else {
        copy_run<3, 3, false>(row, wk, inside, buf, g);
      }
      break;
    default: copy_any<4, 3>(row, wk, inside, buf, g, identity); break;
  }
  if (inside < n)
    repeat_pixel(row, last * px.d, px.d, n - inside, buf + (long)inside * drawn_depth(px.d), g);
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
  if (zoom)
    draw_box(box(), x(), y(), w() - STRIP, h() - STRIP, color());
  else
    draw_box();
  if (scrolled) {
    fl_pop_clip();
  } else if (zoom) {
    // The corner square between the two scrollbars.
    fl_color(FL_GRAY);
    fl_rectf(x() + w() - STRIP, y() + h() - STRIP, STRIP, STRIP);
  }

  // The converted copy of a pixmap holds its transparent pixels in the
  // box's colour: a new colour needs a new copy.
  if (converted_ && converted_bg_ != color()) convert_pixmap();
  // The table is public and may have been written directly since the last
  // drawing, so whether it is the identity is found out here, once for
  // all the lines below.
  gamma_identity_ = is_identity(gamma_table);

  PixelRows px;
  if (has_pixels() && source_rows(converted_, picture_, px) && W > 0 && H > 0 && shown_w_ > 0 &&
      shown_h_ > 0) {
    fl_push_clip(X, Y, W, H);
    // A picture smaller than the drawing area is centred in it.
    int dx = shown_w_ > W ? 0 : (W - shown_w_) / 2;
    int dy = shown_h_ > H ? 0 : (H - shown_h_) / 2;
    step_ = picture_->w() / shown_w_;
    step_rem_ = picture_->w() % shown_w_;
    fl_draw_image(scaled_line_cb, this, X + dx, Y + dy, shown_w_ < W ? shown_w_ : W,
                  shown_h_ < H ? shown_h_ : H, drawn_depth(px.d));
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
