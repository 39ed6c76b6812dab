// The terminal platform in a real terminal: this test program runs itself
// inside tmux as a small driver on the terminal platform that shows every
// key it decodes, and the tests type at it and read the pane.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/terminal/terminal_platform.h"
#include "support/e2e.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace quelp {
namespace {

void Put(Platform& p, int row, int col, const std::string& text, uint8_t attr = 7) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kScreenCols; ++i)
    p.page.at(row, col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), attr};
}

std::string Describe(const KeyEvent& ev) {
  std::string s;
  if (ev.key.size() == 2 && ev.key[0] == '\0') {
    s = "ext " + std::to_string(static_cast<unsigned char>(ev.key[1]));
  } else {
    s = "chr " + std::to_string(static_cast<unsigned char>(ev.key[0]));
  }
  return s + (ev.shift ? " shift" : " plain");
}

// Shows a frame, the keys it reads (row 5: the last, row 6: how many) and
// the cursor in its two shapes; "Q" ends it, "B" makes the cursor a block.
int RunDriver() {
  std::string why;
  auto platform = MakeTerminalPlatform(why);
  if (!platform) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 3;
  }
  Platform& p = *platform;
  platform->emergencySave = [] {
    std::ofstream("emergency.txt") << "saved";
    return "quelp: unsaved description written to " + std::filesystem::current_path().string() +
           "/emergency.txt";
  };
  Put(p, 1, 1, "\xC9\xCD\xCD\xBB driver \x10\x11 ready", 0x1F);
  Put(p, 23, 1, "status line", 0x70);
  p.cursor = CursorState{10, 20, true, 6, 7};
  int count = 0;
  for (;;) {
    if (!p.waitInput(18)) continue;
    KeyEvent ev;
    while (p.takeKey(ev)) {
      if (ev.key == "Q") return 0;
      if (ev.key == "B") p.cursor.first = 0;
      ++count;
      // Each key with the window's size when the program took it.
      winsize ws{};
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws);
      std::ofstream("keys.log", std::ios::app)
          << Describe(ev) << " at " << ws.ws_col << "x" << ws.ws_row << "\n";
      Put(p, 5, 1, "key " + Describe(ev) + "          ");
      Put(p, 6, 1, "count " + std::to_string(count) + "   ");
    }
  }
}

const bool kDriverMode = [] {
  if (std::getenv("QUELP_TERMINAL_DRIVER")) std::exit(RunDriver());
  return false;
}();

using testing::ExpectCleanExit;
using testing::ReadFile;
using testing::TempDir;
using testing::TmuxOptions;
using testing::TmuxSession;

TmuxOptions DriverOptions(const std::string& term = "xterm-256color", int cols = 80,
                          int rows = 25) {
  TmuxOptions o;
  o.command = {std::filesystem::read_symlink("/proc/self/exe").string()};
  o.environment = {"QUELP_TERMINAL_DRIVER=1"};
  o.term = term;
  o.columns = cols;
  o.rows = rows;
  return o;
}

// Sends a key and waits until the driver has counted it.
std::string Press(TmuxSession& t, int& count, const std::vector<std::string>& keys) {
  t.sendKeys(keys);
  ++count;
  if (!t.waitFor("count " + std::to_string(count) + " ")) return "timeout";
  std::string row = t.captureLines()[4];
  return row.substr(4, row.find("  ") - 4);
}

TEST(TerminalInTmux, DrawsThePageAndRestoresTheTerminal) {
  TmuxSession t(DriverOptions());
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("driver"));
  auto lines = t.captureLines();
  EXPECT_EQ(lines[0].substr(0, std::string("╔══╗ driver ►◄ ready").size()), "╔══╗ driver ►◄ ready");
  EXPECT_EQ(lines[22].substr(0, 11), "status line");
  EXPECT_EQ(t.cursor(), std::make_pair(10, 20));
  t.sendKeys({"Q"});
  ExpectCleanExit(t);
  EXPECT_TRUE(t.cursorVisible());
}

