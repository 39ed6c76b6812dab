// Text entry and the line commands: typing, Backspace, Del, Enter, Tab,
// Shift-Tab, Ins, Ctrl-Y, Ctrl-N and Ctrl-P.
#include <string>

#include "editor/editor_internal.h"
#include "platform/keys.h"
#include "services/clock.h"
#include "services/video.h"

namespace quelp {

namespace {

constexpr int kMaxLineLength = 256;

std::string& CurrentLine(EditorContext& ed) {
  return ed.line(ed.st->CursorLine);
}

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(MaxInt(n, 0)), ' ');
}

void TypeCharacter(EditorContext& ed, unsigned char k) {
  EditorState& st = *ed.st;
  std::string& line = CurrentLine(ed);
  const int length = StrLen(line);
  const bool full = length >= kMaxLineLength || st.CursorColumn >= kMaxLineLength ||
                    (st.CursorLine >= ed.MaxLines && st.WrapColumn != 0 && length >= st.WrapColumn);
  if (!full) {
    if (st.CursorColumn > length) line += Blanks(st.CursorColumn - length);
    st.LastLine = static_cast<int16_t>(MaxInt(st.LastLine, st.CursorLine));
    const size_t at = static_cast<size_t>(st.CursorColumn - 1);
    if (ed.insertState == -1 && st.CursorColumn <= length) {
      line.insert(at, 1, static_cast<char>(k));
      if (st.WrapColumn != 0) WrapLine(ed, st.CursorLine);
    } else {
      line[at] = static_cast<char>(k);
      if (st.WrapColumn != 0 && st.CursorColumn > st.WrapColumn) WrapLine(ed, st.CursorLine);
    }
    st.CursorColumn = static_cast<int16_t>(st.CursorColumn + 1);
    ViewRule(ed);
    st.TextChanged = kTrue;
    ed.LineDirty = true;
  }
  ed.LiteralNext = false;
}

void Backspace(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorColumn > 1) {
    st.CursorColumn = static_cast<int16_t>(st.CursorColumn - 1);
    const int c = st.CursorColumn;
    std::string& line = CurrentLine(ed);
    const int length = StrLen(line);
    if (ed.insertState == -1) {
      if (c <= length) line.erase(static_cast<size_t>(c - 1), 1);
      if (!line.empty()) st.TextChanged = kTrue;
      if (st.WrapColumn != 0) JoinFollowing(ed, st.CursorLine);
    } else if (c == length) {
      line.pop_back();
      st.TextChanged = kTrue;
    } else if (c < length) {
      line[static_cast<size_t>(c - 1)] = ' ';
      st.TextChanged = kTrue;
      ed.LineDirty = true;
    }
    if (st.CursorColumn < st.ViewColumn) st.ViewColumn = static_cast<int16_t>(st.ViewColumn - 1);
  } else if (st.CursorLine > 1) {
    const std::string prev = ed.line(st.CursorLine - 1);
    const int g = SentenceGap(prev);
    st.CursorColumn = static_cast<int16_t>(StrLen(prev) + g + 1);
    ed.line(st.CursorLine - 1) = prev + Blanks(g) + CurrentLine(ed);
    st.ViewColumn =
        static_cast<int16_t>(MaxInt(st.ViewColumn, st.CursorColumn - st.WindowColumns + 1));
    DeleteLine(ed, st.CursorLine);
    st.CursorLine = static_cast<int16_t>(st.CursorLine - 1);
    ScrollIntoViewUp(ed);
    if (st.WrapColumn != 0) WrapLine(ed, st.CursorLine);
    st.TextChanged = kTrue;
  }
}

void Delete(EditorContext& ed) {
  EditorState& st = *ed.st;
  std::string& line = CurrentLine(ed);
  const int length = StrLen(line);
  if (st.CursorColumn > length) {
    if (StrLen(line) < st.CursorColumn - 1) line += Blanks(st.CursorColumn - 1 - length);
    if (st.CursorLine < ed.MaxLines) {
      line += ed.line(st.CursorLine + 1)
                  .substr(static_cast<size_t>(LeadingBlanks(ed.line(st.CursorLine + 1))));
      DeleteLine(ed, st.CursorLine + 1);
    }
    // The padding may have given an empty line its first characters.
    if (!line.empty()) st.LastLine = static_cast<int16_t>(MaxInt(st.LastLine, st.CursorLine));
    if (st.WrapColumn != 0) WrapLine(ed, st.CursorLine);
  } else {
    line.erase(static_cast<size_t>(st.CursorColumn - 1), 1);
  }
  if (st.WrapColumn != 0) JoinFollowing(ed, st.CursorLine);
  st.TextChanged = kTrue;
  ed.LineDirty = true;
}

