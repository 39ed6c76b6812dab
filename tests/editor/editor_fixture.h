// A fresh editor on the headless platform: the program's window (10 x 50 at
// row 6, column 16, wrap at 45, tab width 4) over a 15-line text, driven one
// key per call as the workflow drives it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/description_window.h"
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "editor_error.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "services/services.h"
#include "support/key_text.h"

namespace quelp::testing {

inline LineArray ProgramText() {
  LineArray lines(16);
  for (int n = 1; n <= 10; ++n) lines[n] = std::string(45, ' ');
  return lines;
}

// Lines 1.. of the text from `given`, the rest empty (15 lines in all).
inline LineArray TextOf(const std::vector<std::string>& given, int maxLines = 15) {
  LineArray lines(static_cast<size_t>(maxLines) + 1);
  for (size_t i = 0; i < given.size(); ++i) lines[i + 1] = given[i];
  return lines;
}

class EditorFixture {
 public:
  HeadlessPlatform platform;
  Services sv{platform};
  EditorContext ed{sv};
  EditorState st;
  LineArray lines = ProgramText();
  KeyString key;
  EditorAction action = EditorAction::SetUp;

  EditorFixture() {
    platform.throwAtScriptEnd = false;
    st = DescriptionWindowState(0x17);
  }

  // Sets up and draws with action SetUp at row 6, column 16.
  void Open() {
    SetCursorPos(sv, 6, 16);
    key.clear();
    action = EditorAction::SetUp;
    EditText(ed, lines, key, action, st);
  }

  // One call with action OneKey handing the key in.
  void Call(const KeyString& k) {
    key = k;
    action = EditorAction::OneKey;
    EditText(ed, lines, key, action, st);
  }

  // The keys of a text of key names (`<Down><Down><Right>`), one call each;
  // their Shift flag is not handed in.
  void Press(std::string_view names) {
    for (const KeyEvent& k : Keys(names)) Call(k.key);
  }
  void Type(const std::string& text) {
    for (char c : text) Call(std::string(1, c));
  }

  // `count` characters of screen row `row` from column `col`, as CP437 bytes.
  std::string RowText(int row, int col, int count) const {
    std::string out;
    for (int c = col; c < col + count; ++c) out += static_cast<char>(platform.page.at(row, c).ch);
    return out;
  }

  // `width` characters of `line` from column `from`, as the window shows
  // them (blank-padded).
  std::string Shown(int line, int from, int width) {
    std::string shown;
    ShownPart(ed, line, from, width, shown);
    return shown;
  }

  // The text lines 1..n with trailing blanks set aside.
  std::vector<std::string> Trimmed(int n = 15) const {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) {
      std::string s = lines[i];
      while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
      out.push_back(s);
    }
    return out;
  }
};

}  // namespace quelp::testing
