// Tests written as keys and text: a text of key names (`ab<Enter><S-Down>`,
// platform/keys.h) into keys, and lines with the cursor drawn into them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keys.h"

namespace quelp::testing {

// The keys of a text of key names; a wrong name fails the test.
inline std::vector<KeyEvent> Keys(std::string_view text) {
  std::vector<KeyEvent> keys;
  std::string error;
  EXPECT_TRUE(ParseKeys(text, keys, &error)) << "keys \"" << text << "\": " << error;
  return keys;
}

// Lines from 1 with the cursor drawn in as '|' in front of the character it
// is on; '~' before the '|' stands for the columns past the end of the line
// (`"ab~~|"` is the line "ab" with the cursor in column 5).
struct CursorText {
  std::vector<std::string> lines;  // without the marks
  int line = 0, column = 0;        // 0: no cursor drawn in
};

inline CursorText ReadCursorText(const std::vector<std::string>& drawn) {
  CursorText out;
  for (size_t i = 0; i < drawn.size(); ++i) {
    std::string s = drawn[i];
    if (const size_t bar = s.find('|'); bar != std::string::npos) {
      EXPECT_EQ(out.line, 0) << "two cursors drawn in";
      size_t end = bar;
      while (end > 0 && s[end - 1] == '~') --end;
      out.line = static_cast<int>(i) + 1;
      out.column = static_cast<int>(bar) + 1;
      s.erase(end, bar + 1 - end);
    }
    out.lines.push_back(s);
  }
  EXPECT_NE(out.line, 0) << "no cursor drawn in";
  return out;
}

// One line with the cursor drawn in at `column` (from 1), as ReadCursorText
// reads it; a column before the line draws no cursor.
inline std::string DrawCursor(std::string line, int column) {
  if (column < 1) return line;
  const size_t at = static_cast<size_t>(column - 1);
  if (at <= line.size()) {
    line.insert(at, 1, '|');
  } else {
    line += std::string(at - line.size(), '~') + "|";
  }
  return line;
}

// The lines with the cursor drawn in, as ReadCursorText reads them.
inline std::vector<std::string> DrawCursor(std::vector<std::string> lines, int line, int column) {
  if (line < 1) return lines;
  while (lines.size() < static_cast<size_t>(line)) lines.emplace_back();
  std::string& s = lines[static_cast<size_t>(line) - 1];
  s = DrawCursor(std::move(s), column);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A text of key names `n` times over: Repeat(3, "<Down>") is
// "<Down><Down><Down>".
inline std::string Repeat(int n, std::string_view keys) {
  std::string out;
  for (int i = 0; i < n; ++i) out += keys;
  return out;
}

}  // namespace quelp::testing
