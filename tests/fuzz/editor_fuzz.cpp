// Arbitrary key sequences, with and without Shift, on an arbitrary
// starting text, driven as the workflow drives the editor: action SetUp, then
// action OneKey once per key, handing back the key the previous call read; a
// returned Escape ends the editing step and the next one starts with
// action SetUp again. After every call: LastLine is the last line that is not
// the empty string, the cursor and the view lie within their bounds and the
// cursor within the view, no line has grown past 256 characters except by
// a join, a paste or the overflow of word wrap, and the text area shows exactly what a fresh paint
// of the same state would show (once the next call has shown a paste or cut).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/description_window.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "services/cursor.h"
#include "services/strings.h"

namespace quelp::fuzz {
namespace {

constexpr int kLines = 15;
constexpr int kLineLimit = 256;

// Every extended key the editor knows, F1 and Ctrl-2 included, and the
// no-op key it hands back itself.
constexpr int kScanCodes[] = {scan::kShiftTab, scan::kF1,        scan::kHome,    scan::kUp,
                              scan::kPgUp,     scan::kLeft,      scan::kRight,   scan::kEnd,
                              scan::kDown,     scan::kPgDn,      scan::kIns,     scan::kDel,
                              scan::kCtrlLeft, scan::kCtrlRight, scan::kCtrlEnd, scan::kCtrlPgDn,
                              scan::kCtrlHome, scan::kCtrlPgUp,  scan::kCtrl2,   scan::kNoOp};
// The one-character commands, and the keypad digits that mark with Shift.
constexpr char kCommandKeys[] = {ctrl::kBackspace,
                                 ctrl::kTab,
                                 ctrl::kEnter,
                                 ctrl::kCtrlN,
                                 ctrl::kCtrlP,
                                 ctrl::kCtrlY,
                                 ctrl::kEscape,
                                 ' ',
                                 '0',
                                 '1',
                                 '2',
                                 '3',
                                 '4',
                                 '5',
                                 '6',
                                 '7',
                                 '8',
                                 '9',
                                 '.',
                                 '\0'};

struct Key {
  KeyString key;
  bool shift = false;
};

Key NextKey(FuzzedDataProvider& in) {
  const uint8_t kind = in.ConsumeIntegral<uint8_t>();
  const uint8_t value = in.ConsumeIntegral<uint8_t>();
  Key k;
  k.shift = (kind & 0x30) == 0x30;
  switch (kind % 8) {
    case 0:
    case 1:
      k.key = ExtendedKey(kScanCodes[value % std::size(kScanCodes)]);
      break;
    case 2:
      k.key = ExtendedKey(value);
      break;
    case 3:
    case 4:
      k.key = KeyString(1, kCommandKeys[value % (std::size(kCommandKeys) - 1)]);
      break;
    default:
      k.key = KeyString(1, static_cast<char>(value));
  }
  return k;
}

bool JoinsOrPastes(const KeyString& key, bool shift) {
  if (key == "\b") return true;
  if (key == ExtendedKey(scan::kDel)) return true;
  if (shift && (key == ExtendedKey(scan::kIns) || key == "0" || key == ".")) return true;
  return false;
}

int LongestLine(const LineArray& lines) {
  int longest = 0;
  for (int i = 1; i <= UpperBound(lines); ++i) longest = std::max(longest, StrLen(lines[i]));
  return longest;
}

struct Session {
  Session() {
    platform.idleLimitTicks = 5;
    st = DescriptionWindowState(0x17);
  }
  HeadlessPlatform platform;
  Services sv{platform};
  EditorContext ed{sv};
  EditorState st;
  LineArray lines = LineArray(kLines + 1);
  KeyString key;
  EditorAction action = EditorAction::SetUp;
  int widest = 0;  // the longest line seen so far

  // One call; false when the help window was left waiting for keys that
  // never come.
  bool Call() {
    try {
      EditText(ed, lines, key, action, st);
    } catch (const ScriptEnd&) {
      return false;
    }
    return true;
  }

  void Open() {
    SetCursorPos(sv, 6, 16);
    key.clear();
    action = EditorAction::SetUp;
  }

  void Trace(const std::string& handled) const {
    std::fprintf(stderr, "%s: line %d column %d view %d,%d last %d\n", handled.c_str(),
                 st.CursorLine, st.CursorColumn, st.ViewLine, st.ViewColumn, st.LastLine);
    for (int i = 1; i <= UpperBound(lines); ++i) {
      std::string shown;
      for (unsigned char c : lines[i]) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : std::string(hex);
      }
      std::fprintf(stderr, "  %2d (%d) [%s]\n", i, StrLen(lines[i]), shown.c_str());
    }
  }

