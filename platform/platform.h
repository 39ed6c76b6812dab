// The one interface between the program and the machine it runs on: the
// 80x25 text page, the cursor, the keyboard, the clock, the two sounds, the
// host filesystem with its drive table, and the printers. The terminal
// platform implements it over the terminal's terminfo entry, the headless platform in memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quelp {

class HostFs;
struct DriveTable;
class PrinterPort;

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// A screen cell: a CP437 character byte and an attribute byte
// (foreground bits 0-3, background bits 4-6, blink bit 7).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

// The one text page, row after row. Rows and columns are 1-based.
struct Page {
  static constexpr uint32_t kEveryRow = (1u << kScreenRows) - 1;
  std::array<Cell, kScreenRows * kScreenCols> cells{};
  // The rows written since the terminal last showed the page (bit row - 1):
  // only these can differ from what it shows. A cell reached through the
  // non-const at() marks its row; a write to `cells` itself marks its rows
  // with touch(); the video services mark a row only when a cell in it
  // comes out other than it was. A new page has every row marked, and so
  // has a page assigned in whole: whatever it held before is gone.
  uint32_t touchedRows = kEveryRow;
  Page() = default;
  Page(const Page&) = default;
  Page& operator=(const Page& other) {
    cells = other.cells;
    touchedRows = kEveryRow;
    return *this;
  }
  void touch(int row) { touchedRows |= 1u << ((row - 1) & 31); }
  Cell& at(int row, int col) {
    touch(row);
    return cells[(row - 1) * kScreenCols + (col - 1)];
  }
  const Cell& at(int row, int col) const { return cells[(row - 1) * kScreenCols + (col - 1)]; }
};

// Text cursor: position, visibility and the scan lines it covers. A shape
// that reaches into the top half of the cell is a block, else an underline.
struct CursorState {
  int row = 1;
  int col = 1;
  bool visible = true;
  int first = 6;
  int last = 7;
  bool operator==(const CursorState&) const = default;
};

// One key as the program sees it: a KeyString (one CP437 character, or
// code 0 followed by the PC scan code) and whether Shift came with it.
struct KeyEvent {
  std::string key;
  bool shift = false;
};

// A note of the music string played by the error tone.
struct Note {
  int frequencyHz = 0;  // 0: a rest
  int milliseconds = 0;
};

// What would be lost if the program crashed now, kept up to date by the
// program so that a crash handler only has to write it out: the host
// directories to try in order (at most four), the name the copy is named
// after ("<name>.save", then ".1", ".2", ...) and the bytes to write
// (empty: nothing to lose).
struct CrashSnapshot {
  std::vector<std::string> directories;
  std::string name;
  std::string bytes;
  bool operator==(const CrashSnapshot&) const = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The page and cursor the services write; the platform shows them when
  // the program is about to wait.
  Page page;
  CursorState cursor;

  // True when the display shows colours (a colour terminal without NO_COLOR).
  virtual bool colourDisplay() = 0;

  // The next key, left in the queue, or nullptr when none is waiting. Reads
  // what input has already arrived but never waits for more.
  virtual const KeyEvent* peekKey() = 0;
  // Takes the next key out of the queue; false when none is waiting.
  virtual bool takeKey(KeyEvent& out) = 0;
  // Shows the page, then waits until a key is waiting or `ticks` clock
  // ticks have passed. Returns true when a key is waiting.
  virtual bool waitInput(int ticks) = 0;
  // Shows the page, then sleeps until a key is waiting (or the platform has
  // had something of its own to do, such as a redraw after a resize).
  virtual void waitKey() = 0;
  // Whether the key most recently taken from or looked at in the queue came
  // with Shift.
  virtual bool lastKeyShifted() = 0;

  // The tick counter, 18.2 ticks a second.
  virtual uint32_t ticks() = 0;
  // Shows the page, then sleeps until the tick counter has changed.
  virtual void waitTick() = 0;

  virtual void beep() = 0;
  virtual void playNotes(const std::vector<Note>& notes) = 0;

  // The host filesystem through which every disk operation goes, and the
  // table of DOS drive letters.
  virtual HostFs& fs() = 0;
  virtual DriveTable& drives() = 0;

  // The printers (1 to 3). The probe behind them runs on first use.
  virtual int printerCount() = 0;
  virtual PrinterPort* printer(int number) = 0;

  // Shows the page now (the terminal sends only the cells that changed).
  virtual void present() = 0;

  // Set by the program: writes what would be lost if it ended now and
  // returns the line to show on standard error, where the text went or
  // why it could not be written ("" when there was nothing to lose). The
  // terminal platform calls it when the terminal goes away or a
  // termination signal arrives, and shows the line after it has restored
  // the terminal.
  std::function<std::string()> emergencySave;

  // Set by the program whenever what a crash would lose changes. The
  // terminal platform keeps a copy its crash handler writes out, after it
  // has restored the terminal and before the program ends.
  virtual void setCrashSnapshot(const CrashSnapshot& snapshot) = 0;
};

}  // namespace quelp
