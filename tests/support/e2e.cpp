/*
 * Drives the program in a tmux pane by sending input and then polling the pane until an expected
 * text shows. Failures carry the pane's content. The last helper checks what the session recorded
 * once the program has ended.
 */
#include "support/e2e.h"

#include <utility>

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
  // The wait looks at the whole pane, so `shown` must be text that was not there before the keys,
  // or it succeeds at once.
  t.sendKeys(keys);
  return Shows(t, shown);
}

::testing::AssertionResult TypeExpect(TmuxSession& t, const std::string& text,
                                      const std::string& shown) {
  t.sendText(text);
  return Shows(t, shown);
}

::testing::AssertionResult SaveAsOfferedAndLeave(TmuxSession& t) {
  // Each key waits for the screen before it. The match is case-sensitive, so "Exit save" is not
  // found in "Exit Save/Print" and the steps stay distinct.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"Escape", "<esc> = Exit Save/Print"},
      {"1", "<esc> = Exit save"},
      {"Enter", "<esc> = Exit Save/Print"},
      {"3", "<esc> = Exit program"},  // the main menu follows
  };
  for (const auto& [key, shown] : steps) {
    if (auto shows = PressExpect(t, {key}, shown); !shows) return shows;
  }
  t.sendKeys({"Escape"});
  if (t.waitForExit()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the program did not end; the pane:\n" << t.capture();
}

void ExpectCleanExit(TmuxSession& t, int status) {
  // The pane's shell puts the status in place last, after the closing terminal settings, so the
  // files read below are complete.
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), status);
  EXPECT_FALSE(t.sttyBefore().empty());  // else the comparison shows nothing
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_EQ(t.standardError(), "");
}

}  // namespace quelp::testing
