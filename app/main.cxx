// Picscriber: write captions for photographs and video clips.
#include <FL/Fl.H>

#include <signal.h>

#include "nWindow.H"

int main(int argc, char** argv) {
  // Under a file-size limit (ulimit -f) a write past it would end the
  // program at once, the typed caption lost. Ignored, the write fails with
  // EFBIG instead, and the export or the caption write reports it as it
  // reports a full disk.
  signal(SIGXFSZ, SIG_IGN);
  int result;
  {
    // The constructor shows the window and may already ask for a root
    // directory and show the first picture.
    nWindow win(600, 405, "Picscriber", argc, argv);
    result = Fl::run();
  }
  return result;
}
