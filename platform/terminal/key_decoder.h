// Turns the bytes a terminal sends into PC keys: one CP437 character, or
// code 0 followed by the PC scan code, each with its Shift flag. Pure: bytes
// and the time they arrived go in, keys come out.
#pragma once

#include <concepts>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/platform.h"

namespace quelp::term {

class KeyDecoder {
 public:
  // `escapeDelayMs`: how long a lone Escape (or the start of a sequence)
  // is held back waiting for the rest of a sequence.
  explicit KeyDecoder(int escapeDelayMs = 50);

  // The terminal's own definition of a key (from terminfo). It is read
  // before the built-in sequences; only sequences starting with Escape are
  // taken, since the others are ordinary keys already.
  void define(const std::string& bytes, const KeyEvent& key);

  // Bytes that arrived at `nowMs` (any monotonic millisecond count).
  void feed(std::string_view bytes, int64_t nowMs) {
    feed(bytes, [nowMs] { return nowMs; });
  }
  // The same with the time asked of `clock` (returning milliseconds), and
  // only when bytes are held back: the keys that come whole need no clock.
  template <std::invocable Clock>
  void feed(std::string_view bytes, Clock&& clock) {
    if (bytes.empty()) return;
    if (pending_.empty()) {
      // Nothing held back (the common case): the bytes are decoded where
      // they are, and only an unfinished end is kept.
      const size_t used = decode(bytes, false);
      if (used < bytes.size()) pending_.assign(bytes.substr(used));
    } else {
      pending_.append(bytes);
      pending_.erase(0, decode(pending_, false));
    }
    heldSince_ = pending_.empty() ? -1 : static_cast<int64_t>(clock());
  }
  // When bytes are held back, the time at which expire() resolves them;
  // -1 when nothing is held back.
  int64_t deadline() const;
  // Resolves held-back bytes whose time has come: a lone Escape becomes
  // the Escape key, an unfinished sequence is dropped.
  void expire(int64_t nowMs);

  // The decoded keys, oldest first.
  std::deque<KeyEvent> keys;

 private:
  enum class Result { kKey, kDrop, kIncomplete };
  struct Step {
    Result result;
    size_t length = 0;
    KeyEvent key;
  };
  static Step Found(size_t length, KeyEvent key) { return {Result::kKey, length, std::move(key)}; }
  static Step Drop(size_t length) { return {Result::kDrop, length, {}}; }
  static Step Incomplete() { return {Result::kIncomplete, 0, {}}; }
  // Decodes keys from the start of `buf`; returns how many bytes they took.
  size_t decode(std::string_view buf, bool final);
  Step decodeOne(std::string_view buf, bool final) const;
  Step decodeEscape(std::string_view buf, bool final) const;
  Step decodeSequence(std::string_view buf) const;
  Step decodeUtf8(std::string_view buf, bool final) const;

  int escapeDelayMs_;
  std::map<std::string, KeyEvent, std::less<>> defined_;
  std::string pending_;
  int64_t heldSince_ = -1;
};

// The escape delay: ESCDELAY (milliseconds) when the user set it, else 50.
int EscapeDelayFromEnvironment(const char* escdelay);

}  // namespace quelp::term
