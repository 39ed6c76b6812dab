#include "support/tmux.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace quelp::testing {

namespace {

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The state letter and parent of a process from /proc; false when there
// is no such process. Read with read(2): a process that ends during the
// read makes it fail, which a file stream would throw for.
bool ProcessStat(int pid, char& state, int& ppid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[512];
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return false;
  const std::string text(buf, static_cast<size_t>(n));
  auto close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return false;
  std::istringstream rest(text.substr(close + 2));
  state = '?';
  ppid = 0;
  rest >> state >> ppid;
  return true;
}

int ParentOf(int pid) {
  char state;
  int ppid = 0;
  return ProcessStat(pid, state, ppid) ? ppid : 0;
}

}  // namespace

bool WaitUntilGone(int pid, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    char state;
    int ppid;
    // A zombie has ended: only its parent's wait is left.
    if (!ProcessStat(pid, state, ppid) || state == 'Z' || state == 'X') return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Runs a program with its arguments (no shell); returns what it wrote on
// standard output.
std::string RunCommand(const std::vector<std::string>& args, int* status) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    unsetenv("TMUX");
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(pipefd[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(pipefd[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

TmuxSession::TmuxSession(TmuxOptions options) {
  if (scratchDir_.path.empty()) return;
  scratch_ = scratchDir_.path;
  // The server's socket lives with the harness's files and goes with them.
  socket_ = scratch_ + "/tmux.sock";
  if (options.workingDirectory.empty()) {
    workdir_ = scratch_ + "/work";
    std::filesystem::create_directory(workdir_);
    ownWorkdir_ = true;
  } else {
    workdir_ = options.workingDirectory;
  }
  if (options.command.empty()) options.command = {QUELP_BINARY};

  // The pane runs a shell that notes the terminal settings around the
  // program and its exit status, then stays alive so that the pane (and
  // its cursor) can still be read.
  std::string program;
  for (const auto& a : options.command) program += ShellQuote(a) + " ";
  // Home and temporary directory are the harness's own, so that nothing the
  // program writes there (an emergency copy when the server goes with text
  // unsaved) lands in the user's; a test's own setting comes later and wins.
  std::string env = "TERM=" + ShellQuote(options.term) +
                    " LANG=C.UTF-8 LC_ALL=C.UTF-8 HOME=" + ShellQuote(scratch_) +
                    " TMPDIR=" + ShellQuote(scratch_) + " ";
  for (const auto& e : options.environment) {
    auto eq = e.find('=');
    env += e.substr(0, eq + 1) + ShellQuote(e.substr(eq + 1)) + " ";
  }
  const std::string s = ShellQuote(scratch_);
  std::string script = "cd " + ShellQuote(workdir_) + " || exit 1; stty -g >" + s +
                       "/stty.before; env " + env + program + "2>" + s + "/stderr; st=$?; ";
  if (options.jobControl) {
    // 148: stopped by SIGTSTP. The shell has the terminal until told to go on.
    script = "set -m; " + script + "while [ $st -eq 148 ]; do stty -g >" + s +
             "/stty.stopped; touch " + s + "/stopped; read _; rm -f " + s +
             "/stopped; fg >/dev/null; st=$?; done; ";
  }
  script += "echo $st >" + s + "/status.tmp; stty -g >" + s + "/stty.after; mv " + s +
            "/status.tmp " + s + "/status; exec sleep 86400";

  std::ofstream conf(scratch_ + "/tmux.conf");
  conf << "set -g status off\n"
          "set -g remain-on-exit on\n"
          "set -g default-terminal tmux-256color\n"
          "set -g escape-time 0\n"
          "set -g history-limit 0\n";
  conf.close();

  int status = 0;
  tmux({"-f", scratch_ + "/tmux.conf", "new-session", "-d", "-s", "main", "-x",
        std::to_string(options.columns), "-y", std::to_string(options.rows), "sh", "-c", script},
       &status);
  if (status != 0) return;
  // Should the test program die without its destructors, the server (and
  // the program in it) goes with it.
  tmux({"new-window", "-d", "-t", "main:9", "sh", "-c",
        "while kill -0 " + std::to_string(getpid()) + " 2>/dev/null; do sleep 1; done; tmux -S " +
            ShellQuote(socket_) + " kill-server"});
  std::string pid = tmux({"display-message", "-p", "-t", "main:0", "#{pane_pid}"});
  shellPid_ = std::atoi(pid.c_str());
  started_ = shellPid_ > 0;
}

TmuxSession::~TmuxSession() {
  const int program = programPid();
  tmux({"kill-server"});  // before scratchDir_ goes with the socket
  // The hang-up may still be writing an emergency copy into the scratch or
  // working directory: it ends before they are removed.
  if (program > 0) WaitUntilGone(program, std::chrono::seconds(10));
}

std::string TmuxSession::tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> full = {"tmux", "-S", socket_};
  full.insert(full.end(), args.begin(), args.end());
  return RunCommand(full, status);
}

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "main:0"};
  args.insert(args.end(), keys.begin(), keys.end());
  tmux(args);
}

void TmuxSession::sendText(const std::string& text) {
  tmux({"send-keys", "-t", "main:0", "-l", text});
}

void TmuxSession::sendBytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "main:0", "-H"};
  char hex[4];
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.push_back(hex);
  }
  tmux(args);
}

