// The built program in a real terminal: start, the main screen after the
// banner, into the editor and out again, and leaving with the terminal as
// it was, on the terminal types people use.
#include <signal.h>

#include <filesystem>
#include <fstream>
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

const std::string kMainStatus = "<esc> = Exit program ";
const std::string kEditorStatus = "<esc> = Exit text editor";

struct Road {
  std::string term;
  int columns;
  int rows;
  bool noColor;
};

std::string Name(const Road& r) {
  return r.term + " " + std::to_string(r.columns) + "x" + std::to_string(r.rows) +
         (r.noColor ? " NO_COLOR" : "");
}

// Whether any SGR sequence in the captured text sets a colour (30-37,
// 40-47, 90-97, 100-107 or an extended 38/48), rather than only resetting
// to the default colours or setting bold, underline and reverse.
bool SetsAColour(const std::string& styled) {
  size_t pos = 0;
  while ((pos = styled.find("\x1b[", pos)) != std::string::npos) {
    size_t end = styled.find_first_not_of("0123456789;", pos + 2);
    if (end == std::string::npos) break;
    if (styled[end] == 'm') {
      std::string params = styled.substr(pos + 2, end - pos - 2);
      size_t start = 0;
      while (start <= params.size()) {
        size_t semi = params.find(';', start);
        if (semi == std::string::npos) semi = params.size();
        int p = semi > start ? std::stoi(params.substr(start, semi - start)) : 0;
        if ((p >= 30 && p <= 38) || (p >= 40 && p <= 48) || (p >= 90 && p <= 97) ||
            (p >= 100 && p <= 107))
          return true;
        start = semi + 1;
      }
    }
    pos = end;
  }
  return false;
}

TEST(MainMenuRoad, IntoTheEditorAndOutWithTheTerminalRestored) {
  const Road roads[] = {
      {"xterm-256color", 80, 25, false},  {"xterm-256color", 80, 24, false},
      {"screen-256color", 80, 25, false}, {"tmux-256color", 80, 24, false},
      {"xterm", 80, 25, false},           {"xterm-256color", 80, 25, true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(Name(road));
    TmuxOptions o;
    o.term = road.term;
    o.columns = road.columns;
    o.rows = road.rows;
    if (road.noColor) o.environment = {"NO_COLOR=1"};
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();
    auto lines = t.captureLines();
    EXPECT_NE(lines[0].find("┌──"), std::string::npos);
    EXPECT_NE(lines[18].find("1  Create file"), std::string::npos) << t.capture();
    EXPECT_NE(lines[22].find(kMainStatus), std::string::npos);

    // Colour on a colour terminal; none at all under NO_COLOR.
    std::string styled = t.captureWithAttributes();
    EXPECT_EQ(SetsAColour(styled), !road.noColor);

    ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
    EXPECT_EQ(t.cursor(), std::make_pair(7, 17));  // line 1, column 1 of the window
    ASSERT_TRUE(PressExpect(t, {"Escape"}, kMainStatus));
    t.sendKeys({"3"});
    ExpectCleanExit(t);
    EXPECT_TRUE(t.cursorVisible());
  }
}

TEST(MainMenuRoad, KeyDuringTheBannerReachesTheMainMenu) {
  TmuxSession t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("Quelp"));
  t.sendKeys({"Escape"});
  ExpectCleanExit(t);
}

struct EndCase {
  int signal;
  int status;
};

// Ending by a hang-up or a termination signal while typing a new
// description leaves it in FILE_ID.DIZ.save in the start directory.
TEST(MainMenuRoad, SignalDuringAnEditKeepsTheText) {
  for (EndCase c : {EndCase{SIGTERM, 128 + SIGTERM}, EndCase{SIGHUP, 128 + SIGHUP}}) {
    SCOPED_TRACE(strsignal(c.signal));
    TmuxSession t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor(kMainStatus));
    ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
    ASSERT_TRUE(TypeExpect(t, "HELLO WORLD", "HELLO WORLD"));
    ASSERT_TRUE(t.kill(c.signal));
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitStatus(), c.status);
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
    const std::string saved = t.directory() + "/FILE_ID.DIZ.save";
    std::ifstream in(saved, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The line as typed (the cursor is still on it, so the editor may still
    // hold it padded with blanks), ended by CR LF, and nothing else.
    EXPECT_TRUE(text.starts_with("HELLO WORLD")) << text;
    EXPECT_TRUE(text.ends_with("\r\n")) << text;
    EXPECT_EQ(text.find_first_not_of(' ', 11), text.size() - 2) << text;
    EXPECT_TRUE(
        t.standardError().starts_with("quelp: unsaved description written to " + saved + "\n"))
        << t.standardError();
  }
}

TEST(MainMenuRoad, CrashRestoresTheTerminal) {
  TmuxSession t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus));
  ASSERT_TRUE(t.kill(SIGSEGV));
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.exitStatus(), 128 + SIGSEGV);
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_TRUE(t.cursorVisible());
}

TEST(MainMenuRoad, ResizeBelowTheMinimumAndBack) {
  TmuxSession t;
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus));
  ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
  ASSERT_TRUE(TypeExpect(t, "KEPT", "KEPT"));
  t.resize(70, 20);
  ASSERT_TRUE(t.waitFor("Please enlarge the window to 80x24 (now 70x20)"));
  t.resize(80, 24);
  ASSERT_TRUE(t.waitFor(kEditorStatus));
  EXPECT_NE(t.capture().find("KEPT"), std::string::npos);
  EXPECT_NE(t.capture().find("Quelp v1.0"), std::string::npos);  // drawn again in full
}

}  // namespace
}  // namespace quelp
