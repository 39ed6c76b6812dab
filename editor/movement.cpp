// Cursor movement, the four scroll steps and the view rule: each changes
// only the cursor and the view; the painter shows them.
#include <cstring>
#include <string>

#include "editor/editor_internal.h"
#include "services/keyboard.h"

namespace quelp {

namespace {

constexpr char kDelimiters[] = " ^*()[]-=+,.<>/\\";

// 2 when the same key is waiting (it is taken), else 1.
int Repeat(EditorContext& ed, int scancode) {
  if (PeekKey(ed.sv) != -scancode) return 1;
  ReadKey(ed.sv);
  return 2;
}

int LineLength(EditorContext& ed) {
  return StrLen(ed.line(ed.st->CursorLine));
}

void Up(EditorContext& ed) {
  ed.st->CursorLine = static_cast<int16_t>(ed.st->CursorLine - Repeat(ed, scan::kUp));
  ScrollIntoViewUp(ed);
}

void Down(EditorContext& ed) {
  ed.st->CursorLine = static_cast<int16_t>(ed.st->CursorLine + Repeat(ed, scan::kDown));
  ScrollIntoViewDown(ed);
}

void Left(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorColumn > 1) {
    st.CursorColumn = static_cast<int16_t>(st.CursorColumn - Repeat(ed, scan::kLeft));
    ScrollIntoViewLeft(ed);
  } else if (st.WrapColumn != 0 && st.CursorLine > 1) {
    st.CursorColumn = st.WrapColumn;
    st.ViewColumn = static_cast<int16_t>(MaxInt(st.WrapColumn - st.WindowColumns + 1, 1));
    st.CursorLine = static_cast<int16_t>(st.CursorLine - 1);
    ScrollIntoViewUp(ed);
    ed.mark.MarkColumnMode = 0;
  }
}

void Right(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorColumn >= 256) return;
  st.CursorColumn = static_cast<int16_t>(st.CursorColumn + Repeat(ed, scan::kRight));
  ScrollIntoViewRight(ed);
  if (st.WrapColumn != 0 && st.CursorColumn > st.WrapColumn) {
    st.CursorColumn = 1;
    st.ViewColumn = 1;
    st.CursorLine = static_cast<int16_t>(st.CursorLine + 1);
    ScrollIntoViewDown(ed);
    ed.mark.MarkColumnMode = 0;
  }
}

void Home(EditorContext& ed) {
  EditorState& st = *ed.st;
  int x = LeadingBlanks(ed.line(st.CursorLine)) + 1;
  if (x == st.CursorColumn) x = 1;
  st.CursorColumn = static_cast<int16_t>(x);
  ViewRule(ed);
}

void End(EditorContext& ed) {
  EditorState& st = *ed.st;
  const std::string& text = ed.line(st.CursorLine);
  st.CursorColumn = static_cast<int16_t>(StrLen(text) + 1 + SentenceGap(text));
  ViewRule(ed);
}

void PageUp(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.ViewLine <= 1) return;
  int old = st.ViewLine;
  st.ViewLine = static_cast<int16_t>(MaxInt(1, st.ViewLine - st.WindowRows));
  st.CursorLine = static_cast<int16_t>(st.CursorLine - (old - st.ViewLine));
}

void PageDown(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (ed.MaxLines - 2 * st.WindowRows >= st.ViewLine) {
    st.ViewLine = static_cast<int16_t>(st.ViewLine + st.WindowRows);
    st.CursorLine = static_cast<int16_t>(st.CursorLine + st.WindowRows);
  } else {
    int d = st.CursorLine - st.ViewLine;
    st.ViewLine = static_cast<int16_t>(MaxInt(ed.MaxLines - st.WindowRows + 1, 1));
    st.CursorLine = static_cast<int16_t>(MinInt(st.ViewLine + d, ed.MaxLines));
  }
}

void TextStart(EditorContext& ed) {
  EditorState& st = *ed.st;
  st.CursorLine = st.CursorColumn = st.ViewLine = st.ViewColumn = 1;
}

void TextEnd(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (!(ed.MaxLines - st.WindowRows >= st.ViewLine && st.LastLine > 0)) return;
  st.CursorLine = st.LastLine;
  int d = st.CursorLine - st.ViewLine;
  if (d < 1 || d >= st.WindowRows) {
    st.ViewLine = static_cast<int16_t>(MaxInt(1, st.CursorLine - st.WindowRows + 1));
  }
  st.CursorColumn = static_cast<int16_t>(LineLength(ed) + 1);
  if (st.ViewColumn > st.CursorColumn) {
    st.ViewColumn = static_cast<int16_t>(MaxInt(1, st.CursorColumn - st.WindowColumns + 1));
  } else if (st.ViewColumn + st.WindowColumns - 1 < st.CursorColumn) {
    st.ViewColumn = static_cast<int16_t>(st.CursorColumn - st.WindowColumns + 1);
  }
}

bool AtDelimiter(EditorContext& ed) {
  return IsDelimiter(ed.line(ed.st->CursorLine), ed.st->CursorColumn);
}

