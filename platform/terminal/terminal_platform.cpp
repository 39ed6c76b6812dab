#include "platform/terminal/terminal_platform.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <linux/tiocl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>

#include "platform/drives.h"
#include "platform/host_fs.h"
#include "platform/printer_probe.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_tables.h"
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

std::string Capability(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

class TerminalPlatform : public Platform {
 public:
  TerminalPlatform();
  ~TerminalPlatform() override;
  bool start();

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
  void setUpColours();
  std::string restoreBytes() const;
  // Reads what has arrived, waiting at most `timeoutMs` (0: not at all)
  // and acts on signals.
  void pump(int timeoutMs);
  void readInput(int64_t now);
  void addConsoleShift(size_t firstNew);
  void handleSignals();
  void leaveTerminal();
  void takeTerminal();
  void restoreTerminal();
  [[noreturn]] void endProgram(int sig, bool endOfInput);
  void resize();
  void drawPage();
  void drawNotice();
  void placeCursor();
  void setCursorStyle(bool block);

  SCREEN* screen_ = nullptr;
  int fd_ = STDIN_FILENO;
  termios saved_{};
  bool active_ = false;
  ColourMode mode_ = ColourMode::kMonochrome;
  term::KeyDecoder decoder_;
  std::deque<KeyEvent>& queue_ = decoder_.keys;
  bool lastShift_ = false;
  int readErrors_ = 0;
  bool console_ = false;
  std::unique_ptr<HostFs> fs_;
  DriveTable drives_;
  HostPrinters printers_;

  Page shown_;
  bool redrawAll_ = true;
  bool noticeShown_ = false;
  std::string cursorStyle_;     // Ss: the terminal's cursor-style sequence
  std::string cursorStyleEnd_;  // Se, or the reset to the terminal's default
  int shownStyle_ = -1;         // 0 underline, 1 block, -1 not yet set
  int shownVisibility_ = -1;
};

TerminalPlatform::TerminalPlatform()
    : decoder_(term::EscapeDelayFromEnvironment(std::getenv("ESCDELAY"))),
      fs_(MakePosixFs()),
      drives_(MakeHostDriveTable()) {}

bool TerminalPlatform::start() {
  if (tcgetattr(fd_, &saved_) != 0) return false;
  // Wide glyphs need a UTF-8 character type; nothing else of the locale
  // is taken, so character tests on CP437 bytes stay those of "C".
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  // What the signals did before curses installed its own handlers is
  // what they go back to at the end.
  term::RecordSignalDispositions();
  screen_ = newterm(nullptr, stdout, stdin);
  if (!screen_) return false;
  set_term(screen_);
  active_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);  // keys are read and decoded here, not by curses
  intrflush(stdscr, FALSE);
  typeahead(-1);  // curses must not read the terminal to look for typeahead
  leaveok(stdscr, FALSE);
  setUpColours();

  for (auto& [bytes, key] : term::TerminfoKeySequences()) decoder_.define(bytes, key);
  cursorStyle_ = Capability("Ss");
  cursorStyleEnd_ = Capability("Se");
  if (!cursorStyle_.empty() && cursorStyleEnd_.empty()) cursorStyleEnd_ = "\x1b[0 q";

  char arg = TIOCL_GETSHIFTSTATE;
  console_ = ioctl(fd_, TIOCLINUX, &arg) == 0;

  term::InstallSignalHandlers(fd_, saved_, restoreBytes());
  redrawAll_ = true;
  return true;
}

TerminalPlatform::~TerminalPlatform() {
  restoreTerminal();
  term::RemoveSignalHandlers();
  if (screen_) delscreen(screen_);
}

void TerminalPlatform::setUpColours() {
  const char* noColor = std::getenv("NO_COLOR");
  mode_ = ColourMode::kMonochrome;
  if ((noColor && *noColor) || !has_colors()) return;
  start_color();
  if (COLORS >= 16 && COLOR_PAIRS >= term::PairsNeeded(ColourMode::kColours16)) {
    mode_ = ColourMode::kColours16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= term::PairsNeeded(ColourMode::kColours8)) {
    mode_ = ColourMode::kColours8;
  } else {
    return;
  }
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int attr = 0; attr < 128; ++attr) {
    term::CellStyle s = term::StyleForAttribute(static_cast<uint8_t>(attr), mode_);
    if (s.pair > 0)
      init_pair(static_cast<short>(s.pair), static_cast<short>(s.fg), static_cast<short>(s.bg));
  }
}

