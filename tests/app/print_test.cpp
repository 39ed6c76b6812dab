// Print: the warning, the placement prompt, the confirmation, the readiness
// test and the exact bytes of the printouts.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/flow.h"
#include "app/load_save_fixture.h"
#include "platform/testing/printer_scripted.h"
#include "services/printer.h"
#include "services/video.h"

namespace quelp::testing {
namespace {

// The status Reset sets by default. With it CheckPrinter answers kTrue, with kIoError kFalse.
constexpr uint8_t kReady = 0x90;
constexpr uint8_t kIoError = 0x18;  // selected, with an I/O error

// A test queues the keys for the placement, the confirmation and, where the printer fails, the
// answer to Abort or Retry, and then calls Print. The scripted printer keeps two records: sent,
// for checking that nothing was tried, and printed, for the bytes it accepted.
class PrintTest : public WorkflowFixture {
 protected:
  // AddScriptedPrinter hands back a reference into the platform, so the pointer is not owned here.
  // The text has a blank line between two filled ones and blanks at the start of the third, both
  // of which must reach the paper.
  PrintTest() : printer(&AddScriptedPrinter(platform)) {
    SetText({"Quelp 1.0 - a description editor", std::string(45, ' '), "  third line"});
  }
  void Print() { PrintDescription(app, "D:\\FILE_ID.DIZ"); }
  // What reached the paper after the readiness test's space and backspace.
  std::string Printout() const {
    // rfind with position 0 looks at the start of the string only. Without the two bytes there,
    // the text comes back unchanged.
    const std::string& p = printer->printed;
    return p.rfind(" \b", 0) == 0 ? p.substr(2) : p;
  }
  // Starts the printer afresh: nothing sent, every character taken except
  // those at the send numbers in `refused` (counted from 0, the readiness
  // test's space and backspace being sends 0 and 1).
  void Reset(const std::set<int>& refused = {}, uint8_t status = kReady) {
    printer->sent.clear();
    printer->printed.clear();
    printer->script.clear();
    printer->timeoutAtSend.clear();
    printer->status = status;
    // Set after the clearing, so that the refusals of an earlier case are gone and these remain.
    for (int n : refused) printer->refuseSend(static_cast<size_t>(n));
  }
  ScriptedPrinter* printer;
};

const std::string kFormFeed = "\f\r\n";

std::string Expected(int indent, bool centred) {
  std::string bytes;
  if (centred)
    for (int i = 0; i < 24; ++i) bytes += "\r\n";
  const std::string pad(static_cast<size_t>(indent), ' ');
  bytes += pad + "Quelp 1.0 - a description editor\r\n";
  bytes += pad + std::string(45, ' ') + "\r\n";
  bytes += pad + "  third line\r\n";
  return bytes + kFormFeed;
}

TEST_F(PrintTest, ThePlacementsPrintTheirExactBytes) {
  struct Case {
    KeyString key;
    int indent;
    bool centred;
  };
  // Each placement answers to its number and to the first letter of its name, in either case.
  const std::vector<Case> cases = {
      {"1", 0, false},  {"n", 0, false}, {"2", 17, false},
      {"T", 17, false}, {"3", 17, true}, {"d", 17, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Reset();
    platform.pushKey(c.key);
    Enter();
    Print();
    EXPECT_TRUE(platform.scriptUsedUp());
    // Checked on the raw record, because Printout would not tell whether the two bytes were there.
    EXPECT_EQ(printer->printed.substr(0, 2), " \b");
    EXPECT_EQ(Printout(), Expected(c.indent, c.centred));
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(MessageRow(row), "");
  }
  EXPECT_EQ(app.PrinterCount, 1);  // read on first use
}

TEST_F(PrintTest, AnEmptyTextPrintsOnlyTheFormFeed) {
  // With no filled line left, all ten lines count as trailing blanks and drop out.
  BlankText();
  platform.pushKey("1");
  Enter();
  Print();
  EXPECT_EQ(Printout(), kFormFeed);
}

TEST_F(PrintTest, ThePlacementPrompt) {
  EXPECT_THROW(Print(), ScriptEnd);
  EXPECT_EQ(MessageRow(2), std::string(18, ' ') + "Print Placement");
  EXPECT_EQ(MessageRow(3), "   1 Normal      2 Top Center     3 Dead Center");
  EXPECT_EQ(MessageRow(4), std::string(21, ' ') + "Choice:");
  EXPECT_NE(Cells(23, 1, 80).find("<esc> = Abort print "), std::string::npos);
  const int highlight = MakeAttr(app.HighlightColour, 0);
  for (int col = 5; col <= 48; ++col) {
    // Row text starts in column 2 and has three blanks of margin, so "1 N" takes columns 5 to 7,
    // "2 T" 19 to 21 and "3 D" 36 to 38. The number, the blank and the letter are highlighted
    // together.
    const bool key = (col >= 5 && col < 8) || (col >= 19 && col < 22) || (col >= 36 && col < 39);
    EXPECT_EQ(platform.page.at(3, col).attr, key ? highlight : MakeAttr(app.NormalColour, 0))
        << "column " << col;
  }
  EXPECT_EQ(platform.cursor.row, 4);
  EXPECT_EQ(platform.cursor.col, 32);
  EXPECT_EQ(printer->sent, "");
}

TEST_F(PrintTest, TheConfirmation) {
  // The choice needs no Enter, so this one key leads to the confirmation, where the script ends.
  platform.pushKey("2");
  EXPECT_THROW(Print(), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Be sure your printer is on.  Press <enter> to");
  EXPECT_EQ(MessageRow(3), "   print D:\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(4), "   Press <esc> abort the print function.");
  const int highlight = MakeAttr(app.HighlightColour, 0);
  // Columns 40 to 46 hold "<enter>", and columns 11 to 15 two rows down hold "<esc>".
  for (int col = 40; col < 47; ++col) EXPECT_EQ(platform.page.at(2, col).attr, highlight);
  for (int col = 11; col < 16; ++col) EXPECT_EQ(platform.page.at(4, col).attr, highlight);
  EXPECT_EQ(printer->sent, "");
}

TEST_F(PrintTest, KeysAtThePromptsBeforePrinting) {
  struct Case {
    const char* what;
    std::string keys;
    std::string printout;  // "" when nothing is sent at all
  };
  // In "1x 2<Enter>" the 2 comes at the confirmation and is ignored, so the text prints without
  // indent. After <Up> the same 2 is a new placement and gives an indent of 17.
  const std::vector<Case> cases = {
      {"Escape at the placement prompt", "<Esc>", ""},
      {"Up and Enter do nothing at the placement prompt", "<Up><Enter>3<Enter>",
       Expected(17, true)},
      {"Escape at the confirmation", "1<Esc>", ""},
      {"other keys are ignored at the confirmation", "1x 2<Enter>", Expected(0, false)},
      {"Up at the confirmation goes back to the placement", "1<Up>2<Enter>", Expected(17, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    platform.pushKeys(c.keys);
    Print();
    EXPECT_TRUE(platform.scriptUsedUp());
    // An empty printout is checked on sent, since Printout would hide the two bytes of a readiness
    // test that should not have run.
    if (c.printout.empty())
      EXPECT_EQ(printer->sent, "");
    else
      EXPECT_EQ(Printout(), c.printout);
    for (int row = 2; row <= 4; ++row) EXPECT_EQ(MessageRow(row), "");
  }
}

TEST_F(PrintTest, APrinterThatIsNotReady) {
  Reset({}, kIoError);
  platform.pushKey("1");
  Enter();
  EXPECT_THROW(Print(), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Printing D:\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "   Printer not ready.");

  // Abort: nothing printed, back with the message box empty.
  platform.pushKey("1");
  Enter();
  Escape();
  Print();
  EXPECT_EQ(printer->printed, "");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(MessageRow(row), "");

  // Retry tests again: a printer that missed the first test prints in full.
  Reset({0});
  platform.pushKey("1");
  Enter();
  Enter();  // Retry
  Print();
  EXPECT_TRUE(platform.scriptUsedUp());
  EXPECT_EQ(Printout(), Expected(0, false));
}

TEST_F(PrintTest, CheckPrinterPutsTheTimeoutBack) {
  for (bool off : {false, true}) {
    Reset({}, off ? kIoError : kReady);
    // Any value other than the 1 used during the test will do; 9 must be back afterwards whether
    // the printer answers or not.
    SetPrinterTimeout(sv, 1, 9);
    EXPECT_EQ(CheckPrinter(app, 1), off ? kFalse : kTrue);
    EXPECT_EQ(PrinterTimeout(sv, 1), 9);
    // With nothing recorded the loop below would pass without checking a thing.
    ASSERT_FALSE(printer->timeoutAtSend.empty());
    for (int t : printer->timeoutAtSend) EXPECT_EQ(t, 1);
  }
}

TEST_F(PrintTest, ARefusalInTheMiddleOfALine) {
  // The readiness test takes sends 0 and 1; the text starts at send 2. The
  // sixth character of the first line is refused twice (sends 7 and 8).
  Reset({7, 8});
  platform.pushKey("1");
  Enter();
  EXPECT_THROW(Print(), ScriptEnd);
  EXPECT_EQ(MessageRow(2), "   Printing D:\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "   Printer not ready.");
}

TEST_F(PrintTest, RetryResendsExactlyWhatWasNotAccepted) {
  const std::string full = Expected(0, false);
  const std::string line1 = "Quelp 1.0 - a description editor\r\n";
  struct Case {
    const char* what;
    std::set<int> refused;  // send numbers, the readiness test being 0 and 1
  };
  // Sends 2 to 33 are the 32 characters of the line, so the CR is send 34: 2 + 34 - 2.
  const int crOfLine1 = 2 + static_cast<int>(line1.size()) - 2;
  // A refused character is sent again under the next number, so each case names two neighbouring
  // sends to refuse the same character twice and bring up the prompt. For the form feed these are
  // 97 and 98, as it is the third byte from the end of 98 and the text starts at send 2.
  const std::vector<Case> cases = {
      {"the first character", {2, 3}},
      {"in the middle of a line", {7, 8}},
      {"the CR of the line end", {crOfLine1, crOfLine1 + 1}},
      {"the LF of the line end", {crOfLine1 + 1, crOfLine1 + 2}},
      {"the form feed",
       {2 + static_cast<int>(full.size()) - 3, 2 + static_cast<int>(full.size()) - 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Reset(c.refused);
    platform.pushKey("1");
    Enter();
    Enter();  // Retry
    Print();
    EXPECT_TRUE(platform.scriptUsedUp());
    // A lost or doubled character would show here, and so would a second space and backspace in
    // the middle of the text.
    EXPECT_EQ(Printout(), full);
  }
}

TEST_F(PrintTest, AbortInTheMiddleStopsWithoutAFormFeed) {
  Reset({7, 8});
  platform.pushKey("1");
  Enter();
  Escape();  // Abort
  Print();
  EXPECT_TRUE(platform.scriptUsedUp());
  EXPECT_EQ(Printout(), "Quelp");
  // Row 2 stays after an abort during printing, unlike an abort at the readiness test, which
  // empties all three rows.
  EXPECT_EQ(MessageRow(2), "   Printing D:\\FILE_ID.DIZ.");
  EXPECT_EQ(MessageRow(3), "");
}

// Built on WorkflowFixture and not on PrintTest, so no scripted printer is attached and the
// equipment check counts none.
class NoPrinterTest : public WorkflowFixture {
 protected:
  NoPrinterTest() { SetText({"text"}); }
};

TEST_F(NoPrinterTest, TheWarningComesFirst) {
  EXPECT_THROW(PrintDescription(app, "D:\\FILE_ID.DIZ"), ScriptEnd);
  EXPECT_EQ(app.PrinterCount, 0);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(MessageRow(2), "   Equipment check shows you have no");
  EXPECT_EQ(MessageRow(3), "   printer.  Press <esc> to abort; press");
  EXPECT_EQ(MessageRow(4), "   any other key to proceed.");
  // Columns 21 to 25 hold "<esc>".
  for (int col = 21; col < 26; ++col)
    EXPECT_EQ(platform.page.at(3, col).attr, MakeAttr(app.HighlightColour, 0));
}

TEST_F(NoPrinterTest, EscapeLeavesAnyOtherKeyGoesOn) {
  Escape();
  PrintDescription(app, "D:\\FILE_ID.DIZ");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(MessageRow(row), "");

  platform.pushKey("q");
  // The q is used up by the warning, and the script then ends at the placement prompt.
  EXPECT_THROW(PrintDescription(app, "D:\\FILE_ID.DIZ"), ScriptEnd);
  EXPECT_EQ(MessageRow(2), std::string(18, ' ') + "Print Placement");

  // Any key goes on, an extended one too; the readiness test then fails.
  platform.pushKey(kUpKey);
  platform.pushKey("1");
  Enter();
  EXPECT_THROW(PrintDescription(app, "D:\\FILE_ID.DIZ"), ScriptEnd);
  EXPECT_EQ(MessageRow(3), "   Printer not ready.");
}

}  // namespace
}  // namespace quelp::testing
