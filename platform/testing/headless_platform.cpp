/*
 * Runs a program without a screen, keyboard or real time. Keys queued by the push methods are
 * handed out by peekKey and takeKey once the tick counter reaches their tick, and the waits move
 * that counter on instead of sleeping. When the queue is empty, idle ticks are counted until
 * ScriptEnd is thrown, after which a test can read the page as text or attributes.
 */
#include "platform/testing/headless_platform.h"

#include <cctype>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace quelp {

Drive& AddDrive(DriveTable& table, char letter, const std::string& root) {
  Drive& drive = table.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))];
  // Replacing the whole entry also drops conditions set on an earlier drive of that letter.
  drive = Drive{root, root};
  return drive;
}

HeadlessPlatform::HeadlessPlatform() : hostFs(MakePosixFs()), driveTable(MakeHostDriveTable()) {}

HeadlessPlatform::~HeadlessPlatform() = default;

void HeadlessPlatform::pushKey(const std::string& key, bool shift, uint32_t atTick) {
  keys_.push_back(ScriptedKey{KeyEvent{key, shift}, atTick});
}

void HeadlessPlatform::pushText(const std::string& text) {
  for (char c : text) pushKey(std::string(1, c));
}

// The whole text is parsed before the first key is queued, so a wrong name leaves the script
// unchanged.
void HeadlessPlatform::pushKeys(std::string_view names) {
  std::vector<KeyEvent> keys;
  std::string error;
  if (!ParseKeys(names, keys, &error)) throw std::invalid_argument("key script: " + error);
  for (const KeyEvent& k : keys) pushKey(k.key, k.shift);
}

// Only the front key is looked at, so one due later holds back those behind it. The shift state is
// updated by a mere peek, and the pointer is good until the key is taken.
const KeyEvent* HeadlessPlatform::peekKey() {
  if (keys_.empty() || keys_.front().atTick > tick_) return nullptr;
  lastShift_ = keys_.front().event.shift;
  return &keys_.front().event;
}

bool HeadlessPlatform::takeKey(KeyEvent& out) {
  if (!peekKey()) return false;
  out = keys_.front().event;
  keys_.pop_front();
  idle_ = 0;
  return true;
}

void HeadlessPlatform::idleTick() {
  ++tick_;
  // Idle ticks count only while the queue is empty and throwing is on; with a limit of 200 the
  // 201st throws. Taking a key starts the count again.
  if (keys_.empty() && throwAtScriptEnd && ++idle_ > idleLimitTicks) throw ScriptEnd();
}

bool HeadlessPlatform::waitInput(int ticks) {
  present();
  for (int i = 0; i < ticks; ++i) {
    if (peekKey()) return true;
    idleTick();
  }
  // The last tick may have made a key due: with ticks 3 and a key 3 ticks ahead, only this check
  // finds it.
  return peekKey() != nullptr;
}

// A key due in the future is reached by ticking up to it, without adding to the idle count.
void HeadlessPlatform::waitKey() {
  present();
  // Without ScriptEnd a used-up script would never end the wait: a tick passes.
  if (keys_.empty() && !throwAtScriptEnd) return idleTick();
  while (!peekKey()) idleTick();
}

void HeadlessPlatform::waitTick() {
  present();
  idleTick();
}

PrinterPort* HeadlessPlatform::printer(int number) {
  if (number < 1 || number > static_cast<int>(printers.size())) return nullptr;
  return printers[number - 1].get();
}

std::vector<std::string> HeadlessPlatform::screenLines() const {
  std::vector<std::string> lines;
  // Page rows and columns are numbered from 1.
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string line;
    for (int c = 1; c <= kScreenCols; ++c) AppendUtf8(line, Cp437ToUnicode(page.at(r, c).ch));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string HeadlessPlatform::screenText() const {
  std::string text;
  for (const auto& line : screenLines()) text += line + "\n";
  return text;
}

std::vector<int> HeadlessPlatform::rowAttributes(int row) const {
  std::vector<int> attrs;
  for (int c = 1; c <= kScreenCols; ++c) attrs.push_back(page.at(row, c).attr);
  return attrs;
}

}  // namespace quelp
