#include "Dialogs.H"

#include <FL/Fl.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/filename.H>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "damaged_settings.H"

namespace {

// The toolkit's own chooser (used where GTK is absent) checks its file name
// input after every change: it completes the name from the folder's
// listing into a path buffer of FL_PATH_MAX bytes, and once name and
// completion no longer fit, its change of the input calls the check again,
// without end, until the stack overflows. Measured with folders of 255-byte
// names: typed paths from about 1,800 bytes on crash it. The program
// therefore takes the check away from texts of `long_name` bytes or more:
// with a completion of at most one name (255 bytes) added, and a relative
// name joined to a folder reached by typing (itself shorter), the path
// stays within the buffer. Such a text gets no completion and no listing;
// Enter accepts it as typed, as the OK button does.
const int long_name = 768;

struct NameGuard {
  Fl_File_Input* input = nullptr;
  Fl_Callback* check = nullptr;  // the chooser's own check of the input
  void* check_data = nullptr;
};

void guarded_check(Fl_Widget* w, void* v) {
  NameGuard* g = (NameGuard*)v;
  if (g->input->size() < long_name) {
    g->check(w, g->check_data);
    return;
  }
  if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) w->window()->hide();
}

Fl_File_Input* find_name_input(Fl_Group* g) {
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (Fl_File_Input* in = dynamic_cast<Fl_File_Input*>(w)) return in;
    if (Fl_Group* sub = w->as_group())
      if (Fl_File_Input* in = find_name_input(sub)) return in;
  }
  return nullptr;
}

// Runs before each wait of the chooser's modal loop: once the toolkit's own
// chooser shows, its name input gets the guard (a GTK chooser has none).
void install_guard(void* v) {
  NameGuard* g = (NameGuard*)v;
  if (g->input || !Fl::modal()) return;
  Fl_File_Input* in = find_name_input(Fl::modal());
  if (!in) return;
  g->input = in;
  g->check = in->callback();
  g->check_data = in->user_data();
  in->callback(guarded_check, g);
}

}  // namespace

Dialogs::MessageHook Dialogs::message_hook;
Dialogs::ChooserHook Dialogs::chooser_hook;

void Dialogs::message(const char* fmt, ...) {
  char text[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(text, sizeof(text), fmt, ap);
  va_end(ap);
  if (message_hook)
    message_hook(text);
  else
    fl_message("%s", text);
}

int Dialogs::choose(int type, const char* title, const char* filter, char* out, int outsize) {
  if (outsize <= 0) return -1;
  out[0] = 0;
  std::string chosen;
  int r;
  if (chooser_hook) {
    r = chooser_hook(type, title, filter, chosen);
  } else {
    // The toolkit's chooser reads its own settings file when it is first made.
    if (!damaged_settings::before_chooser()) return -1;
    Fl_Native_File_Chooser fc;
    fc.type(type);
    fc.title(title);
    if (filter) fc.filter(filter);
    NameGuard guard;
    Fl::add_check(install_guard, &guard);
    r = fc.show();
    Fl::remove_check(install_guard, &guard);
    if (r == 0 && fc.filename()) chosen = fc.filename();
    // Where the toolkit's chooser joins a name to its folder, it does so in
    // a buffer of FL_PATH_MAX bytes: an answer that fills it exactly may be
    // a longer path cut short, which would name another file. (Longer typed
    // paths come back whole.)
    if (r == 0 && guard.input && chosen.size() == FL_PATH_MAX - 1) {
      message("That path may have been cut short by the chooser (%d bytes).\nNothing was done.",
              FL_PATH_MAX - 1);
      return -1;
    }
  }
  if (r != 0) return r;
  if (chosen.size() >= (size_t)outsize) {
    // Never cut: the shorter path would name another file or folder.
    message("That path is too long (%zu bytes; at most %d).\nNothing was done.", chosen.size(),
            outsize - 1);
    return -1;
  }
  memcpy(out, chosen.c_str(), chosen.size() + 1);
  return 0;
}
