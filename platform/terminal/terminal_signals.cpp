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

namespace quelp::term {

namespace {

// Room for the crash snapshot, taken once so that the handlers never
// allocate: the text (at most fifteen lines of 45 characters and their
// line ends, with room to spare), the file name and the directories.
constexpr size_t kSnapshotTextRoom = 4096;
constexpr int kSnapshotDirectories = 4;
constexpr int kMaxSaveSuffix = 999;

struct SnapshotStore {
  char directories[kSnapshotDirectories][PATH_MAX] = {};
  int directoryCount = 0;
  char name[PATH_MAX] = {};
  char text[kSnapshotTextRoom] = {};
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

// The pieces of a path or message, appended with a bound; false when
// `text` does not fit.
bool Append(char* buffer, size_t room, size_t& length, const char* text) {
  for (; *text; ++text) {
    if (length + 1 >= room) return false;
    buffer[length++] = *text;
  }
  buffer[length] = '\0';
  return true;
}

bool AppendNumber(char* buffer, size_t room, size_t& length, int n) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0 && count < 11);
  char text[12];
  for (int i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
  text[count] = '\0';
  return Append(buffer, room, length, text);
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

// Creates "<name>.save" (then ".save.1", ".save.2", ...) in `directory`,
// never over a file or link that is there, and writes the text to it.
// True, with the path in `path`, when it was written.
bool WriteSnapshotIn(const SnapshotStore& s, const char* directory, char (&path)[PATH_MAX]) {
  for (int n = 0; n <= kMaxSaveSuffix; ++n) {
    size_t length = 0;
    path[0] = '\0';
    const size_t dirLength = strlen(directory);
    if (dirLength == 0) return false;
    bool fits = Append(path, sizeof path, length, directory);
    if (fits && directory[dirLength - 1] != '/') fits = Append(path, sizeof path, length, "/");
    fits = fits && Append(path, sizeof path, length, s.name) &&
           Append(path, sizeof path, length, ".save");
    if (fits && n > 0)
      fits = Append(path, sizeof path, length, ".") && AppendNumber(path, sizeof path, length, n);
    if (!fits) return false;
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = WriteAllNow(fd, s.text, s.textLength) && fsync(fd) == 0;
    close(fd);
    if (written) return true;
    unlink(path);
    return false;
  }
  return false;
}

// Writes out what the program would lose, once, and names the file on
// standard error. Only async-signal-safe calls: open, write, fsync,
// close, unlink and sigaction.
void WriteCrashSnapshotNow() {
  SignalContext& ctx = Context();
  SnapshotStore& s = ctx.snapshots[ctx.currentSnapshot];
  if (s.textLength == 0) return;
  char path[PATH_MAX];
  for (int i = 0; i < s.directoryCount; ++i) {
    if (!WriteSnapshotIn(s, s.directories[i], path)) continue;
    s.textLength = 0;
    // Standard error may be a pipe that has gone with the terminal.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    char line[PATH_MAX + 64];
    size_t length = 0;
    line[0] = '\0';
    Append(line, sizeof line, length, "quelp: unsaved description written to ");
    Append(line, sizeof line, length, path);
    Append(line, sizeof line, length, "\n");
    WriteAllNow(STDERR_FILENO, line, length);
    return;
  }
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
    ++s.directoryCount;
  }
  const bool nameFits = !snapshot.name.empty() && snapshot.name.size() < PATH_MAX;
  if (nameFits) std::memcpy(s.name, snapshot.name.c_str(), snapshot.name.size() + 1);
  s.textLength = nameFits ? std::min(snapshot.bytes.size(), sizeof s.text) : 0;
  std::memcpy(s.text, snapshot.bytes.data(), s.textLength);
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
