// Writes the picture files of the load guard's tests into a folder, as
// seeds for the load-road fuzzer: small valid pictures of every format the
// toolkit decodes and crafted ones at and across each of the guard's rules.
#include <stdio.h>

#include <string>

#include "PictureCases.H"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (const picturecases::PictureCase& c : picturecases::picture_cases()) {
    std::string path = std::string(argv[1]) + "/" + c.name + ".jpg";
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(c.bytes.data(), 1, c.bytes.size(), f) == c.bytes.size();
    if (!f || fclose(f) != 0 || !ok) {
      perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
