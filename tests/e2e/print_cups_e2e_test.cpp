// The built program prints through a real print service: the private
// cupsd of scripts/cups-env.sh, whose default queue writes into a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/e2e.h"
#include "support/files.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ExpectCleanExit;
using testing::PressExpect;
using testing::ReadFile;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;

// The outcome is read from the file behind the queue, not from the screen, because the dialog
// closing says nothing about what was printed.
TEST(PrintEndToEnd, TopCenterPrintoutReachesTheDefaultQueue) {
  const char* server = std::getenv("CUPS_SERVER");
  const char* out = std::getenv("QUELP_CUPS_OUT");
  if (!server || !out) {
    // A CI variable that is empty or "false" counts as a local run, which skips; with another
    // value the missing service is a failure, so it cannot go unnoticed.
    const char* ci = std::getenv("CI");
    if (ci && *ci && std::string(ci) != "false")
      FAIL() << "no private print service: run scripts/test.sh";
    GTEST_SKIP() << "CUPS_SERVER unset: start one with scripts/cups-env.sh";
  }
  // Output left by an earlier run would satisfy the comparison below before this job arrives.
  std::filesystem::remove(out);

  TmuxOptions options;
  options.environment = {std::string("CUPS_SERVER=") + server};
  TmuxSession s(options);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.waitFor("<esc> = Exit program "));
  ASSERT_TRUE(TypeExpect(s, "1", "<esc> = Exit text editor"));
  s.sendText("Quelp - printed");
  s.sendKeys({"Enter"});
  s.sendText("Second line");
  ASSERT_TRUE(PressExpect(s, {"Escape"}, "2  Print file"));
  ASSERT_TRUE(TypeExpect(s, "2", "Print Placement"));
  ASSERT_TRUE(TypeExpect(s, "2", "Be sure your printer is on."));
  s.sendKeys({"Enter"});
  ASSERT_TRUE(s.waitForGone("Be sure your printer is on.")) << s.capture();

  // Both lines, 15 and 11 characters long, stand behind the same 17 blanks: the text is placed as
  // one block and not centred line by line.
  const std::string expected =
      std::string(17, ' ') + "Quelp - printed\r\n" + std::string(17, ' ') + "Second line\r\n\f";
  std::string printed;
  // The print service writes the file in its own time. A partly written file just fails the
  // comparison and is read again; after 30 seconds the last reading goes into the failure message.
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(std::chrono::milliseconds(50))) {
    printed = ReadFile(out);
    if (printed == expected) break;
  }
  EXPECT_EQ(printed, expected) << s.capture();

  // Printing leaves the text unsaved: leaving asks first.
  ASSERT_TRUE(TypeExpect(s, "3", "FILE_ID.DIZ not saved."));
  ASSERT_TRUE(TypeExpect(s, "3", "<esc> = Exit program "));
  s.sendText("3");
  ExpectCleanExit(s);
}

}  // namespace
}  // namespace quelp
