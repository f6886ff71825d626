// libFuzzer target: bytes, written as a file, down the road the main window
// takes to show a picture: the section reader for the frame size, the load
// guard and the toolkit's shared-image cache with every reader registered,
// then the picture widget drawing it fitted and zoomed (into an offscreen
// of the main window's size). Besides the sanitizers' checks, libFuzzer's
// time-out catches a reader that never returns and its memory limit one
// that asks for more than a file's bytes can justify.
#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "Fl_Image_Display.H"
#include "load_road.H"

namespace {

// The widget with its drawing and scrolling opened.
class FuzzDisplay : public Fl_Image_Display {
 public:
  FuzzDisplay() : Fl_Image_Display(210, 35, 385, 250) {}
  void draw_all() {
    clear_damage(FL_DAMAGE_ALL);
    draw();
    clear_damage();
  }
  using Fl_Image_Display::scroll_to;
};

Fl_Window* window;
FuzzDisplay* display;
Fl_Offscreen offscreen;
std::string path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start_load_road();
  Fl_Image_Display::display_gamma(2.2f);
  window = new Fl_Window(600, 405, "load fuzz");
  display = new FuzzDisplay();
  window->end();
  window->show();
  while (!window->shown()) Fl::wait(0.01);
  window->make_current();
  offscreen = fl_create_offscreen(600, 405);
  char folder[] = "/tmp/picscriber-load-fuzz-XXXXXX";
  if (!mkdtemp(folder)) abort();
  path = std::string(folder) + "/picture.jpg";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
  if (!write_file(path, data, size)) abort();
  Fl_Shared_Image* image = read_and_load(path);
  display->picture(image);
  fl_begin_offscreen(offscreen);
  display->draw_all();
  display->scale(3);
  display->scroll_to(display->shown_w(), display->shown_h());
  display->draw_all();
  fl_end_offscreen();
  display->picture(nullptr);
  if (image) image->release();
  // Drop whatever the server sent meanwhile; nothing here reads events.
  XSync(fl_display, True);
  return 0;
}