// What puts the terminal back when the program ends in a hurry: normal
// video, the cursor visible in its usual shape, the screen as it was.
std::string TerminalPlatform::restoreBytes() const {
  std::string bytes = Capability("sgr0") + Capability("cnorm") + cursorStyleEnd_;
  std::string rmcup = Capability("rmcup");
  if (!rmcup.empty()) {
    bytes += rmcup;
  } else {
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup && cup != reinterpret_cast<const char*>(-1))
      bytes += tiparm(cup, LINES > 0 ? LINES - 1 : 0, 0);
    bytes += "\r\n";
  }
  return bytes;
}

void TerminalPlatform::restoreTerminal() {
  if (!active_) return;
  active_ = false;
  if (!cursorStyleEnd_.empty() && shownStyle_ >= 0) putp(cursorStyleEnd_.c_str());
  curs_set(1);
  endwin();
  tcsetattr(fd_, TCSADRAIN, &saved_);
}

void TerminalPlatform::leaveTerminal() {
  if (!active_) return;
  if (!cursorStyleEnd_.empty() && shownStyle_ >= 0) putp(cursorStyleEnd_.c_str());
  def_prog_mode();
  endwin();
  tcsetattr(fd_, TCSADRAIN, &saved_);
  active_ = false;
}

void TerminalPlatform::takeTerminal() {
  // The terminal's modes may have been changed while we were stopped;
  // those are the ones to give back at the end.
  tcgetattr(fd_, &saved_);
  reset_prog_mode();
  active_ = true;
  shownStyle_ = -1;
  shownVisibility_ = -1;
  redrawAll_ = true;
  term::SetCrashRestore(saved_, restoreBytes());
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
    if (active_) reset_prog_mode();
    redrawAll_ = true;
    resize();
    present();
  } else if (ev.resized) {
    resize();
    present();
  }
}

void TerminalPlatform::resize() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resizeterm(ws.ws_row, ws.ws_col);
  redrawAll_ = true;
  term::SetCrashRestore(saved_, restoreBytes());
}

void TerminalPlatform::pump(int timeoutMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {term::SignalWakeFd(), POLLIN, 0}};
  int64_t now = MonotonicMs();
  int64_t escDeadline = decoder_.deadline();
  // A lone Escape is decided at its deadline, also in a wait without one.
  if (escDeadline >= 0 && (timeoutMs < 0 || timeoutMs > escDeadline - now))
    timeoutMs = static_cast<int>(std::max<int64_t>(0, escDeadline - now));
  int n = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
  now = MonotonicMs();
  if (n > 0 && fds[1].revents) handleSignals();
  if (n > 0 && fds[0].revents) readInput(now);
  decoder_.expire(now);
  if (n < 0 && errno == EINTR) handleSignals();
}

void TerminalPlatform::readInput(int64_t now) {
  char buf[512];
  ssize_t got = read(fd_, buf, sizeof buf);
  if (got > 0) {
    readErrors_ = 0;
    size_t before = queue_.size();
    decoder_.feed(std::string_view(buf, static_cast<size_t>(got)), now);
    if (console_) addConsoleShift(before);
    return;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // End of input, or the terminal keeps failing: it has gone away.
  if (got == 0 || ++readErrors_ >= kMaxReadErrors) endProgram(SIGHUP, true);
}

// On the Linux console Shift and Ctrl with a cursor key send the same bytes
// as the key alone; the console tells which modifiers are held.
void TerminalPlatform::addConsoleShift(size_t firstNew) {
  char arg = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd_, TIOCLINUX, &arg) != 0) return;
  int mods = term::ConsoleShiftModifiers(static_cast<unsigned char>(arg));
  for (size_t i = firstNew; i < queue_.size(); ++i) term::AddModifiers(queue_[i], mods);
}

