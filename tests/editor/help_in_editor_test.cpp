// F1 in the editor: the help window over the editor window, and what the
// key that closes it does afterwards.
#include <gtest/gtest.h>

#include <string>

#include "blocks_fixture.h"

namespace quelp {
namespace {

using testing::BlocksEditor;

const std::string kHelpTitle = "\xB5 Help \xC6";

bool HelpShown(const HeadlessPlatform& p) {
  std::string row;
  for (int col = 22; col <= 78; ++col) row += static_cast<char>(p.page.at(2, col).ch);
  return row.find(kHelpTitle) != std::string::npos;
}

TEST(HelpInEditor, EscapeClosesHelpAndStaysInTheEditor) {
  BlocksEditor e({"abc"});
  e.Open(1, 2);
  const Page before = e.platform.page;
  e.platform.pushKeys("<F1><Down><Esc>");
  e.Step();
  e.Step();
  EXPECT_TRUE(e.platform.scriptUsedUp());
  EXPECT_EQ(e.key, "");
  EXPECT_TRUE(e.platform.page.cells == before.cells);
  EXPECT_TRUE(e.platform.cursor.visible);
}

TEST(HelpInEditor, ALetterClosesHelpAndIsTyped) {
  BlocksEditor e({"abc"});
  e.Open(1, 4);
  e.platform.pushKeys("<F1>d");
  e.Step();
  e.Step();  // help closes and leaves "d"; this call reads it
  EXPECT_EQ(e.key, "d");
  e.Step();
  EXPECT_EQ(e.Text(1), std::vector<std::string>{"abcd"});
  EXPECT_FALSE(HelpShown(e.platform));
}

TEST(HelpInEditor, FOneInHelpOpensItAgainOnPageOne) {
  BlocksEditor e({"abc"});
  e.Open(1, 1);
  e.platform.throwAtScriptEnd = true;
  e.platform.pushKeys("<F1><Down><F1>");
  e.Step();
  e.Step();  // help on page 2 closes on F1, which this call reads
  EXPECT_EQ(KeyName(e.key), "<F1>");
  EXPECT_FALSE(HelpShown(e.platform));
  EXPECT_THROW(e.Step(), ScriptEnd);  // open again, waiting for a key
  EXPECT_TRUE(HelpShown(e.platform));
  std::string row3;
  for (int col = 22; col <= 78; ++col) row3 += static_cast<char>(e.platform.page.at(3, col).ch);
  EXPECT_NE(row3.find("Home/End"), std::string::npos) << row3;
  EXPECT_FALSE(e.platform.cursor.visible);
}

}  // namespace
}  // namespace quelp
