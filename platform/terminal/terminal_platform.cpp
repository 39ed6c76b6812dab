#include "platform/terminal/terminal_platform.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/tiocl.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <optional>

#include "platform/drives.h"
#include "platform/host_fs.h"
#include "platform/printers/printer_probe.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_tables.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo_keys.h"

namespace quelp {

namespace {

using term::ColourMode;

constexpr int kMinRows = 24;
constexpr int kMinCols = 80;
// Read errors in a row after which the terminal counts as gone.
constexpr int kMaxReadErrors = 3;

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// 18.2 ticks a second.
int64_t TickAt(int64_t ms) {
  return ms * 182 / 10000;
}
int64_t MsOfTick(int64_t tick) {
  return (tick * 10000 + 181) / 182;
}

// Writes all of `bytes`, going on after a signal broke the write off.
void WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The terminal modes the program runs in: every byte of a key as it comes
// (no line editing, no echo, no signals from Ctrl-C or Ctrl-Z, no flow
// control) and output sent as it stands.
termios RawModes(const termios& saved) {
  termios t = saved;
  t.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

ColourMode ModeFor(const term::TerminalCaps& caps) {
  const char* noColor = std::getenv("NO_COLOR");
  if ((noColor && *noColor) || caps.setaf.empty() || caps.setab.empty())
    return ColourMode::kMonochrome;
  if (caps.colors >= 16) return ColourMode::kColours16;
  if (caps.colors >= 8) return ColourMode::kColours8;
  return ColourMode::kMonochrome;
}

class TerminalPlatform : public Platform {
 public:
  TerminalPlatform();
  ~TerminalPlatform() override;
  bool start(std::string& why);

  bool colourDisplay() override { return mode_ != ColourMode::kMonochrome; }
  const KeyEvent* peekKey() override;
  bool takeKey(KeyEvent& out) override;
  bool waitInput(int ticks) override;
  void waitKey() override;
  bool lastKeyShifted() override { return lastShift_; }
  uint32_t ticks() override { return static_cast<uint32_t>(TickAt(MonotonicMs())); }
  void waitTick() override;
  void beep() override;
  void playNotes(const std::vector<Note>& notes) override;
  HostFs& fs() override { return *fs_; }
  DriveTable& drives() override { return drives_; }
  int printerCount() override { return printers_.count(); }
  PrinterPort* printer(int number) override { return printers_.printer(number); }
  void present() override;
  void setCrashSnapshot(const CrashSnapshot& snapshot) override {
    term::SetCrashSnapshot(snapshot);
  }

 private:
  std::string restoreBytes() const;
  // Reads what has arrived, waiting at most `timeoutMs` (0: not at all,
  // -1: until something comes) and acts on signals.
  void pump(int timeoutMs);
  template <class Clock>
  void readInput(Clock& clock, bool gone);
  void addConsoleShift(size_t firstNew);
  void handleSignals();
  void leaveTerminal();
  void takeTerminal();
  void restoreTerminal();
  [[noreturn]] void endProgram(int sig, bool endOfInput);
  void resize();
  void openKeys();
  bool tooSmall() const { return rows_ < kMinRows || cols_ < kMinCols; }
  // A key is there for the program: keys typed while the window is too
  // small wait until the page is shown again.
  bool keyReady() const { return !queue_.empty() && !tooSmall(); }

  int fd_ = STDIN_FILENO;
  // Where keys are read: a non-blocking descriptor of the program's own on
  // the terminal, or standard input when the terminal cannot be opened
  // again (then each read is preceded by a look at how much is waiting).
  int keysFd_ = STDIN_FILENO;
  bool ownKeysFd() const { return keysFd_ != STDIN_FILENO; }
  // The last read emptied the terminal's queue; the next look for a key
  // answers from it (see peekKey).
  bool justEmptied_ = false;
  int epoll_ = -1;
  int out_ = STDOUT_FILENO;
  termios saved_{};
  bool active_ = false;
  term::TerminalCaps caps_;
  ColourMode mode_ = ColourMode::kMonochrome;
  std::optional<term::Renderer> renderer_;
  int rows_ = kScreenRows, cols_ = kScreenCols;
  int shownRows_ = 0, shownCols_ = 0;  // the size the renderer has
  term::KeyDecoder decoder_;
  std::deque<KeyEvent>& queue_ = decoder_.keys;
  bool lastShift_ = false;
  int readErrors_ = 0;
  bool console_ = false;
  std::unique_ptr<HostFs> fs_;
  DriveTable drives_;
  HostPrinters printers_;
  bool noticeShown_ = false;
};

TerminalPlatform::TerminalPlatform()
    : decoder_(term::EscapeDelayFromEnvironment(std::getenv("ESCDELAY"))),
      fs_(MakePosixFs()),
      drives_(MakeHostDriveTable()) {}

bool TerminalPlatform::start(std::string& why) {
  if (tcgetattr(fd_, &saved_) != 0) {
    why = "cannot read the terminal's settings";
    return false;
  }
  const char* name = std::getenv("TERM");
  std::string term = name && *name ? name : "(unset)";
  if (!term::LoadTerminalCaps(nullptr, out_, caps_)) {
    why = "no terminfo entry for TERM=" + term;
    return false;
  }
  // A terminal that cannot place the cursor cannot show a page (TERM=dumb).
  if (caps_.cup.empty()) {
    why = "TERM=" + term + " cannot place the cursor";
    return false;
  }
  mode_ = ModeFor(caps_);
  renderer_.emplace(caps_, mode_, [this](std::string_view bytes) { WriteAll(out_, bytes); });
  for (auto& [bytes, key] : term::TerminfoKeySequences()) decoder_.define(bytes, key);

  char arg = TIOCL_GETSHIFTSTATE;
  console_ = ioctl(fd_, TIOCLINUX, &arg) == 0;
  openKeys();

  // What the signals did before is what they go back to at the end.
  term::RecordSignalDispositions();
  takeTerminal();
  term::InstallSignalHandlers(fd_, saved_, restoreBytes());
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return false;
  for (int fd : {keysFd_, term::SignalWakeFd()}) {
    if (fd < 0) continue;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLET;
    ev.data.fd = fd;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) != 0) return false;
  }
  return true;
}

TerminalPlatform::~TerminalPlatform() {
  restoreTerminal();
  term::RemoveSignalHandlers();
  if (epoll_ >= 0) close(epoll_);
  if (ownKeysFd()) close(keysFd_);
}

// The terminal opened again by its name, for reading only and without
// blocking: a descriptor of its own, so that the shell's standard input
// keeps its modes (O_NONBLOCK belongs to the open file, which the shell
// shares). A wake-up for bytes an earlier read already took then costs a
// read that returns at once, instead of a look at how much is waiting
// before every read.
void TerminalPlatform::openKeys() {
  const char* name = ttyname(STDIN_FILENO);
  if (!name) return;
  const int fd = open(name, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat a {
  }, b{};
  // The same terminal as standard input, not another device under its name.
  if (!isatty(fd) || fstat(fd, &a) != 0 || fstat(STDIN_FILENO, &b) != 0 || a.st_rdev != b.st_rdev) {
    close(fd);
    return;
  }
  keysFd_ = fd;
}

// What puts the terminal back: normal video, the cursor visible in its
// usual shape, the screen as it was.
std::string TerminalPlatform::restoreBytes() const {
  std::string bytes = caps_.sgr0 + caps_.cnorm;
  if (!caps_.ss.empty()) {
    // Without Se, DECSCUSR 0 is the terminal's own default shape.
    bytes += caps_.se.empty() ? std::string("\x1b[0 q") : caps_.se;
  }
  if (!caps_.rmcup.empty()) {
    bytes += caps_.rmcup;
  } else {
    // No alternate screen: the shell's prompt goes below the page, on a
    // line of its own (CR LF, which the modes put back will see as such).
    bytes += term::Format(caps_.cup, std::max(0, rows_ - 1), 0) + caps_.cr + "\n";
  }
  return bytes;
}

void TerminalPlatform::restoreTerminal() {
  if (!active_) return;
  active_ = false;
  WriteAll(out_, restoreBytes());
  tcsetattr(fd_, TCSADRAIN, &saved_);
}

void TerminalPlatform::leaveTerminal() {
  restoreTerminal();
}

// Puts the terminal in the program's modes, on the alternate screen with
// the cursor keys in their normal mode, and draws everything at the next
// update.
void TerminalPlatform::takeTerminal() {
  // The terminal's modes may have been changed while we were stopped;
  // those are the ones to give back at the end.
  tcgetattr(fd_, &saved_);
  termios raw = RawModes(saved_);
  tcsetattr(fd_, TCSADRAIN, &raw);
  WriteAll(out_, caps_.smcup + caps_.rmkx);
  active_ = true;
  renderer_->invalidate();
  resize();
}

void TerminalPlatform::endProgram(int sig, bool endOfInput) {
  std::string notice;
  if (emergencySave) {
    try {
      notice = emergencySave();
    } catch (...) {
      notice = "quelp: the unsaved description may not have been written: out of memory";
    }
  }
  // Saved now, or nothing to save: a crash from here on has nothing to add.
  term::SetCrashSnapshot({});
  restoreTerminal();
  // Standard error may be a pipe that has gone with the terminal.
  std::signal(SIGPIPE, SIG_IGN);
  if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
  std::fflush(stderr);
  if (endOfInput) std::_Exit(129);
  term::RaiseDefault(sig);
}

void TerminalPlatform::handleSignals() {
  term::SignalEvents ev = term::TakeSignalEvents();
  if (ev.terminate) endProgram(ev.terminate, false);
  if (ev.stop) {
    leaveTerminal();
    term::StopSelf();
    term::TakeSignalEvents();  // the SIGCONT that woke us
    takeTerminal();
    present();
    return;
  }
  if (ev.resumed) {
    // Continued after a stop we did not see coming (SIGSTOP): take the
    // terminal's modes again and draw everything.
    if (active_) {
      termios raw = RawModes(saved_);
      tcsetattr(fd_, TCSADRAIN, &raw);
      renderer_->invalidate();
    }
    resize();
    present();
  } else if (ev.resized) {
    resize();
    present();
  }
}

void TerminalPlatform::resize() {
  winsize ws{};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows_ = ws.ws_row;
    cols_ = ws.ws_col;
  } else if (caps_.entryLines > 0 && caps_.entryColumns > 0) {
    rows_ = caps_.entryLines;
    cols_ = caps_.entryColumns;
  }
  // The same size again (a SIGWINCH that changed nothing) keeps what is shown.
  if (rows_ != shownRows_ || cols_ != shownCols_ || !renderer_->drawn()) {
    renderer_->setSize(rows_, cols_);
    noticeShown_ = false;
  }
  shownRows_ = rows_;
  shownCols_ = cols_;
  term::SetCrashRestore(saved_, restoreBytes());
}

// The wait is an edge-triggered epoll over the terminal and the signal
// pipe: unlike poll(), a wait does not look into the terminal each time
// (which makes the kernel flush the terminal's input work, the costliest
// part of a key), it sleeps until input or a signal comes.
void TerminalPlatform::pump(int timeoutMs) {
  // The clock is read only when a lone Escape (or the start of a sequence)
  // waits for its deadline: the common key costs no clock read.
  const int64_t escDeadline = decoder_.deadline();
  if (escDeadline >= 0) {
    // A lone Escape is decided at its deadline, also in a wait without one.
    const int64_t now = MonotonicMs();
    if (timeoutMs < 0 || timeoutMs > escDeadline - now)
      timeoutMs = static_cast<int>(std::max<int64_t>(0, escDeadline - now));
  }
  justEmptied_ = false;
  epoll_event events[2];
  int n = epoll_wait(epoll_, events, 2, timeoutMs);
  const bool interrupted = n < 0 && errno == EINTR;
  bool signalled = interrupted, input = false, gone = false;
  for (int i = 0; i < n; ++i) {
    if (events[i].data.fd == keysFd_) {
      input = true;
      gone = gone || (events[i].events & (EPOLLHUP | EPOLLERR)) != 0;
    } else {
      signalled = true;
    }
  }
  if (signalled) handleSignals();
  // The clock is read once, and only when bytes are held back.
  int64_t now = -1;
  auto clock = [&now] { return now >= 0 ? now : now = MonotonicMs(); };
  if (input) readInput(clock, gone);
  if (decoder_.deadline() >= 0) decoder_.expire(clock());
}

// Reads all that has come. An edge may be left over from bytes an earlier
// read already took: the non-blocking read then finds nothing; on standard
// input the terminal is asked how much is waiting before a read that
// could otherwise block.
template <class Clock>
void TerminalPlatform::readInput(Clock& clock, bool gone) {
  char buf[4096];
  for (;;) {
    int waiting = 0;
    if (!ownKeysFd() && !gone && ioctl(keysFd_, FIONREAD, &waiting) == 0 && waiting <= 0) return;
    ssize_t got = read(keysFd_, buf, sizeof buf);
    if (got > 0) {
      readErrors_ = 0;
      size_t before = queue_.size();
      decoder_.feed(std::string_view(buf, static_cast<size_t>(got)), clock);
      if (console_) addConsoleShift(before);
      if (static_cast<size_t>(got) < sizeof buf) {
        justEmptied_ = true;
        return;
      }
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return;
    // End of input, or the terminal keeps failing: it has gone away.
    if (got == 0 || ++readErrors_ >= kMaxReadErrors) endProgram(SIGHUP, true);
    gone = true;
  }
}

// On the Linux console Shift and Ctrl with a cursor key send the same bytes
// as the key alone; the console tells which modifiers are held.
void TerminalPlatform::addConsoleShift(size_t firstNew) {
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd_, TIOCLINUX, &arg) != 0) return;
  int mods = term::ConsoleShiftModifiers(static_cast<unsigned char>(arg));
  for (size_t i = firstNew; i < queue_.size(); ++i) term::AddModifiers(queue_[i], mods);
}

