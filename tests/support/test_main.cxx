// The main of every test executable: each test case runs with a fresh
// temporary HOME, so the toolkit's preferences and the caption database land
// there and never in a real user's folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "TestSupport.H"

namespace testsupport {
extern std::string g_home;
}

namespace {

class FreshHome : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    char tmpl[] = "/tmp/picscriber-home-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {
      perror("mkdtemp");
      abort();
    }
    testsupport::g_home = made;
    setenv("HOME", made, 1);
  }
  void OnTestEnd(const testing::TestInfo&) override {
    testsupport::remove_tree(testsupport::g_home);
    // Point HOME at a folder that does not exist rather than at a real one.
    setenv("HOME", "/nonexistent-picscriber-home", 1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("HOME", "/nonexistent-picscriber-home", 1);
  testing::UnitTest::GetInstance()->listeners().Append(new FreshHome);
  int rc = RUN_ALL_TESTS();
  fflush(stdout);
  return rc;
}
