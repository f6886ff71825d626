#include "Fl_Caption_Input.H"

#include <FL/Fl.H>
#include <FL/fl_utf8.h>

#include <cctype>
#include <string>

#include "Dialogs.H"
#include "one_line.H"

namespace {

// Characters as the toolkit's input counts them against maximum_size(): a
// UTF-8 sequence counts one, and so does a byte that begins none.
int count_characters(const char* p, const char* end) {
  int n = 0;
  while (p < end) {
    int len = fl_utf8len(*p);
    p += len < 1 ? 1 : len;
    n++;
  }
  return n;
}

int count_characters(const std::string& text) {
  return count_characters(text.data(), text.data() + text.size());
}

// The characters an event asks the input to insert: a paste's text less
// the trailing blanks the toolkit drops from it, or the text of a key that
// types (not a control key, not a command with Ctrl, Alt or Meta).
int characters_to_insert(int event, const std::string& text) {
  if (event == FL_PASTE) {
    size_t end = text.size();
    while (end > 0 && isspace((unsigned char)text[end - 1])) end--;
    return count_characters(text.data(), text.data() + end);
  }
  if (text.empty()) return 0;
  unsigned char first = (unsigned char)text[0];
  if (!(first & 128)) {
    if (first < 32 || first == 127) return 0;
    if (Fl::event_state() & (FL_ALT | FL_META | FL_CTRL)) return 0;
  }
  return count_characters(text);
}

}  // namespace

Fl_Caption_Input::Fl_Caption_Input(int x, int y, int w, int h, const char* label)
    : Fl_Input(x, y, w, h, label) {}

int Fl_Caption_Input::handle(int event) {
  const bool inserts_text =
      event == FL_PASTE ||
      (event == FL_KEYBOARD && Fl::event_key() != FL_Enter && Fl::event_key() != FL_KP_Enter);
  if (!inserts_text || !Fl::e_text || readonly()) return Fl_Input::handle(event);

  const bool breaks = needs_one_line(Fl::e_text, (size_t)Fl::e_length);
  const std::string text = breaks ? one_line(Fl::e_text, (size_t)Fl::e_length)
                                  : std::string(Fl::e_text, (size_t)Fl::e_length);
  // A control key that types a line break (Ctrl+J, Ctrl+M) types a space.
  const bool typed_break = breaks && event == FL_KEYBOARD;
  const int wanted = typed_break ? count_characters(text) : characters_to_insert(event, text);
  // What stays of the text: all but the selection that the insertion
  // replaces.
  const char* v = value();
  int from = position() < mark() ? position() : mark();
  int to = position() < mark() ? mark() : position();
  const int kept = count_characters(v, v + from) + count_characters(v + to, v + size());

  int used;
  if (typed_break) {
    used = replace(position(), mark(), text.data(), (int)text.size());
  } else if (breaks) {
    // A paste: the toolkit's input inserts the event's text (less trailing
    // blanks). Hand it the text with its line breaks made spaces, then put
    // the event back as it came.
    char* was_text = Fl::e_text;
    int was_length = Fl::e_length;
    Fl::e_text = (char*)text.c_str();
    Fl::e_length = (int)text.size();
    used = Fl_Input::handle(event);
    Fl::e_text = was_text;
    Fl::e_length = was_length;
  } else {
    used = Fl_Input::handle(event);
  }

  // The toolkit inserts only what fits in maximum_size() characters: fewer
  // than asked for, with the input now full, means the rest was dropped.
  const int now = count_characters(value(), value() + size());
  if (wanted > 0 && now < kept + wanted && now >= maximum_size())
    Dialogs::message("This input holds at most %d characters: the rest of the text was left out.",
                     maximum_size());
  return used;
}
