// Picscriber: entry point. The main window arrives with the application
// library; until then the program opens its empty main window.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

int main(int argc, char** argv) {
  Fl_Double_Window win(600, 405, "Picscriber");
  win.end();
  win.show(argc, argv);
  return Fl::run();
}
