#include "Dialogs.H"

#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>

#include <cstdarg>
#include <cstdio>
#include <cstring>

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
    Fl_Native_File_Chooser fc;
    fc.type(type);
    fc.title(title);
    if (filter) fc.filter(filter);
    r = fc.show();
    if (r == 0 && fc.filename()) chosen = fc.filename();
  }
  if (r != 0) return r;
  if (chosen.size() >= (size_t)outsize) return -1;
  memcpy(out, chosen.c_str(), chosen.size() + 1);
  return 0;
}
