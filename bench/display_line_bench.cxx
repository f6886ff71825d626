// Cost of producing the picture widget's screen lines: a 1920 x 1080 view of
// a 6000 x 4000 RGB picture, fitted and at magnification 1; and the fitted
// cost for a 24 MP against a 6 MP picture, which must be about the same.
//
// Fitted, the picture is shown 1620 x 1080: each output line samples every
// 64-byte cache line of an 18,000-byte source row, so the floor is a pass
// that loads one byte of every cache line of the same source rows. At
// magnification 1 each output byte is one source byte, and the floor is a
// memcpy of the output bytes. A memcpy of the fitted output bytes is printed
// for information; it stays in the cache and is not what fitting must do.
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchReport.H"
#include "Fl_Image_Display.H"

namespace {

const int VIEW_W = 1920, VIEW_H = 1080;

// The widget sized so that its view is 1920 x 1080, drawn once so that the
// line steps are set for the current picture and magnification.
class BenchDisplay : public Fl_Image_Display {
 public:
  BenchDisplay() : Fl_Image_Display(0, 0, VIEW_W + 4 + 17, VIEW_H + 4 + 17) {}
  void draw_offscreen() {
    window()->make_current();
    Fl_Offscreen off = fl_create_offscreen(w(), h());
    fl_begin_offscreen(off);
    clear_damage(FL_DAMAGE_ALL);
    draw();
    fl_end_offscreen();
    fl_delete_offscreen(off);
  }
};

struct Setup {
  Fl_Window* win = nullptr;
  BenchDisplay* display = nullptr;
  Fl_Shared_Image* big = nullptr;    // 6000 x 4000
  Fl_Shared_Image* small = nullptr;  // 3000 x 2000
};
Setup g;

Fl_Shared_Image* make_picture(int w, int h) {
  unsigned char* bits = new unsigned char[(size_t)w * h * 3];
  for (size_t i = 0; i < (size_t)w * h * 3; i++) bits[i] = (unsigned char)(i * 7 + i / 4093);
  Fl_RGB_Image* rgb = new Fl_RGB_Image(bits, w, h, 3);
  rgb->alloc_array = 1;
  return Fl_Shared_Image::get(rgb, 1);
}

// Shows PIC at magnification S (0: fitted) and draws once.
void prepare(Fl_Shared_Image* pic, float s) {
  g.display->picture(pic);
  if (s != 0) g.display->scale(s);
  g.display->draw_offscreen();
}

int out_w() { return g.display->shown_w() < VIEW_W ? g.display->shown_w() : VIEW_W; }
int out_h() { return g.display->shown_h() < VIEW_H ? g.display->shown_h() : VIEW_H; }

void run_lines(benchmark::State& state, Fl_Shared_Image* pic, float s) {
  prepare(pic, s);
  const int w = out_w(), h = out_h();
  std::vector<unsigned char> line((size_t)w * 3);
  for (auto _ : state) {
    for (int y = 0; y < h; y++) Fl_Image_Display::scaled_line_cb(g.display, 0, y, w, line.data());
    benchmark::DoNotOptimize(line.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = (double)w * h;
}

// The source rows the fitted lines take: shown line y takes row
// y * (ih - 1) / (shown_h - 1), the first and the last row included.
std::vector<int> fitted_rows(Fl_Shared_Image* pic) {
  const int ih = pic->h(), sh = g.display->shown_h();
  std::vector<int> rows;
  for (int y = 0; y < out_h(); y++)
    rows.push_back(sh > 1 ? (int)((long long)y * (ih - 1) / (sh - 1)) : 0);
  return rows;
}

// True when every fitted line equals a plain nearest-neighbour copy of its
// row in ROWS (output pixel k takes column k * iw / shown_w): the read pass
// then reads the rows the widget samples.
bool rows_match_widget(Fl_Shared_Image* pic, const std::vector<int>& rows) {
  const int iw = pic->w(), w = out_w(), sw = g.display->shown_w();
  const unsigned char* data = (const unsigned char*)pic->data()[0];
  std::vector<unsigned char> line((size_t)w * 3);
  for (int y = 0; y < (int)rows.size(); y++) {
    Fl_Image_Display::scaled_line_cb(g.display, 0, y, w, line.data());
    const unsigned char* row = data + (size_t)rows[y] * iw * 3;
    for (int k = 0; k < w; k++)
      if (memcmp(&line[(size_t)k * 3], row + (size_t)k * iw / sw * 3, 3) != 0) return false;
  }
  return true;
}

// Loads one byte of every 64-byte cache line of each source row that the
// fitted lines take, in their order.
void run_read_rows(benchmark::State& state, Fl_Shared_Image* pic) {
  prepare(pic, 0);
  const std::vector<int> rows = fitted_rows(pic);
  if (!rows_match_widget(pic, rows)) {
    state.SkipWithError("the fitted lines do not take the rows the read pass reads");
    return;
  }
  const size_t row_bytes = (size_t)pic->w() * 3;
  const unsigned char* data = (const unsigned char*)pic->data()[0];
  for (auto _ : state) {
    unsigned sum = 0;
    for (int ys : rows) {
      const unsigned char* row = data + (size_t)ys * row_bytes;
      const unsigned char* end = row + row_bytes;
      sum += row[0];  // the cache line the row starts in
      const unsigned char* p = (const unsigned char*)(((uintptr_t)row | 63) + 1);  // the next one
      for (; p < end; p += 64) sum += *p;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
}

// The same number of output bytes copied as one block between two buffers.
void run_memcpy(benchmark::State& state, Fl_Shared_Image* pic, float s) {
  prepare(pic, s);
  const size_t bytes = (size_t)out_w() * out_h() * 3;
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void BM_LinesFit24MP(benchmark::State& s) { run_lines(s, g.big, 0); }
void BM_LinesFit6MP(benchmark::State& s) { run_lines(s, g.small, 0); }
void BM_LinesZoom1(benchmark::State& s) { run_lines(s, g.big, 1); }
void BM_ReadRowsFit(benchmark::State& s) { run_read_rows(s, g.big); }
void BM_MemcpyFit(benchmark::State& s) { run_memcpy(s, g.big, 0); }
void BM_MemcpyZoom1(benchmark::State& s) { run_memcpy(s, g.big, 1); }

BENCHMARK(BM_LinesFit24MP)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesFit6MP)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesZoom1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRowsFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyZoom1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "display_line_bench needs an X display\n");
    return 1;
  }
  Fl_Image_Display::display_gamma(2.2f);
  g.win = new Fl_Window(VIEW_W + 21, VIEW_H + 21);
  g.display = new BenchDisplay();
  g.win->end();
  g.win->show();
  Fl::flush();
  g.big = make_picture(6000, 4000);
  g.small = make_picture(3000, 2000);

  benchreport::run_and_report(argc, argv);

  // Fitted, 6000 x 4000 is shown 1620 x 1080; at 1 the view is full.
  const double fit_px = 1620.0 * 1080, zoom_px = 1920.0 * 1080;
  double fit = benchreport::ns("BM_LinesFit24MP"), fit6 = benchreport::ns("BM_LinesFit6MP");
  double zoom = benchreport::ns("BM_LinesZoom1");
  double read = benchreport::ns("BM_ReadRowsFit");
  double mfit = benchreport::ns("BM_MemcpyFit"), mzoom = benchreport::ns("BM_MemcpyZoom1");
  benchreport::ratio_goal(
      "display_lines_fit", fit, read, 1.2,
      benchreport::text("%.3f ns per output pixel, reading the source rows %.3f ns; "
                        "not judged: memcpy of the output %.3f ns (ratio %.3f)",
                        fit / fit_px, read / fit_px, mfit / fit_px, mfit > 0 ? fit / mfit : 0));
  benchreport::ratio_goal("display_lines_zoom1", zoom, mzoom, 4.0,
                          benchreport::text("%.3f ns per output pixel, memcpy %.3f ns",
                                            zoom / zoom_px, mzoom / zoom_px));
  // Either way round: the larger picture may not be slower, nor faster.
  benchreport::ratio_goal("display_lines_size_independence", fit > fit6 ? fit : fit6,
                          fit > fit6 ? fit6 : fit, 1.2,
                          benchreport::text("fitted 24 MP %.3f ns, 6 MP %.3f ns per output pixel",
                                            fit / fit_px, fit6 / fit_px));

  g.display->picture(nullptr);
  g.big->release();
  g.small->release();
  delete g.win;
  return 0;
}
