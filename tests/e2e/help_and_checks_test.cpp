// The help window and the checks after editing in a real terminal, on the
// terminal types people use: F1 opens the help and Escape closes it, a text
// without its separator is reported, and leaving unsaved asks first.
#include <string>

#include <gtest/gtest.h>

#include "support/tmux.h"

namespace quelp {
namespace {

using testing::TmuxOptions;
using testing::TmuxSession;

TEST(HelpAndChecks, HelpWindowSeparatorCheckAndExitConfirmation) {
  struct Terminal {
    const char* term;
    int rows;
    bool noColor;
  };
  const Terminal terminals[] = {
      {"xterm-256color", 24, false},
      {"screen-256color", 25, false},
      {"xterm", 25, true},
  };
  for (const Terminal& term : terminals) {
    SCOPED_TRACE(std::string(term.term) + " " + std::to_string(term.rows) + " rows" +
                 (term.noColor ? " NO_COLOR" : ""));
    TmuxOptions o;
    o.term = term.term;
    o.rows = term.rows;
    if (term.noColor) o.environment = {"NO_COLOR=1"};
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
    t.sendKeys({"1"});
    ASSERT_TRUE(t.waitFor("<esc> = Exit text editor"));
    t.sendText("NO HYPHEN HERE");
    ASSERT_TRUE(t.waitFor("NO HYPHEN HERE"));

    t.sendKeys({"F1"});
    ASSERT_TRUE(t.waitFor("Press Escape to exit help")) << t.capture();
    EXPECT_NE(t.capture().find("Ctrl-Y          - Delete the current line"), std::string::npos);
    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitForGone("Press Escape to exit help")) << t.capture();
    EXPECT_NE(t.capture().find("NO HYPHEN HERE"), std::string::npos);  // the text under it is back

    t.sendKeys({"Escape"});
    ASSERT_TRUE(t.waitFor("The separator is missing or misplaced.")) << t.capture();
    t.sendKeys({"2"});
    ASSERT_TRUE(t.waitFor("1  Save file")) << t.capture();
    t.sendKeys({"3"});
    ASSERT_TRUE(t.waitFor("FILE_ID.DIZ not saved.")) << t.capture();
    t.sendKeys({"3"});
    ASSERT_TRUE(t.waitFor("1  Create file")) << t.capture();
    t.sendKeys({"3"});
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    EXPECT_EQ(t.exitStatus(), 0);
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
    EXPECT_EQ(t.standardError(), "");
  }
}

}  // namespace
}  // namespace quelp