  void Check(const std::string& handled) const {
    const int maxLines = UpperBound(lines);
    int last = 0;
    for (int i = maxLines; i >= 1 && last == 0; --i)
      if (!lines[i].empty()) last = i;
    FUZZ_CHECK(st.LastLine == last, "LastLine " + std::to_string(st.LastLine) + " not " +
                                        std::to_string(last) + " after " + handled);
    FUZZ_CHECK(action == EditorAction::OneKey, handled);
    FUZZ_CHECK(st.InsertMode == -1 || st.InsertMode == 1);
    FUZZ_CHECK(st.CursorLine >= 1 && st.CursorLine <= maxLines, std::to_string(st.CursorLine));
    FUZZ_CHECK(
        st.ViewLine >= 1 && st.ViewLine <= st.CursorLine &&
            st.CursorLine < st.ViewLine + st.WindowRows,
        "cursor line " + std::to_string(st.CursorLine) + " view " + std::to_string(st.ViewLine));
    FUZZ_CHECK(st.ViewColumn >= 1 && st.ViewColumn <= st.CursorColumn &&
                   st.CursorColumn < st.ViewColumn + st.WindowColumns,
               "cursor column " + std::to_string(st.CursorColumn) + " view " +
                   std::to_string(st.ViewColumn));
    // End goes past the line by its sentence gap, up to two blanks.
    FUZZ_CHECK(st.CursorColumn <= std::max(kLineLimit, widest + 3),
               std::to_string(st.CursorColumn));
    // The text area against a fresh paint. A paste or cut of the block
    // step, which comes after the repaint, is shown by the next call, the
    // one that is handed the no-op key in its place.
    if (key == kNoOpKey) return;
    const bool marked = ed.mark.MarkActive != 0 || st.BlockShown != 0;
    for (int r = 0; r < st.WindowRows; ++r) {
      const int n = st.ViewLine + r;
      std::string want;
      if (n <= maxLines && static_cast<int>(lines[n].size()) >= st.ViewColumn)
        want = lines[n].substr(static_cast<size_t>(st.ViewColumn - 1),
                               static_cast<size_t>(st.WindowColumns));
      want.resize(static_cast<size_t>(st.WindowColumns), ' ');
      for (int c = 0; c < st.WindowColumns; ++c) {
        const Cell& cell = platform.page.at(st.ScreenRow + r, st.ScreenColumn + c);
        // Code 0 shows as a blank: a NUL stripped as a trailing blank may
        // stay on the screen.
        const auto shown = cell.ch == 0 ? ' ' : cell.ch;
        const auto wanted = static_cast<uint8_t>(want[static_cast<size_t>(c)]);
        if (shown != (wanted == 0 ? ' ' : wanted))
          Fail("painted text differs", "row " + std::to_string(r + 1) + " column " +
                                           std::to_string(c + 1) + " after " + handled);
        if (!marked && cell.attr != st.TextColour)
          Fail("painted colour differs", "row " + std::to_string(r + 1) + " column " +
                                             std::to_string(c + 1) + " after " + handled);
      }
    }
  }
};

// The key by its name (`<S-Down>`, `<C-y>`, `a`); "none" for no key.
std::string Describe(const KeyString& key, bool shift) {
  return key.empty() ? "none" : KeyName(key, shift);
}

}  // namespace
}  // namespace quelp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelp;
  using namespace quelp::fuzz;
  FuzzedDataProvider in(data, size);
  Session s;
  const uint8_t wrap = in.ConsumeIntegral<uint8_t>();
  s.st.WrapColumn = static_cast<int16_t>(wrap < 200 ? 45 : wrap < 230 ? 0 : wrap - 220);
  const int given = in.ConsumeIntegralInRange<int>(0, kLines);
  for (int i = 1; i <= kLines; ++i)
    s.lines[i] = i <= given ? in.ConsumeRandomLengthString(kLineLimit) : std::string();
  std::vector<Key> keys;
  while (in.remaining_bytes() > 0 && keys.size() < 2000) keys.push_back(NextKey(in));
  for (const Key& k : keys) s.platform.pushKey(k.key, k.shift);
  s.widest = LongestLine(s.lines);

  // QUELP_FUZZ_TRACE=1 prints each key handed in and the text after it.
  static const bool trace = std::getenv("QUELP_FUZZ_TRACE") != nullptr;
  s.Open();
  if (!s.Call()) return 0;
  if (trace) s.Trace("set-up");
  s.Check("set-up");
  for (;;) {
    if (s.key == kEscapeKey) {
      s.Open();  // the next editing step
    } else if (s.key.empty() && s.platform.scriptUsedUp()) {
      break;  // every key handled
    }
    const KeyString handed = s.key;
    const bool handedShift = s.platform.lastKeyShifted();
    const int longestBefore = LongestLine(s.lines);
    if (!s.Call()) break;
    // The key the block step saw, before it put the no-op key in its place.
    const size_t taken = keys.size() - s.platform.keysLeft();
    const Key polled = taken > 0 ? keys[taken - 1] : Key{};
    const std::string what = Describe(handed, handedShift);
    const int longest = LongestLine(s.lines);
    // Word wrap that ran out of lines leaves the overflow on the last one.
    if (longest > kLineLimit && longest > longestBefore &&
        s.st.ErrorCode != EditorError::LineBeyondMaxLines) {
      const bool joined =
          JoinsOrPastes(handed, handedShift) || JoinsOrPastes(polled.key, polled.shift);
      FUZZ_CHECK(joined, "a line of " + std::to_string(longest) + " after " + what);
    }
    s.widest = std::max(s.widest, longest);
    if (trace) s.Trace(what + " then read " + Describe(s.key, s.platform.lastKeyShifted()));
    s.Check(what);
  }
  return 0;
}
