#include "platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/emergency_file.h"

namespace quelp::term {

namespace {

// The crash snapshot, kept where the handlers can write it out without
// allocating: the directories, the file name and the text (whose room is
// grown in the store the handlers are not reading, never by a handler),
// with the room for the file's name and the line about it.
constexpr int kSnapshotDirectories = 4;

struct SnapshotStore {
  char directories[kSnapshotDirectories][PATH_MAX] = {};
  const char* places[kSnapshotDirectories] = {};
  int directoryCount = 0;
  char name[PATH_MAX] = {};
  std::vector<char> text;
  size_t textLength = 0;
  char path[PATH_MAX] = {};
  char notice[kEmergencyNoticeRoom] = {};
};

// Signal handlers can reach no context object, so what they need lives
// here, set up before the handlers are installed and only read by them.
struct SignalContext {
  volatile sig_atomic_t terminate = 0;
  volatile sig_atomic_t stop = 0;
  volatile sig_atomic_t resumed = 0;
  volatile sig_atomic_t resized = 0;
  int wakeRead = -1;
  int wakeWrite = -1;
  int ttyFd = -1;
  termios saved{};
  char restore[512] = {};
  size_t restoreLength = 0;
  volatile sig_atomic_t crashRestoreReady = 0;
  // Left uninitialised, so that its pages are taken only if a crash uses them.
  std::unique_ptr<char[]> altStack;
  bool installed = false;
  // Two stores: the handlers read the current one while the next is
  // written, so no signal needs holding back while a snapshot is copied.
  SnapshotStore snapshots[2];
  volatile sig_atomic_t currentSnapshot = 0;
};

SignalContext& Context() {
  static SignalContext ctx;
  return ctx;
}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
constexpr int kNoteSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

struct SavedAction {
  int sig;
  struct sigaction action;
};
std::vector<SavedAction>& SavedActions() {
  static std::vector<SavedAction> saved;
  return saved;
}

void Wake() {
  SignalContext& ctx = Context();
  int saved = errno;
  if (ctx.wakeWrite >= 0) {
    char b = 1;
    ssize_t n = write(ctx.wakeWrite, &b, 1);
    (void)n;
  }
  errno = saved;
}

// Only async-signal-safe calls: write and tcsetattr.
void RestoreTerminalNow() {
  SignalContext& ctx = Context();
  if (!ctx.crashRestoreReady || ctx.ttyFd < 0) return;
  ssize_t n = write(ctx.ttyFd, ctx.restore, ctx.restoreLength);
  (void)n;
  tcsetattr(ctx.ttyFd, TCSADRAIN, &ctx.saved);
}

bool WriteAllNow(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes out what the program would lose, once, and says on standard
// error where it went or why it could not be written. Only
// async-signal-safe calls: open, write, fsync, close, unlink and
// sigaction.
void WriteCrashSnapshotNow() {
  SignalContext& ctx = Context();
  SnapshotStore& s = ctx.snapshots[ctx.currentSnapshot];
  if (s.textLength == 0) return;
  const size_t length = s.textLength;
  s.textLength = 0;  // once, even if a second crash comes while this runs
  WriteEmergencyFile(s.places, s.directoryCount, s.name, s.text.data(), length, s.path,
                     sizeof s.path, s.notice, sizeof s.notice);
  // Standard error may be a pipe that has gone with the terminal.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  WriteAllNow(STDERR_FILENO, s.notice, strlen(s.notice));
  WriteAllNow(STDERR_FILENO, "\n", 1);
}

void OnEndSignal(int sig) {
  SignalContext& ctx = Context();
  if (ctx.terminate) {
    // A second one while the first is still waiting to be acted on: the
    // program is not reading keys, so end now.
    RestoreTerminalNow();
    WriteCrashSnapshotNow();
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  ctx.terminate = sig;
  Wake();
}

void OnNoteSignal(int sig) {
  SignalContext& ctx = Context();
  if (sig == SIGTSTP) ctx.stop = 1;
  if (sig == SIGCONT) ctx.resumed = 1;
  if (sig == SIGWINCH) ctx.resized = 1;
  Wake();
}

void OnCrashSignal(int sig) {
  // SA_RESETHAND has put back the default action; the signal is blocked
  // while this runs, so it takes effect when the handler returns.
  const int savedErrno = errno;
  RestoreTerminalNow();
  WriteCrashSnapshotNow();
  errno = savedErrno;
  raise(sig);
}

void Remember(int sig) {
  for (const SavedAction& a : SavedActions())
    if (a.sig == sig) return;
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  SavedActions().push_back({sig, old});
}

void Install(int sig, void (*handler)(int), int flags) {
  Remember(sig);
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = flags;  // no SA_RESTART: a wait is broken off at once
  sigaction(sig, &sa, nullptr);
}

void SetRestore(const termios& saved, const std::string& restoreBytes) {
  SignalContext& ctx = Context();
  ctx.crashRestoreReady = 0;
  ctx.saved = saved;
  ctx.restoreLength = std::min(restoreBytes.size(), sizeof ctx.restore);
  std::memcpy(ctx.restore, restoreBytes.data(), ctx.restoreLength);
  ctx.crashRestoreReady = 1;
}

}  // namespace

void RecordSignalDispositions() {
  for (int sig : kEndSignals) Remember(sig);
  for (int sig : kNoteSignals) Remember(sig);
  for (int sig : kCrashSignals) Remember(sig);
}

void InstallSignalHandlers(int ttyFd, const termios& saved, const std::string& restoreBytes) {
  SignalContext& ctx = Context();
  if (ctx.installed) RemoveSignalHandlers();
  if (ctx.wakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      ctx.wakeRead = fds[0];
      ctx.wakeWrite = fds[1];
    }
  }
  ctx.ttyFd = ttyFd;
  SetRestore(saved, restoreBytes);
  ctx.terminate = 0;
  ctx.stop = 0;
  ctx.resumed = 0;
  ctx.resized = 0;

  if (!ctx.altStack) {
    const size_t size = std::max<size_t>(SIGSTKSZ, 64 * 1024);
    ctx.altStack.reset(new char[size]);
    stack_t ss{};
    ss.ss_sp = ctx.altStack.get();
    ss.ss_size = size;
    sigaltstack(&ss, nullptr);
  }
  for (int sig : kEndSignals) Install(sig, OnEndSignal, 0);
  for (int sig : kNoteSignals) Install(sig, OnNoteSignal, 0);
  for (int sig : kCrashSignals) Install(sig, OnCrashSignal, SA_ONSTACK | SA_RESETHAND);
  ctx.installed = true;
}

void SetCrashRestore(const termios& saved, const std::string& restoreBytes) {
  SetRestore(saved, restoreBytes);
}

void RemoveSignalHandlers() {
  SignalContext& ctx = Context();
  auto& saved = SavedActions();
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) sigaction(it->sig, &it->action, nullptr);
  saved.clear();
  ctx.crashRestoreReady = 0;
  ctx.installed = false;
}

void SetCrashSnapshot(const CrashSnapshot& snapshot) {
  SignalContext& ctx = Context();
  const int next = 1 - ctx.currentSnapshot;
  SnapshotStore& s = ctx.snapshots[next];
  s.directoryCount = 0;
  for (const std::string& dir : snapshot.directories) {
    if (s.directoryCount == kSnapshotDirectories) break;
    if (dir.empty() || dir.size() >= PATH_MAX) continue;
    std::memcpy(s.directories[s.directoryCount], dir.c_str(), dir.size() + 1);
    s.places[s.directoryCount] = s.directories[s.directoryCount];
    ++s.directoryCount;
  }
  const bool nameFits = !snapshot.name.empty() && snapshot.name.size() < PATH_MAX;
  if (nameFits) std::memcpy(s.name, snapshot.name.c_str(), snapshot.name.size() + 1);
  s.textLength = 0;
  if (nameFits && !snapshot.bytes.empty()) {
    // The whole text, however long: a crash must not cut it.
    try {
      if (s.text.size() < snapshot.bytes.size()) s.text.resize(snapshot.bytes.size());
      std::memcpy(s.text.data(), snapshot.bytes.data(), snapshot.bytes.size());
      s.textLength = snapshot.bytes.size();
    } catch (...) {
      s.textLength = 0;
    }
  }
  // The copy is whole before a handler can see it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ctx.currentSnapshot = next;
}

int SignalWakeFd() {
  return Context().wakeRead;
}

SignalEvents TakeSignalEvents() {
  SignalContext& ctx = Context();
  if (ctx.wakeRead >= 0) {
    char buf[64];
    while (read(ctx.wakeRead, buf, sizeof buf) > 0) {
    }
  }
  SignalEvents ev;
  ev.terminate = ctx.terminate;
  ev.stop = ctx.stop != 0;
  ev.resumed = ctx.resumed != 0;
  ev.resized = ctx.resized != 0;
  ctx.stop = 0;
  ctx.resumed = 0;
  ctx.resized = 0;
  return ev;
}

void StopSelf() {
  struct sigaction dfl {
  }, old{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGTSTP, &dfl, &old);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &old, nullptr);
}

void RaiseDefault(int sig) {
  RemoveSignalHandlers();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

}  // namespace quelp::term