std::vector<std::string> TmuxSession::captureLines() {
  std::string text = tmux({"capture-pane", "-p", "-t", "main:0"});
  std::string width = tmux({"display-message", "-p", "-t", "main:0", "#{pane_width}"});
  std::string height = tmux({"display-message", "-p", "-t", "main:0", "#{pane_height}"});
  size_t cols = static_cast<size_t>(std::atoi(width.c_str()));
  size_t rows = static_cast<size_t>(std::atoi(height.c_str()));
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line) && lines.size() < rows) lines.push_back(line);
  while (lines.size() < rows) lines.emplace_back();
  for (auto& l : lines) {
    // Pad to the width in characters (UTF-8 continuation bytes take none).
    size_t chars = 0;
    for (unsigned char c : l) chars += (c & 0xC0) != 0x80;
    if (chars < cols) l.append(cols - chars, ' ');
  }
  return lines;
}

std::string TmuxSession::capture() {
  std::string text;
  for (const auto& l : captureLines()) text += l + "\n";
  return text;
}

std::string TmuxSession::captureWithAttributes(bool trailingBlanks) {
  if (trailingBlanks) return tmux({"capture-pane", "-p", "-e", "-N", "-t", "main:0"});
  return tmux({"capture-pane", "-p", "-e", "-t", "main:0"});
}

bool TmuxSession::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::waitForGone(const std::string& text, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (capture().find(text) == std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (exitStatus() >= 0) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TmuxSession::readFile(const std::string& name) const {
  std::ifstream in(scratch_ + "/" + name);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int TmuxSession::exitStatus() {
  std::string s = readFile("status");
  if (s.empty()) return -1;
  return std::atoi(s.c_str());
}

bool TmuxSession::jobStopped() {
  return std::filesystem::exists(scratch_ + "/stopped");
}

bool TmuxSession::waitForJobStopped(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (jobStopped()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void TmuxSession::resumeJob() {
  sendKeys({"Enter"});
}

std::string TmuxSession::sttyBefore() {
  return readFile("stty.before");
}
std::string TmuxSession::sttyAfter() {
  return readFile("stty.after");
}
std::string TmuxSession::sttyWhileStopped() {
  return readFile("stty.stopped");
}
std::string TmuxSession::standardError() {
  return readFile("stderr");
}

std::pair<int, int> TmuxSession::cursor() {
  std::string pos = tmux({"display-message", "-p", "-t", "main:0", "#{cursor_y} #{cursor_x}"});
  int row = 0, col = 0;
  std::sscanf(pos.c_str(), "%d %d", &row, &col);
  return {row + 1, col + 1};
}

bool TmuxSession::cursorVisible() {
  std::string flag = tmux({"display-message", "-p", "-t", "main:0", "#{cursor_flag}"});
  return std::atoi(flag.c_str()) != 0;
}

int TmuxSession::programPid() {
  if (shellPid_ <= 0) return 0;
  // The program is the child of the pane's shell.
  DIR* proc = opendir("/proc");
  if (!proc) return 0;
  int found = 0;
  while (dirent* e = readdir(proc)) {
    int pid = std::atoi(e->d_name);
    if (pid > 0 && ParentOf(pid) == shellPid_) {
      found = pid;
      break;
    }
  }
  closedir(proc);
  return found;
}

bool TmuxSession::kill(int signal) {
  int pid = programPid();
  return pid > 0 && ::kill(pid, signal) == 0;
}

void TmuxSession::resize(int columns, int rows) {
  tmux(
      {"resize-window", "-t", "main:0", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

}  // namespace quelp::testing
