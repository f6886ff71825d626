// The "Tools/&Export captions..." menu item: runs the export dialog.
#include "nWindow.H"

#include "ExportWindow.H"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>

void nWindow::show_export() {
  // The dialog borrows the root text; it is modal, so the text cannot
  // change while it runs.
  ExportWindow dialog("Export captions", prefs, db, root_in->value());
  while (dialog.shown()) Fl::wait();
}
