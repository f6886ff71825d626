// Rebuilding the picture list (nWindow::reload) over a generated tree,
// against a plain recursive walk of the same tree that stats every entry
// and builds no list.
//
// Tree of scale S: 250*S folders of 50 files, plus one folder of 12,500*S
// files; one file in ten is not a picture. S = 4 gives 100,000 files.
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Preferences.H>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "BenchReport.H"
#include "Dialogs.H"
#include "nWindow.H"

namespace {

void touch(const std::string& path) {
  int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd >= 0) close(fd);
}

std::string make_tree(int scale) {
  std::string root = benchreport::temp_folder("picscriber-reload-bench");
  int n = 0;
  auto name = [&n]() {
    char buf[32];
    int k = n++;
    snprintf(buf, sizeof(buf), (k % 10 == 9) ? "f%06d.txt" : "IMG_%06d.jpg", k);
    return std::string(buf);
  };
  for (int d = 0; d < 250 * scale; d++) {
    char dir[64];
    snprintf(dir, sizeof(dir), "/d%03d/s%02d", d / 20, d % 20);
    std::string p = root + dir;
    mkdir((root + std::string(dir, 5)).c_str(), 0755);
    mkdir(p.c_str(), 0755);
    for (int f = 0; f < 50; f++) touch(p + "/" + name());
  }
  std::string big = root + "/big";
  mkdir(big.c_str(), 0755);
  for (int f = 0; f < 12500 * scale; f++) touch(big + "/" + name());
  return root;
}

// The reference: readdir and one stat per entry, counting pictures.
int plain_walk(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  int found = 0;
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    std::string p = dir + "/" + e->d_name;
    struct stat st;
    if (stat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      found += plain_walk(p);
    } else {
      size_t len = strlen(e->d_name);
      if (len >= 4 &&
          (!strcasecmp(e->d_name + len - 4, ".jpg") || !strcasecmp(e->d_name + len - 4, ".avi")))
        found++;
    }
  }
  closedir(d);
  return found;
}

std::map<int, std::string> trees;
nWindow* win = nullptr;

void BM_Reload(benchmark::State& state) {
  const std::string& root = trees[state.range(0)];
  win->root_in->value(root.c_str());
  for (auto _ : state) {
    win->reload();
    benchmark::DoNotOptimize(win->file_count);
  }
  state.counters["files"] = win->file_count;
}

void BM_PlainWalk(benchmark::State& state) {
  const std::string& root = trees[state.range(0)];
  int found = 0;
  for (auto _ : state) {
    found = plain_walk(root);
    benchmark::DoNotOptimize(found);
  }
  state.counters["files"] = found;
}

BENCHMARK(BM_Reload)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainWalk)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Preferences and the database go to a HOME of the benchmark's own.
  const std::string home = benchreport::temp_folder("picscriber-reload-home");
  setenv("HOME", home.c_str(), 1);
  // The window needs a root to start on and must never ask for one.
  Dialogs::chooser_hook = [](int, const char*, const char*, std::string&) { return 1; };
  Dialogs::message_hook = [](const char*) {};
  trees[1] = make_tree(1);
  trees[4] = make_tree(4);
  {
    Fl_Preferences p(Fl_Preferences::USER, "qorvalex", "picscr");
    p.set("lastdir", trees[1].c_str());
    p.set("lastpic", "");
  }
  win = new nWindow(600, 405, "Picscriber", 0, nullptr);

  benchreport::run_and_report(argc, argv);

  double reload4 = benchreport::ns("BM_Reload/4/min_time:2.000");
  double walk4 = benchreport::ns("BM_PlainWalk/4/min_time:2.000");
  double reload1 = benchreport::ns("BM_Reload/1/min_time:2.000");
  benchreport::ratio_goal("reload_vs_plain_walk", reload4, walk4, 1.5,
                          "reload of 100,000 files against a readdir+stat walk");
  benchreport::ratio_goal("reload_growth_4x_files", reload4, reload1, 4.5,
                          "reload of 100,000 files against 25,000");
  delete win;
  benchreport::remove_folder(trees[1]);
  benchreport::remove_folder(trees[4]);
  benchreport::remove_folder(home);
  return 0;
}
