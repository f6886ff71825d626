// Fl_Image_Display: a picture widget that shows one picture inside a sunken
// box, either fitted to the widget (fit mode, magnification 0) or at a chosen
// magnification with two scrollbars (zoom mode). The picture is borrowed:
// the widget never releases it.
#ifndef Fl_Image_Display_H
#define Fl_Image_Display_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Shared_Image.H>

class Fl_Image_Display : public Fl_Group {
  Fl_Shared_Image* picture_;       // shown picture or null; not owned
  Fl_Scrollbar hscroll_;           // bottom strip; position = horizontal offset
  Fl_Scrollbar vscroll_;           // right strip; position = vertical offset
  float scale_;                    // magnification; 0 = fit mode
  int shown_w_;                    // width of the scaled picture on screen
  int step_;                       // picture width / shown_w_, set by draw()
  int step_rem_;                   // picture width % shown_w_, set by draw()
  int shown_h_;                    // height of the scaled picture on screen
  int last_root_x_, last_root_y_;  // mouse at the last press or drag

 public:
  // Width of the scrollbar strips along the right and bottom edges.
  static const int STRIP = 17;

  // Display lookup table shared by every instance; each sample byte drawn
  // is replaced by its entry. Holds zeros until display_gamma() fills it.
  static unsigned char gamma_table[256];

  Fl_Image_Display(int X, int Y, int W, int H, const char* L = nullptr);
  ~Fl_Image_Display() override;

  // Shows PIC (null allowed) fitted to the view.
  void picture(Fl_Shared_Image* pic);
  Fl_Shared_Image* picture() const { return picture_; }

  // Magnification: 0 selects fit mode, a positive value zoom mode (at most
  // 10, and a side above 32 pixels is never shown below 32).
  void scale(float s);
  float scale() const { return scale_; }

  // Size of the scaled picture in screen pixels (valid while a picture is set).
  int shown_w() const { return shown_w_; }
  int shown_h() const { return shown_h_; }

  void resize(int X, int Y, int W, int H) override;

  // Pulls both scroll positions back into range and sets the scrollbars.
  void sync_scrollbars();

  int handle(int event) override;

  // Callback of both scrollbars; DATA is the widget.
  static void on_scroll(Fl_Widget*, void* data);

  // Fills gamma_table for a display of gamma G (2.2 gives the identity).
  static void display_gamma(float g);

  // Produces line Y, pixels X..X+N-1 of the scaled picture into BUF
  // (coordinates relative to the drawn rectangle); DATA is the widget.
  static void scaled_line_cb(void* data, int x, int y, int n, uchar* buf);

 protected:
  void draw() override;

  // Moves the view so that shown pixel (X, Y) is at its top-left corner.
  void scroll_to(int X, int Y);

  // How many times this widget has converted a pixmap picture to RGBA
  // rows (the tests read it).
  int pixmap_conversions() const { return conversions_; }

 private:
  int view_w() const;
  int view_h() const;
  bool has_pixels() const;
  void fit();
  static void set_scrollbar(Fl_Scrollbar& sb, int pos, int shown, int view);
  void convert_pixmap();

  // True when gamma_table maps every byte to itself, so that lines can be
  // copied as they are; derived from the table by draw() for its lines.
  bool gamma_identity_;
  // A pixmap picture (XPM, GIF) converted to RGBA once, transparent pixels
  // in the colour CONVERTED_BG_; owned, null for other pictures.
  Fl_RGB_Image* converted_;
  Fl_Color converted_bg_;
  int conversions_;
};

#endif
