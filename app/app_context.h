// The workflow's one context: the values that live for the whole run.
#pragma once

#include <cstdint>
#include <string>

#include "editor/editor.h"
#include "platform/keys.h"
#include "services/services.h"
#include "services/strings.h"

namespace quelp {

// The printer count until the printers are first needed.
inline constexpr int kPrintersUncounted = -1;

struct AppContext {
  explicit AppContext(Services& s) : sv(s), ed(s) {}
  Services& sv;
  EditorContext ed;

  // Colour roles, chosen at start-up from the display type.
  int AccentColour = 7;
  int NormalColour = 7;
  int TitleColour = 7;
  int HighlightColour = 15;
  int MenuColour = 7;
  int StripColour = 0x70;  // the line-number strip's attribute
  int ColourDisplay = kFalse;
  int InputAttribute = 15;
  // The current colours (an attribute) in which ordinary prompts and the
  // blanks of the message and menu areas are written.
  int CurrentColour = 7;

  int PrinterCount = kPrintersUncounted;
  std::string StartDirectory;
  std::string PathEntry;

  LineArray DescriptionLines;
  std::string FilePath;
  int FileLoaded = kFalse;
  int FileSaved = kFalse;
  KeyString EditorKey;
  EditorAction editorAction = EditorAction::SetUp;
  EditorState editorState;
  // The text as last loaded, begun or saved: what an emergency save
  // compares the text with to tell whether anything would be lost.
  LineArray SavedText;
  // The crash snapshot last given to the platform, and the file it was
  // made for.
  CrashSnapshot CrashSnapshotShown;
  std::string CrashSnapshotFor;
  // Room for the next snapshot's text, kept from one key to the next.
  std::string CrashSnapshotNext;
};

}  // namespace quelp