// A key read polls only when no key is waiting. The first look after a
// read that emptied the terminal's queue answers from that read: a key
// typed since then is found by the wait that comes next (at worst the
// page is shown once more on the way through a paste).
const KeyEvent* TerminalPlatform::peekKey() {
  if (!keyReady()) {
    if (justEmptied_)
      justEmptied_ = false;
    else
      pump(0);
  }
  if (!keyReady()) return nullptr;
  lastShift_ = queue_.front().shift;
  return &queue_.front();
}

bool TerminalPlatform::takeKey(KeyEvent& out) {
  if (!peekKey()) return false;
  out = std::move(queue_.front());
  queue_.pop_front();
  lastShift_ = out.shift;
  return true;
}

bool TerminalPlatform::waitInput(int ticks) {
  present();
  if (keyReady()) return true;
  if (ticks <= 0) {
    pump(0);
    return keyReady();
  }
  const int64_t deadline = MsOfTick(TickAt(MonotonicMs()) + ticks);
  for (;;) {
    int64_t now = MonotonicMs();
    if (now >= deadline) return false;
    pump(static_cast<int>(deadline - now));
    if (keyReady()) return true;
  }
}

void TerminalPlatform::waitKey() {
  present();
  while (!keyReady()) pump(-1);
}

void TerminalPlatform::waitTick() {
  present();
  const int64_t tick = TickAt(MonotonicMs());
  for (;;) {
    int64_t now = MonotonicMs();
    if (TickAt(now) != tick) return;
    pump(static_cast<int>(std::max<int64_t>(1, MsOfTick(tick + 1) - now)));
  }
}

