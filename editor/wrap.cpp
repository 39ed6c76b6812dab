// Word wrap: breaking over-long lines, pulling words up into short ones,
// re-wrapping the whole text after a paste, and breaking the long lines of
// a text the editor is handed.
#include <string>

#include "editor/editor_internal.h"

namespace quelp {

namespace {

bool Blank(char c) {
  return c == ' ' || c == '\0';
}

// 1-based position of the first paragraph mark, 0 when none (or wrap is off).
int MarkPosition(EditorContext& ed, const std::string& s) {
  if (ed.paragraphMarkString.empty()) return 0;
  size_t at = s.find(ed.paragraphMarkString);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void RemoveFirstMark(EditorContext& ed, std::string& s) {
  int p = MarkPosition(ed, s);
  if (p == 0) return;
  s.erase(static_cast<size_t>(p - 1), 1);
}

bool StartsWithMark(EditorContext& ed, const std::string& s) {
  return !s.empty() && !ed.paragraphMarkString.empty() && s[0] == ed.paragraphMarkString[0];
}

bool HasBlankBefore(const std::string& s, int count) {
  for (int i = 0; i < count && i < StrLen(s); ++i)
    if (s[static_cast<size_t>(i)] == ' ') return true;
  return false;
}

std::string WithoutLeadingBlanks(const std::string& s) {
  return s.substr(static_cast<size_t>(LeadingBlanks(s)));
}

}  // namespace

int Fit(const std::string& text, int room) {
  if (room <= 0) return 0;
  const int length = StrLen(text);
  // Whole text only when it is shorter than room: room counts the blank that
  // would follow the part taken, so a text of exactly room characters would
  // overrun the margin by one.
  if (length < room) return length;
  int b = text[static_cast<size_t>(room - 1)] == ' ' ? room : FindLast(room, text, " ");
  while (b >= 1 && text[static_cast<size_t>(b - 1)] == ' ') --b;
  return b;
}

namespace {

// Breaks line `start` and the lines the break runs on to. What is cut off
// a line goes to the front of the next one, unless `ownLine` or the next
// line is empty or begins a paragraph: then it becomes a line of its own.
void Break(EditorContext& ed, int start, bool ownLine) {
  EditorState& st = *ed.st;
  const int margin = st.WrapColumn;
  int w = start;
  for (;;) {
    std::string& s = ed.line(w);
    const int length = StrLen(s);
    const int p = MarkPosition(ed, s);
    if (length <= margin) {
      RemoveFirstMark(ed, s);
      break;
    }
    int b;
    if (p > 0 && p <= margin + 1) {
      b = p;
      s.erase(static_cast<size_t>(p - 1), 1);
    } else {
      int q = FindLast(margin + 1, s, " ");
      if (q == 0) q = margin + 1;
      b = q + LeadingBlanks(s.substr(static_cast<size_t>(q - 1)));
    }
    if (length < b) {
      // Only blanks after the break point: the line stays as it is.
      if (w + 1 > ed.MaxLines) {
        st.ErrorCode = EditorError::LineBeyondMaxLines;
        break;
      }
      ++w;
      continue;
    }
    if (w + 1 > ed.MaxLines) {
      st.ErrorCode = EditorError::LineBeyondMaxLines;
      break;
    }
    std::string moved = s.substr(static_cast<size_t>(b - 1));
    const int next = w + 1;
    std::string& following = ed.line(next);
    if (ownLine || following.empty() || StartsWithMark(ed, following) || Blank(following[0])) {
      // A refused insertion leaves the over-long line whole.
      if (!InsertLine(ed, next, moved)) break;
    } else {
      following = moved + std::string(static_cast<size_t>(SentenceGap(s)), ' ') + following;
    }
    if (w == st.CursorLine && st.CursorColumn >= b) {
      st.CursorColumn = static_cast<int16_t>(st.CursorColumn - b + 1);
      // The window-wide page of columns that holds the cursor (a cursor in
      // the page's last column stays in that page).
      st.ViewColumn =
          static_cast<int16_t>(((st.CursorColumn - 1) / st.WindowColumns) * st.WindowColumns + 1);
      st.CursorLine = static_cast<int16_t>(MinInt(next, ed.MaxLines));
      st.ViewLine = static_cast<int16_t>(MaxInt(st.ViewLine, st.CursorLine - st.WindowRows + 1));
    }
    std::string& cut = ed.line(w);
    cut = TrimTrailingBlanks(cut.substr(0, static_cast<size_t>(b - 1)));
    w = next;
  }
  ed.wrapEndLine = w;
}

}  // namespace

void WrapLine(EditorContext& ed, int start) {
  Break(ed, start, false);
}

void JoinFollowing(EditorContext& ed, int start) {
  EditorState& st = *ed.st;
  int w = start;
  for (;;) {
    if (w >= st.LastLine || IsBlank(ed.line(w)) != kFalse) break;
    std::string& next = ed.line(w + 1);
    RemoveFirstMark(ed, next);
    if (!next.empty() && Blank(next[0])) break;  // a new paragraph begins
    const std::string& current = ed.line(w);
    const int g = SentenceGap(current);
    if (w == start && st.WrapColumn > ed.LastWrapColumn) {
      int f = Fit(next, ed.LastWrapColumn - StrLen(current) - g + 1);
      if (f > 0 && HasBlankBefore(next, f - 1)) break;
    }
    int f = Fit(next, st.WrapColumn - StrLen(current) - g + 1);
    if (f == 0) {
      ++w;
      continue;
    }
    if (w == start && st.WrapColumn <= ed.LastWrapColumn && HasBlankBefore(next, f - 1)) break;
    ed.line(w) =
        current + std::string(static_cast<size_t>(g), ' ') + next.substr(0, static_cast<size_t>(f));
    next = WithoutLeadingBlanks(next.substr(static_cast<size_t>(f)));
    if (next.empty()) {
      DeleteLine(ed, w + 1);
      if (w > st.LastLine) break;
    } else {
      ++w;
    }
  }
}

void ReflowAll(EditorContext& ed, int from) {
  int w = from;
  while (w <= ed.st->LastLine) {
    if (!ed.line(w).empty()) {
      JoinFollowing(ed, w);
      WrapLine(ed, w);
      w = ed.wrapEndLine + 1;
    } else {
      ++w;
    }
  }
}

void BreakLongLines(EditorContext& ed) {
  const int margin = ed.st->WrapColumn;
  int w = 1;
  while (w <= ed.st->LastLine) {
    if (StrLen(ed.line(w)) > margin) {
      Break(ed, w, true);
      w = ed.wrapEndLine + 1;
    } else {
      ++w;
    }
  }
}

}  // namespace quelp
