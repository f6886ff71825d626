// Flu_Tree_Browser as a widget: geometry, drawing, scrolling and input.
// Only the lines in view are drawn; they come from the cached array of
// shown entries, so a redraw costs the same for ten entries or a million.
#include "Flu_Tree_Browser.H"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

Flu_Tree_Browser::Flu_Tree_Browser(int X, int Y, int W, int H, const char* L)
    : Fl_Group(X, Y, W, H, L),
      root_(new Node("", nullptr, true, true)),
      textfont_(FL_HELVETICA),
      textsize_(FL_NORMAL_SIZE) {
  box(FL_DOWN_BOX);
  color(FL_BACKGROUND2_COLOR);
  selection_color(FL_SELECTION_COLOR);
  // The group's constructor made it the current group: the scrollbar is its
  // only child.
  scrollbar_ = new Fl_Scrollbar(X, Y, 1, 1);
  scrollbar_->type(FL_VERTICAL);
  scrollbar_->linesize(1);
  scrollbar_->callback(cb_scroll, this);
  scrollbar_->clear_visible_focus();
  scrollbar_->hide();
  end();
  layout();
}

Flu_Tree_Browser::~Flu_Tree_Browser() { delete_entries(); }

void Flu_Tree_Browser::cb_scroll(Fl_Widget*, void* v) {
  Flu_Tree_Browser* t = (Flu_Tree_Browser*)v;
  t->top_ = (int)t->scrollbar_->value();
  t->redraw();
}

int Flu_Tree_Browser::line_height() const { return textsize_ + 4; }

int Flu_Tree_Browser::lines_per_page() const {
  int ih = h() - Fl::box_dh(box());
  return std::max(1, ih / line_height());
}

// Places the scrollbar, shows it only when the lines do not fit and keeps
// the first line in view within range.
void Flu_Tree_Browser::layout() {
  int n = (int)lines().size();
  int page = lines_per_page();
  int sbw = Fl::scrollbar_size();
  scrollbar_->resize(x() + w() - Fl::box_dx(box()) - sbw, y() + Fl::box_dy(box()), sbw,
                     h() - Fl::box_dh(box()));
  if (n > page) {
    if (!scrollbar_->visible()) scrollbar_->show();
  } else if (scrollbar_->visible()) {
    scrollbar_->hide();
  }
  top_ = std::max(0, std::min(top_, n - page));
  scrollbar_->value(top_, page, 0, n);
}

void Flu_Tree_Browser::resize(int X, int Y, int W, int H) {
  Fl_Widget::resize(X, Y, W, H);
  layout();
}

void Flu_Tree_Browser::scroll_to(int top) {
  top_ = top;
  layout();
  redraw();
}

void Flu_Tree_Browser::show_line(int line) {
  int page = lines_per_page();
  if (line < top_)
    scroll_to(line);
  else if (line >= top_ + page)
    scroll_to(line - page + 1);
}

int Flu_Tree_Browser::line_at(int ey) {
  int iy = y() + Fl::box_dy(box());
  if (ey < iy || ey >= iy + h() - Fl::box_dh(box())) return -1;
  int line = top_ + (ey - iy) / line_height();
  return line < (int)lines().size() ? line : -1;
}

void Flu_Tree_Browser::move_hilight(int line) {
  int n = (int)lines().size();
  if (!n) return;
  set_hilighted(lines_[std::max(0, std::min(line, n - 1))]);
}

void Flu_Tree_Browser::draw() {
  layout();
  if (damage() & FL_DAMAGE_ALL) draw_box();
  int X = x() + Fl::box_dx(box());
  int Y = y() + Fl::box_dy(box());
  int W = w() - Fl::box_dw(box()) - (scrollbar_->visible() ? scrollbar_->w() : 0);
  int H = h() - Fl::box_dh(box());
  int lh = line_height();
  fl_push_clip(X, Y, W, H);
  fl_color(active_r() ? color() : fl_inactive(color()));
  fl_rectf(X, Y, W, H);
  fl_font(textfont_, textsize_);
  int base = (lh - fl_height()) / 2 + fl_height() - fl_descent();
  int end = std::min((int)lines_.size(), top_ + (H + lh - 1) / lh);
  for (int i = top_; i < end; i++) {
    Node* n = lines_[i];
    int ly = Y + (i - top_) * lh;
    Fl_Color text = FL_FOREGROUND_COLOR;
    if (n == hilighted_ || n == selected_) {
      fl_color(active_r() ? selection_color() : fl_inactive(selection_color()));
      fl_rectf(X, ly, W, lh);
      text = fl_contrast(text, selection_color());
    }
    if (n->show_label_) {
      int indent = 0;
      if (show_branches_) indent = (n->depth() - (show_root_ ? 0 : 1)) * lh;
      fl_color(active_r() ? text : fl_inactive(text));
      // Plain drawing: names are shown as they are, "@" and "&" included.
      fl_draw(n->label(), X + 3 + indent, ly + base);
    }
    if (n == hilighted_ && Fl::focus() == this) draw_focus(FL_FLAT_BOX, X, ly, W, lh);
  }
  fl_pop_clip();
  if (scrollbar_->visible()) {
    if (damage() & FL_DAMAGE_ALL)
      draw_child(*scrollbar_);
    else
      update_child(*scrollbar_);
  }
}

int Flu_Tree_Browser::handle(int event) {
  switch (event) {
    case FL_PUSH: {
      if (scrollbar_->visible() && Fl::event_inside(scrollbar_)) break;
      if (Fl::visible_focus()) take_focus();
      int line = line_at(Fl::event_y());
      if (line >= 0) set_hilighted(lines_[line]);
      return 1;
    }
    case FL_DRAG:
    case FL_RELEASE: return 1;
    case FL_MOUSEWHEEL:
      if (!Fl::event_dy() || !Fl::event_inside(this)) return 0;
      scroll_to(top_ + 3 * Fl::event_dy());
      return 1;
    case FL_FOCUS:
    case FL_UNFOCUS:
      if (!Fl::visible_focus()) return 0;
      redraw();
      return 1;
    case FL_KEYBOARD: {
      if (Fl::event_state() & (FL_CTRL | FL_ALT | FL_META)) return 0;
      lines();
      int cur = hilighted_ ? hilighted_->line_ : -1;
      int page = lines_per_page();
      switch (Fl::event_key()) {
        case FL_Up: move_hilight(cur < 0 ? 0 : cur - 1); return 1;
        case FL_Down: move_hilight(cur + 1); return 1;
        case FL_Page_Up: move_hilight(cur < 0 ? 0 : cur - page); return 1;
        case FL_Page_Down: move_hilight(cur + page); return 1;
        case FL_Home: move_hilight(0); return 1;
        case FL_End: move_hilight((int)lines_.size() - 1); return 1;
      }
      return 0;
    }
    case FL_SHORTCUT:
      // Keys typed elsewhere in the window are not ours; the scrollbar would
      // otherwise take the arrow keys as shortcuts.
      return 0;
  }
  return Fl_Group::handle(event);
}
