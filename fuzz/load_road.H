// What both load fuzzers do with an input before they show it: write it as
// the picture file, read its sections for the frame size as the main window
// does, and load it through the guard and the toolkit's shared-image cache.
#ifndef load_road_H
#define load_road_H

#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/x.H>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "ExifFacts.H"
#include "JpegExifReader.H"
#include "picture_load.H"

// The readers report damaged files through the toolkit's warning and error
// calls, which would flood the log.
inline void quiet(const char*, ...) {}

// What both fuzzers set up once: the section reader prints two of its
// failures on standard output, the readers' warnings are silenced, every
// reader is registered and the display (the pixmap conversion parses colour
// names through it) is opened.
inline void start_load_road() {
  if (!freopen("/dev/null", "w", stdout)) abort();
  Fl::warning = quiet;
  Fl::error = quiet;
  fl_register_images();
  fl_open_display();
}

inline bool write_file(const std::string& path, const unsigned char* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(data, 1, size, f) == size;
  return fclose(f) == 0 && ok;
}

// The picture at PATH as the main window loads it (nullptr when it is not
// shown), after its sections were read for the frame size.
inline Fl_Shared_Image* read_and_load(const std::string& path) {
  ExifFacts facts;
  memset(&facts, 0, sizeof facts);
  {
    JpegExifReader reader(&facts);
    if (FILE* f = fopen(path.c_str(), "rb")) {
      reader.read_sections(f);
      fclose(f);
    }
  }
  return load_picture(path.c_str(), facts.width, facts.height);
}

#endif
