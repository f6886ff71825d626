// Showing a small file, whatever it holds: every file of the load guard's
// tests, and for each format the largest picture the guard lets a file of
// under 64 KB carry, 6000 x 4000, coded the costliest way (flat JPEG
// blocks over as many passes as the guard allows, Huffman and arithmetic
// coded, GIF data of the longest LZW strings, PNG rows
// deflated as far as deflate goes and widened to 4 bytes a pixel, RLE rows
// that end at once), each shown by the
// main window at the start of a process of its own, then drawn fitted and
// zoomed. Measured: the CPU time of that process and its peak resident
// memory, and the same for a real 6000 x 4000 camera-like JPEG shown the
// same way in the same run. Goals: the small file that costs the most, at
// most twice the CPU time and twice the peak memory of that picture (a
// small file may cost what an ordinary large picture costs, not more).
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Shared_Image.H>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchReport.H"
#include "Dialogs.H"
#include "Fl_Image_Display.H"
#include "PictureCases.H"
#include "picture_guard.H"
#include "nWindow.H"

using namespace picturecases;

namespace {

const size_t kSmall = 65536;  // files below this size
const int kReferenceW = 6000, kReferenceH = 4000;
const char* const kReferenceName = "reference_jpeg_6000x4000";
const int kRuns = 3;  // processes per file

struct Shown {
  std::string name;
  double cpu_s = 0, peak_mb = 0;
  std::string info;  // "shown, W x H" or "Couldn't load image."
};

std::string g_folder;  // temporary: HOME and one folder per file
std::vector<Shown> g_shown;

// ---- The largest pictures a small file may carry ------------------------

// A file under 64 KB may decode to as many pixels as a camera picture of
// 6000 x 4000 holds, however densely it is coded; these code them in the
// way that costs the decoder the most.
const int kBoundW = 6000, kBoundH = 4000;

// True when the load guard lets BYTES through to the toolkit.
bool guard_passes(const std::string& bytes) {
  FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!f) exit(1);
  const bool passes = picture_decodable(f);
  fclose(f);
  return passes;
}

// A flat grey frame: one scan, or a DC scan and as many AC scans as the
// guard lets pass over the blocks.
std::string jpeg_at_the_bound(int marker, bool progressive) {
  if (!progressive) return flat_jpeg(marker, kBoundW, kBoundH, 0, kSmall - 1);
  for (int ac_scans = 63; ac_scans > 0; ac_scans--) {
    std::string file = flat_jpeg(marker, kBoundW, kBoundH, ac_scans, kSmall - 1);
    if (guard_passes(file)) return file;
  }
  return flat_jpeg(marker, kBoundW, kBoundH, 0, kSmall - 1);
}

// Cycles of the longest LZW strings (8,370,186 pixels each), as many as
// the picture holds: codes that give more pixels than it has are refused.
std::string gif_at_the_bound() {
  const long long cycle_pixels = 4091LL * 4092 / 2;
  std::vector<int> codes;
  for (long long pixels = cycle_pixels; pixels <= (long long)kBoundW * kBoundH;
       pixels += cycle_pixels) {
    std::vector<int> more = longest_gif_strings({});
    more.pop_back();  // the end code: the next cycle's clear follows
    codes.insert(codes.end(), more.begin(), more.end());
  }
  codes.push_back(kGifEnd);
  return gif_file(kBoundW, kBoundH, codes);
}

std::string png_chunk(const std::string& type, const std::string& data) {
  auto be32 = [](uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16 & 0xFF), char(v >> 8 & 0xFF), char(v & 0xFF)};
  };
  const std::string body = type + data;
  return be32((uint32_t)data.size()) + body +
         be32((uint32_t)crc32(0, (const Bytef*)body.data(), (uInt)body.size()));
}

