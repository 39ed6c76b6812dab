// An editor on the headless platform driven as the workflow drives it: each
// key is pushed to the keyboard with its Shift state, read by the editor at
// the end of one call (where the block step sees it) and handled by the next.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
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

// A key and whether Shift came with it.
using Key = KeyEvent;

// The screen cells of a text position, as (line, column) pairs.
using CellSet = std::set<std::pair<int, int>>;

class BlocksEditor {
 public:
  HeadlessPlatform platform;
  Services sv{platform};
  EditorContext ed{sv};
  EditorState st;
  LineArray lines;
  KeyString key;
  EditorAction action = EditorAction::SetUp;

  explicit BlocksEditor(const std::vector<std::string>& text, int wrap = 45, int maxLines = 15) {
    platform.throwAtScriptEnd = false;
    lines.assign(static_cast<size_t>(maxLines) + 1, std::string());
    for (size_t i = 0; i < text.size(); ++i) lines[i + 1] = text[i];
    st = DescriptionWindowState(0x17);
    st.WrapColumn = static_cast<int16_t>(wrap);
  }

  // Sets up and draws at row 6, column 16 with the cursor at (line, column).
  void Open(int line = 1, int column = 1) {
    st.CursorLine = static_cast<int16_t>(line);
    st.CursorColumn = static_cast<int16_t>(column);
    SetCursorPos(sv, 6, 16);
    key.clear();
    action = EditorAction::SetUp;
    EditText(ed, lines, key, action, st);
  }

  // One call with action OneKey, handing back the key the previous call read.
  void Step() {
    action = EditorAction::OneKey;
    EditText(ed, lines, key, action, st);
  }

  // The key is read at the end of one call and handled by the next.
  void Press(const Key& k) {
    platform.pushKey(k.key, k.shift);
    Step();
    Step();
  }
  // Puts the cursor at a visible text position, as a caller may between calls.
  void GoTo(int line, int column) {
    st.CursorLine = static_cast<int16_t>(line);
    st.CursorColumn = static_cast<int16_t>(column);
    Step();
  }

  // Free text space as the editor counts it: the budget less the line bytes.
  int32_t TextBytes() const {
    int32_t used = 0;
    for (size_t n = 1; n < lines.size(); ++n) used += static_cast<int32_t>(lines[n].size());
    return used;
  }

  // Only the call that reads the key: its block step has run, the key's own
  // work waits in `key` for the next call.
  void Read(const Key& k) {
    platform.pushKey(k.key, k.shift);
    Step();
  }

  std::string Body() const {
    return std::string(ed.paste.PasteBody.begin(), ed.paste.PasteBody.end());
  }

  // The text lines 1..n.
  std::vector<std::string> Text(int n = 15) const {
    return std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + n);
  }

  // The text positions whose cells on screen carry the block highlight.
  CellSet HighlightedCells() const {
    CellSet cells;
    for (int r = 0; r < st.WindowRows; ++r)
      for (int c = 0; c < st.WindowColumns; ++c)
        if (platform.page.at(st.ScreenRow + r, st.ScreenColumn + c).attr == ed.MarkAttribute)
          cells.insert({st.ViewLine + r, st.ViewColumn + c});
    return cells;
  }

  // The visible text positions of a block, worked out from its anchor and
  // the cursor: the reference the highlight is compared against.
  CellSet ExpectedCells(bool columnMode) const {
    const int al = ed.mark.MarkAnchorLine, ac = ed.mark.MarkAnchorColumn;
    const int cl = st.CursorLine, cc = st.CursorColumn;
    CellSet cells;
    for (int y = st.ViewLine; y < st.ViewLine + st.WindowRows; ++y)
      for (int x = st.ViewColumn; x < st.ViewColumn + st.WindowColumns; ++x) {
        bool in;
        if (y < std::min(al, cl) || y > std::max(al, cl)) {
          in = false;
        } else if (columnMode || al == cl) {
          in = x >= std::min(ac, cc) && x <= std::max(ac, cc - 1);
        } else {
          // Reading order from the upper end to the lower one; moving down,
          // the block ends just before the cursor.
          const bool down = cl > al;
          const int fl = down ? al : cl, fc = down ? ac : cc;
          const int ll = down ? cl : al, lc = down ? cc - 1 : ac;
          in = (y > fl || x >= fc) && (y < ll || x <= lc);
        }
        if (in) cells.insert({y, x});
      }
    return cells;
  }

  // The characters the text area shows, row after row.
  std::string ShownText() const {
    std::string out;
    for (int r = 0; r < st.WindowRows; ++r) {
      for (int c = 0; c < st.WindowColumns; ++c)
        out += static_cast<char>(platform.page.at(st.ScreenRow + r, st.ScreenColumn + c).ch);
      out += '\n';
    }
    return out;
  }
  std::string TextAsShown() const {
    std::string out;
    for (int r = 0; r < st.WindowRows; ++r) {
      const int n = st.ViewLine + r;
      std::string row = n < static_cast<int>(lines.size()) ? lines[n] : std::string();
      row = static_cast<int>(row.size()) >= st.ViewColumn ? row.substr(st.ViewColumn - 1) : "";
      row.resize(static_cast<size_t>(st.WindowColumns), ' ');
      out += row + '\n';
    }
    return out;
  }
};

// Presses the keys of a text of key names, one after the other.
void Press(BlocksEditor& e, std::string_view keys) {
  for (const KeyEvent& k : Keys(keys)) e.Press(k);
}

// Only the call that reads the one key named; its own work waits for the
// next call.
void Read(BlocksEditor& e, std::string_view name) {
  const std::vector<KeyEvent> keys = Keys(name);
  ASSERT_EQ(keys.size(), 1u) << name;
  e.Read(keys[0]);
}

}  // namespace quelp::testing
