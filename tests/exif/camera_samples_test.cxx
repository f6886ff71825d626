// Real camera files against facts measured by an independent tool, every
// cut of a real file's head, and the malformed samples.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Reading.H"
#include "TestSupport.H"

namespace {

// One row of expected.tsv. The measured values stay text so that an empty cell can be told from a
// zero one, which first_of relies on; atoi turns an empty width or height into 0.
struct Expected {
  std::string file, date_time, model;
  bool has_exif = false;
  std::string exposure, f_number, aperture, shutter;
  int width = 0, height = 0;
};

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) out.push_back(cell);
  // getline yields nothing for the empty field after a final tab, so it is added here: "a\tb\t"
  // gives a, b and an empty cell, three in all, matching a three-column header.
  if (!line.empty() && line.back() == '\t') out.push_back("");
  return out;
}

std::vector<Expected> expected_facts() {
  std::ifstream in(testsupport::camera_file("expected.tsv"));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> head = split_tabs(line);
  // Finds a column by its header name, so the columns may come in any order; a missing one is
  // reported as a failure and column 0 is used so the reading can go on.
  auto col = [&](const char* name) {
    for (size_t i = 0; i < head.size(); i++)
      if (head[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return (size_t)0;
  };
  size_t c_file = col("file"), c_exif = col("has_exif_app1"), c_dt = col("DateTimeOriginal"),
         c_model = col("Model"), c_et = col("ExposureTime"), c_fn = col("FNumber"),
         c_av = col("ApertureValue"), c_ss = col("ShutterSpeedValue"), c_w = col("ImageWidth"),
         c_h = col("ImageHeight");
  std::vector<Expected> out;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> v = split_tabs(line);
    // Short rows are padded with empty cells, so every index taken from the header stays inside
    // the row.
    v.resize(head.size());
    Expected e;
    e.file = v[c_file];
    e.has_exif = v[c_exif] == "yes";
    e.date_time = v[c_dt];
    e.model = v[c_model];
    e.exposure = v[c_et];
    e.f_number = v[c_fn];
    e.aperture = v[c_av];
    e.shutter = v[c_ss];
    e.width = atoi(v[c_w].c_str());
    e.height = atoi(v[c_h].c_str());
    out.push_back(e);
  }
  return out;
}

// Only trailing spaces are stripped, so a model that differs from the column only by spaces at its
// end still matches.
std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The value of the first non-empty column, 0 when all are empty.
double first_of(const std::string& a, const std::string& b) {
  return !a.empty() ? atof(a.c_str()) : !b.empty() ? atof(b.c_str()) : 0.0;
}

// Compares by ratio within 0.1%, so tiny and large values are judged alike; a want of 0 would
// divide by zero and demands an exact 0 instead. Example: got 0.00801, want 0.008, ratio 1.00125,
// which fails.
void expect_relative(double got, double want, const char* what) {
  if (want == 0)
    EXPECT_EQ(got, 0.0) << what;
  else
    EXPECT_NEAR(got / want, 1.0, 1e-3) << what << ": " << got << " vs " << want;
}

// Each fixed-size text field must hold a NUL inside its array, so reading it as a C string never
// runs past its end, whatever the input was.
void expect_terminated(const ExifFacts& f, const std::string& error) {
  EXPECT_NE(memchr(f.exif_version, 0, sizeof f.exif_version), nullptr);
  EXPECT_NE(memchr(f.make, 0, sizeof f.make), nullptr);
  EXPECT_NE(memchr(f.model, 0, sizeof f.model), nullptr);
  EXPECT_NE(memchr(f.date_time, 0, sizeof f.date_time), nullptr);
  EXPECT_NE(memchr(f.comment, 0, sizeof f.comment), nullptr);
  EXPECT_LT(error.size(), 256u);
}

}  // namespace

TEST(CameraFiles, FactsAgreeWithAnIndependentTool) {
  std::vector<Expected> all = expected_facts();
  ASSERT_FALSE(all.empty());
  for (const Expected& e : all) {
    SCOPED_TRACE(e.file);
    Reading r(testsupport::read_file(testsupport::camera_file(e.file)));
    const ExifFacts& f = r.facts;
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(f.has_exif, e.has_exif);
    EXPECT_EQ(std::string(f.date_time), e.date_time);
    EXPECT_EQ(trim_right(f.model), e.model);
    // The tool's ExposureTime is preferred, with ShutterSpeedValue used when it is empty; f-number
    // falls back to ApertureValue the same way.
    expect_relative(f.exposure_time, first_of(e.exposure, e.shutter), "exposure time");
    expect_relative(f.f_number, first_of(e.f_number, e.aperture), "f-number");
    EXPECT_EQ(f.width, e.width);
    EXPECT_EQ(f.height, e.height);
  }
}

TEST(CameraFiles, EveryCutOfAHeadFailsCleanly) {
  // A file with a COM section, an Exif block with a thumbnail and both
  // kinds of table before its frame header.
  std::string file =
      testsupport::read_file(testsupport::camera_file("ianare__Konica_Minolta_DiMAGE_Z3.jpg"));
  Reading whole(file);
  ASSERT_EQ(whole.rc, 1);
  // pos after the complete read marks where the head ends; every prefix from 0 bytes up to that
  // point is read below.
  size_t head = (size_t)whole.pos;
  // The head must end before the file does, so the cut at head is a real prefix and not the whole
  // file.
  ASSERT_LT(head, file.size());
  for (size_t n = 0; n <= head; n++) {
    SCOPED_TRACE(n);
    Reading r(file.substr(0, n));
    expect_terminated(r.facts, r.error);
    if (n == head) {
      EXPECT_EQ(r.rc, 1);
      break;
    }
    // Any cut shorter than the head must fail with rc 0.
    ASSERT_EQ(r.rc, 0);
    // Below 2 bytes there is no start marker to find and nothing is reported; from 2 bytes on each
    // failure must leave a message in error or in printed.
    if (n >= 2) {
      ASSERT_TRUE(!r.error.empty() || !r.printed.empty());
    }
    // The Exif block is either complete or not parsed at all.
    ASSERT_STREQ(r.facts.model, r.facts.has_exif ? whole.facts.model : "");
  }
}

TEST(MalformedFiles, EveryOneYieldsAResult) {
  std::string dir = testsupport::samples_dir() + "/malformed";
  DIR* d = opendir(dir.c_str());
  ASSERT_NE(d, nullptr);
  int files = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    SCOPED_TRACE(e->d_name);
    files++;
    Reading r(testsupport::read_file(dir + "/" + e->d_name));
    EXPECT_TRUE(r.rc == 0 || r.rc == 1);
    expect_terminated(r.facts, r.error);
  }
  closedir(d);
  EXPECT_GT(files, 0);
}
