// What keeps a FILE_ID.DIZ from being a conforming description, and the
// least change that makes it one: plain functions over the file's bytes.
//
// A description conforms when saving it unchanged would give back the
// same bytes and it passes the three checks that follow editing (not
// empty, a hyphen in line 1 or 2, nothing past line ten).
#pragma once

#include <string>
#include <vector>

namespace quelp {

struct DizFinding {
  int line = 1;  // counted from 1
  std::string message;
};

// Every problem of the description, in the order of its lines; none when it
// conforms.
std::vector<DizFinding> CheckDiz(const std::string& bytes);

struct DizFix {
  enum class Outcome { Conforms, Fixed, Refused };
  Outcome outcome = Outcome::Conforms;
  std::string bytes;                // the fixed description (Fixed)
  std::string changes;              // what the fix changed, in one line (Fixed)
  std::vector<DizFinding> reasons;  // why it cannot be fixed (Refused)
};

// The least change that makes the description conform: CR LF line ends, no
// end-of-file mark, no blanks at the ends of lines, no blank lines at the
// end, and each line longer than 45 characters broken at blanks (a word
// longer than 45 cut). Everything else is kept byte for byte. A result that
// would be empty, longer than ten lines or without its separator is
// refused, so that no text is ever dropped.
DizFix FixDiz(const std::string& bytes);

}  // namespace quelp
