// Small helpers shared by the tree widget's tests: the list's order as text
// and a recorder of the list's callbacks.
#ifndef PICSCRIBER_TREE_FIXTURE_H
#define PICSCRIBER_TREE_FIXTURE_H

#include <string>
#include <vector>

#include "Flu_Tree_Browser.H"

namespace treetest {

// The list paths of all leaves in list order, walked with
// first_leaf()/next_leaf().
inline std::vector<std::string> leaf_paths(Flu_Tree_Browser& t) {
  std::vector<std::string> out;
  for (Flu_Tree_Browser::Node* n = t.first_leaf(); n; n = n->next_leaf())
    out.push_back(t.find_path(n));
  return out;
}

// One callback as the list reported it.
struct Event {
  int reason;
  Flu_Tree_Browser::Node* node;
  Flu_Tree_Browser::Node* hilighted;  // get_hilighted() during the callback
  bool operator==(const Event& o) const {
    return reason == o.reason && node == o.node && hilighted == o.hilighted;
  }
};

// Installs itself as the list's callback and keeps every call.
struct Recorder {
  explicit Recorder(Flu_Tree_Browser& t) : tree(t) { t.callback(cb, this); }
  static void cb(Fl_Widget* w, void* v) {
    Recorder* r = (Recorder*)v;
    Flu_Tree_Browser* t = (Flu_Tree_Browser*)w;
    r->events.push_back(Event{t->callback_reason(), t->callback_node(), t->get_hilighted()});
    if (r->on_event) r->on_event(*t);
  }
  Flu_Tree_Browser& tree;
  std::vector<Event> events;
  void (*on_event)(Flu_Tree_Browser&) = nullptr;
};

}  // namespace treetest

#endif
