// The picture list as a widget under the virtual display: what it draws,
// and clicks, keys and the mouse wheel driven through the toolkit.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <cstdio>
#include <vector>

#include "TestSupport.H"
#include "TreeFixture.H"

using treetest::Recorder;
using Node = Flu_Tree_Browser::Node;

namespace {

// Lets a test draw the list into an offscreen buffer and read it back, so
// no window stacking or focus on the shared X server matters.
class ProbeTree : public Flu_Tree_Browser {
 public:
  using Flu_Tree_Browser::Flu_Tree_Browser;
  void paint() {
    clear_damage(FL_DAMAGE_ALL);
    draw();
  }
};

// Rows of one pixel column of the list that show the selection colour.
struct Band {
  int first = -1;  // widget-relative y of the first selection-coloured row
  int last = -1;
  bool empty() const { return first < 0; }
};

Band selection_band(ProbeTree& t, int column) {
  Fl_Offscreen off = fl_create_offscreen(t.x() + t.w(), t.y() + t.h());
  fl_begin_offscreen(off);
  t.paint();
  uchar* px = fl_read_image(nullptr, t.x(), t.y(), t.w(), t.h());
  fl_end_offscreen();
  fl_delete_offscreen(off);
  uchar r, g, b;
  Fl::get_color(t.selection_color(), r, g, b);
  Band band;
  for (int row = 0; row < t.h(); row++) {
    const uchar* p = px + (row * t.w() + column) * 3;
    if (p[0] == r && p[1] == g && p[2] == b) {
      if (band.empty()) band.first = row;
      band.last = row;
    }
  }
  delete[] px;
  return band;
}

// A window holding a picture list of 20 files in four directories, set up
// as the main window sets it up, and an input to take the focus away.
struct ListWindow {
  ListWindow() : win(320, 240, "list") {
    tree = new ProbeTree(10, 10, 200, 130);
    other = new Fl_Input(10, 180, 100, 25);
    win.end();
    tree->show_root(false);
    tree->show_branches(false);
    tree->selection_mode(FLU_SINGLE_SELECT);
    tree->selection_follows_hilight(true);
    char path[64];
    for (int i = 0; i < 20; i++) {
      snprintf(path, sizeof path, "/r/d%d/f%02d.jpg", i / 5, i);
      leaves.push_back(tree->add(path));
    }
    win.show();
    for (int i = 0; i < 100 && !win.shown(); i++) Fl::wait(0.02);
    Fl::flush();
  }

  // The first visible line's top and the line height, measured from the
  // drawn highlight of the first entry.
  void measure_lines() {
    tree->set_hilighted(leaves[0]);
    Band b = selection_band(*tree, Fl::box_dx(tree->box()) + 1);
    ASSERT_FALSE(b.empty());
    top = b.first;
    line_h = b.last - b.first + 1;
    page = (tree->h() - Fl::box_dh(tree->box())) / line_h;
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 20);
  }

  void click_line(int line) {
    Fl::e_x = tree->x() + 30;
    Fl::e_y = tree->y() + top + line * line_h + line_h / 2;
    Fl::e_x_root = Fl::e_x;
    Fl::e_y_root = Fl::e_y;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = FL_BUTTON1;
    Fl::handle(FL_PUSH, &win);
    Fl::e_state = 0;
    Fl::handle(FL_RELEASE, &win);
  }

  int key(int keysym) {
    Fl::e_keysym = keysym;
    Fl::e_state = 0;
    Fl::e_text = (char*)"";
    Fl::e_length = 0;
    return Fl::handle(FL_KEYBOARD, &win);
  }

  void wheel(int dy) {
    Fl::e_x = tree->x() + 30;
    Fl::e_y = tree->y() + 30;
    Fl::e_dx = 0;
    Fl::e_dy = dy;
    Fl::handle(FL_MOUSEWHEEL, &win);
  }

  int index_of(Node* n) const {
    for (size_t i = 0; i < leaves.size(); i++)
      if (leaves[i] == n) return (int)i;
    return -1;
  }

  Fl_Double_Window win;
  ProbeTree* tree;
  Fl_Input* other;
  std::vector<Node*> leaves;
  int top = 0, line_h = 0, page = 0;
};

}  // namespace

TEST(TreeWidget, ClickAndDownKeyMoveTheHighlightAndRunTheCallback) {
  ASSERT_TRUE(testsupport::have_display());
  ListWindow lw;
  EXPECT_EQ(lw.tree->parent(), &lw.win);
  EXPECT_TRUE(selection_band(*lw.tree, 3).empty()) << "nothing highlighted yet";
  lw.measure_lines();
  Recorder rec(*lw.tree);

  // Lines show only the files, one per line, in list order.
  lw.click_line(3);
  EXPECT_EQ(lw.tree->get_hilighted(), lw.leaves[3]);
  EXPECT_EQ(lw.tree->get_selected(1), lw.leaves[3]);
  EXPECT_EQ(Fl::focus(), lw.tree);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[1].reason, FLU_HILIGHTED);
  EXPECT_EQ(rec.events[1].node, lw.leaves[3]);

  rec.events.clear();
  EXPECT_EQ(lw.key(FL_Down), 1);
  EXPECT_EQ(lw.tree->get_hilighted(), lw.leaves[4]);
  ASSERT_EQ(rec.events.size(), 2u);
  EXPECT_EQ(rec.events[0].reason, FLU_UNHILIGHTED);
  EXPECT_EQ(rec.events[0].node, lw.leaves[3]);
  EXPECT_EQ(rec.events[1].reason, FLU_HILIGHTED);
  EXPECT_EQ(rec.events[1].node, lw.leaves[4]);

  // Clicking the highlighted entry again changes nothing.
  rec.events.clear();
  lw.click_line(4);
  EXPECT_TRUE(rec.events.empty());
}

