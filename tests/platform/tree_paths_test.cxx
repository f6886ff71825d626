// The picture list's entry tree: order of entries, list paths, finding and
// walking, and what odd paths do.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TreeFixture.H"

using treetest::leaf_paths;
using Node = Flu_Tree_Browser::Node;
using Paths = std::vector<std::string>;

TEST(TreeOrder, LeavesFollowByteOrderWhateverTheAddOrder) {
  // Capitals before small letters, a subdirectory's files where its name
  // sorts, digits compared as bytes, bytes above 127 after ASCII.
  const Paths added = {"/r/b.jpg",    "/r/C.jpg",     "/r/a/x.jpg",
                       "/r/img9.jpg", "/r/img10.jpg", "/r/\xC3\xA9t\xC3\xA9.jpg",
                       "/r/_u.jpg"};
  const Paths expected = {"/r/C.jpg",
                          "/r/_u.jpg",
                          "/r/a/x.jpg",
                          "/r/b.jpg",
                          "/r/img10.jpg",
                          "/r/img9.jpg",
                          "/r/\xC3\xA9t\xC3\xA9.jpg"};
  std::vector<int> order(added.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
  std::mt19937 shuffler(7);
  for (int round = 0; round < 300; round++) {
    Flu_Tree_Browser t(0, 0, 100, 100);
    for (int i : order) t.add(added[i].c_str());
    ASSERT_EQ(leaf_paths(t), expected) << "round " << round;
    std::shuffle(order.begin(), order.end(), shuffler);
  }
}

TEST(TreeOrder, ThreeFilesOfTheScanReadCapitalThenSubdirectoryThenSmall) {
  Flu_Tree_Browser t(0, 0, 100, 100);
  for (const char* p : {"/home/u/b.jpg", "/home/u/C.jpg", "/home/u/a/x.jpg"}) t.add(p);
  std::vector<std::string> names;
  for (Node* n = t.get_root()->first_leaf(); n; n = n->next_leaf()) names.push_back(n->label());
  EXPECT_EQ(names, (Paths{"C.jpg", "x.jpg", "b.jpg"}));
}

TEST(TreePaths, FindPathAndFindRoundTrip) {
  struct Case {
    const char* added;
    const char* list_path;
  } cases[] = {
      {"/home/u/a.jpg", "/home/u/a.jpg"},
      {"home/u/a.jpg", "/home/u/a.jpg"},                 // no leading "/"
      {"//server/share/a.jpg", "//server/share/a.jpg"},  // network share keeps "//"
      {"C://a.jpg", "/C:/a.jpg"},                        // drive root's doubled "/" folds
      {"/home/u//sub//b.jpg", "/home/u/sub/b.jpg"},
      {"/home/u/x\\y.jpg", "/home/u/x\\y.jpg"},    // backslashes are kept
      {"/home/u/a\\/b.jpg", "/home/u/a\\/b.jpg"},  // "/" after one splits too
      {"/home/u/xy.jpg", "/home/u/xy.jpg"},        // not the same as x\y.jpg
  };
  Flu_Tree_Browser t(0, 0, 100, 100);
  std::vector<Node*> added;
  for (const Case& c : cases) added.push_back(t.add(c.added));
  for (size_t i = 0; i < added.size(); i++) {
    SCOPED_TRACE(cases[i].added);
    ASSERT_NE(added[i], nullptr);
    EXPECT_TRUE(added[i]->is_leaf());
    EXPECT_STREQ(t.find_path(added[i]), cases[i].list_path);
    EXPECT_EQ(t.find(cases[i].list_path), added[i]);
  }
  // Every byte of a name is kept: "a\" is a directory holding b.jpg, and
  // x\y.jpg and xy.jpg are two entries.
  EXPECT_STREQ(added[5]->label(), "x\\y.jpg");
  EXPECT_STREQ(added[6]->label(), "b.jpg");
  EXPECT_STREQ(added[6]->parent()->label(), "a\\");
  EXPECT_EQ(added[6]->parent()->parent(), added[0]->parent());
  EXPECT_NE(added[5], added[7]);
}

TEST(TreePaths, FindGivesNullForTextsThatAreNoListPath) {
  Flu_Tree_Browser t(0, 0, 100, 100);
  t.add("/home/u/a.jpg");
  t.add("//server/s/b.jpg");
  for (const char* text : {"", "home/u/a.jpg", "/home/u/a.jp", "/home/u/a.jpg/", "/home//u/a.jpg",
                           "/server/s/b.jpg", "/home/u/b.jpg"})
    EXPECT_EQ(t.find(text), nullptr) << text;
  EXPECT_EQ(t.find(nullptr), nullptr);
  EXPECT_STREQ(t.find_path(nullptr), "");
}

TEST(TreeWalk, FirstAndNextLeafSkipBranchesAndEmptyDirectories) {
  Flu_Tree_Browser t(0, 0, 100, 100);
  EXPECT_EQ(t.first_leaf(), nullptr);
  EXPECT_EQ(t.get_root()->first_leaf(), nullptr);

  t.add("/r/a/");  // a directory without files
  EXPECT_EQ(t.first_leaf(), nullptr);
  t.add("/r/b/c/d/deep.jpg");
  t.add("/r/e/");
  t.add("/r/z.jpg");
  EXPECT_EQ(leaf_paths(t), (Paths{"/r/b/c/d/deep.jpg", "/r/z.jpg"}));
  Node* last = t.find("/r/z.jpg");
  EXPECT_EQ(last->next_leaf(), nullptr);
  // From a branch, the next leaf is the first one inside it.
  EXPECT_EQ(t.find("/r/b")->next_leaf(), t.find("/r/b/c/d/deep.jpg"));
}

TEST(TreeBadInput, OddPathsNeitherCrashNorCorruptTheTree) {
  Flu_Tree_Browser t(0, 0, 100, 100);
  t.add("/r/a.jpg");
  // An empty path, or nothing but "/", adds nothing.
  EXPECT_EQ(t.add(""), nullptr);
  EXPECT_EQ(t.add("/"), nullptr);
  EXPECT_EQ(t.add(nullptr), nullptr);
  // A path ending with "/" names a directory: it is made, no file entry.
  Node* dir = t.add("/r/dir/");
  ASSERT_NE(dir, nullptr);
  EXPECT_TRUE(dir->is_branch());
  EXPECT_STREQ(t.find_path(dir), "/r/dir");
  // The same file added twice stays one entry.
  EXPECT_EQ(t.add("/r/a.jpg"), t.find("/r/a.jpg"));
  // Bytes above 127, valid UTF-8 or not, are names like any other.
  Node* odd = t.add("/r/\xFF\xFE\x80.jpg");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(t.find("/r/\xFF\xFE\x80.jpg"), odd);
  EXPECT_EQ(leaf_paths(t), (Paths{"/r/a.jpg", "/r/\xFF\xFE\x80.jpg"}));
  // A file and a directory of one name can both be listed and found.
  Node* file_b = t.add("/r/b");
  Node* in_b = t.add("/r/b/c.jpg");
  EXPECT_EQ(t.find("/r/b"), file_b);
  EXPECT_EQ(t.find("/r/b/c.jpg"), in_b);
  EXPECT_EQ(leaf_paths(t), (Paths{"/r/a.jpg", "/r/b", "/r/b/c.jpg", "/r/\xFF\xFE\x80.jpg"}));
}

TEST(TreeBadInput, VeryDeepPathsAreAddedWalkedAndRemoved) {
  // Deeper than a recursive walk could take on the stack.
  std::string deep;
  for (int i = 0; i < 200000; i++) deep += "/d";
  deep += "/f.jpg";
  Flu_Tree_Browser t(0, 0, 100, 100);
  Node* leaf = t.add(deep.c_str());
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(t.first_leaf(), leaf);
  EXPECT_EQ(t.find(deep.c_str()), leaf);
  EXPECT_EQ(t.find_path(leaf), deep);
  t.clear();
  EXPECT_EQ(t.first_leaf(), nullptr);
}
