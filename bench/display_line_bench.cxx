// Cost of producing the picture widget's screen lines: a 1920 x 1080 view of
// a 6000 x 4000 RGB picture, fitted and at magnification 1, against a
// memcpy of the same number of output bytes; and the fitted
// cost for a 24 MP against a 6 MP picture, which must be about the same.
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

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
    for (int y = 0; y < h; y++)
      Fl_Image_Display::scaled_line_cb(g.display, 0, y, w, line.data());
    benchmark::DoNotOptimize(line.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = (double)w * h;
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
void BM_MemcpyFit(benchmark::State& s) { run_memcpy(s, g.big, 0); }
void BM_MemcpyZoom1(benchmark::State& s) { run_memcpy(s, g.big, 1); }

BENCHMARK(BM_LinesFit24MP)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesFit6MP)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinesZoom1)->Unit(benchmark::kMicrosecond);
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
  double mfit = benchreport::ns("BM_MemcpyFit"), mzoom = benchreport::ns("BM_MemcpyZoom1");
  char detail[200];
  if (fit > 0 && mfit > 0) {
    snprintf(detail, sizeof detail, "%.3f ns per output pixel, memcpy %.3f ns",
             fit / fit_px, mfit / fit_px);
    benchreport::goal("display_lines_fit", fit / mfit, 4.0, detail);
  }
  if (zoom > 0 && mzoom > 0) {
    snprintf(detail, sizeof detail, "%.3f ns per output pixel, memcpy %.3f ns",
             zoom / zoom_px, mzoom / zoom_px);
    benchreport::goal("display_lines_zoom1", zoom / mzoom, 4.0, detail);
  }
  if (fit > 0 && fit6 > 0) {
    snprintf(detail, sizeof detail, "fitted 24 MP %.3f ns, 6 MP %.3f ns per output pixel",
             fit / fit_px, fit6 / fit_px);
    double r = fit > fit6 ? fit / fit6 : fit6 / fit;
    benchreport::goal("display_lines_size_independence", r, 1.2, detail);
  }

  g.display->picture(nullptr);
  g.big->release();
  g.small->release();
  delete g.win;
  return 0;
}
