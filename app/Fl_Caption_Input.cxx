#include "Fl_Caption_Input.H"

#include <FL/Fl.H>

#include <string>

#include "one_line.H"

Fl_Caption_Input::Fl_Caption_Input(int x, int y, int w, int h, const char* label)
    : Fl_Input(x, y, w, h, label) {}

int Fl_Caption_Input::handle(int event) {
  const bool inserts_text =
      event == FL_PASTE ||
      (event == FL_KEYBOARD && Fl::event_key() != FL_Enter && Fl::event_key() != FL_KP_Enter);
  if (!inserts_text || !Fl::e_text || !needs_one_line(Fl::e_text, (size_t)Fl::e_length))
    return Fl_Input::handle(event);
  std::string text = one_line(Fl::e_text, (size_t)Fl::e_length);
  if (event == FL_KEYBOARD) {
    // A control key that types a line break: its space is typed instead.
    if (readonly()) return Fl_Input::handle(event);
    return replace(position(), mark(), text.data(), (int)text.size());
  }
  // A paste: the toolkit's input inserts the event's text (less trailing
  // blanks). Hand it the text with its line breaks made spaces, then put
  // the event back as it came.
  char* was_text = Fl::e_text;
  int was_length = Fl::e_length;
  Fl::e_text = (char*)text.c_str();
  Fl::e_length = (int)text.size();
  int used = Fl_Input::handle(event);
  Fl::e_text = was_text;
  Fl::e_length = was_length;
  return used;
}
