// The entry tree of Flu_Tree_Browser: adding by path, finding, walking and
// the highlight with its callbacks. Drawing and input are in
// Flu_Tree_Browser_draw.cxx.
#include "Flu_Tree_Browser.H"

#include <cstring>
#include <iterator>
#include <utility>

// ---- Node ---------------------------------------------------------------

Flu_Tree_Browser::Node::Node(std::string name, Node* parent, bool branch, bool show_label)
    : name_(std::move(name)), parent_(parent), branch_(branch), show_label_(show_label) {}

Flu_Tree_Browser::Node* Flu_Tree_Browser::Node::next_sibling() const {
  Children::iterator it = self_;
  ++it;
  return it == parent_->children_->end() ? nullptr : *it;
}

Flu_Tree_Browser::Node* Flu_Tree_Browser::Node::next_preorder(const Node* top) const {
  if (children_ && !children_->empty()) return *children_->begin();
  // Climb until an ancestor (or this entry) has a next sibling; never leave
  // the subtree of `top`. Iterative, so deep trees cannot exhaust the stack.
  const Node* n = this;
  while (n != top && n->parent_) {
    if (Node* s = n->next_sibling()) return s;
    n = n->parent_;
  }
  return nullptr;
}

int Flu_Tree_Browser::Node::depth() const {
  int d = 0;
  for (const Node* n = parent_; n; n = n->parent_) d++;
  return d;
}

Flu_Tree_Browser::Node* Flu_Tree_Browser::Node::first_leaf() {
  Node* n = this;
  while (n && n->branch_) n = n->next_preorder(this);
  return n;
}

Flu_Tree_Browser::Node* Flu_Tree_Browser::Node::next_leaf() {
  Node* n = next_preorder(nullptr);
  while (n && n->branch_) n = n->next_preorder(nullptr);
  return n;
}

// ---- adding and removing ---------------------------------------------------

Flu_Tree_Browser::Node* Flu_Tree_Browser::add_child(Node* parent, std::string name, bool branch,
                                                    bool show_label) {
  if (!parent->children_) parent->children_.reset(new Node::Children);
  Node::Children& kids = *parent->children_;
  const Node::Key key{name, branch};
  // A directory scan adds a folder's files one after another, mostly right
  // after the entry added before: try that place first, and search the
  // folder's entries only when the new name does not belong there.
  Node::Children::iterator it;
  Node* prev = last_added_;
  if (prev && prev->parent_ == parent && Node::Less::less(Node::Less::key(prev), key) &&
      ((it = std::next(prev->self_)) == kids.end() ||
       Node::Less::less(key, Node::Less::key(*it)))) {
    // `it` is where the new entry goes, and no entry of that name exists.
  } else {
    it = kids.lower_bound(key);
    if (it != kids.end() && (*it)->branch_ == branch && (*it)->name_ == name) return *it;
  }
  std::unique_ptr<Node> made(new Node(std::move(name), parent, branch, show_label));
  made->self_ = kids.insert(it, made.get());
  last_added_ = made.get();
  lines_dirty_ = true;
  redraw();
  return made.release();
}

Flu_Tree_Browser::Node* Flu_Tree_Browser::add(const char* path, Fl_Widget*, bool show_label) {
  if (!path) return nullptr;
  const char* p = path;
  if (*p == '/') p++;
  if (!*p) return nullptr;
  Node* parent = root_.get();
  for (;;) {
    // One name: every byte up to the next "/". A file name may hold any
    // byte but "/" and NUL, backslashes included, so nothing else splits
    // and nothing is dropped.
    const char* q = strchr(p, '/');
    if (!q) return add_child(parent, std::string(p), false, show_label);
    parent = add_child(parent, std::string(p, q - p), true, true);
    p = q + 1;
    if (*p == '/') p++;  // a doubled "/" adds no empty name
    if (!*p) return parent;
  }
}

void Flu_Tree_Browser::delete_entries() {
  // Collect first, then delete: the walk needs the child sets intact.
  std::vector<Node*> all;
  for (Node* n = root_->next_preorder(nullptr); n; n = n->next_preorder(nullptr)) all.push_back(n);
  for (Node* n : all) delete n;
  root_->children_.reset();
}