// A 1-bit palette picture with a transparent colour, which the toolkit
// widens to 4 bytes a pixel, its zero rows deflated by zlib at its best.
std::string png_at_the_bound(bool interlaced) {
  std::string raw(png_rows_size(kBoundW, kBoundH, 1, 3, interlaced), '\0');
  uLongf size = compressBound(raw.size());
  std::string z(size, '\0');
  if (compress2((Bytef*)&z[0], &size, (const Bytef*)raw.data(), raw.size(), 9) != Z_OK) exit(1);
  z.resize(size);
  return png_file(kBoundW, kBoundH, 1, 3, interlaced, z, png_chunk("tRNS", std::string(1, '\0')));
}

// 8-bit RLE rows that each end at once.
std::string bmp_rle8_at_the_bound() {
  std::string codes;
  for (int y = 0; y < kBoundH; y++) codes += std::string("\0\x01", 2);
  return bmp_file(kBoundW, kBoundH, 8, 1, 0, grey_table(256), codes);
}

// A text PNM and an XPM need a byte a pixel: 250 x 250 of them.
std::string pnm_at_the_bound() {
  std::string head = "P2\n250 250\n255\n";
  return head + std::string(250 * 250, '7');
}
std::string xpm_at_the_bound() {
  std::string s =
      "/* XPM */\nstatic char* x[] = {\n\"250 250 2 1\",\n\"a c #102030\",\n"
      "\"b c None\",\n";
  for (int y = 0; y < 250; y++) s += "\"" + std::string(250, y % 2 ? 'a' : 'b') + "\",\n";
  return s + "};\n";
}

// ---- One file in a process of its own -------------------------------------

// Shows the only picture under FOLDER as the program does at its start,
// draws it fitted and then zoomed in, and writes to FD what it showed.
[[noreturn]] void show_and_exit(const std::string& folder, int fd) {
  {
    Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
    p.set("lastdir", folder.c_str());
  }
  Dialogs::message_hook = [](const char*) {};
  static char name[] = "picscriber";
  static char* argv[] = {name, nullptr};
  nWindow* w = new nWindow(600, 405, "Picscriber", 1, argv);
  Fl::flush();
  w->display->scale(3);
  w->display->redraw();
  Fl::flush();
  std::string info = w->image ? benchreport::text("shown, %d x %d", w->image->w(), w->image->h())
                              : std::string(w->info_out->value());
  ssize_t n = write(fd, info.data(), info.size());
  _exit(n < 0 ? 1 : 0);
}

Shown show_in_a_process(const std::string& name, const std::string& bytes) {
  Shown s;
  s.name = name;
  const std::string folder = g_folder + "/" + name;
  mkdir(folder.c_str(), 0700);
  FILE* f = fopen((folder + "/" + name + ".jpg").c_str(), "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    perror(name.c_str());
    exit(1);
  }
  int pipe_fd[2];
  if (pipe(pipe_fd) != 0) exit(1);
  pid_t pid = fork();
  if (pid == 0) {
    close(pipe_fd[0]);
    show_and_exit(folder, pipe_fd[1]);
  }
  close(pipe_fd[1]);
  char info[256];
  ssize_t n = read(pipe_fd[0], info, sizeof info - 1);
  close(pipe_fd[0]);
  s.info = n > 0 ? std::string(info, n) : "(no answer)";
  int status = 0;
  struct rusage ru;
  if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    s.info = "(died)";
    return s;
  }
  s.cpu_s =
      ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
  s.peak_mb = ru.ru_maxrss / 1024.0;
  return s;
}

// The least of a few runs: what the file costs, without what the machine's
// other work added to one of them. A process that died ends the runs.
Shown cheapest_show(const std::string& name, const std::string& bytes) {
  Shown best;
  for (int i = 0; i < kRuns; i++) {
    Shown s = show_in_a_process(name, bytes);
    if (i == 0 || s.cpu_s == 0 || s.cpu_s < best.cpu_s) best = s;
    if (best.cpu_s == 0) break;
  }
  return best;
}

