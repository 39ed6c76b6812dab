// EditText: the calling protocol. One call sets up, loads and draws as its
// action code says, handles the key passed in, repaints, and reads the key
// for the next call (or, modal, keeps reading keys until Escape).
#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "services/cursor.h"
#include "services/keyboard.h"
#include "services/sound.h"
#include "services/video.h"

namespace quelp {

namespace {

constexpr int kMinFreeTextSpace = 1280;

void FullSetUp(EditorContext& ed) {
  EditorState& st = *ed.st;
  WindowSetUp(ed);
  st.TabWidth = static_cast<int16_t>(MaxInt(st.TabWidth, 1));
  ed.insertState = st.InsertMode > 0 ? 1 : -1;
  ed.LiteralNext = false;
  ed.LastWrapColumn = st.WrapColumn;
  if (st.ViewColumn < 1) st.ViewColumn = 1;
  if (st.CursorColumn < 1) st.CursorColumn = 1;
  if (st.ViewLine < 1) st.ViewLine = 1;
  if (st.CursorLine < 1) st.CursorLine = 1;
  ViewRule(ed);
  ed.setUp = true;
}

void LoadText(EditorContext& ed, EditorAction action) {
  EditorState& st = *ed.st;
  ed.MaxLines = UpperBound(*ed.lines);
  if (st.CursorLine > ed.MaxLines) st.CursorLine = static_cast<int16_t>(MaxInt(ed.MaxLines, 1));
  st.LastLine =
      static_cast<int16_t>(ed.MaxLines > 0 ? LastNonEmpty(&ed.line(ed.MaxLines), ed.MaxLines) : 0);
  if (st.WrapColumn != 0) {
    st.WrapColumn = static_cast<int16_t>(MinInt(MaxInt(st.WrapColumn, 10), 255));
    ed.paragraphMarkString = std::string(1, kParagraphMark);
    if (action == EditorAction::Rewrap) {
      JoinFollowing(ed, st.CursorLine);
      WrapLine(ed, st.CursorLine);
    } else {
      BreakLongLines(ed);
    }
    // The re-wrap may have emptied the last lines (a line of paragraph
    // marks only, say).
    SettleLastLine(ed);
    ed.LastWrapColumn = st.WrapColumn;
  } else {
    ed.paragraphMarkString.clear();
  }
}

void Close(EditorContext& ed) {
  RestoreRect(ed.sv, 1, 1, ed.screenRows, kScreenCols, ed.savedScreen);
  ed.savedScreen.clear();
  ed.savedScreen.shrink_to_fit();
  ed.ruler.clear();
  ed.markedRuler.clear();
  SetCursorShape(ed.sv, ed.cursorHeight - 1, ed.cursorHeight);
  ed.setUp = false;
}

// Handles one key (step 5 and the memory check of step 6). True when the
// key was Escape in modal mode and the editor has closed.
bool HandleKey(EditorContext& ed, const KeyString& key, EditorAction action) {
  EditorState& st = *ed.st;
  PlaceCursor(ed);
  ShowCursor(ed.sv, 1);
  st.KeyNotHandled = kFalse;
  ed.keyStartLine = st.CursorLine;
  if (key.size() == 1) {
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == ctrl::kEscape && !ed.LiteralNext) {
      if (action == EditorAction::Modal) return true;
      st.KeyNotHandled = kTrue;
    } else if (!HandleCharacterKey(ed, code)) {
      st.KeyNotHandled = kTrue;
    }
    if (FreeTextSpace(ed) < kMinFreeTextSpace) {
      Beep(ed.sv);
      st.ErrorCode = EditorError::NotEnoughMemory;
    }
    SettleLastLine(ed);
  } else if (key.size() == 2) {
    const int scancode = static_cast<unsigned char>(key[1]);
    if (scancode == scan::kF1) {
      ShowHelp(ed);
    } else if (scancode == scan::kCtrl2) {
      // Kept by the block step while marking; nothing to do here.
    } else if (!HandleMovementKey(ed, scancode) && !HandleEditingKey(ed, scancode)) {
      st.KeyNotHandled = kTrue;
    }
    SettleLastLine(ed);
  }
  return false;
}

}  // namespace

void EditText(EditorContext& ed, LineArray& lines, KeyString& key, EditorAction& action,
              EditorState& state) {
  ed.bind(lines, state);
  state.ErrorCode = EditorError::None;
  if (action == EditorAction::Modal || action == EditorAction::SetUp) FullSetUp(ed);
  if (action == EditorAction::Close) {
    Close(ed);
    action = EditorAction::SetUp;
    return;
  }
  bool load = action == EditorAction::Modal || action == EditorAction::SetUp ||
              action == EditorAction::Draw || action == EditorAction::Rewrap;
  if (!ed.setUp) {
    // Called without a set-up (or after a close): set up and load first.
    FullSetUp(ed);
    load = true;
  }
  if (load) {
    LoadText(ed, action);
    DrawWindow(ed);
    SetInsertCursorShape(ed);
  }
  // A polling call handed no key, after a call whose end the page already
  // shows, has nothing to change: it only looks for the next key.
  bool idle = action == EditorAction::OneKey && key.empty() && !load && ed.windowPainted;
  for (;;) {
    if (HandleKey(ed, key, action)) {
      Close(ed);
      state.InsertMode = static_cast<int16_t>(ed.insertState);
      return;
    }
    if (!idle) Repaint(ed);
    idle = false;
    ed.windowPainted = false;
    if (action == EditorAction::SetUp || action == EditorAction::Draw ||
        action == EditorAction::Rewrap) {
      key.clear();
      ed.windowPainted = true;
      action = EditorAction::OneKey;
      state.InsertMode = static_cast<int16_t>(ed.insertState);
      return;
    }
    // A polling caller is handed the next key only when one is waiting
    // already; it does its own work and then sleeps until one comes.
    if (action != EditorAction::Modal) {
      key = KeyWaiting(ed.sv) ? ReadKey(ed.sv) : KeyString();
    } else {
      key = ReadKey(ed.sv);
      while (key.empty()) key = ReadKey(ed.sv);
    }
    // The block step acts only on a key or on a request of the caller's.
    const bool blockStepActs = !key.empty() || state.CutRequest || state.PasteRequest;
    BlockStep(ed, key);
    if (action != EditorAction::Modal && ed.LiteralNext && key == kEscapeKey) {
      // A polling caller stops at the Escape it is handed, so an Escape
      // taken literally (after Ctrl-P) is typed here and the caller gets
      // NoOpKey in its place.
      HandleKey(ed, key, action);
      Repaint(ed);
      key = kNoOpKey;
    }
    ed.windowPainted = !blockStepActs;
    if (action != EditorAction::Modal) {
      state.InsertMode = static_cast<int16_t>(ed.insertState);
      return;
    }
  }
}

}  // namespace quelp
