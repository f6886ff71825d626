// Fl_Caption_Input: the input of a caption or a category/rating. Each such
// text is stored on one line of the files the program writes and reads, so
// the input takes no line break: one in pasted or dropped text (an LF, a CR
// or both) or typed as a control key (Ctrl+J, Ctrl+M) arrives as a space.
// So does a NUL byte, which would hide the rest of the text. Enter is left
// alone: it writes.
//
// The toolkit's input keeps at most maximum_size() characters (32,767) and
// drops the rest of a paste or a key press without a word; this input says
// so in a message box, so that a caption is never stored cut unnoticed.
#ifndef Fl_Caption_Input_H
#define Fl_Caption_Input_H

#include <FL/Fl_Input.H>

class Fl_Caption_Input : public Fl_Input {
 public:
  Fl_Caption_Input(int x, int y, int w, int h, const char* label = nullptr);
  int handle(int event) override;
};

#endif
