// Routines shared by the editor's parts: the window, movement, typing and
// wrap, blocks and help. Each works on the call bound in the context.
#pragma once

#include <string>

#include "editor/editor_context.h"
#include "platform/keys.h"

namespace quelp {

// Window (window.cpp)
void WindowSetUp(EditorContext& ed);
void DrawWindow(EditorContext& ed);
void Repaint(EditorContext& ed);
void SetInsertCursorShape(EditorContext& ed);
int FreeTextSpace(EditorContext& ed);
// Places the screen cursor at the text cell of the cursor (visibility unchanged).
void PlaceCursor(EditorContext& ed);
// `width` characters of `line` from column `from` into `shown`,
// blank-padded (a line outside the array shows as blanks); the storage of
// `shown` is kept from one row to the next.
void ShownPart(EditorContext& ed, int line, int from, int width, std::string& shown);

// Painter (painter.cpp): the whole window from the state, into the page.
void PaintWindow(EditorContext& ed);

// Movement (movement.cpp)
int SentenceGap(const std::string& s);
bool IsDelimiter(const std::string& line, int column);
void ViewRule(EditorContext& ed);
void ScrollIntoViewUp(EditorContext& ed);
void ScrollIntoViewDown(EditorContext& ed);
void ScrollIntoViewLeft(EditorContext& ed);
void ScrollIntoViewRight(EditorContext& ed);
// Handles a movement key; false when the scan code is not one.
bool HandleMovementKey(EditorContext& ed, int scancode);

// Line primitives (lines.cpp). InsertLine returns false when a full array
// would have to give up a line that holds text (ErrorCode is then
// LineBeyondMaxLines).
bool InsertLine(EditorContext& ed, int n, std::string text);
void DeleteLine(EditorContext& ed, int n);
// LastLine is the last line that is not empty: after a change has left
// that line empty, it moves up to the last one that is not.
void SettleLastLine(EditorContext& ed);

// Word wrap (wrap.cpp)
int Fit(const std::string& text, int room);
void WrapLine(EditorContext& ed, int w);
void JoinFollowing(EditorContext& ed, int w);
void ReflowAll(EditorContext& ed, int from);
// The re-wrap of a text the editor is handed: each line longer than the
// margin is broken, the part cut off going into a new line below it; no
// line takes words from the next, so the lines stay as they were laid out.
// A line that finds no room below stays whole.
void BreakLongLines(EditorContext& ed);

// Typing and line commands (typing.cpp); false when the key is not one.
bool HandleCharacterKey(EditorContext& ed, unsigned char code);
bool HandleEditingKey(EditorContext& ed, int scancode);

// Blocks (blocks.cpp): the block step after a key is read. Highlight
// (highlight.cpp): the marked block's coordinates after each key, and its
// visible cells painted in the mark attribute.
void BlockStep(EditorContext& ed, KeyString& key);
void MarkCoordinatesUpdate(EditorContext& ed);
void PaintBlockHighlight(EditorContext& ed);

// Help window (help_window.cpp)
void ShowHelp(EditorContext& ed);

}  // namespace quelp
