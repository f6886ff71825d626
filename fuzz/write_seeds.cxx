// Writes the hand-made JPEG heads of the reader's tests into a folder, as
// seeds for the fuzzer: EXIF blocks in both byte orders with sub-directories,
// a thumbnail, loops and cut values, and section-loop corner cases.
#include <stdio.h>

#include <string>
#include <vector>

#include "ExifFixture.H"

using namespace exiffix;

static bool write(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::string path = dir + "/" + name;
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  std::string dir = argv[1];
  std::string loops = tiff(false, {Dir{{link(kExifIfd, 1), link(kInteropIfd, 0)}, 0},
                                   Dir{{link(kExifIfd, 1), shrt(kIso, 49)}, 0}});
  std::string cut = tiff(false, {Dir{{text(kModel, "M\0"), raw(kFNumber, RATIONAL, 0, 0)}}});
  cut.resize(cut.size() - 4);
  std::string dqts;
  for (int i = 0; i < 19; i++) dqts += section(DQT, std::string(4, '\1'));
  struct {
    const char* name;
    std::string bytes;
  } seeds[] = {
      {"exif_ii.jpg", jpeg(section(COM, "a\r\nb") + app1_exif(camera_like_block(false)))},
      {"exif_mm.jpg", jpeg(app1_exif(camera_like_block(true)) + section(COM, "late"))},
      {"exif_loops.jpg", jpeg_with_tiff(loops)},
      {"exif_cut.jpg", jpeg_with_tiff(cut)},
      {"exif_first16.jpg", jpeg_with_tiff(tiff(true, {Dir{{text(kModel, "M\0")}}}, 16))},
      {"padding.jpg", soi() + std::string(6, '\xFF') + sof(SOF0 + 2, 1, 2, 3).substr(1) + sos()},
      {"twenty.jpg", soi() + dqts + sos()},
      {"eoi.jpg", soi() + section(EOI, "")},
  };
  for (const auto& s : seeds) {
    if (!write(dir, s.name, s.bytes)) {
      perror(s.name);
      return 1;
    }
  }
  return 0;
}
