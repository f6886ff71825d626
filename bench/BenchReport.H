// Goal lines for the benchmarks: each benchmark program runs its cases with
// run_and_report(), then compares the measured times and prints one line per
// goal, "NAME: ratio R (goal G)", which bench/run_all.sh collects. Every
// goal line goes through ratio_goal() (or goal() for a figure that is not a
// ratio of two runs); every temporary folder is made by temp_folder() and
// removed by remove_folder().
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

// Removes PATH and everything below it (links are removed, not followed);
// says so on standard error when something stays.
void remove_folder(const std::string& path);

// printf into a string, for the detail lines.
std::string text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints "NAME: ratio R (goal G)" for R = MEASURED / FLOOR, and DETAIL on
// a second line when it is not empty. When either figure is missing (0 or
// less: the run failed, was skipped or filtered out) it prints
// "NAME: not measured" instead, which the runner does not count as a goal.
void ratio_goal(const std::string& name, double measured, double floor, double goal,
                const std::string& detail = "");

// The same line for a figure that is not a ratio of two runs.
void goal(const std::string& name, double value, double goal, const std::string& detail = "");

}  // namespace benchreport

#endif
