// Picscriber: write captions for photographs and video clips.
#include <FL/Fl.H>

#include "nWindow.H"

int main(int argc, char** argv) {
  int result;
  {
    // The constructor shows the window and may already ask for a root
    // directory and show the first picture.
    nWindow win(600, 405, "Picscriber", argc, argv);
    result = Fl::run();
  }
  return result;
}
