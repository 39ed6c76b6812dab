// Keys pasted at full speed into the editor through the real terminal: a
// ten-line description and about 20 KB of typing with corrections. Each
// paste goes to one copy of the program in a tmux pane as one buffer; the
// same keys go to a second copy one at a time, each only after the program
// has taken the one before from the terminal. Both must end on the same
// screen: no key lost, none reordered.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/tmux.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The program in a detached tmux server of its own, 80x25.
class Pane {
 public:
  Pane() {
    dir_ = std::filesystem::temp_directory_path() /
           ("quelp-flood-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_ / "work");
    socket_ = (dir_ / "tmux.sock").string();
    int status = -1;
    tmux({"-f", "/dev/null", "new-session", "-d", "-s", "flood", "-x", "80", "-y", "25", "-c",
          (dir_ / "work").string(), "-e", "TERM=xterm-256color", "-e", "HOME=" + dir_.string(),
          "-e", "TMPDIR=" + dir_.string(), QUELP_BINARY},
         &status);
    started_ = status == 0;
    if (!started_) return;
    tmux({"set-option", "-g", "window-size", "manual"});
    tmux({"set-option", "-g", "remain-on-exit", "on"});
    const std::string tty = tmux({"display-message", "-p", "-t", "flood", "#{pane_tty}"});
    tty_ = open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  }
  ~Pane() {
    if (control_ > 0) close(control_);
    if (controlReply_ > 0) close(controlReply_);
    if (controlPid_ > 0) {
      kill(controlPid_, SIGTERM);
      waitpid(controlPid_, nullptr, 0);
    }
    if (tty_ >= 0) close(tty_);
    const int program =
        started_ ? std::atoi(tmux({"display-message", "-p", "-t", "flood", "#{pane_pid}"}).c_str())
                 : 0;
    tmux({"kill-server"});
    // The hang-up writes the unsaved text to the working directory; the
    // program ends before the directory goes.
    if (program > 0) quelp::testing::WaitUntilGone(program, 10s);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  bool started() const { return started_ && tty_ >= 0; }

  std::string capture() { return tmux({"capture-pane", "-p", "-t", "flood"}); }
  std::string cursor() {
    return tmux({"display-message", "-p", "-t", "flood", "cursor #{cursor_y},#{cursor_x}"});
  }
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = 10s) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  // Bytes the program has not yet read from the terminal.
  int pendingInput() const {
    int n = 0;
    return ioctl(tty_, FIONREAD, &n) == 0 ? n : -1;
  }
  // Waits until the program has read every byte sent and its screen (with
  // the cursor) has stayed the same for a while, or has become `expected`;
  // returns that screen. With an expected screen the wait for a still
  // screen is longer, so that a slow machine is not taken for a fault.
  std::string settled(const std::string& expected = "", std::chrono::milliseconds timeout = 60s) {
    const auto end = Clock::now() + timeout;
    const int stillPolls = expected.empty() ? 4 : 40;
    std::string last;
    int same = 0;
    while (Clock::now() < end) {
      std::this_thread::sleep_for(50ms);
      if (pendingInput() != 0) {
        same = 0;
        continue;
      }
      const std::string now = capture() + cursor();
      if (!expected.empty() && now == expected) return now;
      same = now == last ? same + 1 : 0;
      last = now;
      if (same >= stillPolls) return last;
    }
    return "(the screen did not settle)\n" + last;
  }

  // All of `bytes` written to the program's terminal as one paste.
  void paste(const std::string& bytes) {
    const std::string file = (dir_ / "paste").string();
    std::ofstream(file, std::ios::binary) << bytes;
    tmux({"load-buffer", "-b", "flood", file});
    tmux({"paste-buffer", "-r", "-d", "-b", "flood", "-t", "flood"});
  }

  // One byte at a time, each after the program has read the one before.
  bool typeSlowly(const std::string& bytes) {
    if (!openControl()) return false;
    static const char* hex = "0123456789abcdef";
    for (unsigned char b : bytes) {
      std::string command = "send-keys -t flood -H ";
      command += hex[b >> 4];
      command += hex[b & 15];
      command += '\n';
      if (write(control_, command.data(), command.size()) != static_cast<ssize_t>(command.size()))
        return false;
      if (!awaitReply()) return false;
      const auto end = Clock::now() + 5s;
      while (pendingInput() != 0) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(200us);
      }
    }
    return true;
  }

 private:
  std::string tmux(std::vector<std::string> args, int* status = nullptr) {
    args.insert(args.begin(), {"tmux", "-S", socket_});
    return quelp::testing::RunCommand(args, status);
  }

