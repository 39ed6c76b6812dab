// The editing step as the user drives it through the whole program.
#include <gtest/gtest.h>

#include "services/strings.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

// Ctrl-P takes the next key literally, Escape included: the Escape goes
// into the text and the editor stays open; the next Escape leaves it.
TEST(EditingStepTest, CtrlPThenEscapeTypesTheEscapeCharacter) {
  Scenario s;
  s.keys("1<C-p><Esc>Title - v1");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(TrimBlanks(s.row(23)), "<esc> = Exit text editor          <F1> = Help");
  EXPECT_EQ(s.rowText(7, 17, 27), "\x1bTitle - v1");

  Scenario t;
  t.keys("1<C-p><Esc>Title - v1<Esc>");
  EXPECT_FALSE(t.run());
  EXPECT_EQ(TrimBlanks(t.rowText(19, 2, 79)),
            "1  Save file         2  Print file         3  Exit Save/Print");
}

}  // namespace
}  // namespace quelp::testing
