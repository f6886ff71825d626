// libFuzzer target: bytes, written as a file, through the part of the load
// road that decodes them: the section reader for the frame size, the load
// guard, the toolkit's shared-image cache with every reader registered, and
// the picture widget's conversion of a pixmap to RGB. Nothing is drawn and
// no window is shown, so each input costs a fraction of what load_fuzz
// spends on it and a run reaches further into the readers in the same time.
// (The pixmap conversion still asks the X server to parse colour names, so
// a display is opened.)
#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/x.H>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "Fl_Image_Display.H"
#include "load_road.H"

namespace {

Fl_Image_Display* display;
std::string path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_load_road();
  // A widget in no window: handing it a picture converts a pixmap, as the
  // main window's display does, and draws nothing.
  display = new Fl_Image_Display(0, 0, 385, 250);
  char folder[] = "/tmp/picscriber-decode-fuzz-XXXXXX";
  if (!mkdtemp(folder)) abort();
  path = std::string(folder) + "/picture.jpg";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (!write_file(path, data, size)) abort();
  Fl_Shared_Image* image = read_and_load(path);
  display->picture(image);
  display->picture(nullptr);
  if (image) image->release();
  return 0;
}
