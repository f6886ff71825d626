// Goal lines for the benchmarks: each benchmark program runs its cases with
// run_and_report(), then compares the measured times and prints one line per
// goal, "NAME: ratio R (goal G)", which bench/run_all.sh collects.
#ifndef PICSCRIBER_BENCH_REPORT_H
#define PICSCRIBER_BENCH_REPORT_H

#include <string>

namespace benchreport {

// Runs every registered benchmark (console output as usual) and records the
// real time per iteration, in nanoseconds, of each run by its full name.
void run_and_report(int argc, char** argv);

// The recorded time of the run named NAME (as Google Benchmark prints it,
// e.g. "BM_Lookup/100000"); 0 when no such run was recorded.
double ns(const std::string& name);

// Makes a fresh folder /tmp/PREFIX-XXXXXX for a benchmark's files and
// returns its path; a benchmark that cannot have one stops at once.
std::string temp_folder(const char* prefix);

// Prints "NAME: ratio R (goal G)" and a second, free-form detail line when
// DETAIL is not empty.
void goal(const std::string& name, double ratio, double goal,
          const std::string& detail = "");

}  // namespace benchreport

#endif
