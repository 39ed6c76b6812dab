/*
 * Reads a terminal's terminfo entry into plain strings, numbers and flags, and fills in the
 * parameters of its templates. The lookups ask whichever entry setupterm() made current, so they
 * run only after it has succeeded. Formatting tries the cheap path first, where a template is
 * parsed into pieces and put together again with the numbers in place; one with other operators
 * goes to the library's tiparm().
 */
#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>

namespace quelp::term {

namespace {

// Terminfo's padding ("$<5>", "$<2*/>"): delays for terminals of old that
// tputs() would turn into waits; sent as they stand they would show, and
// no terminal of today needs them, so they are left out.
std::string WithoutPadding(const char* value) {
  std::string s = value;
  for (size_t at = s.find("$<"); at != std::string::npos; at = s.find("$<", at)) {
    size_t end = s.find('>', at);
    if (end == std::string::npos) break;
    // The rest moves down to `at`, so the search goes on from there: "a$<5>b" becomes "ab". A "$<"
    // that is never closed stays as text.
    s.erase(at, end - at + 1);
  }
  return s;
}

std::string String(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  // tigetstr() gives null for a capability the entry lacks and -1 for a name that is not a string
  // capability. Both become empty, which callers take as "the terminal has none".
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

bool Flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

int Number(const char* name) {
  int n = tigetnum(const_cast<char*>(name));
  // Negative answers mean absent or not a number; they become 0, the same as the fields' defaults.
  return n > 0 ? n : 0;
}

}  // namespace

bool LoadTerminalCaps(const char* term, int fd, TerminalCaps& caps) {
  int error = 0;
  // With somewhere to put the error, setupterm() returns on failure instead of printing a message
  // and ending the program. `caps` is untouched in that case.
  if (setupterm(term, fd, &error) != OK) return false;
  caps = TerminalCaps{};
  caps.cup = String("cup");
  caps.hpa = String("hpa");
  caps.vpa = String("vpa");
  caps.cuf = String("cuf");
  caps.cub = String("cub");
  caps.cuu = String("cuu");
  caps.cud = String("cud");
  caps.home = String("home");
  caps.cr = String("cr");
  caps.cuf1 = String("cuf1");
  caps.cub1 = String("cub1");
  caps.cuu1 = String("cuu1");
  caps.cud1 = String("cud1");
  caps.sc = String("sc");
  caps.rc = String("rc");
  caps.clear = String("clear");
  caps.sgr0 = String("sgr0");
  caps.bold = String("bold");
  caps.blink = String("blink");
  caps.rev = String("rev");
  caps.smul = String("smul");
  caps.rmul = String("rmul");
  caps.setaf = String("setaf");
  caps.setab = String("setab");
  caps.colors = Number("colors");
  caps.civis = String("civis");
  caps.cnorm = String("cnorm");
  caps.cvvis = String("cvvis");
  caps.ss = String("Ss");
  caps.se = String("Se");
  caps.smcup = String("smcup");
  caps.rmcup = String("rmcup");
  caps.bel = String("bel");
  caps.rmkx = String("rmkx");
  caps.autoMargins = Flag("am");
  caps.eatNewline = Flag("xenl");
  caps.backColourErase = Flag("bce");
  caps.entryLines = Number("lines");
  caps.entryColumns = Number("cols");
  return true;
}

// "\x1b[%i%p1%d;%p2%dH" leaves the text "\x1b[;H" and the pieces {2, 1, 1}, {3, 2, 1} and the
// closing {4, 0, 0}. Parameters 4 and 9 then give "\x1b[5;10H", of length 4 + 1 + 2 = 7.
bool PlainTemplate::parse(const std::string& capability) {
  text_.clear();
  count_ = 0;
  uint8_t add = 0;
  auto fail = [this] {
    text_.clear();
    count_ = 0;
    return false;
  };
  for (size_t i = 0; i < capability.size(); ++i) {
    const char c = capability[i];
    if (c != '%') {
      text_ += c;
      continue;
    }
    // A lone % at the end is not plain.
    if (++i == capability.size()) return fail();
    const char op = capability[i];
    if (op == '%') {
      text_ += '%';
    } else if (op == 'i') {
      ++add;
    } else if (op == 'p' && i + 3 < capability.size() && capability[i + 2] == '%' &&
               capability[i + 3] == 'd' && (capability[i + 1] == '1' || capability[i + 1] == '2')) {
      // The last slot is kept for the closing piece, so a fifth parameter is refused.
      if (count_ + 1u >= pieces_.size()) return fail();
      pieces_[count_++] = {static_cast<uint16_t>(text_.size()),
                           static_cast<uint8_t>(capability[i + 1] - '0'), add};
      // Stops on the 'd'; the loop's own step moves past it.
      i += 3;
    } else {
      return fail();
    }
  }
  // Every piece ends within the text: the text's length bounds them all.
  if (text_.size() > UINT16_MAX) return fail();
  // The closing piece carries the text after the last parameter, so appendTo() needs no separate
  // step for it.
  pieces_[count_++] = {static_cast<uint16_t>(text_.size()), 0, 0};
  return true;
}

namespace {
// Must count exactly what AppendDecimal() writes, sign included: -15 starts at 2 and ends at 3.
size_t Digits(int n) {
  unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  size_t d = n < 0 ? 2 : 1;
  while (v >= 10) {
    v /= 10;
    ++d;
  }
  return d;
}

// `n` in decimal at the end of `out`, made from the right in a small buffer.
void AppendDecimal(std::string& out, int n) {
  // Room for the longest int, a sign and ten digits.
  char digits[12];
  char* at = digits + sizeof digits;
  // Negating as unsigned also holds for INT_MIN, whose positive value does not fit an int.
  unsigned v = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  // The body runs once even for 0, which gives "0".
  do {
    *--at = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (n < 0) *--at = '-';
  out.append(at, static_cast<size_t>(digits + sizeof digits - at));
}
}  // namespace

size_t PlainTemplate::length(int p1, int p2) const {
  size_t n = text_.size();
  for (uint8_t i = 0; i < count_; ++i) {
    const Piece& piece = pieces_[i];
    if (piece.param != 0) n += Digits((piece.param == 1 ? p1 : p2) + piece.add);
  }
  return n;
}

void PlainTemplate::appendTo(std::string& out, int p1, int p2) const {
  size_t at = 0;
  for (uint8_t i = 0; i < count_; ++i) {
    const Piece& piece = pieces_[i];
    out.append(text_.data() + at, piece.textEnd - at);
    at = piece.textEnd;
    if (piece.param != 0) AppendDecimal(out, (piece.param == 1 ? p1 : p2) + piece.add);
  }
}

bool ExpandPlain(const std::string& capability, int p1, int p2, std::string& out) {
  out.clear();
  PlainTemplate plain;
  if (!plain.parse(capability)) return false;
  plain.appendTo(out, p1, p2);
  return true;
}

// Cursor motions are formatted for every new place the cursor goes to, so
// the plain ones skip tparm's general interpreter.
std::string Format(const std::string& capability, int p1) {
  return Format(capability, p1, 0);  // a second parameter it does not name is not read
}

std::string Format(const std::string& capability, int p1, int p2) {
  if (capability.empty()) return {};
  std::string out;
  if (ExpandPlain(capability, p1, p2, out)) return out;
  // The result lies in the library's own buffer, so it is copied into a string before returning.
  const char* s = tiparm(capability.c_str(), p1, p2);
  return s ? WithoutPadding(s) : "";
}

}  // namespace quelp::term
