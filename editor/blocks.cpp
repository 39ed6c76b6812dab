// The block step: what the key just read means for block marking and the
// paste buffer, before it is handed back or acted on.
#include <algorithm>
#include <array>
#include <utility>

#include "editor/blocks.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "services/keyboard.h"

namespace quelp {

namespace {

// Shift with these extended keys marks.
constexpr std::array<int, 10> kMarkingScans = {
    scan::kCtrlLeft, scan::kCtrlRight, scan::kEnd,  scan::kDown, scan::kPgDn,
    scan::kLeft,     scan::kRight,     scan::kHome, scan::kUp,   scan::kPgUp};

// Shift with a keypad digit marks too, as the key the digit stands for.
constexpr std::array<std::pair<char, int>, 8> kKeypadDigits = {{{'1', scan::kEnd},
                                                                {'2', scan::kDown},
                                                                {'3', scan::kPgDn},
                                                                {'4', scan::kLeft},
                                                                {'6', scan::kRight},
                                                                {'7', scan::kHome},
                                                                {'8', scan::kUp},
                                                                {'9', scan::kPgUp}}};

// The marking key `key` stands for, or "" when it is none (Shift held).
KeyString MarkingKey(const KeyString& key) {
  if (key.size() == 1) {
    for (const auto& [digit, scancode] : kKeypadDigits)
      if (key[0] == digit) return ExtendedKey(scancode);
    return {};
  }
  for (int scancode : kMarkingScans)
    if (IsExtended(key, scancode)) return key;
  return {};
}

void StartMark(EditorContext& ed) {
  MarkState& m = ed.mark;
  m.freshMark = true;
  m.MarkAnchorLine = ed.st->CursorLine;
  m.MarkAnchorColumn = ed.st->CursorColumn;
  m.MarkViewLine = ed.st->ViewLine;
  m.MarkViewColumn = ed.st->ViewColumn;
  m.MarkActive = kTrue;
  ed.st->BlockShown = kTrue;
}

// The current line as a one-row column block (what Ctrl-Y captures).
BlockCoords CursorLineBlock(EditorContext& ed) {
  const int line = ed.st->CursorLine;
  return {line, 1, line, StrLen(ed.line(line)), true};
}

}  // namespace

void BlockStep(EditorContext& ed, KeyString& key) {
  EditorState& st = *ed.st;
  MarkState& m = ed.mark;
  const bool shift = ShiftDown(ed.sv) != 0;
  // After Ctrl-P a one-character key is text, whatever its code.
  const bool literal = ed.LiteralNext && key.size() == 1;

  if (shift && !literal) {
    KeyString marking = MarkingKey(key);
    if (!marking.empty()) {
      key = marking;
      if (!m.MarkActive) StartMark(ed);
      return;
    }
  }

  // Nothing has been marked since the start (or the block lies beyond a
  // shorter text): there is no block to cut.
  if (st.CutRequest && (m.MarkFirstLine == 0 || m.MarkLastLine > ed.MaxLines))
    st.CutRequest = kFalse;

  const bool ctrlY = !literal && key.size() == 1 && key[0] == ctrl::kCtrlY;
  if (!m.MarkActive && !ctrlY && !st.CutRequest) {
    const bool pasteKey =
        shift && (IsExtended(key, scan::kIns) || (!literal && key.size() == 1 && key[0] == '0'));
    if (pasteKey || st.PasteRequest) {
      st.PasteRequest = kFalse;
      PasteBlock(ed);
      key = kNoOpKey;
    }
    return;
  }

  const bool keepsMarking = IsExtended(key, scan::kF1) || IsExtended(key, scan::kCtrl2);
  const bool escape = key.size() == 1 && key[0] == ctrl::kEscape;
  if ((!key.empty() || st.CutRequest) && !escape && !keepsMarking) {
    if (!CaptureBlock(ed, ctrlY ? CursorLineBlock(ed) : MarkedBlock(m))) {
      st.CutRequest = kFalse;
      m.MarkActive = kFalse;
      key.clear();
      return;
    }
    const bool cut = IsExtended(key, scan::kDel) ||
                     (shift && !literal && key.size() == 1 && key[0] == '.') || st.CutRequest;
    if (cut) {
      st.CutRequest = kFalse;
      DeleteBlock(ed);
      key = kNoOpKey;
    }
  } else if (escape) {
    key = kNoOpKey;
  }
  if (!key.empty() && !keepsMarking) m.MarkActive = kFalse;
}

}  // namespace quelp
