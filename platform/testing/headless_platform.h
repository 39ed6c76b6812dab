// The platform for tests: an in-memory page, a scripted keyboard, a fake
// clock whose waits pass instantly, recorded sounds, the real filesystem
// (or one a test wraps), a drive table a test builds, scripted printers.
#pragma once

#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives.h"
#include "platform/host_fs.h"
#include "platform/platform.h"
#include "platform/printers/printer_port.h"

namespace quelp {

// Thrown from a key wait once the script is used up and the program has
// sat idle for the idle limit: the test then looks at the screen.
struct ScriptEnd : std::runtime_error {
  ScriptEnd() : std::runtime_error("key script used up") {}
};

struct ScriptedKey {
  KeyEvent event;
  uint32_t atTick = 0;  // not available before the clock reaches this tick
};

// Adds (or replaces) drive `letter` on the host directory `root`, whose
// current directory is its root. Returns the drive so a test can set its
// conditions.
Drive& AddDrive(DriveTable& table, char letter, const std::string& root);

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  // Script building.
  void pushKey(const std::string& key, bool shift = false, uint32_t atTick = 0);
  // Each byte one key; "\x00" pairs are not special here: use pushKey for those.
  void pushText(const std::string& text);
  // The keys of a text of key names (`ab<Enter><S-Down>`), Shift flags and
  // all; a wrong name throws std::invalid_argument.
  void pushKeys(std::string_view names);
  bool scriptUsedUp() const { return keys_.empty(); }
  size_t keysLeft() const { return keys_.size(); }

  bool colour = true;
  uint32_t idleLimitTicks = 200;  // idle ticks after the script ends before ScriptEnd
  bool throwAtScriptEnd = true;

  // Recorded output.
  int beeps = 0;
  std::vector<std::vector<Note>> tones;
  int presents = 0;
  // Each crash snapshot the program set, in order.
  std::vector<CrashSnapshot> crashSnapshots;

  // Files, drives and printers a test may replace.
  std::unique_ptr<HostFs> hostFs;
  DriveTable driveTable;
  std::vector<std::unique_ptr<PrinterPort>> printers;

  // The page as 25 lines of 80 UTF-8 characters (CP437 glyphs).
  std::vector<std::string> screenLines() const;
  std::string screenText() const;  // the lines joined with '\n'
  // The attributes of one row as 80 values.
  std::vector<int> rowAttributes(int row) const;

  // Platform
  bool colourDisplay() override { return colour; }
  const KeyEvent* peekKey() override;
  bool takeKey(KeyEvent& out) override;
  bool waitInput(int ticks) override;
  void waitKey() override;
  bool lastKeyShifted() override { return lastShift_; }
  uint32_t ticks() override { return tick_; }
  void waitTick() override;
  void beep() override { ++beeps; }
  void playNotes(const std::vector<Note>& notes) override { tones.push_back(notes); }
  HostFs& fs() override { return *hostFs; }
  DriveTable& drives() override { return driveTable; }
  int printerCount() override { return static_cast<int>(printers.size()); }
  PrinterPort* printer(int number) override;
  void present() override { ++presents; }
  void setCrashSnapshot(const CrashSnapshot& snapshot) override {
    crashSnapshots.push_back(snapshot);
  }

  void advance(uint32_t n) { tick_ += n; }

 private:
  void idleTick();
  std::deque<ScriptedKey> keys_;
  uint32_t tick_ = 1000;
  uint32_t idle_ = 0;
  bool lastShift_ = false;
};

}  // namespace quelp