TEST(TreeWidget, NavigationKeysMoveTheHighlightWithinTheList) {
  ASSERT_TRUE(testsupport::have_display());
  ListWindow lw;
  lw.measure_lines();
  const int page = lw.page;
  struct Case {
    int start;  // index of the highlighted entry, -1 for none
    int key;
    int expected;
  } cases[] = {
      {-1, FL_Down, 0},        {-1, FL_Up, 0},
      {0, FL_Up, 0},           {5, FL_Up, 4},
      {5, FL_Down, 6},         {19, FL_Down, 19},
      {0, FL_Page_Down, page}, {19, FL_Page_Up, 19 - page},
      {18, FL_Page_Down, 19},  {1, FL_Page_Up, 0},
      {7, FL_Home, 0},         {7, FL_End, 19},
  };
  Recorder rec(*lw.tree);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << c.key);
    lw.tree->set_hilighted(c.start < 0 ? nullptr : lw.leaves[c.start]);
    lw.tree->take_focus();
    rec.events.clear();
    EXPECT_EQ(lw.key(c.key), 1);
    EXPECT_EQ(lw.index_of(lw.tree->get_hilighted()), c.expected);
    size_t runs = c.start == c.expected ? 0 : c.start < 0 ? 1 : 2;
    EXPECT_EQ(rec.events.size(), runs);
  }
}

TEST(TreeWidget, KeysLeaveTheListAloneWithoutFocusAndOtherKeysPassOn) {
  ASSERT_TRUE(testsupport::have_display());
  ListWindow lw;
  lw.tree->set_hilighted(lw.leaves[2]);
  const int left = Fl::box_dx(lw.tree->box()) + 1;
  const int drawn_at = selection_band(*lw.tree, left).first;
  lw.other->take_focus();
  lw.key(FL_Down);
  EXPECT_EQ(lw.tree->get_hilighted(), lw.leaves[2]);
  // With no widget focused the keys go round as shortcuts: the list
  // neither moves its highlight nor scrolls.
  Fl::focus(nullptr);
  for (int k : {(int)FL_Down, (int)FL_Page_Down, (int)FL_End}) lw.key(k);
  EXPECT_EQ(lw.tree->get_hilighted(), lw.leaves[2]);
  EXPECT_EQ(selection_band(*lw.tree, left).first, drawn_at);

  // Escape and letters are not the list's: the window's shortcuts and its
  // Escape handling must still get them.
  lw.tree->take_focus();
  ASSERT_EQ(Fl::focus(), lw.tree);
  for (int k : {(int)FL_Escape, (int)'a', (int)FL_Tab}) {
    Fl::e_keysym = k;
    Fl::e_state = 0;
    EXPECT_EQ(lw.tree->handle(FL_KEYBOARD), 0) << k;
  }
  EXPECT_EQ(lw.tree->get_hilighted(), lw.leaves[2]);
}

TEST(TreeWidget, ProgramHighlightIsDrawnSelectedAndScrolledIntoView) {
  ASSERT_TRUE(testsupport::have_display());
  ListWindow lw;
  lw.measure_lines();
  const int inner_top = Fl::box_dy(lw.tree->box());
  const int inner_bottom = lw.tree->h() - Fl::box_dy(lw.tree->box());
  const int left = Fl::box_dx(lw.tree->box()) + 1;
  const int right = lw.tree->w() - Fl::box_dx(lw.tree->box()) - 2;

  lw.tree->set_hilighted(lw.leaves[19]);
  Band b = selection_band(*lw.tree, left);
  ASSERT_FALSE(b.empty()) << "the last entry was not scrolled into view";
  EXPECT_GE(b.first, inner_top);
  EXPECT_LT(b.last, inner_bottom);
  EXPECT_EQ(b.last - b.first + 1, lw.line_h);
  // Twenty entries do not fit: the scrollbar takes the right edge.
  EXPECT_TRUE(selection_band(*lw.tree, right).empty());

  lw.tree->set_hilighted(lw.leaves[0]);
  b = selection_band(*lw.tree, left);
  EXPECT_EQ(b.first, lw.top) << "the first entry was not scrolled back into view";

  // A list that fits has no scrollbar: the highlight spans the whole width.
  lw.tree->clear();
  Node* only = lw.tree->add("/r/only.jpg");
  lw.tree->set_hilighted(only);
  EXPECT_EQ(selection_band(*lw.tree, right).first, lw.top);
}

TEST(TreeWidget, MouseWheelScrollsWithoutMovingTheHighlight) {
  ASSERT_TRUE(testsupport::have_display());
  ListWindow lw;
  lw.measure_lines();
  lw.wheel(1);
  EXPECT_EQ(lw.tree->get_hilighted(), lw.leaves[0]);
  lw.click_line(0);
  int after_down = lw.index_of(lw.tree->get_hilighted());
  EXPECT_GT(after_down, 0);
  lw.wheel(-1);
  lw.click_line(0);
  EXPECT_EQ(lw.index_of(lw.tree->get_hilighted()), 0);
  // Far past either end the list stops at its first and last lines.
  for (int i = 0; i < 20; i++) lw.wheel(1);
  lw.click_line(lw.page - 1);
  EXPECT_EQ(lw.index_of(lw.tree->get_hilighted()), 19);
}
