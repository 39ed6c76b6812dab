#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/terminal/key_tables.h"

namespace quelp::term {

namespace {

constexpr char kEsc = ctrl::kEscape;  // the Escape key, and the start of a sequence
// Longest escape sequence taken apart; anything longer is noise.
constexpr size_t kMaxSequence = 32;

KeyEvent CharKey(char ch) {
  return KeyEvent{std::string(1, ch), false};
}
KeyEvent ExtKey(int scan, bool shift = false) {
  return KeyEvent{std::string{'\0', static_cast<char>(scan)}, shift};
}

const TildeKey* FindTilde(int number) {
  for (const TildeKey& t : TildeKeys())
    if (t.number == number) return &t;
  return nullptr;
}

const FinalByteKey* FindFinal(char final) {
  for (const FinalByteKey& f : FinalByteKeys())
    if (f.final == final) return &f;
  return nullptr;
}

}  // namespace

int EscapeDelayFromEnvironment(const char* escdelay) {
  if (escdelay && *escdelay) {
    char* end = nullptr;
    long ms = std::strtol(escdelay, &end, 10);
    if (end && *end == '\0' && ms >= 0 && ms <= 10000) return static_cast<int>(ms);
  }
  return 50;
}

KeyDecoder::KeyDecoder(int escapeDelayMs) : escapeDelayMs_(escapeDelayMs) {
  for (const FixedSequence& seq : FixedSequences())
    defined_[seq.bytes] = TableKey(seq.id, seq.modifiers, seq.scan, seq.ch);
}

void KeyDecoder::define(const std::string& bytes, const KeyEvent& key) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  defined_[bytes] = key;
}

int64_t KeyDecoder::deadline() const {
  return pending_.empty() ? -1 : heldSince_ + escapeDelayMs_;
}

void KeyDecoder::expire(int64_t nowMs) {
  if (pending_.empty() || nowMs < deadline()) return;
  pending_.erase(0, decode(pending_, true));
  heldSince_ = -1;
}

size_t KeyDecoder::decode(std::string_view buf, bool final) {
  size_t pos = 0;
  while (pos < buf.size()) {
    Step step = decodeOne(buf.substr(pos), final);
    if (step.result == Result::kIncomplete) break;
    if (step.result == Result::kKey) keys.push_back(std::move(step.key));
    pos += step.length;
  }
  return pos;
}

KeyDecoder::Step KeyDecoder::decodeOne(std::string_view buf, bool final) const {
  unsigned char b = static_cast<unsigned char>(buf[0]);
  if (b == static_cast<unsigned char>(kEsc)) return decodeEscape(buf, final);
  // Ctrl-2 / Ctrl-@ sends NUL; the PC gives it as extended code 3.
  if (b == 0) return Found(1, ExtKey(scan::kCtrl2));
  // Backspace arrives as DEL or as ^H.
  if (b == 0x7F || b == 0x08) return Found(1, CharKey(ctrl::kBackspace));
  // Enter arrives as CR, LF or CR LF.
  if (b == '\r') {
    size_t len = buf.size() > 1 && buf[1] == '\n' ? 2 : 1;
    return Found(len, CharKey(ctrl::kEnter));
  }
  if (b == '\n') return Found(1, CharKey(ctrl::kEnter));
  if (b < 0x80) return Found(1, CharKey(static_cast<char>(b)));
  return decodeUtf8(buf, final);
}

KeyDecoder::Step KeyDecoder::decodeEscape(std::string_view buf, bool final) const {
  if (buf.size() == 1) {
    if (final) return Found(1, CharKey(kEsc));
    return Incomplete();
  }
  // The terminal's own definitions and the fixed sequences: the longest
  // one that the bytes start with, unless they could still grow into a
  // longer one. In the sorted definitions, those that go on from the bytes
  // come right after them, so the first one after the bytes tells whether
  // they could grow.
  if (!final) {
    const auto after = defined_.upper_bound(buf);
    if (after != defined_.end() && std::string_view(after->first).starts_with(buf))
      return Incomplete();
  }
  // The greatest definition not after the bytes is the longest one they
  // start with, when they start with it; else the longest is no longer
  // than the start the two have in common, and is looked for in that.
  const std::pair<const std::string, KeyEvent>* best = nullptr;
  for (std::string_view part = buf; part.size() >= 2;) {
    auto at = defined_.upper_bound(part);
    if (at == defined_.begin()) break;
    const std::string_view seq = (--at)->first;
    if (part.starts_with(seq)) {
      if (seq.size() >= 2) best = &*at;
      break;
    }
    const size_t common = static_cast<size_t>(
        std::mismatch(part.begin(), part.end(), seq.begin(), seq.end()).first - part.begin());
    part = part.substr(0, common);
  }
  if (best) return Found(best->first.size(), best->second);

  unsigned char next = static_cast<unsigned char>(buf[1]);
  if (next == '[' || next == 'O') {
    Step step = decodeSequence(buf);
    if (step.result != Result::kIncomplete || !final) return step;
    // Timed out: "ESC [" or "ESC O" alone was Alt with that key.
    if (buf.size() == 2) return Found(2, ExtKey(AltScanCode(static_cast<char>(next))));
    return Drop(buf.size());
  }
  if (next == static_cast<unsigned char>(kEsc)) {
    // Escape before a key's sequence: Alt with that key (rxvt, and
    // xterm's metaSendsEscape).
    if (buf.size() > 2 && (buf[2] == '[' || buf[2] == 'O')) {
      Step step = decodeEscape(buf.substr(1), final);
      if (step.result == Result::kIncomplete) return step;
      if (step.result == Result::kDrop) return Drop(step.length + 1);
      AddModifiers(step.key, kModAlt);
      return Found(step.length + 1, std::move(step.key));
    }
    // Escape, Escape: the first one was the Escape key on its own.
    if (buf.size() == 2 && !final) return Incomplete();
    return Found(1, CharKey(kEsc));
  }
  // Alt with a key of the main block.
  if (next >= 0x20 && next < 0x7F) {
    int scan = AltScanCode(static_cast<char>(next));
    if (scan) return Found(2, ExtKey(scan));
    return Drop(1);  // the character on its own
  }
  // Escape followed by a control byte: neither means anything here.
  if (next < 0x20 || next == 0x7F) return Drop(2);
  return Drop(1);  // Alt with a non-ASCII character: the character
}