const KeyEvent* TerminalPlatform::peekKey() {
  pump(0);
  if (queue_.empty()) return nullptr;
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
  pump(0);
  if (!queue_.empty() || ticks <= 0) return !queue_.empty();
  const int64_t deadline = MsOfTick(TickAt(MonotonicMs()) + ticks);
  for (;;) {
    int64_t now = MonotonicMs();
    if (now >= deadline) return false;
    pump(static_cast<int>(deadline - now));
    if (!queue_.empty()) return true;
  }
}

void TerminalPlatform::waitKey() {
  present();
  pump(0);
  while (queue_.empty()) pump(-1);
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
  if (active_) ::beep();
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
  if (LINES < kMinRows || COLS < kMinCols) {
    drawNotice();
  } else {
    if (noticeShown_) {
      noticeShown_ = false;
      redrawAll_ = true;
    }
    drawPage();
    placeCursor();
  }
  if (redrawAll_) clearok(curscr, TRUE);
  redrawAll_ = false;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPlatform::drawNotice() {
  if (noticeShown_ && !redrawAll_) return;
  werase(stdscr);
  char text[96];
  std::snprintf(text, sizeof text, "Please enlarge the window to 80x24 (now %dx%d)", COLS, LINES);
  mvwaddnstr(stdscr, 0, 0, text, COLS);
  curs_set(0);
  shownVisibility_ = -1;
  noticeShown_ = true;
  redrawAll_ = true;
}

void TerminalPlatform::drawPage() {
  const int rows = std::min(LINES, kScreenRows);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = page.at(r, c);
      if (!redrawAll_ && cell == shown_.at(r, c)) continue;
      shown_.at(r, c) = cell;
      term::CellStyle s = term::StyleForAttribute(cell.attr, mode_);
      attr_t attrs = A_NORMAL;
      if (s.bold) attrs |= A_BOLD;
      if (s.blink) attrs |= A_BLINK;
      if (s.reverse) attrs |= A_REVERSE;
      if (s.underline) attrs |= A_UNDERLINE;
      wchar_t text[2] = {static_cast<wchar_t>(term::GlyphForCell(cell.ch)), 0};
      cchar_t cc;
      setcchar(&cc, text, attrs, static_cast<short>(s.pair), nullptr);
      mvwadd_wch(stdscr, r - 1, c - 1, &cc);
    }
  }
  if (redrawAll_) {
    // What lies beyond the page on a larger terminal is blank.
    for (int r = 0; r < LINES; ++r) {
      if (r < rows && COLS > kScreenCols) {
        wmove(stdscr, r, kScreenCols);
        wclrtoeol(stdscr);
      } else if (r >= rows) {
        wmove(stdscr, r, 0);
        wclrtoeol(stdscr);
      }
    }
  }
}

void TerminalPlatform::placeCursor() {
  const CursorState& cur = cursor;
  bool visible = cur.visible && cur.row >= 1 && cur.row <= std::min(LINES, kScreenRows) &&
                 cur.col >= 1 && cur.col <= kScreenCols;
  bool block = term::BlockCursor(cur.first, cur.last);
  if (visible) {
    wmove(stdscr, cur.row - 1, cur.col - 1);
    setCursorStyle(block);
  }
  int visibility = visible ? (block && cursorStyle_.empty() ? 2 : 1) : 0;
  if (visibility != shownVisibility_) {
    curs_set(visibility);
    shownVisibility_ = visibility;
  }
  leaveok(stdscr, visible ? FALSE : TRUE);
}

void TerminalPlatform::setCursorStyle(bool block) {
  if (cursorStyle_.empty() || shownStyle_ == (block ? 1 : 0)) return;
  // DECSCUSR: 1 blinking block, 3 blinking underline, as the PC cursor blinks.
  putp(tiparm(cursorStyle_.c_str(), block ? 1 : 3));
  shownStyle_ = block ? 1 : 0;
}

}  // namespace

std::unique_ptr<Platform> MakeTerminalPlatform() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return nullptr;
  auto platform = std::make_unique<TerminalPlatform>();
  if (!platform->start()) return nullptr;
  return platform;
}

}  // namespace quelp