void Flu_Tree_Browser::clear() {
  delete_entries();
  hilighted_ = nullptr;
  selected_ = nullptr;
  callback_node_ = nullptr;
  last_added_ = nullptr;
  lines_.clear();
  lines_dirty_ = true;
  top_ = 0;
  redraw();
}

// ---- finding ---------------------------------------------------------------

const char* Flu_Tree_Browser::find_path(Node* n) {
  path_buf_.clear();
  if (!n) return "";
  std::vector<const Node*> chain;
  size_t len = 1;
  for (const Node* c = n; c->parent_; c = c->parent_) {
    chain.push_back(c);
    len += c->name_.size() + 1;
  }
  path_buf_.reserve(len);
  path_buf_ += '/';
  for (size_t i = chain.size(); i-- > 0;) {
    path_buf_ += chain[i]->name_;
    if (i) path_buf_ += '/';
  }
  return path_buf_.c_str();
}

Flu_Tree_Browser::Node* Flu_Tree_Browser::find(const char* path) {
  if (!path || path[0] != '/') return nullptr;
  return find_below(root_.get(), std::string_view(path + 1));
}

// Finds the entry below `top` whose names, joined by "/", equal `rest`.
// Names hold no "/", so each "/" of the text ends one name: every name but
// the last must be a branch; the last is a leaf or, failing that, a branch.
Flu_Tree_Browser::Node* Flu_Tree_Browser::find_below(Node* top, std::string_view rest) {
  Node* n = top;
  for (;;) {
    if (!n->children_) return nullptr;
    Node::Children& kids = *n->children_;
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
      Node::Children::iterator it = kids.find(Node::Key{rest, false});
      if (it == kids.end()) it = kids.find(Node::Key{rest, true});
      return it == kids.end() ? nullptr : *it;
    }
    Node::Children::iterator it = kids.find(Node::Key{rest.substr(0, slash), true});
    if (it == kids.end()) return nullptr;
    n = *it;
    rest.remove_prefix(slash + 1);
  }
}

// ---- highlight, selection and callbacks ------------------------------------

void Flu_Tree_Browser::run_callback(int reason, Node* n) {
  callback_reason_ = reason;
  callback_node_ = n;
  do_callback();
}

void Flu_Tree_Browser::set_hilighted(Node* n) {
  if (n == hilighted_) return;
  Node* old = hilighted_;
  hilighted_ = n;
  // A callback may move the highlight again or clear the list; then that
  // newer change has done its own callbacks and `n` may be gone.
  if (old) {
    run_callback(FLU_UNHILIGHTED, old);
    if (hilighted_ != n) return;
  }
  if (n) {
    run_callback(FLU_HILIGHTED, n);
    if (hilighted_ != n) return;
  }
  if (selection_follows_hilight_ && selection_mode_ != FLU_NO_SELECT) selected_ = n;
  if (n) {
    lines();
    if (n->line_ >= 0) show_line(n->line_);
  }
  redraw();
}

Flu_Tree_Browser::Node* Flu_Tree_Browser::get_selected(int index) const {
  return index == 1 ? selected_ : nullptr;
}

void Flu_Tree_Browser::selection_mode(int m) {
  selection_mode_ = m;
  if (m == FLU_NO_SELECT) selected_ = nullptr;
}

void Flu_Tree_Browser::show_root(bool b) {
  show_root_ = b;
  lines_dirty_ = true;
  redraw();
}

void Flu_Tree_Browser::show_branches(bool b) {
  show_branches_ = b;
  lines_dirty_ = true;
  redraw();
}

const std::vector<Flu_Tree_Browser::Node*>& Flu_Tree_Browser::lines() {
  if (!lines_dirty_) return lines_;
  lines_.clear();
  Node* root = root_.get();
  for (Node* n = root; n; n = n->next_preorder(nullptr)) {
    bool shown = n == root ? show_root_ && show_branches_ : !n->branch_ || show_branches_;
    n->line_ = shown ? (int)lines_.size() : -1;
    if (shown) lines_.push_back(n);
  }
  lines_dirty_ = false;
  return lines_;
}
