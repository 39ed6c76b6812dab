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
#include <string>
#include <vector>

#include "platform/emergency_file.h"

namespace quelp::term {

namespace {

// The crash snapshot, kept where the handlers can write it out without
// allocating: where it goes (the directories and the file name), and the
// text (whose room is grown in the store the handlers are not reading,
// never by a handler). Where it goes changes only with the file worked on,
// so it is kept apart from the text and copied only when it changes: a
// key that changes the text touches only the text's store.
constexpr int kSnapshotDirectories = 4;

struct SnapshotPlaces {
  char directories[kSnapshotDirectories][PATH_MAX] = {};
  const char* places[kSnapshotDirectories] = {};
  int directoryCount = 0;
  char name[PATH_MAX] = {};  // "" when the name does not fit: nothing is written
};

struct SnapshotText {
  std::vector<char> text;
  size_t textLength = 0;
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
  // Two stores of each: the handlers read the current ones while the next
  // is written, so no signal needs holding back while a snapshot is
  // copied. Bit 0 of `currentSnapshot` picks the text, bit 1 the places:
  // one store of the number makes both current at once. What a key's new
  // text touches comes first, the places (large and seldom written) last.
  volatile sig_atomic_t currentSnapshot = 0;
  SnapshotText texts[2];
  // What the current places were made from (never read by a handler); at
  // first none, as the empty places say.
  std::vector<std::string> lastDirectories;
  std::string lastName;
  // The handler's room for the copy's path and the line about it.
  char path[PATH_MAX] = {};
  char notice[kEmergencyNoticeRoom] = {};
  SnapshotPlaces places[2];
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
  const int current = ctx.currentSnapshot;
  SnapshotText& t = ctx.texts[current & 1];
  const SnapshotPlaces& p = ctx.places[current >> 1];
  if (t.textLength == 0) return;
  const size_t length = t.textLength;
  t.textLength = 0;  // once, even if a second crash comes while this runs
  WriteEmergencyFile(p.places, p.directoryCount, p.name, t.text.data(), length, ctx.path,
                     sizeof ctx.path, ctx.notice, sizeof ctx.notice);
  // Standard error may be a pipe that has gone with the terminal.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  WriteAllNow(STDERR_FILENO, ctx.notice, strlen(ctx.notice));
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
  int placesAt = ctx.currentSnapshot >> 1;
  if (snapshot.name != ctx.lastName || snapshot.directories != ctx.lastDirectories) {
    placesAt = 1 - placesAt;
    SnapshotPlaces& p = ctx.places[placesAt];
    p.directoryCount = 0;
    for (const std::string& dir : snapshot.directories) {
      if (p.directoryCount == kSnapshotDirectories) break;
      if (dir.empty() || dir.size() >= PATH_MAX) continue;
      std::memcpy(p.directories[p.directoryCount], dir.c_str(), dir.size() + 1);
      p.places[p.directoryCount] = p.directories[p.directoryCount];
      ++p.directoryCount;
    }
    const bool nameFits = !snapshot.name.empty() && snapshot.name.size() < PATH_MAX;
    if (nameFits)
      std::memcpy(p.name, snapshot.name.c_str(), snapshot.name.size() + 1);
    else
      p.name[0] = '\0';
    ctx.lastName = snapshot.name;
    ctx.lastDirectories = snapshot.directories;
  }
  const int textAt = 1 - (ctx.currentSnapshot & 1);
  SnapshotText& t = ctx.texts[textAt];
  t.textLength = 0;
  if (ctx.places[placesAt].name[0] != '\0' && !snapshot.bytes.empty()) {
    // The whole text, however long: a crash must not cut it.
    try {
      if (t.text.size() < snapshot.bytes.size()) t.text.resize(snapshot.bytes.size());
      std::memcpy(t.text.data(), snapshot.bytes.data(), snapshot.bytes.size());
      t.textLength = snapshot.bytes.size();
    } catch (...) {
      t.textLength = 0;
    }
  }
  // The copy is whole before a handler can see it.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  ctx.currentSnapshot = textAt | placesAt << 1;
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
