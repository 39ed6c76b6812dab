// Paste: the paste buffer inserted at the cursor, in the way its kind of
// block asks for.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/blocks.h"
#include "editor/editor_internal.h"
#include "services/sound.h"

namespace quelp {

namespace {

// Text space a paste must leave free.
constexpr int kTextReserve = 1280;

void SetLastLine(EditorContext& ed) {
  ed.st->LastLine = static_cast<int16_t>(LastNonEmpty(&ed.line(ed.MaxLines), ed.MaxLines));
}

// Middle line k (from 1) of a sentence block, read by the lengths kept
// beside the body, so a line holding CR comes back whole.
std::string MiddleLine(const PasteBuffer& p, int k) {
  size_t offset = 0;
  for (int i = 0; i < k - 1; ++i) offset += static_cast<size_t>(p.bodyLineLengths[i]) + 2;
  const size_t length = static_cast<size_t>(p.bodyLineLengths[k - 1]);
  if (offset + length > p.PasteBody.size()) return {};
  return std::string(p.PasteBody.begin() + static_cast<std::ptrdiff_t>(offset),
                     p.PasteBody.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

std::string PadTo(std::string s, int length) {
  if (StrLen(s) < length) s.append(static_cast<size_t>(length - StrLen(s)), ' ');
  return s;
}

void PasteColumnRow(EditorContext& ed, int pl, int pc) {
  const PasteBuffer& p = ed.paste;
  std::string row(static_cast<size_t>(std::max<int>(0, p.PasteWidth)), ' ');
  GetRecord(row, 1, p.PasteBody);
  std::string line = PadTo(ed.line(pl), pc - 1);
  // The row goes in at its full width, blanks and padding included, which
  // the character count of the block does not cover: without the room for
  // all of it, the paste is refused as a paste without text space is.
  const int added = StrLen(line) - StrLen(ed.line(pl)) + StrLen(row);
  if (FreeTextSpace(ed) - kTextReserve <= added) {
    Beep(ed.sv);
    ed.st->ErrorCode = EditorError::NotEnoughMemory;
    return;
  }
  line.insert(static_cast<size_t>(pc - 1), row);
  ed.line(pl) = TrimTrailingBlanks(std::move(line));
  ed.st->LastLine = static_cast<int16_t>(std::max<int>(ed.st->LastLine, pl));
  if (ed.st->WrapColumn != 0) WrapLine(ed, pl);
}

void PasteColumnRows(EditorContext& ed, int pl, int pc) {
  const PasteBuffer& p = ed.paste;
  const int width = p.PasteWidth;
  for (int r = 1; r <= p.PasteRows; ++r) {
    const int t = pl + r - 1;
    if (t >= ed.MaxLines) break;
    if (FreeTextSpace(ed) < kTextReserve) {
      Beep(ed.sv);
      ed.st->ErrorCode = EditorError::NotEnoughMemory;
      break;
    }
    // A row that would cover text goes into a new line of its own.
    const bool covers = pc <= StrLen(ed.line(t)) && pc + width - 1 > LeadingBlanks(ed.line(t));
    if (covers && !InsertLine(ed, t, "")) break;
    std::string row(static_cast<size_t>(width), ' ');
    GetRecord(row, r, p.PasteBody);
    if (!IsBlank(row)) {
      std::string& line = ed.line(t);
      if (pc <= StrLen(line) && pc + width - 1 <= LeadingBlanks(line))
        line.replace(static_cast<size_t>(pc - 1), row.size(), row);
      else
        line = TrimTrailingBlanks(PadTo(line, pc - 1) + row);
    }
    ed.st->LastLine = static_cast<int16_t>(std::max<int>(ed.st->LastLine, t));
  }
  SetLastLine(ed);
}

// Puts `text` in a new line after line t (or in the last line) and moves t
// there; false when a full text refuses the line.
bool InsertAfter(EditorContext& ed, int& t, const std::string& text) {
  const int next = std::min(t + 1, ed.MaxLines);
  if (!InsertLine(ed, next, text)) return false;
  t = next;
  return true;
}

// With word wrap the block flows into the text at the cursor.
void PasteFlowing(EditorContext& ed, int pl, int pc) {
  const PasteBuffer& p = ed.paste;
  const std::string tail = TextAfter(ed.line(pl), pc - 1);
  ed.line(pl) = TextBefore(ed.line(pl), pc);
  int t = pl;
  bool complete = true;
  std::vector<std::string> pieces{p.PasteHead};
  for (int k = 1; k <= p.PasteRows; ++k) pieces.push_back(MiddleLine(p, k));
  for (std::string& piece : pieces) {
    piece.append(static_cast<size_t>(SentenceGap(piece)), ' ');
    if (piece.empty() || piece[0] == ' ') {
      // A new paragraph or a blank line of the block starts a line of its own.
      complete = InsertAfter(ed, t, piece) && (!piece.empty() || InsertAfter(ed, t, ""));
      if (!complete) break;
    } else {
      ed.line(t) += piece;
      ed.st->LastLine = static_cast<int16_t>(std::max<int>(ed.st->LastLine, t));
    }
  }
  // A full text stops the paste, but the rest of the cursor line stays.
  ed.line(t) = TrimTrailingBlanks(ed.line(t) + (complete ? p.PasteTail : std::string()) + tail);
  SetLastLine(ed);
  ReflowAll(ed, pl);
}

// Without word wrap the block's lines go in as whole lines above the cursor line.
void PasteLines(EditorContext& ed, int pl) {
  const EditorState& st = *ed.st;
  const PasteBuffer& p = ed.paste;
  const int rows = p.PasteRows + 2;
  for (int i = 1; i <= rows; ++i) {
    const int t = pl + i - 1;
    if (t > ed.MaxLines) break;
    std::string text;
    if (i == 1)
      text =
          std::string(static_cast<size_t>(std::max(0, st.BlockFirstColumn - 1)), ' ') + p.PasteHead;
    else if (i == rows)
      text = st.BlockLastColumn > 0 ? p.PasteTail : std::string();
    else
      text = MiddleLine(p, i - 1);
    if (!InsertLine(ed, t, TrimTrailingBlanks(std::move(text)))) break;
  }
  SetLastLine(ed);
}

}  // namespace

void PasteBlock(EditorContext& ed) {
  EditorState& st = *ed.st;
  const PasteBuffer& p = ed.paste;
  const bool roomForText = FreeTextSpace(ed) - kTextReserve > p.PasteCharCount;
  if (!roomForText) {
    Beep(ed.sv);
    st.ErrorCode = EditorError::NotEnoughMemory;
    return;
  }
  if (st.BlockFirstLine == 0) return;

  // The cursor stays where it is, even where the wrap routines would carry it on.
  const int16_t cursorLine = st.CursorLine, cursorColumn = st.CursorColumn;
  const int16_t viewLine = st.ViewLine, viewColumn = st.ViewColumn;
  const int pl = st.CursorLine, pc = st.CursorColumn;
  if (st.BlockColumnMode && p.PasteRows <= 1)
    PasteColumnRow(ed, pl, pc);
  else if (st.BlockColumnMode)
    PasteColumnRows(ed, pl, pc);
  else if (st.WrapColumn != 0)
    PasteFlowing(ed, pl, pc);
  else
    PasteLines(ed, pl);
  // An empty row pasted beyond the text leaves no line in use there.
  SettleLastLine(ed);
  st.CursorLine = cursorLine;
  st.CursorColumn = cursorColumn;
  st.ViewLine = viewLine;
  st.ViewColumn = viewColumn;
  st.TextChanged = kTrue;
}

}  // namespace quelp
