// Fl_Image_Display: mouse panning and the zoom keys.
#include "Fl_Image_Display.H"

#include <FL/Fl.H>

namespace {

// Space and BackSpace fire the callback only without these held.
const int SPACE_MODIFIERS = FL_SHIFT | FL_CTRL | FL_ALT | FL_META;

}  // namespace

int Fl_Image_Display::handle(int event) {
  // Without a picture the widget does nothing itself.
  if (!has_pixels()) return Fl_Group::handle(event);
  switch (event) {
    case FL_PUSH:
      // Presses in the scrollbar strips belong to the scrollbars, also in fit
      // mode where they are hidden.
      if (Fl::event_x() < x() + w() - STRIP && Fl::event_y() < y() + h() - STRIP) {
        last_root_x_ = Fl::event_x_root();
        last_root_y_ = Fl::event_y_root();
        return 1;
      }
      break;
    case FL_DRAG:
      // Screen coordinates, so the picture follows the mouse pixel for pixel.
      scroll_to(hscroll_.value() + last_root_x_ - Fl::event_x_root(),
                vscroll_.value() + last_root_y_ - Fl::event_y_root());
      last_root_x_ = Fl::event_x_root();
      last_root_y_ = Fl::event_y_root();
      return 1;
    case FL_RELEASE: return 1;
    case FL_SHORTCUT:
      switch (Fl::event_key()) {
        case ' ':
        case FL_BackSpace:
          if (Fl::event_state() & SPACE_MODIFIERS) break;
          do_callback();
          return 1;
        case '-':
        case '=': {
          float f = Fl::event_key() == '-' ? 0.8f : 1.25f;
          // From fit mode, start at the magnification the fitted picture is
          // drawn at, measured on its width.
          if (scale_ != 0)
            scale(scale_ * f);
          else
            scale((float)shown_w_ / (float)picture_->w() * f);
          return 1;
        }
      }
      break;
  }
  return Fl_Group::handle(event);
}
