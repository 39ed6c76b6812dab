// Printing through the whole program, from the Save/Print menu and back.
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/printer_scripted.h"
#include "services/strings.h"
#include "support/scenario.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

// Create, two lines with the separator, leave the editor.
void WriteAndLeave(Scenario& s) {
  s.type("1").type("Quelp - printed").enter().type("second line");
  s.keys("<Up><Esc>");
}

TEST(PrintFlowTest, TopCenterReachesThePrinter) {
  Scenario s;
  ScriptedPrinter& printer = AddScriptedPrinter(s.platform);
  WriteAndLeave(s);
  s.type("2").type("2").enter();  // Print, Top Center, the printer is on
  EXPECT_FALSE(s.run());
  const std::string indent(17, ' ');
  const auto& lines = s.app.DescriptionLines;
  EXPECT_EQ(TrimBlanks(lines[1]), "Quelp - printed");
  EXPECT_EQ(TrimBlanks(lines[2]), "second line");
  EXPECT_EQ(printer.printed,
            " \b" + indent + lines[1] + "\r\n" + indent + lines[2] + "\r\n" + "\f\r\n");
  // Back in the Save/Print menu; printing does not count as saving.
  EXPECT_NE(s.row(23).find("<esc> = Exit Save/Print"), std::string::npos);
  EXPECT_EQ(s.rowText(2, 2, 51), std::string(50, ' '));
  EXPECT_EQ(s.app.FileSaved, 0);
}

TEST(PrintFlowTest, WithoutAPrinterTheWarningComesFirst) {
  Scenario s;
  WriteAndLeave(s);
  s.type("2");
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "print_no_printer"));

  Scenario t;
  WriteAndLeave(t);
  t.type("2").escape();  // back to the Save/Print menu
  EXPECT_FALSE(t.run());
  EXPECT_NE(t.row(23).find("<esc> = Exit Save/Print"), std::string::npos);
  EXPECT_EQ(t.rowText(3, 2, 51), std::string(50, ' '));
}

TEST(PrintFlowTest, APrinterThatStopsWithAbortAndRetry) {
  Scenario s;
  ScriptedPrinter& printer = AddScriptedPrinter(s.platform);
  // Sends 0 and 1 are the readiness test; the third character of the text
  // is refused twice.
  printer.refuseSend(4);
  printer.refuseSend(5);
  WriteAndLeave(s);
  s.type("2").type("1").enter();
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(ScreenMatchesFixture(s.platform, "print_stopped"));

  Scenario t;
  ScriptedPrinter& second = AddScriptedPrinter(t.platform);
  second.refuseSend(4);
  second.refuseSend(5);
  WriteAndLeave(t);
  t.type("2").type("1").enter().enter();  // Retry
  EXPECT_FALSE(t.run());
  const auto& lines = t.app.DescriptionLines;
  EXPECT_EQ(second.printed, " \b" + lines[1] + "\r\n" + lines[2] + "\r\n\f\r\n");

  Scenario u;
  ScriptedPrinter& third = AddScriptedPrinter(u.platform);
  third.refuseSend(4);
  third.refuseSend(5);
  WriteAndLeave(u);
  u.type("2").type("1").enter().escape();  // Abort
  EXPECT_FALSE(u.run());
  EXPECT_EQ(third.printed, " \bQu");
  // The "Printing" line stays; the Save/Print menu shows its status line again.
  EXPECT_EQ(u.rowText(2, 5, 26), "Printing FILE_ID.DIZ. ");
  EXPECT_NE(u.row(23).find("<esc> = Exit Save/Print"), std::string::npos);
}

}  // namespace
}  // namespace quelp::testing
