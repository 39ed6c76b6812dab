// Alt and Ctrl keys through a real terminal into the line input field: the
// drive/directory field of Load, cleared with Alt-C, restored with Alt-R,
// cut at the cursor with Ctrl-End, left with Escape.
#include <string>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ExpectCleanExit;
using testing::PressExpect;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;

std::string FieldRow(TmuxSession& t) {
  return t.captureLines()[2].substr(0, 50);
}

TEST(InputFieldKeys, AltAndCtrlKeysReachTheField) {
  for (const char* term : {"xterm-256color", "screen-256color"}) {
    SCOPED_TRACE(term);
    TmuxOptions o;
    o.term = term;
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("<esc> = Exit program "));
    ASSERT_TRUE(PressExpect(t, {"2"}, "Enter the FILE_ID.DIZ drive/directory:"));
    ASSERT_TRUE(t.waitFor("<esc> = Exit path function"));
    const std::string offered = FieldRow(t);
    ASSERT_NE(offered.find("C:\\TMP\\"), std::string::npos) << offered;

    t.sendKeys({"M-c"});
    ASSERT_TRUE(t.waitForGone("C:\\TMP\\")) << t.capture();
    EXPECT_EQ(t.cursor(), std::make_pair(3, 10));  // the field's first column
    ASSERT_TRUE(TypeExpect(t, "D:\\DIZ", "D:\\DIZ"));
    ASSERT_TRUE(PressExpect(t, {"M-r"}, "C:\\TMP\\"));
    EXPECT_EQ(FieldRow(t), offered);
    t.sendKeys({"Home", "C-End"});
    ASSERT_TRUE(t.waitForGone("C:\\TMP\\")) << t.capture();

    ASSERT_TRUE(PressExpect(t, {"Escape"}, "<esc> = Exit program "));
    t.sendKeys({"3"});
    ExpectCleanExit(t);
  }
}

}  // namespace
}  // namespace quelp
