// End-to-end tests in a real terminal: a program run in a detached tmux
// server of its own (its own socket, in the session's temporary
// directory), typed at with send-keys and read back from the pane. The
// server is always torn down with the session, or when the test program
// dies.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace quelp::testing {

// Runs a program with its arguments (no shell) and returns what it wrote on
// standard output; `status` gets its exit status.
std::string RunCommand(const std::vector<std::string>& args, int* status = nullptr);

// Waits until process `pid` has ended (a zombie counts); false when it is
// still running after `timeout`.
bool WaitUntilGone(int pid, std::chrono::milliseconds timeout);

struct TmuxOptions {
  // The program and its arguments; empty: the built quelp binary.
  std::vector<std::string> command;
  int columns = 80;
  int rows = 25;
  std::string term = "xterm-256color";
  // Extra environment of the program, NAME=value.
  std::vector<std::string> environment;
  // Where the program starts; empty: a fresh temporary directory.
  std::string workingDirectory;
  // Run the program as a job of a shell with job control, as from a login
  // shell: a stop hands the terminal back to the shell, which waits for
  // resumeJob() to bring the program back to the foreground.
  bool jobControl = false;
};

class TmuxSession {
 public:
  explicit TmuxSession(TmuxOptions options = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Whether the tmux server and the pane came up.
  bool started() const { return started_; }

  // Keys by tmux name ("Escape", "Enter", "S-Up", "C-Left", "M-c", "F1").
  void sendKeys(const std::vector<std::string>& keys);
  // Text typed as it stands.
  void sendText(const std::string& text);
  // Bytes written to the pane's input as they stand (hex through send-keys -H).
  void sendBytes(const std::string& bytes);

  // The pane's text: one string per row, each padded to the pane's width.
  std::vector<std::string> captureLines();
  // The rows joined with '\n'.
  std::string capture();
  // The pane's text with the escape sequences of its colours and video
  // attributes (capture-pane -e); with `trailingBlanks`, the blanks at the
  // ends of the rows as well (-N), which tmux otherwise leaves out even
  // when they are coloured.
  std::string captureWithAttributes(bool trailingBlanks = false);
  // Polls the pane until `text` appears on it; false at the deadline.
  bool waitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Polls until `text` has gone from the pane.
  bool waitForGone(const std::string& text,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // Polls until the program has ended; false at the deadline.
  bool waitForExit(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  // The program's exit status as the shell gives it (128 + n for signal n);
  // -1 while it runs.
  int exitStatus();
  // The terminal settings (stty -g) in the pane before the program started
  // and after it ended.
  std::string sttyBefore();
  std::string sttyAfter();
  // With job control: the settings the shell found when the program stopped.
  std::string sttyWhileStopped();
  // What the program wrote on its standard error (followed by the shell's
  // own line when a signal ended it).
  std::string standardError();

  // With job control: whether the program is stopped and the shell has the
  // terminal; resumeJob() has the shell bring it back (fg).
  bool jobStopped();
  bool waitForJobStopped(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
  void resumeJob();

  // The cursor: row and column counted from 1.
  std::pair<int, int> cursor();
  bool cursorVisible();
  // The process id of the program (0 when it has ended).
  int programPid();
  // Sends a signal to the program.
  bool kill(int signal);
  void resize(int columns, int rows);

  // The working directory the program was started in.
  const std::string& directory() const { return workdir_; }

 private:
  std::string tmux(const std::vector<std::string>& args, int* status = nullptr);
  std::string readFile(const std::string& name) const;

  // The harness's own files, under /tmp whatever $TMPDIR says: the path of
  // the server's socket among them must fit in a socket address.
  TempDir scratchDir_{"quelp-tmux-", "/tmp"};
  std::string socket_;
  std::string scratch_;  // scratchDir_'s path
  std::string workdir_;
  bool ownWorkdir_ = false;
  bool started_ = false;
  int shellPid_ = 0;
};

}  // namespace quelp::testing
