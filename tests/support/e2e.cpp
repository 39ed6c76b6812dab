#include "support/e2e.h"

namespace quelp::testing {

namespace {

::testing::AssertionResult Shows(TmuxSession& t, const std::string& shown) {
  if (t.waitFor(shown)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << shown << "\" never came; the pane:\n"
                                       << t.capture();
}

}  // namespace

::testing::AssertionResult PressExpect(TmuxSession& t, const std::vector<std::string>& keys,
                                       const std::string& shown) {
  t.sendKeys(keys);
  return Shows(t, shown);
}

::testing::AssertionResult TypeExpect(TmuxSession& t, const std::string& text,
                                      const std::string& shown) {
  t.sendText(text);
  return Shows(t, shown);
}

void ExpectCleanExit(TmuxSession& t, int status) {
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), status);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_EQ(t.standardError(), "");
}

}  // namespace quelp::testing
