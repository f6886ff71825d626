// The picture list's highlight: the callbacks that set_hilighted() runs, the
// selection that follows it, and clear().
#include <gtest/gtest.h>

#include <vector>

#include "TreeFixture.H"

using treetest::Event;
using treetest::Recorder;
using Node = Flu_Tree_Browser::Node;

namespace {

// A list set up the way the main window sets it up.
struct PictureList {
  PictureList() : tree(0, 0, 200, 300) {
    tree.show_root(false);
    tree.show_branches(false);
    tree.selection_mode(FLU_SINGLE_SELECT);
    tree.selection_follows_hilight(true);
    a = tree.add("/r/a.jpg");
    b = tree.add("/r/sub/b.jpg");
  }
  Flu_Tree_Browser tree;
  Node* a;
  Node* b;
};

}  // namespace

TEST(TreeHilight, CallbacksReportTheOldEntryThenTheNewOneAndNothingForNoChange) {
  PictureList l;
  Recorder rec(l.tree);
  Node* a = l.a;
  Node* b = l.b;
  struct Step {
    Node* set;
    std::vector<Event> events;  // hilighted: what get_hilighted() gave inside
    Node* selected;
  } steps[] = {
      {nullptr, {}, nullptr},           // none to none
      {a, {{FLU_HILIGHTED, a, a}}, a},  // first highlight
      {a, {}, a},                       // already highlighted
      {b, {{FLU_UNHILIGHTED, a, b}, {FLU_HILIGHTED, b, b}}, b},
      {nullptr, {{FLU_UNHILIGHTED, b, nullptr}}, nullptr},  // no FLU_HILIGHTED for null
      {nullptr, {}, nullptr},
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    rec.events.clear();
    l.tree.set_hilighted(s.set);
    EXPECT_EQ(rec.events, s.events);
    EXPECT_EQ(l.tree.get_hilighted(), s.set);
    EXPECT_EQ(l.tree.get_selected(1), s.selected);
  }
}

TEST(TreeHilight, SelectionStaysEmptyUnlessItFollowsTheHilight) {
  Flu_Tree_Browser t(0, 0, 200, 300);
  Node* a = t.add("/r/a.jpg");
  t.selection_mode(FLU_SINGLE_SELECT);
  t.set_hilighted(a);
  EXPECT_EQ(t.get_hilighted(), a);
  EXPECT_EQ(t.get_selected(1), nullptr);
}

TEST(TreeHilight, ClearLeavesNothingHighlightedAndRunsNoCallback) {
  PictureList l;
  Recorder rec(l.tree);
  l.tree.set_hilighted(l.b);
  rec.events.clear();

  l.tree.clear();
  EXPECT_TRUE(rec.events.empty());
  EXPECT_EQ(l.tree.get_hilighted(), nullptr);
  EXPECT_EQ(l.tree.get_selected(1), nullptr);
  EXPECT_EQ(l.tree.first_leaf(), nullptr);
  EXPECT_EQ(l.tree.find("/r/a.jpg"), nullptr);

  // The removed entry is never reported again: the next highlight is only
  // the new entry's own event.
  Node* c = l.tree.add("/r/c.jpg");
  l.tree.set_hilighted(c);
  EXPECT_EQ(rec.events, (std::vector<Event>{{FLU_HILIGHTED, c, c}}));
  EXPECT_EQ(l.tree.get_selected(1), c);
}

TEST(TreeHilight, CallbackThatClearsTheListEndsTheChangeSafely) {
  PictureList l;
  Recorder rec(l.tree);
  l.tree.set_hilighted(l.a);
  rec.events.clear();
  // Clearing while the old entry is reported removes the new one too: no
  // event may follow for it.
  rec.on_event = [](Flu_Tree_Browser& t) { t.clear(); };
  l.tree.set_hilighted(l.b);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].reason, FLU_UNHILIGHTED);
  EXPECT_EQ(l.tree.get_hilighted(), nullptr);
  EXPECT_EQ(l.tree.get_selected(1), nullptr);
}
