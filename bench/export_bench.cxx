// Caption export speed: 100,000 rows of all directories with directory
// headers and category/rating, against the sqlite3 shell printing the same
// columns of the same rows to a file in the same run.
#include <benchmark/benchmark.h>

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Round_Button.H>

#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchReport.H"
#include "ExportWindow.H"

// The process environment, handed to posix_spawn below so the sqlite3 shell runs with the same
// environment as the benchmark.
extern char** environ;

namespace {

const int kRows = 100000;
const int kDirs = 100;

std::string g_folder;

std::string db_path() { return g_folder + "/captions.db"; }
std::string out_path() { return g_folder + "/export.txt"; }

// A caption database of kRows rows spread over kDirs directories, inserted
// in an order the export has to sort.
void make_database() {
  g_folder = benchreport::temp_folder("picscriber-export-bench");
  sqlite3* db = nullptr;
  sqlite3_open(db_path().c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE captions (dir, file, caption, catrate, UNIQUE (dir, file))",
               nullptr, nullptr, nullptr);
  // One transaction around all inserts, so the 100,000 rows are committed once rather than once
  // per statement.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO captions VALUES (?, ?, ?, ?)", -1, &st, nullptr);
  char dir[64], file[64], caption[96], catrate[16];
  for (int i = 0; i < kRows; ++i) {
    // 7919 shares no factor with 100000 (2^5 x 5^5), so i maps one-to-one onto 0..kRows-1, and
    // 99999 * 7919 still fits in an int. For example, i = 1 gives n = 7919, which yields dir "0019
    // trip", file "/day 2/IMG_007919.jpg" and catrate "f4".
    int n = (i * 7919) % kRows;  // a permutation of 0..kRows-1
    snprintf(dir, sizeof(dir), "/home/user/Photos/%04d trip", n % kDirs);
    snprintf(file, sizeof(file), "/day %d/IMG_%06d.jpg", n % 7, n);
    snprintf(caption, sizeof(caption), "Picture %d of the trip, with friends by the sea", n);
    snprintf(catrate, sizeof(catrate), "f%d", n % 5);
    // SQLITE_TRANSIENT makes sqlite copy each buffer, because the same arrays are overwritten on
    // the next row.
    sqlite3_bind_text(st, 1, dir, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, file, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, caption, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, catrate, -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    // Reset lets the one prepared statement be stepped again with the next row's bindings.
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_ExportAllWithHeaders(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(db_path().c_str(), &db);
  Fl_Preferences prefs(Fl_Preferences::USER, "qorvalex", "picscr");
  ExportWindow w("Export captions", &prefs, db, "");
  w.all_radio->value(1);
  w.cur_radio->value(0);
  w.headers_check->value(1);
  w.catrate_check->value(1);
  for (auto _ : state) {
    // Every iteration starts with no output file, so each export writes it from scratch.
    remove(out_path().c_str());
    // A nonzero result stops the loop and reports the window's error text instead of a timing.
    if (w.export_to(out_path().c_str()) != 0) {
      state.SkipWithError(w.error_text);
      break;
    }
  }
  w.hide();
  sqlite3_close(db);
}

// The shell reads the same four columns of the same rows in the same order.
void BM_SqliteShell(benchmark::State& state) {
  std::string db = db_path(), out = out_path();
  // LIKE '%' matches every non-NULL dir. The ORDER BY gives the shell the same sorting work as the
  // export.
  const char* query =
      "SELECT dir, file, catrate, caption FROM captions WHERE dir LIKE '%' ORDER BY dir, file";
  char* argv[] = {(char*)"sqlite3", (char*)"-batch", (char*)db.c_str(), (char*)query, nullptr};
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout is opened on the output file, truncated, so each run rewrites it.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, "/usr/bin/sqlite3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Any of a spawn failure, a wait on the wrong pid or a nonzero exit status ends the run as an
    // error.
    if (rc != 0 || waitpid(pid, &status, 0) != pid || status != 0) {
      state.SkipWithError("the sqlite3 shell did not run");
      break;
    }
  }
}

}  // namespace

// Neither function reads the argument; it only names the run. Real time is used because the
// shell's work happens in a child process, which the parent's CPU time would not count.
BENCHMARK(BM_ExportAllWithHeaders)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteShell)->Arg(kRows)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  make_database();
  benchreport::run_and_report(argc, argv);
  // This builds "/100000/real_time", the suffix that Arg and UseRealTime add to both run names.
  std::string arg = "/" + std::to_string(kRows) + "/real_time";
  double ours = benchreport::ns("BM_ExportAllWithHeaders" + arg);
  double shell = benchreport::ns("BM_SqliteShell" + arg);
  benchreport::ratio_goal(
      "export_all_with_headers_vs_sqlite3_shell", ours, shell, 1.5,
      benchreport::text("export %.1f ms, sqlite3 shell %.1f ms, %d rows in %d directories",
                        ours / 1e6, shell / 1e6, kRows, kDirs));
  benchreport::remove_folder(g_folder);
  return 0;
}
