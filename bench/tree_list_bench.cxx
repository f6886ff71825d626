// The picture list at scale: adding paths and walking every leaf must stay
// O(N log N), a redraw must cost what the visible lines cost, and each entry
// must stay small. Prints three goal lines.
#include <benchmark/benchmark.h>

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.H"
#include "Flu_Tree_Browser.H"

namespace {

// Half the paths in one flat directory, half in directories of 50 files,
// each directory in the scan's numeric order (img9 before img10), which is
// not the list's byte order.
std::vector<std::string> make_paths(int n) {
  std::vector<std::string> paths;
  paths.reserve(n);
  char buf[128];
  int flat = n / 2;
  for (int i = 1; i <= flat; i++) {
    snprintf(buf, sizeof buf, "/home/user/Pictures/flat/IMG_%d.JPG", i);
    paths.push_back(buf);
  }
  for (int i = 0; i < n - flat; i++) {
    snprintf(buf, sizeof buf, "/home/user/Pictures/tree/trip%d/DSC%d.jpg", i / 50, i % 50 + 1);
    paths.push_back(buf);
  }
  return paths;
}

std::unique_ptr<Flu_Tree_Browser> make_list(const std::vector<std::string>& paths) {
  std::unique_ptr<Flu_Tree_Browser> t(new Flu_Tree_Browser(0, 0, 200, 339));
  t->show_root(false);
  t->show_branches(false);
  t->selection_mode(FLU_SINGLE_SELECT);
  t->selection_follows_hilight(true);
  for (const std::string& p : paths) t->add(p.c_str());
  return t;
}

void BM_AddAndWalk(benchmark::State& state) {
  std::vector<std::string> paths = make_paths((int)state.range(0));
  Fl_Group::current(nullptr);
  for (auto _ : state) {
    std::unique_ptr<Flu_Tree_Browser> t = make_list(paths);
    int leaves = 0;
    for (Flu_Tree_Browser::Node* n = t->first_leaf(); n; n = n->next_leaf()) leaves++;
    if (leaves != (int)paths.size()) state.SkipWithError("lost entries");
    benchmark::DoNotOptimize(leaves);
  }
}
BENCHMARK(BM_AddAndWalk)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Draws into an offscreen buffer, as a redraw of the window would.
class DrawnList : public Flu_Tree_Browser {
 public:
  using Flu_Tree_Browser::Flu_Tree_Browser;
  void paint() {
    clear_damage(FL_DAMAGE_ALL);
    draw();
  }
};

void BM_Redraw(benchmark::State& state) {
  if (!getenv("DISPLAY")) {
    state.SkipWithError("no X display");
    return;
  }
  fl_open_display();
  std::vector<std::string> paths = make_paths((int)state.range(0));
  Fl_Group::current(nullptr);
  DrawnList t(0, 0, 200, 339);
  t.show_root(false);
  t.show_branches(false);
  for (const std::string& p : paths) t.add(p.c_str());
  t.set_hilighted(t.find(paths[paths.size() / 2].c_str()));
  Fl_Offscreen off = fl_create_offscreen(t.w(), t.h());
  fl_begin_offscreen(off);
  t.paint();  // the first draw after adding builds the line cache
  for (auto _ : state) t.paint();
  fl_end_offscreen();
  fl_delete_offscreen(off);
}
BENCHMARK(BM_Redraw)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Heap bytes per entry of a list of 100,000 files, beyond the text of their
// paths, with the line cache built.
void report_memory() {
  const int n = 100000;
  std::vector<std::string> paths = make_paths(n);
  size_t text = 0;
  for (const std::string& p : paths) text += p.size() + 1;
  Fl_Group::current(nullptr);
  size_t before = mallinfo2().uordblks;
  std::unique_ptr<Flu_Tree_Browser> t = make_list(paths);
  t->set_hilighted(t->first_leaf());
  size_t after = mallinfo2().uordblks;
  double per_entry = (double)(after - before) / n;
  double beyond = ((double)(after - before) - (double)text) / n;
  benchreport::goal(
      "tree_bytes_per_entry_beyond_path", beyond, 300,
      benchreport::text("%.1f heap bytes per entry in all, %.1f beyond the %.1f bytes of path text",
                        per_entry, beyond, (double)text / n));
}

}  // namespace

int main(int argc, char** argv) {
  benchreport::run_and_report(argc, argv);

  // Adding N sorted entries costs N log N at best, so four times the paths
  // may cost 4 x log(100000) / log(25000) = 4.55 times as much. The goal
  // line compares the measured growth with that: at most 1.1 times it.
  const double add_small = benchreport::ns("BM_AddAndWalk/25000");
  const double add_large = benchreport::ns("BM_AddAndWalk/100000");
  const double n_log_n = 4 * log(100000.0) / log(25000.0);
  benchreport::ratio_goal(
      "tree_add_walk_4x_paths_vs_n_log_n", add_large, add_small * n_log_n, 1.1,
      benchreport::text("add and walk all leaves: 25,000 paths %.1f ms, 100,000 paths %.1f ms; "
                        "growth %.3f, N log N growth %.3f",
                        add_small / 1e6, add_large / 1e6, add_small > 0 ? add_large / add_small : 0,
                        n_log_n));

  const double redraw_small = benchreport::ns("BM_Redraw/1000");
  const double redraw_large = benchreport::ns("BM_Redraw/100000");
  benchreport::ratio_goal(
      "tree_redraw_100x_entries", redraw_large, redraw_small, 1.5,
      benchreport::text("one redraw: 1,000 entries %.1f us, 100,000 entries %.1f us",
                        redraw_small / 1e3, redraw_large / 1e3));
  report_memory();
  return 0;
}