void TerminalPlatform::beep() {
  if (active_) WriteAll(out_, caps_.bel);
}

// On the Linux console the notes are played as tones; elsewhere the
// terminal has only its bell.
void TerminalPlatform::playNotes(const std::vector<Note>& notes) {
  if (!console_) {
    beep();
    return;
  }
  for (const Note& note : notes) {
    if (note.milliseconds <= 0) continue;
    if (note.frequencyHz > 0) {
      unsigned long arg = (static_cast<unsigned long>(note.milliseconds) << 16) |
                          (1193180 / static_cast<unsigned long>(note.frequencyHz) & 0xFFFF);
      ioctl(fd_, KDMKTONE, arg);
    }
    timespec ts{note.milliseconds / 1000, (note.milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
}

void TerminalPlatform::present() {
  if (!active_) return;
  if (tooSmall()) {
    if (!noticeShown_) renderer_->showText(term::SizeNotice(cols_, rows_));
    noticeShown_ = true;
    return;
  }
  noticeShown_ = false;
  renderer_->update(page, cursor);
  page.touchedRows = 0;
}

}  // namespace

std::unique_ptr<Platform> MakeTerminalPlatform(std::string& why) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    why = "standard input and output must be a terminal";
    return nullptr;
  }
  auto platform = std::make_unique<TerminalPlatform>();
  if (!platform->start(why)) {
    if (why.empty()) why = "cannot take over the terminal";
    return nullptr;
  }
  return platform;
}

}  // namespace quelp
