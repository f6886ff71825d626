// Showing a picture: the main window's show_picture for a 6000 x 4000
// camera-like JPEG, against decoding the same file once with libjpeg to RGB
// in memory, in the same run; with the shares of the EXIF reading and of the
// caption lookup. Then the resident memory after the 1st and the 200th of
// 200 large pictures shown in turn.
#include <benchmark/benchmark.h>

#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.H"
#include "Dialogs.H"
#include "ExifFacts.H"
#include "Flu_Tree_Browser.H"
#include "JpegExifReader.H"
#include "nWindow.H"

namespace {

const int kWidth = 6000, kHeight = 4000;
const int kPictures = 200;
const char* const kShowRun = "BM_ShowPicture/iterations:2/repeats:8/real_time_min";
const char* const kDecodeRun = "BM_LibjpegDecode/iterations:2/repeats:8/real_time_min";

std::string g_folder;  // temporary: HOME, the pictures
std::string g_pics;    // the root directory of the window
std::unique_ptr<nWindow> g_win;

std::string picture(int i) {
  char name[32];
  snprintf(name, sizeof(name), "/IMG_%04d.jpg", i);
  return g_pics + name;
}

// A camera-like picture: smooth gradients with sensor-like noise, 4:2:0 at
// quality 90, behind an APP1 EXIF block of a few tags as cameras write.
void write_picture(const std::string& path) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) {
    perror(path.c_str());
    exit(1);
  }
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  c.write_JFIF_header = FALSE;
  jpeg_start_compress(&c, TRUE);

  // "Exif\0\0", little-endian TIFF, IFD0 { Model, Exif IFD link },
  // Exif IFD { ExposureTime 1/125 }, the model text and the rational.
  static const unsigned char exif[] = {
      'E',  'x',  'i', 'f', 0,   0,   'I', 'I', 42,  0,   8,   0,
      0,    0,    2,   0,                                          // IFD0 at 8: 2 entries
      0x10, 0x01, 2,   0,   8,   0,   0,   0,   56,  0,   0,   0,  // Model, 8 bytes at 56
      0x69, 0x87, 4,   0,   1,   0,   0,   0,   38,  0,   0,   0,  // Exif IFD at 38
      0,    0,    0,   0,                                          // no next directory
      1,    0,                                                     // Exif IFD: 1 entry
      0x9A, 0x82, 5,   0,   1,   0,   0,   0,   64,  0,   0,   0,  // ExposureTime at 64
      0,    0,    0,   0,   'B', 'e', 'n', 'c', 'h', 'C', 'a', 0,  // 56: the model
      1,    0,    0,   0,   125, 0,   0,   0};                     // 64: 1/125 s
  jpeg_write_marker(&c, JPEG_APP0 + 1, exif, sizeof(exif));

  std::unique_ptr<unsigned char[]> row(new unsigned char[kWidth * 3]);
  unsigned seed = 12345;
  for (int y = 0; y < kHeight; y++) {
    for (int x = 0; x < kWidth; x++) {
      seed = seed * 1103515245u + 12345u;
      int noise = (int)(seed >> 29) - 4;  // -4..3, a low-ISO sensor
      int r = x * 255 / kWidth + noise, g = y * 255 / kHeight + noise,
          b = ((x + y) / 23 % 64) * 3 + noise;
      unsigned char* p = &row[x * 3];
      p[0] = (unsigned char)(r < 0 ? 0 : r > 255 ? 255 : r);
      p[1] = (unsigned char)(g < 0 ? 0 : g > 255 ? 255 : g);
      p[2] = (unsigned char)(b < 0 ? 0 : b > 255 ? 255 : b);
    }
    JSAMPROW rows[1] = {row.get()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  fclose(f);
}

// Everything in a temporary folder: HOME (preferences, caption database)
// and the root directory with one large picture under kPictures names.
void prepare() {
  g_folder = benchreport::temp_folder("picscriber-show-bench");
  setenv("HOME", g_folder.c_str(), 1);
  g_pics = g_folder + "/pics";
  mkdir(g_pics.c_str(), 0700);
  write_picture(picture(0));
  // Hard links: each name is its own entry of the shared-image cache, so
  // every picture is decoded anew, as distinct files would be.
  for (int i = 1; i < kPictures; i++)
    if (link(picture(0).c_str(), picture(i).c_str()) != 0) {
      perror("link");
      exit(1);
    }
  {
    Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
    p.set("lastdir", g_pics.c_str());
  }
  Dialogs::message_hook = [](const char*) {};
  static char name[] = "picscriber";
  static char* argv[] = {name, nullptr};
  g_win.reset(new nWindow(600, 405, "Picscriber", 1, argv));
}

Flu_Tree_Browser::Node* entry(int i) { return g_win->tree->find(picture(i).c_str()); }

// The two timings that are compared run as short repetitions, interleaved
// at random with each other (see main), and each is judged by its fastest
// repetition: other work on the machine then slows both alike or neither.
double fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
void timed_against_each_other(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(2)
      ->Repetitions(8)
      ->ComputeStatistics("min", fastest)
      ->UseRealTime();
}

// show_picture through the list callback, moving between two entries so
// each call shows (and decodes) a picture.
void BM_ShowPicture(benchmark::State& state) {
  Flu_Tree_Browser::Node* two[2] = {entry(0), entry(1)};
  if (!two[0] || !two[1]) {
    state.SkipWithError("pictures not listed");
    return;
  }
  int i = 0;
  for (auto _ : state) {
    g_win->tree->set_hilighted(two[i ^= 1]);
    if (strncmp(g_win->info_out->value(), "6000 x 4000", 11) != 0)
      state.SkipWithError(g_win->info_out->value());
  }
}
BENCHMARK(BM_ShowPicture)->Apply(timed_against_each_other);

// The same file decoded once with libjpeg, to RGB in memory.
void BM_LibjpegDecode(benchmark::State& state) {
  std::string path = picture(0);
  for (auto _ : state) {
    FILE* f = fopen(path.c_str(), "rb");
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    size_t stride = (size_t)d.output_width * d.output_components;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * d.output_height]);
    while (d.output_scanline < d.output_height) {
      JSAMPROW rows[1] = {pixels.get() + stride * d.output_scanline};
      jpeg_read_scanlines(&d, rows, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(f);
    benchmark::DoNotOptimize(pixels[stride * kHeight / 2]);
  }
}
BENCHMARK(BM_LibjpegDecode)->Apply(timed_against_each_other);

// The EXIF reading of show_picture: open, read the sections, close.
void BM_ExifRead(benchmark::State& state) {
  std::string path = picture(0);
  for (auto _ : state) {
    ExifFacts facts;
    memset(&facts, 0, sizeof(facts));
    JpegExifReader reader(&facts);
    FILE* f = fopen(path.c_str(), "rb");
    reader.read_sections(f);
    fclose(f);
    benchmark::DoNotOptimize(facts.width);
  }
}
BENCHMARK(BM_ExifRead)->UseRealTime();

// The caption lookup at the end of show_picture (no caption stored).
void BM_CaptionLookup(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(g_win->lookup_caption());
}
BENCHMARK(BM_CaptionLookup)->UseRealTime();

// Resident memory in bytes, from /proc/self/statm.
double resident_bytes() {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (f) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return (double)resident * sysconf(_SC_PAGESIZE);
}

// Shows all kPictures pictures in turn; compares the resident memory after
// the 1st and after the last.
void memory_over_many_pictures() {
  double first = 0, last = 0;
  for (int i = 0; i < kPictures; i++) {
    Flu_Tree_Browser::Node* n = entry(i);
    if (!n) {
      fprintf(stderr, "picture %d not listed\n", i);
      exit(1);
    }
    g_win->tree->set_hilighted(n);
    if (i == 0) first = resident_bytes();
    last = resident_bytes();
  }
  benchreport::ratio_goal(
      "show_picture_memory", last, first, 1.5,
      benchreport::text("resident after picture 1: %.1f MB, after picture %d: %.1f MB",
                        first / 1048576, kPictures, last / 1048576));
}

}  // namespace

int main(int argc, char** argv) {
  prepare();
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int n = (int)args.size();
  args.push_back(nullptr);
  benchreport::run_and_report(n, args.data());

  double show = benchreport::ns(kShowRun);
  double decode = benchreport::ns(kDecodeRun);
  double exif = benchreport::ns("BM_ExifRead/real_time");
  double lookup = benchreport::ns("BM_CaptionLookup/real_time");
  benchreport::ratio_goal(
      "show_picture", show, decode, 1.10,
      benchreport::text("show_picture %.1f ms, libjpeg decode %.1f ms; EXIF reading "
                        "%.3f%%, caption lookup %.3f%% of show_picture",
                        show / 1e6, decode / 1e6, show > 0 ? 100 * exif / show : 0,
                        show > 0 ? 100 * lookup / show : 0));
  memory_over_many_pictures();

  g_win.reset();
  benchreport::remove_folder(g_folder);
  return 0;
}
