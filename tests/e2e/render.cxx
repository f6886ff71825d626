// Draws, with the toolkit itself, what a part of Picscriber's window must look
// like, so that the end-to-end scripts can compare screenshots of the real
// program against it pixel for pixel (the same toolkit, fonts and X server
// draw both):
//   e2e_render message TEXT
//       the toolkit's information box holding TEXT
//   e2e_render fields X Y W H LABEL TEXT [X Y W H LABEL TEXT ...]
//       a 600 x 405 window titled "e2e reference" holding one read-only field
//       (grey, flat, output only) per group of six arguments, at the given
//       place; with an empty LABEL it is one of the main window's fact lines
//       (their text size), else the root field with its label to its left;
//       it stands right of where the main window stands (x = 620), so that
//       its closing makes no expose event there: such an event would redraw
//       whatever the program left stale before the comparison sees it
// Both run until the window is closed or the process is ended.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/fl_ask.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "nWindow.H"

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "message") == 0) {
    fl_message("%s", argv[2]);
    return 0;
  }
  if (argc < 8 || std::strcmp(argv[1], "fields") != 0 || (argc - 2) % 6 != 0) {
    std::fprintf(stderr, "usage: e2e_render message TEXT | fields X Y W H LABEL TEXT...\n");
    return 2;
  }
  Fl_Double_Window win(620, 0, 600, 405, "e2e reference");
  for (int i = 2; i + 5 < argc; i += 6) {
    Fl_Input* in = new Fl_Input(std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]),
                                std::atoi(argv[i + 3]));
    in->color(FL_GRAY);
    in->box(FL_FLAT_BOX);
    in->set_output();
    if (argv[i + 4][0]) {
      in->copy_label(argv[i + 4]);
      in->align(FL_ALIGN_LEFT);
    } else {
      in->textsize(nWindow::fact_text_size);
    }
    in->value(argv[i + 5]);
  }
  win.end();
  win.show();
  return Fl::run();
}
