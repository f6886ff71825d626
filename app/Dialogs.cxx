#include "Dialogs.H"

#include <FL/Fl.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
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

// A clicked entry of the toolkit's chooser is joined to the chooser's
// folder in a buffer of FL_PATH_MAX + 4 bytes, a folder entered by a double
// click is kept in one of FL_PATH_MAX bytes, and the folder is shown in the
// name input with a "/" added, again within FL_PATH_MAX bytes. Each cuts a
// longer path without a word, and the cut path names another file or
// folder (or a sibling folder, which the chooser then lists as if it were
// the picked one). A clicked path of at most this many bytes (a folder's
// with the "/" its entry carries one more) passes all of them whole;
// a longer one is refused at the click, and the user can type it instead.
const size_t longest_click = FL_PATH_MAX - 3;

struct ChooserGuard {
  Fl_File_Chooser* chooser = nullptr;  // the toolkit's chooser, once shown
  Fl_File_Input* input = nullptr;      // its file name input
  Fl_Callback* check = nullptr;        // the chooser's own check of the input
  void* check_data = nullptr;
  Fl_File_Browser* list = nullptr;  // its list of the folder's entries
  Fl_Callback* pick = nullptr;      // the chooser's own handling of a click
  void* pick_data = nullptr;
};

void guarded_check(Fl_Widget* w, void* v) {
  ChooserGuard* g = (ChooserGuard*)v;
  if (g->input->size() < long_name) {
    g->check(w, g->check_data);
    return;
  }
  if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) w->window()->hide();
}

// The length of the path a click on the entry NAME (a folder's ends with
// "/") in the folder DIR names, as the chooser joins the two.
size_t clicked_path_length(const char* dir, const char* name) {
  size_t n = strlen(name);
  if (n > 0 && name[n - 1] == '/') n--;
  if (!dir[0]) return n;
  if (strcmp(dir, "/") == 0) return 1 + n;
  return strlen(dir) + 1 + n;
}

void guarded_pick(Fl_Widget* w, void* v) {
  ChooserGuard* g = (ChooserGuard*)v;
  const char* name = g->list->text(g->list->value());
  const char* dir = g->chooser->directory();
  // "../" only ever leads to a shorter folder.
  if (name && dir && strcmp(name, "../") != 0) {
    size_t len = clicked_path_length(dir, name);
    if (len > longest_click) {
      g->list->deselect();
      Dialogs::message(
          "That path is too long to be picked by a click (%zu bytes; at most %zu).\n"
          "Type it into the \"Filename\" field instead.",
          len, longest_click);
      return;
    }
  }
  g->pick(w, g->pick_data);
}

template <class W>
W* find_child(Fl_Group* g) {
  for (int i = 0; i < g->children(); i++) {
    Fl_Widget* w = g->child(i);
    if (W* found = dynamic_cast<W*>(w)) return found;
    if (Fl_Group* sub = w->as_group())
      if (W* found = find_child<W>(sub)) return found;
  }
  return nullptr;
}

// Runs before each event that the toolkit dispatches while a chooser
// runs: once the toolkit's own chooser shows, its name input and its list
// get the guards before any key or click reaches them (a GTK chooser has
// neither). Its window's callback data is the chooser itself.
void install_guard(ChooserGuard* g) {
  if (g->input || !Fl::modal()) return;
  Fl_Window* win = Fl::modal();
  Fl_File_Input* in = find_child<Fl_File_Input>(win);
  Fl_File_Browser* list = find_child<Fl_File_Browser>(win);
  if (!in || !list) return;
  g->chooser = (Fl_File_Chooser*)win->user_data();
  g->input = in;
  g->check = in->callback();
  g->check_data = in->user_data();
  in->callback(guarded_check, g);
  g->list = list;
  g->pick = list->callback();
  g->pick_data = list->user_data();
  list->callback(guarded_pick, g);
}

// The guard of the chooser that runs now, and the event dispatch it
// stands in front of.
ChooserGuard* running_guard = nullptr;
Fl_Event_Dispatch outer_dispatch = nullptr;

int guarded_dispatch(int event, Fl_Window* w) {
  if (running_guard) install_guard(running_guard);
  return outer_dispatch ? outer_dispatch(event, w) : Fl::handle_(event, w);
}

// Says so and gives true when the toolkit chooser's answer CHOSEN may have
// been cut short. Its path buffers hold FL_PATH_MAX and FL_PATH_MAX + 4
// bytes: an answer that fills one exactly may be a longer path cut short
// (a typed relative name joined to the working folder, a "~" expanded).
// Clicks that would be cut never reach it (see guarded_pick).
bool refused_as_cut(const std::string& chosen) {
  if (chosen.size() != FL_PATH_MAX - 1 && chosen.size() != FL_PATH_MAX + 3) return false;
  Dialogs::message("That path may have been cut short by the chooser (%zu bytes).\n"
                   "Nothing was done.",
                   chosen.size());
  return true;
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
    ChooserGuard guard;
    running_guard = &guard;
    outer_dispatch = Fl::event_dispatch();
    Fl::event_dispatch(guarded_dispatch);
    r = fc.show();
    Fl::event_dispatch(outer_dispatch);
    running_guard = nullptr;
    if (r == 0 && fc.filename()) chosen = fc.filename();
    if (r == 0 && guard.input && refused_as_cut(chosen)) return -1;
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