  // A control-mode client, so that each key costs a line on a pipe rather
  // than a tmux process.
  bool openControl() {
    if (controlPid_ > 0) return true;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    controlPid_ = fork();
    if (controlPid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[1]);
      close(out[0]);
      unsetenv("TMUX");
      execlp("tmux", "tmux", "-S", socket_.c_str(), "-C", "attach-session", "-t", "flood",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    control_ = in[1];
    controlReply_ = out[0];
    return awaitReply();  // the reply to the attach itself
  }

  // Reads the control client's output up to the end of the next reply,
  // passing over the notifications in between.
  bool awaitReply() {
    const auto end = Clock::now() + 10s;
    for (;;) {
      const size_t nl = replies_.find('\n');
      if (nl != std::string::npos) {
        const std::string line = replies_.substr(0, nl);
        replies_.erase(0, nl + 1);
        if (line.rfind("%end", 0) == 0) return true;
        if (line.rfind("%error", 0) == 0 || line.rfind("%exit", 0) == 0) return false;
        continue;
      }
      if (Clock::now() > end) return false;
      pollfd p{controlReply_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[8192];
      const ssize_t n = read(controlReply_, buf, sizeof buf);
      if (n <= 0) return false;
      replies_.append(buf, static_cast<size_t>(n));
    }
  }

  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::string socket_;
  bool started_ = false;
  int tty_ = -1;
  pid_t controlPid_ = 0;
  int control_ = -1, controlReply_ = -1;
  std::string replies_;
};

// Starts the program and takes it from the main menu into the editor.
void OpenEditor(Pane& pane) {
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.waitFor("1  Create file")) << pane.capture();
  ASSERT_TRUE(pane.typeSlowly("1"));
  pane.settled();
}

// Ten lines of at most 45 characters made of `words`, each line ended by
// CR but the last; `count` gets the characters and line ends.
std::string Description(std::mt19937& rng, int& count) {
  static const char* words[] = {"archive", "board", "upload",  "sysop", "the",  "of",
                                "a",       "modem", "carrier", "files", "demo", "utility",
                                "v1.2",    "(C)",   "1994",    "-",     "DOS",  "text"};
  std::string out;
  count = 0;
  for (int l = 0; l < 10; ++l) {
    std::string line;
    for (;;) {
      const std::string w = words[rng() % std::size(words)];
      if (line.size() + w.size() + 1 > 45) break;
      if (!line.empty()) line += ' ';
      line += w;
    }
    out += line;
    count += static_cast<int>(line.size());
    if (l < 9) {
      out += '\r';
      ++count;
    }
  }
  return out;
}

// About 20 KB: descriptions typed and rubbed out again with Backspace (DEL,
// as terminals send it), so that the text stays within the window while
// every key leaves its trace on the final screen.
std::string TypingWithCorrections() {
  std::mt19937 rng(1994);
  std::string out;
  while (out.size() < 20 * 1024) {
    int count = 0;
    out += Description(rng, count);
    out += std::string(static_cast<size_t>(count), '\x7f');
  }
  int count = 0;
  out += Description(rng, count);
  return out;
}

// The rows (and the cursor line) in which two captures differ.
::testing::AssertionResult SameScreen(const std::string& fast, const std::string& slow) {
  if (fast == slow) return ::testing::AssertionSuccess();
  auto split = [](const std::string& text) {
    std::vector<std::string> rows;
    size_t from = 0;
    while (from < text.size()) {
      const size_t nl = std::min(text.find('\n', from), text.size());
      rows.push_back(text.substr(from, nl - from));
      from = nl + 1;
    }
    return rows;
  };
  const auto a = split(fast), b = split(slow);
  auto result = ::testing::AssertionFailure() << "the screens differ:\n";
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "", y = i < b.size() ? b[i] : "";
    if (x != y) result << "row " << i + 1 << " pasted: " << x << "\n       slow:   " << y << "\n";
  }
  return result;
}

// Pastes `keys` into one program and types them slowly into another;
// returns the pasted program's final screen.
std::string ExpectSameScreenFastAndSlow(const std::string& keys) {
  Pane fast, slow;
  OpenEditor(fast);
  OpenEditor(slow);
  if (::testing::Test::HasFatalFailure()) return {};
  const std::string before = fast.settled();
  EXPECT_TRUE(slow.typeSlowly(keys));
  const std::string slowScreen = slow.settled();
  const auto start = Clock::now();
  fast.paste(keys);
  const std::string fastScreen = fast.settled(slowScreen);
  const auto pasted = Clock::now() - start;
  EXPECT_NE(fastScreen, before);
  EXPECT_TRUE(SameScreen(fastScreen, slowScreen));
  std::printf("%zu keys pasted and shown in %.0f ms (to the nearest 50 ms)\n", keys.size(),
              std::chrono::duration<double, std::milli>(pasted).count());
  return fastScreen;
}

TEST(KeyFlood, PastedDescriptionEndsAsTypedSlowly) {
  std::mt19937 rng(45);
  int count = 0;
  const std::string keys = Description(rng, count);
  const std::string screen = ExpectSameScreenFastAndSlow(keys);
  // Every line is on the screen as it was typed.
  size_t from = 0;
  while (from < keys.size()) {
    const size_t end = std::min(keys.find('\r', from), keys.size());
    EXPECT_NE(screen.find(keys.substr(from, end - from)), std::string::npos)
        << keys.substr(from, end - from) << "\n"
        << screen;
    from = end + 1;
  }
}

TEST(KeyFlood, TwentyKilobytesPastedEndAsTypedSlowly) {
  ExpectSameScreenFastAndSlow(TypingWithCorrections());
}

}  // namespace