void Enter(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorLine >= ed.MaxLines) return;
  const int x = LeadingBlanks(CurrentLine(ed)) + 1;
  if (ed.insertState == -1 && st.LastLine < ed.MaxLines) {
    const int k = MinInt(x, st.CursorColumn);
    const std::string& line = CurrentLine(ed);
    std::string rest = st.CursorColumn - 1 < StrLen(line)
                           ? line.substr(static_cast<size_t>(st.CursorColumn - 1))
                           : std::string();
    InsertLine(ed, st.CursorLine + 1, Blanks(k - 1) + TrimTrailingBlanks(rest));
    std::string& kept = CurrentLine(ed);
    kept = TrimTrailingBlanks(kept.substr(0, static_cast<size_t>(st.CursorColumn - 1)));
    st.TextChanged = kTrue;
  }
  if (x > 1 || !CurrentLine(ed).empty()) st.CursorColumn = static_cast<int16_t>(x);
  st.CursorLine = static_cast<int16_t>(MinInt(st.CursorLine + 1, ed.MaxLines));
  ViewRule(ed);
}

void Tab(EditorContext& ed) {
  EditorState& st = *ed.st;
  const int width = st.TabWidth;
  int t = ((st.CursorColumn + width - 1) / width) * width + 1;
  t = MinInt(t, 255 - width);
  // Near the end of the longest line the capped stop may lie at or left of
  // the cursor: a tab never moves left, so it does nothing there.
  if (t <= st.CursorColumn) return;
  if (st.WrapColumn != 0 && t > st.WrapColumn) return;
  std::string& line = CurrentLine(ed);
  if (ed.insertState == -1 && st.CursorColumn < StrLen(line)) {
    // Blanks that would take the line past its limit do not go in: the
    // key is ignored, as a character that does not fit is.
    if (StrLen(line) + t - st.CursorColumn > kMaxLineLength) return;
    line.insert(static_cast<size_t>(st.CursorColumn - 1), Blanks(t - st.CursorColumn));
    st.TextChanged = kTrue;
    if (st.WrapColumn != 0) WrapLine(ed, st.CursorLine);
  }
  st.CursorColumn = static_cast<int16_t>(t);
  if (t > st.ViewColumn + st.WindowColumns - 1)
    st.ViewColumn = static_cast<int16_t>(st.ViewColumn + width);
}

void ShiftTab(EditorContext& ed) {
  EditorState& st = *ed.st;
  const int width = st.TabWidth;
  const int t = st.CursorColumn <= 1 ? 1 : 1 + ((st.CursorColumn - 2) / width) * width;
  std::string& line = CurrentLine(ed);
  if (ed.insertState == -1 && st.CursorColumn <= StrLen(line)) {
    line.erase(static_cast<size_t>(t - 1), static_cast<size_t>(st.CursorColumn - t));
    if (st.WrapColumn != 0) JoinFollowing(ed, st.CursorLine);
    st.TextChanged = kTrue;
  }
  st.CursorColumn = static_cast<int16_t>(t);
  if (st.ViewColumn > t) st.ViewColumn = static_cast<int16_t>(t);
}

void DeleteCurrentLine(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorLine > st.LastLine) return;
  const int row = st.ScreenRow + st.CursorLine - st.ViewLine;
  ColorRect(ed.sv, row, st.ScreenColumn, row, st.ScreenColumn + st.WindowColumns - 1,
            ed.MarkAttribute);
  DeleteLine(ed, st.CursorLine);
  WaitTicks(ed.sv, 1);
  if (st.LastLine != 0) st.TextChanged = kTrue;
}

void NewLine(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (!InsertLine(ed, st.CursorLine, std::string())) return;
  if (st.LastLine != 0) st.TextChanged = kTrue;
}

}  // namespace

bool HandleCharacterKey(EditorContext& ed, unsigned char code) {
  if (ed.LiteralNext) {
    TypeCharacter(ed, code);
    return true;
  }
  switch (code) {
    case ctrl::kBackspace:
      Backspace(ed);
      break;
    case ctrl::kTab:
      Tab(ed);
      break;
    case ctrl::kEnter:
      Enter(ed);
      break;
    case ctrl::kCtrlN:
      NewLine(ed);
      break;
    case ctrl::kCtrlP:
      ed.LiteralNext = true;
      ed.LineDirty = true;
      break;
    case ctrl::kCtrlY:
      DeleteCurrentLine(ed);
      break;
    default:
      if (code < 32) return false;
      TypeCharacter(ed, code);
  }
  return true;
}

bool HandleEditingKey(EditorContext& ed, int scancode) {
  switch (scancode) {
    case scan::kIns:
      ed.insertState = -ed.insertState;
      SetInsertCursorShape(ed);
      break;
    case scan::kDel:
      Delete(ed);
      break;
    case scan::kShiftTab:
      ShiftTab(ed);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace quelp
