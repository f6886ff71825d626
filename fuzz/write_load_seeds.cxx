// Writes the picture files of the load guard's tests into a folder, as
// seeds for the load-road fuzzers: small valid pictures of every format the
// toolkit decodes and crafted ones at and across each of the guard's rules,
// then every format's header fields at their boundary values.
#include <stdio.h>

#include <string>

#include "PictureCases.H"
#include "header_seeds.H"

namespace {

bool write_seed(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::string path = folder + "/" + name + ".jpg";
  FILE* f = fopen(path.c_str(), "wb");
  bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (!f || fclose(f) != 0 || !ok) {
    perror(path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (const picturecases::PictureCase& c : picturecases::picture_cases())
    if (!write_seed(argv[1], c.name, c.bytes)) return 1;
  for (const headerseeds::Seed& s : headerseeds::header_seeds())
    if (!write_seed(argv[1], "field_" + s.name, s.bytes)) return 1;
  return 0;
}
