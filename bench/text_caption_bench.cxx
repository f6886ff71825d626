// Text caption lookup speed: finding the picture on the last line of a
// 100,000-line caption file, against reading the same file once with fgets
// alone in the same run.
#include <benchmark/benchmark.h>

#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchReport.H"
#include "Dialogs.H"
#include "nWindow.H"

namespace {

const int kLines = 100000;

std::string g_folder;  // temporary HOME, picture root and caption file
std::string g_last;    // relative path named on the file's last line

std::string caption_file() { return g_folder + "/captions.txt"; }
std::string pictures() { return g_folder + "/pictures"; }

// Lines in the shape the current-directory export writes, the paths spread
// over day folders so that neighbouring lines share long prefixes.
void make_folder_and_file() {
  g_folder = benchreport::temp_folder("picscriber-text-bench");
  mkdir(pictures().c_str(), 0755);
  FILE* f = fopen(caption_file().c_str(), "w");
  if (!f) {
    perror("caption file");
    exit(1);
  }
  char path[64];
  for (int i = 0; i < kLines; ++i) {
    snprintf(path, sizeof(path), "/day %d/IMG_%06d.jpg", i % 7, i);
    fprintf(f, "%s f%d Picture %d of the trip, with friends by the sea\n", path, i % 5, i);
  }
  fclose(f);
  g_last = path;
}

void BM_LookupLastLine(benchmark::State& state) {
  {
    Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
    p.set("lastdir", pictures().c_str());
  }
  // The picture folder is empty, so no chooser should open; answer one anyway.
  Dialogs::chooser_hook = [](int, const char*, const char*, std::string&) { return 1; };
  static char name[] = "text_caption_bench";
  static char* argv[] = {name, nullptr};
  nWindow win(600, 405, "Picscriber", 1, argv);
  win.prefs->set("captfile_r", caption_file().c_str());
  win.lookcatrate = 1;
  win.file_out->value(g_last.c_str());
  for (auto _ : state) {
    if (win.lookup_text_caption() != 0) {
      state.SkipWithError("the last line was not found");
      break;
    }
  }
  win.hide();
  Dialogs::chooser_hook = nullptr;
}

// The floor: open the file, read every line with the same buffer, close it.
void BM_FgetsWholeFile(benchmark::State& state) {
  char line[512];
  for (auto _ : state) {
    FILE* f = fopen(caption_file().c_str(), "r");
    if (!f) {
      state.SkipWithError("cannot open the caption file");
      break;
    }
    while (fgets(line, sizeof(line), f)) benchmark::DoNotOptimize(line[0]);
    fclose(f);
  }
}

}  // namespace

BENCHMARK(BM_LookupLastLine)->Arg(kLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FgetsWholeFile)->Arg(kLines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  make_folder_and_file();
  // The window's preferences and database go to a HOME of our own.
  setenv("HOME", g_folder.c_str(), 1);
  benchreport::run_and_report(argc, argv);
  std::string arg = "/" + std::to_string(kLines) + "/real_time";
  double lookup = benchreport::ns("BM_LookupLastLine" + arg);
  double fgets_only = benchreport::ns("BM_FgetsWholeFile" + arg);
  benchreport::ratio_goal("text_caption_lookup_last_line_vs_fgets", lookup, fgets_only, 1.5,
                          benchreport::text("lookup %.2f ms, fgets alone %.2f ms, %d lines",
                                            lookup / 1e6, fgets_only / 1e6, kLines));
  benchreport::remove_folder(g_folder);
  return 0;
}
