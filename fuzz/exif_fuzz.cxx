// libFuzzer target: the section reader and EXIF parser over arbitrary bytes.
// Besides the sanitizers' checks it asserts what every caller relies on:
// the text fields end inside their arrays and the thumbnail lies in memory
// the reader still holds.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "JpegExifReader.H"

static void check_text(const char* field, size_t size) {
  if (!memchr(field, '\0', size)) abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The reader prints two of its failures on standard output.
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  FILE* f = fmemopen((void*)data, size, "rb");
  if (!f) return 0;

  ExifFacts facts;
  memset(&facts, 0, sizeof facts);
  {
    JpegExifReader reader(&facts);
    int rc = reader.read_sections(f);
    if (rc != 0 && rc != 1) abort();
    check_text(reader.error(), 256);
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < facts.thumbnail_size; i++) sum += facts.thumbnail[i];
    (void)sum;
  }
  check_text(facts.exif_version, sizeof facts.exif_version);
  check_text(facts.make, sizeof facts.make);
  check_text(facts.model, sizeof facts.model);
  check_text(facts.date_time, sizeof facts.date_time);
  check_text(facts.comment, sizeof facts.comment);
  fclose(f);
  return 0;
}