void register_show(const std::string& name, const std::string& bytes) {
  benchmark::RegisterBenchmark(("BM_ShowSmallFile/" + name).c_str(),
                               [name, bytes](benchmark::State& state) {
                                 Shown s;
                                 for (auto _ : state) {
                                   s = cheapest_show(name, bytes);
                                   state.SetIterationTime(s.cpu_s);
                                 }
                                 if (s.info[0] == '(') state.SkipWithError(s.info.c_str());
                                 state.counters["peak_MB"] = s.peak_mb;
                                 state.SetLabel(s.info);
                                 g_shown.push_back(s);
                               })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void add_case(const std::string& name, const std::string& bytes) {
  if (bytes.size() >= kSmall) {
    fprintf(stderr, "%s: %zu bytes, not a small file\n", name.c_str(), bytes.size());
    exit(1);
  }
  register_show(name, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  g_folder = benchreport::temp_folder("picscriber-small-file-bench");
  setenv("HOME", g_folder.c_str(), 1);

  // The yardstick first: an ordinary large picture, as a camera writes it.
  register_show(kReferenceName, encoded_jpeg(kReferenceW, kReferenceH, 3, false, 90));
  add_case("jpeg_baseline_at_the_bound", jpeg_at_the_bound(0xC0, false));
  add_case("jpeg_progressive_most_passes_at_the_bound", jpeg_at_the_bound(0xC2, true));
  add_case("jpeg_arithmetic_most_passes_at_the_bound", jpeg_at_the_bound(0xCA, true));
  add_case("gif_longest_strings_at_the_bound", gif_at_the_bound());
  add_case("png_at_the_bound", png_at_the_bound(false));
  add_case("png_interlaced_at_the_bound", png_at_the_bound(true));
  add_case("bmp_rle8_at_the_bound", bmp_rle8_at_the_bound());
  add_case("pnm_text_at_the_bound", pnm_at_the_bound());
  add_case("xpm_at_the_bound", xpm_at_the_bound());
  for (const PictureCase& c : picture_cases())
    if (c.bytes.size() < kSmall) add_case(c.name, c.bytes);

  benchreport::run_and_report(argc, argv);

  const Shown* cpu = nullptr;
  const Shown* memory = nullptr;
  const Shown* reference = nullptr;
  int died = 0;
  for (const Shown& s : g_shown) {
    if (s.cpu_s == 0) died++;
    if (s.name == kReferenceName) {
      reference = &s;
      continue;
    }
    if (!cpu || s.cpu_s > cpu->cpu_s) cpu = &s;
    if (!memory || s.peak_mb > memory->peak_mb) memory = &s;
  }
  if (cpu && memory && reference && died == 0) {
    benchreport::ratio_goal(
        "small_file_cpu_vs_6000x4000_jpeg", cpu->cpu_s, reference->cpu_s, 2,
        benchreport::text("%zu small files; the most: %s, %.3f s (%s); the %d x %d JPEG: %.3f s",
                          g_shown.size() - 1, cpu->name.c_str(), cpu->cpu_s, cpu->info.c_str(),
                          kReferenceW, kReferenceH, reference->cpu_s));
    benchreport::ratio_goal(
        "small_file_peak_memory_vs_6000x4000_jpeg", memory->peak_mb, reference->peak_mb, 2,
        benchreport::text("the most: %s, %.1f MB (%s); the %d x %d JPEG: %.1f MB",
                          memory->name.c_str(), memory->peak_mb, memory->info.c_str(), kReferenceW,
                          kReferenceH, reference->peak_mb));
  } else {
    benchreport::ratio_goal("small_file_cpu_vs_6000x4000_jpeg", 0, 1, 2,
                            benchreport::text("%d of %zu processes died", died, g_shown.size()));
  }
  benchreport::remove_folder(g_folder);
  return 0;
}
