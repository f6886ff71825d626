// The program's window icon: a framed photograph above two caption lines,
// drawn here at 16x16 and 32x32 pixels and compiled into the program, so the
// window manager can show it without any file next to the program.
#ifndef WindowIcon_H
#define WindowIcon_H

class Fl_Window;
class Fl_RGB_Image;

class WindowIcon {
 public:
  enum { small_size = 16, large_size = 32 };

  // The icon picture of the given size (16 or 32; null for any other), as
  // an RGBA image that lives until the program ends.
  static const Fl_RGB_Image* picture(int size);

  // Hands both pictures to the window; call before its first show().
  static void attach(Fl_Window* w);
};

#endif
