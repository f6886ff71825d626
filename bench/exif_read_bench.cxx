// Reading the facts of every camera sample (files in the page cache) against
// simply fread-ing the same head bytes, SOI up to the end of the SOS header,
// in the same run. Goal: the reader costs at most 1.5 times the plain read.
#include <benchmark/benchmark.h>
#include <dirent.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchReport.H"
#include "JpegExifReader.H"

namespace {

struct Sample {
  std::string path;
  size_t head;  // bytes from SOI to the end of the SOS header
};
std::vector<Sample> g_samples;
size_t g_head_bytes = 0;

int read_facts(const std::string& path, long* head) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return -1;
  ExifFacts facts;
  memset(&facts, 0, sizeof facts);
  JpegExifReader reader(&facts);
  int rc = reader.read_sections(f);
  if (head) *head = ftell(f);
  fclose(f);
  return rc;
}

bool load_samples() {
  std::string dir = std::string(PICSCRIBER_SAMPLES_DIR) + "/cameras";
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
    if (ext != ".jpg" && ext != ".JPG") continue;
    long head = 0;
    if (read_facts(dir + "/" + name, &head) != 1) continue;
    g_samples.push_back({dir + "/" + name, (size_t)head});
    g_head_bytes += (size_t)head;
  }
  closedir(d);
  std::sort(g_samples.begin(), g_samples.end(),
            [](const Sample& a, const Sample& b) { return a.path < b.path; });
  return !g_samples.empty();
}

void BM_ReadFacts(benchmark::State& state) {
  for (auto _ : state)
    for (const Sample& s : g_samples) benchmark::DoNotOptimize(read_facts(s.path, nullptr));
}
BENCHMARK(BM_ReadFacts);

void BM_FreadHeads(benchmark::State& state) {
  size_t largest = 0;
  for (const Sample& s : g_samples) largest = std::max(largest, s.head);
  std::vector<char> buf(largest);
  for (auto _ : state) {
    for (const Sample& s : g_samples) {
      FILE* f = fopen(s.path.c_str(), "rb");
      if (!f) continue;
      benchmark::DoNotOptimize(fread(buf.data(), 1, s.head, f));
      fclose(f);
    }
  }
}
BENCHMARK(BM_FreadHeads);

}  // namespace

int main(int argc, char** argv) {
  if (!load_samples()) {
    fprintf(stderr, "no camera samples under %s\n", PICSCRIBER_SAMPLES_DIR);
    return 1;
  }
  benchreport::run_and_report(argc, argv);
  double reader = benchreport::ns("BM_ReadFacts");
  double plain = benchreport::ns("BM_FreadHeads");
  benchreport::ratio_goal(
      "exif_read_facts", reader, plain, 1.5,
      benchreport::text("%zu files, %zu head bytes: reader %.1f us, fread %.1f us",
                        g_samples.size(), g_head_bytes, reader / 1e3, plain / 1e3));
  return 0;
}
