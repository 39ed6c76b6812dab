// The editor's own persistent state, kept from one call to the next for the
// whole run: one context per editor, built fresh by each test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "services/services.h"
#include "services/strings.h"
#include "services/video.h"

namespace quelp {

inline constexpr char kParagraphMark = 20;

struct WindowRect {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// Block marking (kept for the whole run).
struct MarkState {
  int16_t MarkActive = 0;
  int16_t MarkAnchorLine = 0, MarkAnchorColumn = 0;
  int16_t MarkViewLine = 0, MarkViewColumn = 0;
  bool freshMark = false;
  int16_t MarkFirstLine = 0, MarkFirstColumn = 0, MarkLastLine = 0, MarkLastColumn = 0;
  int16_t MarkColumnMode = 0;
};

// The paste buffer's content, outside the line storage.
struct PasteBuffer {
  int16_t PasteRows = 0;
  int16_t PasteWidth = 0;
  std::vector<char> PasteBody;           // fixed-width rows, or lines each ended by CR LF
  std::vector<int32_t> bodyLineLengths;  // length of each CR LF line, so any byte reads back
  std::string PasteHead;
  std::string PasteTail;
  int32_t PasteCharCount = 0;
};

struct EditorContext {
  explicit EditorContext(Services& s) : sv(s) {}
  Services& sv;

  // The text and record of the call in progress.
  LineArray* lines = nullptr;
  EditorState* st = nullptr;
  void bind(LineArray& l, EditorState& s) {
    lines = &l;
    st = &s;
  }
  std::string& line(int n) { return (*lines)[n]; }

  bool setUp = false;
  int insertState = -1;  // -1 insert, 1 overtype
  bool LiteralNext = false;
  bool LineDirty = false;
  int MaxLines = 0;
  std::string paragraphMarkString;
  int LastWrapColumn = 0;
  int keyStartLine = 0;  // the line the key being handled started on
  int wrapEndLine = 0;   // the line on which the last WrapLine loop ended
  // The page shows the state the last call ended with: no key and no block
  // request was left to act after its paint.
  bool windowPainted = false;

  std::string ruler;        // 260 characters
  std::string markedRuler;  // with the margin marks
  std::string paintRow;     // the painter's row buffer, kept to save allocations
  int cursorHeight = 12;    // scan lines of the cursor, as a VGA has them
  int screenRows = 25;
  CellBuffer savedScreen;
  WindowRect previousRect;
  int FrameColour = 0;
  int MarkAttribute = 112;

  MarkState mark;
  PasteBuffer paste;

  // Fixed budgets behind the memory checks; a test lowers them to make the
  // checks fail. Free text space is the text budget less the bytes of the
  // line strings; free buffer memory is the buffer budget less the paste body.
  // The text budget keeps every line below the 32767 columns that the
  // record's 16-bit cursor column can address.
  int32_t textBudget = 32000;
  int32_t bufferBudget = 262144;
};

}  // namespace quelp