// White on blue (the frame) and black on light grey (the status line) as
// the terminal receives them: 16 colours, 8 colours with bold for the
// bright white, and no colours at all under NO_COLOR.
TEST(TerminalInTmux, ColoursReachTheTerminal) {
  struct ColourCase {
    const char* term;
    bool noColor;
    const char* frame;
    const char* status;
  };
  const ColourCase cases[] = {
      {"xterm-256color", false, "\x1b[97m\x1b[44m", "\x1b[30m\x1b[47m"},
      {"xterm", false, "\x1b[1m\x1b[37m\x1b[44m", "\x1b[0m\x1b[30m\x1b[47m"},
      // A coloured background is reverse video there.
      {"xterm-256color", true, "\x1b[1;7m", "\x1b[0;7m\x1b[39m\x1b[49m"},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.noColor ? " NO_COLOR" : ""));
    TmuxOptions o = DriverOptions(c.term);
    if (c.noColor) o.environment.push_back("NO_COLOR=1");
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("driver"));
    std::vector<std::string> rows;
    std::istringstream in(t.captureWithAttributes());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_GE(rows.size(), 23u);
    EXPECT_TRUE(rows[0].starts_with(std::string(c.frame) + "╔══╗ driver")) << rows[0];
    EXPECT_TRUE(rows[22].starts_with(std::string(c.status) + "status line")) << rows[22];
    t.sendKeys({"Q"});
    ASSERT_TRUE(t.waitForExit());
  }
}

struct KeyCase {
  std::vector<std::string> keys;  // tmux key names
  const char* expect;
};

TEST(TerminalInTmux, DecodesKeysOnEachTerminalType) {
  const KeyCase cases[] = {
      {{"a"}, "chr 97 plain"},         {{"Enter"}, "chr 13 plain"},
      {{"BSpace"}, "chr 8 plain"},     {{"Escape"}, "chr 27 plain"},
      {{"C-c"}, "chr 3 plain"},        {{"C-z"}, "chr 26 plain"},
      {{"Up"}, "ext 72 plain"},        {{"S-Up"}, "ext 72 shift"},
      {{"S-Right"}, "ext 77 shift"},   {{"C-Left"}, "ext 115 plain"},
      {{"C-Right"}, "ext 116 plain"},  {{"C-End"}, "ext 117 plain"},
      {{"C-Home"}, "ext 119 plain"},   {{"C-PageDown"}, "ext 118 plain"},
      {{"C-PageUp"}, "ext 132 plain"}, {{"S-End"}, "ext 79 shift"},
      {{"Home"}, "ext 71 plain"},      {{"PageDown"}, "ext 81 plain"},
      {{"IC"}, "ext 82 plain"},        {{"S-IC"}, "ext 82 shift"},
      {{"DC"}, "ext 83 plain"},        {{"F1"}, "ext 59 plain"},
      {{"F10"}, "ext 68 plain"},       {{"BTab"}, "ext 15 shift"},
      {{"M-c"}, "ext 46 plain"},       {{"M-r"}, "ext 19 plain"},
      {{"C-@"}, "ext 3 plain"},        {{"é"}, "chr 130 plain"},
  };
  for (const char* term : {"xterm-256color", "xterm", "screen-256color", "tmux-256color"}) {
    SCOPED_TRACE(term);
    TmuxSession t(DriverOptions(term));
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("driver"));
    int count = 0;
    for (const KeyCase& c : cases) EXPECT_EQ(Press(t, count, c.keys), c.expect) << c.keys[0];
    t.sendKeys({"Q"});
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  }
}

TEST(TerminalInTmux, SmallWindowShowsTheNoticeHoldsKeysAndGrowingRedraws) {
  TmuxSession t(DriverOptions());
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("driver"));
  int count = 0;
  EXPECT_EQ(Press(t, count, {"x"}), "chr 120 plain");
  t.resize(70, 20);
  ASSERT_TRUE(t.waitFor("Please enlarge the window to 80x24 (now 70x20)"));
  EXPECT_EQ(t.capture().find("driver"), std::string::npos);
  // A key typed now waits until the page is shown again.
  t.sendKeys({"y"});
  // Narrower than the notice: it is broken between words to fit.
  t.resize(20, 10);
  ASSERT_TRUE(t.waitFor("20x10)"));
  auto small = t.captureLines();
  EXPECT_EQ(small[0], "Please enlarge the  ");
  EXPECT_EQ(small[1], "window to 80x24 (now");
  EXPECT_EQ(small[2], "20x10)              ");
  EXPECT_EQ(t.capture().find("count 2"), std::string::npos);
  t.resize(80, 24);
  ASSERT_TRUE(t.waitFor("driver"));
  ASSERT_TRUE(t.waitFor("count 2 "));
  auto lines = t.captureLines();
  EXPECT_EQ(lines[4].substr(0, 17), "key chr 121 plain");  // state kept, the key taken
  EXPECT_EQ(lines[22].substr(0, 11), "status line");
  std::ifstream log(t.directory() + "/keys.log");
  std::string taken((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_EQ(taken, "chr 120 plain at 80x25\nchr 121 plain at 80x24\n");
  t.sendKeys({"Q"});
  ASSERT_TRUE(t.waitForExit());
}

// A terminal that cannot place the cursor is refused, and left as it was.
TEST(TerminalInTmux, TerminalWithoutCursorAddressingIsRefused) {
  TmuxSession t(DriverOptions("dumb"));
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.exitStatus(), 3);
  EXPECT_EQ(t.standardError(), "TERM=dumb cannot place the cursor\n");
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

struct SignalCase {
  int signal;
  int status;          // as the shell reports it
  bool emergencySave;  // the program's emergency save ran
};

TEST(TerminalInTmux, SignalsRestoreTheTerminal) {
  const SignalCase cases[] = {
      {SIGTERM, 128 + SIGTERM, true},  {SIGHUP, 128 + SIGHUP, true},
      {SIGINT, 128 + SIGINT, true},    {SIGQUIT, 128 + SIGQUIT, true},
      {SIGSEGV, 128 + SIGSEGV, false}, {SIGABRT, 128 + SIGABRT, false},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    TmuxSession t(DriverOptions());
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor("driver"));
    ASSERT_TRUE(t.kill(c.signal));
    ASSERT_TRUE(t.waitForExit());
    EXPECT_EQ(t.exitStatus(), c.status);
    EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
    EXPECT_TRUE(t.cursorVisible());
    bool saved = std::filesystem::exists(t.directory() + "/emergency.txt");
    EXPECT_EQ(saved, c.emergencySave);
    if (c.emergencySave) {
      EXPECT_TRUE(t.standardError().starts_with("quelp: unsaved description written to " +
                                                t.directory() + "/emergency.txt\n"))
          << t.standardError();
    }
  }
}

