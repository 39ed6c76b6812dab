#include "platform/terminal/terminal_caps.h"

#include <curses.h>
#include <term.h>
#include <charconv>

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
    s.erase(at, end - at + 1);
  }
  return s;
}

std::string String(const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return WithoutPadding(value);
}

bool Flag(const char* name) {
  return tigetflag(const_cast<char*>(name)) > 0;
}

int Number(const char* name) {
  int n = tigetnum(const_cast<char*>(name));
  return n > 0 ? n : 0;
}

}  // namespace

bool LoadTerminalCaps(const char* term, int fd, TerminalCaps& caps) {
  int error = 0;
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

bool ExpandPlain(const std::string& capability, int p1, int p2, std::string& out) {
  out.clear();
  for (size_t i = 0; i < capability.size(); ++i) {
    const char c = capability[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i == capability.size()) return false;
    const char op = capability[i];
    if (op == '%') {
      out += '%';
    } else if (op == 'i') {
      ++p1;
      ++p2;
    } else if (op == 'p' && i + 3 < capability.size() && capability[i + 2] == '%' &&
               capability[i + 3] == 'd' && (capability[i + 1] == '1' || capability[i + 1] == '2')) {
      char digits[12];
      const auto made =
          std::to_chars(digits, digits + sizeof digits, capability[i + 1] == '1' ? p1 : p2);
      out.append(digits, made.ptr);
      i += 3;
    } else {
      return false;
    }
  }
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
  const char* s = tiparm(capability.c_str(), p1, p2);
  return s ? WithoutPadding(s) : "";
}

}  // namespace quelp::term
