// Flu_Tree_Browser: a tree of named entries, added by "/"-separated paths,
// shown as a scrollable list. The picture list of the main window uses it
// flat: directories become hidden branch entries and only the file entries
// (leaves) are drawn, one name per line, in depth-first order with each
// level sorted by the byte order of its names.
#ifndef Flu_Tree_Browser_H
#define Flu_Tree_Browser_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Selection modes.
enum {
  FLU_NO_SELECT = 0,     // nothing is ever selected
  FLU_SINGLE_SELECT = 1  // at most one entry is selected
};

// Reasons of the list's callback (callback_reason()).
enum {
  FLU_HILIGHTED = 0,   // callback_node() has just become the highlighted entry
  FLU_UNHILIGHTED = 1  // callback_node() has just lost the highlight
};

class Flu_Tree_Browser : public Fl_Group {
 public:
  class Node {
   public:
    const char* label() const { return name_.c_str(); }
    bool is_leaf() const { return !branch_; }
    bool is_branch() const { return branch_; }
    Node* parent() const { return parent_; }
    // The first leaf of this entry's subtree in list order (the entry itself
    // when it is a leaf), or null when the subtree holds no leaf.
    Node* first_leaf();
    // The next leaf after this entry in list order, or null after the last.
    Node* next_leaf();

   private:
    friend class Flu_Tree_Browser;

    // Siblings are ordered by name (unsigned bytes), leaves before branches
    // of the same name. The key form lets a name be looked up without
    // building a node.
    struct Key {
      std::string_view name;
      bool branch;
    };
    struct Less {
      using is_transparent = void;
      static bool less(const Key& a, const Key& b) {
        int c = a.name.compare(b.name);
        return c < 0 || (c == 0 && !a.branch && b.branch);
      }
      static Key key(const Node* n) { return Key{n->name_, n->branch_}; }
      bool operator()(const Node* a, const Node* b) const { return less(key(a), key(b)); }
      bool operator()(const Node* a, const Key& b) const { return less(key(a), b); }
      bool operator()(const Key& a, const Node* b) const { return less(a, key(b)); }
    };
    using Children = std::set<Node*, Less>;

    Node(std::string name, Node* parent, bool branch, bool show_label);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Node* next_sibling() const;
    // The entry after this one in depth-first order, not leaving the
    // subtree of `top` (null: the whole tree).
    Node* next_preorder(const Node* top) const;
    int depth() const;

    std::string name_;
    Node* parent_;
    Children::iterator self_;             // this entry among its parent's children
    std::unique_ptr<Children> children_;  // branches only, made at the first child
    int line_ = -1;                       // index among the shown lines, -1 when hidden
    bool branch_;
    bool show_label_;
  };

  Flu_Tree_Browser(int x, int y, int w, int h, const char* l = nullptr);
  ~Flu_Tree_Browser() override;

  // Whether the root entry and the branch entries are drawn. With branches
  // hidden only leaves show, without indentation.
  void show_root(bool b);
  bool show_root() const { return show_root_; }
  void show_branches(bool b);
  bool show_branches() const { return show_branches_; }

  // FLU_NO_SELECT or FLU_SINGLE_SELECT; with selection following the
  // highlight, the highlighted entry is also the selected one.
  void selection_mode(int m);
  int selection_mode() const { return selection_mode_; }
  void selection_follows_hilight(bool b) { selection_follows_hilight_ = b; }
  bool selection_follows_hilight() const { return selection_follows_hilight_; }

  // Adds an entry by its path, split into names at every "/": one "/" is
  // skipped at the start and after each split; every other byte, a
  // backslash included, belongs to a name as it is. Missing branches are
  // made on the way; the last name becomes a leaf. Returns the
  // leaf (an existing one of the same path is returned, not doubled), the
  // last branch for a path that ends with "/", and null for an empty path.
  // Entries hold no widgets: `w` is not used.
  Node* add(const char* path, Fl_Widget* w = nullptr, bool show_label = true);
  // Removes every entry; nothing is highlighted or selected afterwards and
  // no callback runs.
  void clear();

  // The entry whose find_path() text equals `path`, or null.
  Node* find(const char* path);
  // "/" and the entry's names from the top level down, joined by "/"; ""
  // for null. The text lives in a buffer of the list reused by the next call.
  const char* find_path(Node* n);

  Node* get_root() { return root_.get(); }
  Node* first_leaf() { return root_->first_leaf(); }

  Node* get_hilighted() const { return hilighted_; }
  // Makes `n` (null included) the highlighted entry. When it is not the
  // highlighted one already, the callback runs at once, first with
  // FLU_UNHILIGHTED for the previous entry (when there was one), then with
  // FLU_HILIGHTED for `n` (when not null); then `n` is selected (when the
  // selection follows the highlight) and scrolled into view.
  void set_hilighted(Node* n);
  // The index-th selected entry (from 1), or null.
  Node* get_selected(int index) const;

  // The reason and entry of the callback in progress (or of the last one).
  int callback_reason() const { return callback_reason_; }
  Node* callback_node() const { return callback_node_; }

  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 protected:
  void draw() override;

 private:
  static void cb_scroll(Fl_Widget*, void* v);

  Node* add_child(Node* parent, std::string name, bool branch, bool show_label);
  Node* find_below(Node* n, std::string_view rest);
  void delete_entries();
  void run_callback(int reason, Node* n);
  // The shown lines, rebuilt when entries were added or removed.
  const std::vector<Node*>& lines();
  void layout();
  int line_height() const;
  int lines_per_page() const;
  void scroll_to(int top);
  void show_line(int line);
  void move_hilight(int line);
  int line_at(int ey);

  std::unique_ptr<Node> root_;  // the unnamed top entry, never removed
  Fl_Scrollbar* scrollbar_;
  std::vector<Node*> lines_;  // shown entries in list order
  bool lines_dirty_ = true;
  int top_ = 0;  // index of the first line in view
  Node* hilighted_ = nullptr;
  Node* selected_ = nullptr;
  Node* callback_node_ = nullptr;
  Node* last_added_ = nullptr;  // hint for the next add: scans add neighbours
  int callback_reason_ = FLU_HILIGHTED;
  int selection_mode_ = FLU_SINGLE_SELECT;
  bool selection_follows_hilight_ = false;
  bool show_root_ = true;
  bool show_branches_ = true;
  Fl_Font textfont_;
  Fl_Fontsize textsize_;
  std::string path_buf_;  // the text find_path() returns
};

#endif