TEST(TerminalInTmux, StopAndContinueRedrawsEverything) {
  TmuxOptions o = DriverOptions();
  o.jobControl = true;
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("driver"));
  int count = 0;
  EXPECT_EQ(Press(t, count, {"x"}), "chr 120 plain");
  ASSERT_TRUE(t.kill(SIGTSTP));
  // Stopped with the terminal given back to the shell as it was.
  ASSERT_TRUE(t.waitForJobStopped());
  EXPECT_EQ(t.capture().find("driver"), std::string::npos);
  EXPECT_EQ(t.sttyWhileStopped(), t.sttyBefore());
  t.resumeJob();
  ASSERT_TRUE(t.waitFor("driver"));
  EXPECT_EQ(t.captureLines()[4].substr(0, 17), "key chr 120 plain");
  EXPECT_EQ(t.captureLines()[22].substr(0, 11), "status line");
  EXPECT_EQ(Press(t, count, {"S-Left"}), "ext 75 shift");
  t.sendKeys({"Q"});
  ExpectCleanExit(t);
}

// Without job control (an orphaned process group) the stop does not
// happen; the program takes the terminal straight back.
TEST(TerminalInTmux, StopWithoutJobControlCarriesOn) {
  TmuxSession t(DriverOptions());
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor("driver"));
  ASSERT_TRUE(t.kill(SIGTSTP));
  int count = 0;
  EXPECT_EQ(Press(t, count, {"a"}), "chr 97 plain");
  EXPECT_NE(t.capture().find("driver"), std::string::npos);
  t.sendKeys({"Q"});
  ASSERT_TRUE(t.waitForExit());
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

// The terminal going away without a hang-up signal (the driver's terminal
// is not its controlling terminal): reads fail, which counts as a hang-up.
TEST(TerminalHangUp, LostTerminalEndsWithTheEmergencySave) {
  TempDir scratch("quelp-hangup-");
  ASSERT_FALSE(scratch.path.empty());
  const std::string& dir = scratch.path;
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slaveName = ptsname(master);
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    int err = open((dir + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (slave < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(90);
    winsize ws{25, 80, 0, 0};
    ioctl(slave, TIOCSWINSZ, &ws);
    dup2(slave, 0), dup2(slave, 1), dup2(err, 2);
    close(master);
    setenv("TERM", "xterm-256color", 1);
    setenv("QUELP_TERMINAL_DRIVER", "1", 1);
    execl(self.c_str(), self.c_str(), static_cast<char*>(nullptr));
    _exit(91);
  }
  // Read what it draws until the page is there, then hang up.
  std::string seen;
  for (int i = 0; i < 500 && seen.find("driver") == std::string::npos; ++i) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<size_t>(n));
    }
  }
  EXPECT_NE(seen.find("driver"), std::string::npos);
  close(master);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 129);
  EXPECT_TRUE(std::filesystem::exists(dir + "/emergency.txt"));
  const std::string err = ReadFile(dir + "/stderr");
  EXPECT_EQ(err, "quelp: unsaved description written to " + dir + "/emergency.txt\n");
}

}  // namespace
}  // namespace quelp