// "ESC [ params final" and "ESC O params final", with rxvt's "$" and "^"
// endings and the Linux console's "ESC [ [ X".
KeyDecoder::Step KeyDecoder::decodeSequence(std::string_view buf) const {
  const char intro = buf[1];
  size_t i = 2;
  if (intro == '[' && buf.size() > 2 && buf[2] == '[') {
    if (buf.size() < 4) return Incomplete();
    return Drop(4);  // the console's F1-F5 are defined sequences
  }
  std::string params;
  bool intermediate = false;
  char fin = 0;
  for (;; ++i) {
    if (i >= buf.size()) {
      if (i >= kMaxSequence) return Drop(i);
      return Incomplete();
    }
    unsigned char c = static_cast<unsigned char>(buf[i]);
    if (c >= 0x30 && c <= 0x3F && !intermediate) {
      params += static_cast<char>(c);
    } else if (c == '$' && intro == '[' && !intermediate) {
      fin = '$';
      break;
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      fin = static_cast<char>(c);
      break;
    } else {
      return Drop(i);  // broken off by a control byte
    }
    if (i + 1 >= kMaxSequence) return Drop(i + 1);
  }
  const size_t length = i + 1;
  const Step drop = Drop(length);
  if (intermediate) return drop;

  // Parameters: numbers separated by ';'; private forms (mouse, replies) are dropped.
  int values[4] = {0, 0, 0, 0};
  int count = params.empty() ? 0 : 1;
  for (char c : params) {
    if (c == ';') {
      if (++count > 4) return drop;
    } else if (c >= '0' && c <= '9') {
      int& v = values[count - 1];
      v = v * 10 + (c - '0');
      if (v > 9999) return drop;
    } else {
      return drop;
    }
  }
  auto modifiersOf = [](int m) { return m >= 1 && m <= 16 ? m - 1 : -1; };

  if (intro == '[' && (fin == '~' || fin == '$' || fin == '^' || fin == '@')) {
    if (count < 1 || count > 2) return drop;
    const TildeKey* t = FindTilde(values[0]);
    if (!t) return drop;
    int mods = 0;
    if (fin == '~') {
      mods = count == 2 ? modifiersOf(values[1]) : 0;
    } else if (count == 1) {
      mods = fin == '$' ? kModShift : fin == '^' ? kModCtrl : kModCtrl | kModShift;
    } else {
      return drop;
    }
    if (mods < 0) return drop;
    return Found(length, MakeKey(t->id, mods));
  }

  const FinalByteKey* f = FindFinal(fin);
  if (!f) return drop;
  int mods = 0;
  if (count == 2 && values[0] <= 1) {
    mods = modifiersOf(values[1]);
  } else if (count == 1) {
    // "ESC O 2 P" (an older form of Shift-F1) and "ESC [ 1 A".
    mods = values[0] <= 1 ? 0 : modifiersOf(values[0]);
  } else if (count != 0) {
    return drop;
  }
  if (mods < 0) return drop;
  return Found(length, MakeKey(f->id, mods));
}

KeyDecoder::Step KeyDecoder::decodeUtf8(std::string_view buf, bool final) const {
  unsigned char lead = static_cast<unsigned char>(buf[0]);
  size_t need;
  char32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3, cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4, cp = lead & 0x07;
  } else {
    return Drop(1);
  }
  for (size_t k = 1; k < need; ++k) {
    if (k >= buf.size()) return final ? Drop(buf.size()) : Incomplete();
    unsigned char c = static_cast<unsigned char>(buf[k]);
    if ((c & 0xC0) != 0x80) return Drop(k);
    cp = (cp << 6) | (c & 0x3F);
  }
  // Overlong forms and surrogates are not characters.
  if ((need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return Drop(need);
  int code = UnicodeToCp437(cp);
  if (code <= 0) return Drop(need);  // no CP437 code for it
  return Found(need, CharKey(static_cast<char>(code)));
}

}  // namespace quelp::term
