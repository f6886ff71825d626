// Small X11 actions the end-to-end scripts need and xdotool lacks here:
//   e2e_xtool close WINDOW   ask a window to close, as a window manager does
//                            when the user clicks its close box
//                            (WM_PROTOCOLS / WM_DELETE_WINDOW message)
//   e2e_xtool clipboard      print the CLIPBOARD selection's text
// Exit status 0 on success, 1 on failure (message on standard error).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

int close_window(Display* d, Window w) {
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(d, w, False, NoEventMask, &ev)) {
    std::fprintf(stderr, "e2e_xtool: cannot send to window 0x%lx\n", w);
    return 1;
  }
  XSync(d, False);
  return 0;
}

// Asks the clipboard's owner for UTF8_STRING (falling back on STRING) into a
// property of a small unmapped window, waiting at most five seconds.
int print_clipboard(Display* d) {
  Window me = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  Atom clip = XInternAtom(d, "CLIPBOARD", False);
  Atom prop = XInternAtom(d, "E2E_CLIP", False);
  Atom targets[2] = {XInternAtom(d, "UTF8_STRING", False), XA_STRING};
  if (XGetSelectionOwner(d, clip) == None) {
    std::fprintf(stderr, "e2e_xtool: the clipboard has no owner\n");
    return 1;
  }
  for (Atom target : targets) {
    XConvertSelection(d, clip, target, prop, me, CurrentTime);
    XFlush(d);
    time_t until = std::time(nullptr) + 5;
    XEvent ev;
    bool answered = false;
    while (std::time(nullptr) <= until) {
      if (XCheckTypedWindowEvent(d, me, SelectionNotify, &ev)) {
        answered = true;
        break;
      }
      struct timespec pause = {0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    if (!answered) {
      std::fprintf(stderr, "e2e_xtool: the clipboard's owner did not answer\n");
      return 1;
    }
    if (ev.xselection.property == None) continue;  // target refused: next one
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, me, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                           &after, &data) != Success) {
      std::fprintf(stderr, "e2e_xtool: cannot read the clipboard's text\n");
      return 1;
    }
    if (data) {
      std::fwrite(data, 1, n, stdout);
      XFree(data);
    }
    return 0;
  }
  std::fprintf(stderr, "e2e_xtool: the clipboard holds no text\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "e2e_xtool: cannot open the display\n");
    return 1;
  }
  int rc = 1;
  if (argc == 3 && std::strcmp(argv[1], "close") == 0)
    rc = close_window(d, (Window)std::strtoul(argv[2], nullptr, 0));
  else if (argc == 2 && std::strcmp(argv[1], "clipboard") == 0)
    rc = print_clipboard(d);
  else
    std::fprintf(stderr, "usage: e2e_xtool close WINDOW | clipboard\n");
  XCloseDisplay(d);
  return rc;
}