void WordLeft(EditorContext& ed) {
  EditorState& st = *ed.st;
  do {
    if (st.CursorColumn == 1 && st.CursorLine > 1) {
      st.CursorLine = static_cast<int16_t>(st.CursorLine - 1);
      st.CursorColumn = static_cast<int16_t>(MaxInt(LineLength(ed), 1));
      ed.mark.MarkColumnMode = 0;
    }
    bool skipping = true;
    while (st.CursorColumn > 1) {
      st.CursorColumn = static_cast<int16_t>(st.CursorColumn - 1);
      bool delimiter = AtDelimiter(ed);
      if (skipping) {
        if (!delimiter) skipping = false;
      } else if (delimiter) {
        st.CursorColumn = static_cast<int16_t>(st.CursorColumn + 1);
        break;
      }
    }
  } while (AtDelimiter(ed) && st.CursorLine >= 2);
  ViewRule(ed);
}

void WordRight(EditorContext& ed) {
  EditorState& st = *ed.st;
  for (;;) {
    bool leaving = true;
    while (LineLength(ed) >= st.CursorColumn) {
      st.CursorColumn = static_cast<int16_t>(st.CursorColumn + 1);
      bool delimiter = AtDelimiter(ed);
      if (leaving) {
        if (delimiter) leaving = false;
      } else if (!delimiter) {
        break;
      }
    }
    if (LineLength(ed) >= st.CursorColumn || st.CursorLine >= st.LastLine) break;
    st.CursorColumn = 1;
    st.CursorLine = static_cast<int16_t>(st.CursorLine + 1);
    ed.mark.MarkColumnMode = 0;
    if (!AtDelimiter(ed)) break;
  }
  ViewRule(ed);
}

}  // namespace

int SentenceGap(const std::string& s) {
  if (s.empty() || s.back() == ' ' || s.back() == '\0') return 0;
  char last = s.back();
  return (last == '.' || last == '!' || last == '?') ? 2 : 1;
}

bool IsDelimiter(const std::string& line, int column) {
  if (column < 1 || column > StrLen(line)) return true;
  char c = line[static_cast<size_t>(column - 1)];
  return c != '\0' && std::strchr(kDelimiters, c) != nullptr;
}

void ViewRule(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorColumn >= st.ViewColumn + st.WindowColumns) {
    st.ViewColumn = static_cast<int16_t>(st.CursorColumn - st.WindowColumns + 1);
  } else if (st.CursorColumn < st.ViewColumn) {
    st.ViewColumn = static_cast<int16_t>(MaxInt(1, st.CursorColumn - st.WindowColumns + 1));
  }
  if (st.CursorLine >= st.ViewLine + st.WindowRows) {
    st.ViewLine = static_cast<int16_t>(st.CursorLine - st.WindowRows + 1);
  } else if (st.CursorLine < st.ViewLine) {
    st.ViewLine = st.CursorLine;
  }
}

void ScrollIntoViewUp(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorLine < 1) st.CursorLine = 1;
  int n = st.ViewLine - st.CursorLine;
  if (n <= 0) return;
  st.ViewLine = static_cast<int16_t>(st.ViewLine - n);
}

void ScrollIntoViewDown(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorLine > ed.MaxLines) st.CursorLine = static_cast<int16_t>(ed.MaxLines);
  int n = st.CursorLine - st.WindowRows - st.ViewLine + 1;
  if (n <= 0) return;
  st.ViewLine = static_cast<int16_t>(st.ViewLine + n);
}

void ScrollIntoViewLeft(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorColumn < 1) st.CursorColumn = 1;
  int n = st.ViewColumn - st.CursorColumn;
  if (n <= 0) return;
  st.ViewColumn = static_cast<int16_t>(st.ViewColumn - n);
}

void ScrollIntoViewRight(EditorContext& ed) {
  EditorState& st = *ed.st;
  if (st.CursorColumn > 255) st.CursorColumn = 255;
  int n = st.CursorColumn - st.ViewColumn - st.WindowColumns + 1;
  if (n <= 0) return;
  st.ViewColumn = static_cast<int16_t>(st.ViewColumn + n);
}

bool HandleMovementKey(EditorContext& ed, int scancode) {
  EditorState& st = *ed.st;
  switch (scancode) {
    case scan::kUp:
      Up(ed);
      break;
    case scan::kDown:
      Down(ed);
      break;
    case scan::kLeft:
      Left(ed);
      break;
    case scan::kRight:
      Right(ed);
      break;
    case scan::kHome:
      Home(ed);
      break;
    case scan::kEnd:
      End(ed);
      break;
    case scan::kCtrlHome:
      st.CursorLine = st.ViewLine;
      break;
    case scan::kCtrlEnd:
      st.CursorLine = static_cast<int16_t>(MinInt(st.ViewLine + st.WindowRows - 1, ed.MaxLines));
      break;
    case scan::kPgUp:
      PageUp(ed);
      break;
    case scan::kPgDn:
      PageDown(ed);
      break;
    case scan::kCtrlPgUp:
      TextStart(ed);
      break;
    case scan::kCtrlPgDn:
      TextEnd(ed);
      break;
    case scan::kCtrlLeft:
      WordLeft(ed);
      break;
    case scan::kCtrlRight:
      WordRight(ed);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace quelp
