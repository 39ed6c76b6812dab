// A fresh editor on the headless platform, set up as the program uses it
// (10 x 50 window at row 6, column 16, wrap at 45, tab width 4) and driven
// as the workflow drives it: one call with action OneKey per key, each call
// handing back the key the previous one read.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/description_window.h"
#include "editor/editor.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/cursor.h"
#include "services/services.h"
#include "services/video.h"

namespace quelp::bench {

struct EditorDriver {
  HeadlessPlatform platform;
  Services sv{platform};
  EditorContext ed{sv};
  EditorState st;
  LineArray lines;
  KeyString key;
  EditorAction action = EditorAction::SetUp;

  explicit EditorDriver(const std::vector<std::string>& text = {}) {
    platform.throwAtScriptEnd = false;
    st = DescriptionWindowState(0x17);
    lines.assign(16, std::string());
    for (int n = 1; n <= 10; ++n) lines[n] = std::string(45, ' ');
    for (size_t i = 0; i < text.size() && i < 15; ++i) lines[i + 1] = text[i];
  }

  // Sets up, re-wraps and draws with action SetUp at row 6, column 16.
  void Open() {
    SetCursorPos(sv, 6, 16);
    key.clear();
    action = EditorAction::SetUp;
    EditText(ed, lines, key, action, st);
  }

  // Queues the keys and calls the editor until every key has been handled.
  void Feed(const std::vector<KeyEvent>& keys) {
    for (const KeyEvent& k : keys) platform.pushKey(k.key, k.shift);
    Run();
  }
  void Run() {
    do {
      action = EditorAction::OneKey;
      EditText(ed, lines, key, action, st);
    } while (!key.empty() || !platform.scriptUsedUp());
  }
};

// The keys of a text of key names (`ab<Enter><S-Down>`); a benchmark with a
// wrong name stops at once rather than measuring something else.
inline std::vector<KeyEvent> Keys(std::string_view text) {
  std::vector<KeyEvent> out;
  std::string error;
  if (!ParseKeys(text, out, &error)) {
    std::fprintf(stderr, "bad key text \"%.*s\": %s\n", static_cast<int>(text.size()), text.data(),
                 error.c_str());
    std::abort();
  }
  return out;
}
// The one key of a key name.
inline KeyEvent Key(std::string_view name) {
  std::vector<KeyEvent> keys = Keys(name);
  if (keys.size() != 1) std::abort();
  return keys[0];
}
// Each character of `text` one key.
inline std::vector<KeyEvent> Typed(const std::string& text) {
  std::vector<KeyEvent> out;
  for (char c : text) out.push_back(KeyEvent{std::string(1, c), false});
  return out;
}
inline std::vector<KeyEvent> Repeated(KeyEvent k, int n) {
  return std::vector<KeyEvent>(n, k);
}
inline void Append(std::vector<KeyEvent>& to, const std::vector<KeyEvent>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Ten lines of 45 characters in words, as a description is typed.
inline std::vector<std::string> TenDescriptionLines() {
  const std::string words =
      "Quelp edits the description that travels inside an archive on a bulletin board, "
      "ten lines of at most forty-five characters each, with word wrap, blocks, help "
      "and a ruler; the sysop reads it first, the users search it, and the uploader "
      "types it once and for all in a hurry before the call ends and the modem drops "
      "carrier: so every key must count and none may be lost on the way to the screen "
      "of the board or the printer in the corner of the room, whatever the hour.";
  std::vector<std::string> out;
  size_t pos = 0;
  while (out.size() < 10) {
    std::string line = words.substr(pos % words.size(), 45);
    if (line.size() < 45) line += std::string(45 - line.size(), '.');
    out.push_back(line);
    pos += 45;
  }
  return out;
}

// The terminal benchmark's keys: the ten lines typed one key at a time
// (Enter after each but the last), then 100 cursor moves.
inline std::vector<KeyEvent> TypingThenMoves() {
  std::vector<KeyEvent> keys;
  const auto text = TenDescriptionLines();
  for (size_t i = 0; i < text.size(); ++i) {
    Append(keys, Typed(text[i]));
    if (i + 1 < text.size()) keys.push_back(Key("<Enter>"));
  }
  Append(keys, Repeated(Key("<Up>"), 9));
  Append(keys, Repeated(Key("<Left>"), 40));
  Append(keys, Repeated(Key("<Down>"), 9));
  Append(keys, Repeated(Key("<Right>"), 40));
  keys.push_back(Key("<Up>"));
  keys.push_back(Key("<Down>"));
  return keys;
}

}  // namespace quelp::bench
