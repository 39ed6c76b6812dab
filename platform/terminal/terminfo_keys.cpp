#include "platform/terminal/terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include "platform/terminal/key_tables.h"

namespace quelp::term {

namespace {

// The string value of a capability, or "" when the terminal has none.
std::string Capability(const std::string& name) {
  const char* value = tigetstr(const_cast<char*>(name.c_str()));
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

std::vector<std::pair<std::string, KeyEvent>> TerminfoKeySequences() {
  std::vector<std::pair<std::string, KeyEvent>> keys;
  for (const TerminfoKey& k : TerminfoKeyNames()) {
    std::string bytes = Capability(k.capability);
    if (!bytes.empty()) keys.emplace_back(bytes, TableKey(k.id, k.modifiers, k.scan, k.ch));
  }
  // kLFT5 and the like: the suffix is the xterm modifier parameter.
  for (const auto& [name, id] : TerminfoModifiedNames()) {
    for (int suffix = 2; suffix <= 8; ++suffix) {
      std::string bytes = Capability(std::string(name) + std::to_string(suffix));
      if (!bytes.empty()) keys.emplace_back(bytes, MakeKey(id, suffix - 1));
    }
  }
  return keys;
}

}  // namespace quelp::term
