#include "BenchReport.H"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <map>

namespace benchreport {

static std::map<std::string, double> g_times;

namespace {
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so collected logs hold plain goal lines.
  RecordingReporter()
      : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.iterations > 0)
        g_times[r.benchmark_name()] = r.GetAdjustedRealTime() *
            (r.time_unit == benchmark::kNanosecond ? 1.0 :
             r.time_unit == benchmark::kMicrosecond ? 1e3 :
             r.time_unit == benchmark::kMillisecond ? 1e6 : 1e9);
    }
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

double ns(const std::string& name) {
  auto it = g_times.find(name);
  return it == g_times.end() ? 0.0 : it->second;
}

std::string temp_folder(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(&tmpl[0])) {
    perror("mkdtemp");
    exit(1);
  }
  return tmpl;
}

void goal(const std::string& name, double ratio, double goal,
          const std::string& detail) {
  printf("%s: ratio %.3f (goal %.2f)\n", name.c_str(), ratio, goal);
  if (!detail.empty()) printf("  %s\n", detail.c_str());
  fflush(stdout);
}

}  // namespace benchreport
