/*
 * Runs the benchmarks through a console reporter that also records each run's time, in
 * nanoseconds, under its benchmark name. ns() reads those times back, so it gives results only
 * after run_and_report has returned. ratio_goal and goal print one goal line per measure, and
 * temp_folder and remove_folder make and delete scratch folders.
 */
#include "BenchReport.H"

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace benchreport {

namespace {
// Empty until run_and_report runs; a later run under the same name overwrites the earlier time.
std::map<std::string, double> g_times;

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so collected logs hold plain goal lines.
  RecordingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Runs with no iterations are not recorded. Any unit not listed is taken as seconds, so 12.5
      // µs is stored as 12,500.
      if (r.iterations > 0)
        g_times[r.benchmark_name()] =
            r.GetAdjustedRealTime() * (r.time_unit == benchmark::kNanosecond    ? 1.0
                                       : r.time_unit == benchmark::kMicrosecond ? 1e3
                                       : r.time_unit == benchmark::kMillisecond ? 1e6
                                                                                : 1e9);
    }
    // Still printed, so the console shows every run.
    ConsoleReporter::ReportRuns(runs);
  }
};
}  // namespace

void run_and_report(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}

// A name never recorded gives 0, which ratio_goal reports as not measured.
double ns(const std::string& name) {
  auto it = g_times.find(name);
  return it == g_times.end() ? 0.0 : it->second;
}

std::string temp_folder(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  // mkdtemp fills in the X's inside the string's own buffer; on failure the program exits.
  if (!mkdtemp(&tmpl[0])) {
    perror("mkdtemp");
    exit(1);
  }
  return tmpl;
}

namespace {
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  if (remove(path) != 0) perror(path);
  return 0;  // go on with the rest
}
}  // namespace

// FTW_PHYS removes a link itself instead of following it.
void remove_folder(const std::string& path) {
  // Depth first, so a folder is empty when its turn comes.
  if (nftw(path.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0 ||
      access(path.c_str(), F_OK) == 0)
    fprintf(stderr, "could not remove %s\n", path.c_str());
}

std::string text(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  // Text longer than 511 bytes is cut.
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

void ratio_goal(const std::string& name, double measured, double floor, double goal_ratio,
                const std::string& detail) {
  // The negated tests also catch NaN.
  if (!(measured > 0) || !(floor > 0)) {
    printf("%s: not measured\n", name.c_str());
    fflush(stdout);
    return;
  }
  // For example, 120 ns over a 100 ns floor prints ratio 1.200.
  goal(name, measured / floor, goal_ratio, detail);
}

void goal(const std::string& name, double value, double goal_value, const std::string& detail) {
  // Only prints: nothing here fails when value exceeds the goal.
  printf("%s: ratio %.3f (goal %.2f)\n", name.c_str(), value, goal_value);
  if (!detail.empty()) printf("  %s\n", detail.c_str());
  fflush(stdout);
}

}  // namespace benchreport
