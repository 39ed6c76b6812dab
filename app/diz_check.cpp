// Checking and fixing a FILE_ID.DIZ over its bytes.
#include "app/diz_check.h"

#include <algorithm>

namespace quelp {

namespace {

constexpr size_t kWidth = 45;          // the longest line Save writes
constexpr size_t kLoadableWidth = 49;  // the longest line Load reads
constexpr int kMaxLines = 10;
constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kEndOfFileMark = 26;

bool IsBlankChar(char c) {
  return c == ' ' || c == '\0';
}

bool IsBlankLine(const std::string& s) {
  return std::all_of(s.begin(), s.end(), IsBlankChar);
}

std::string TrimEnd(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && IsBlankChar(s[n - 1])) --n;
  return s.substr(0, n);
}

struct Line {
  std::string text;      // without its line end and end-of-file mark
  size_t rawLength = 0;  // the bytes before the line end, as Load reads them
  std::string end;       // the line end's bytes; empty after the last line
  bool eofMark = false;  // an end-of-file mark at the end of the line
};

struct Parsed {
  std::vector<Line> lines;
  bool finalEofMark = false;  // an end-of-file mark after the last line end
  int eofMarkLine = 0;        // the line it stands on
};

// A line end is a CR or an LF; a CR takes the CRs right after it and then
// one LF with it, as Load reads them.
Parsed Parse(const std::string& bytes) {
  Parsed p;
  size_t size = bytes.size();
  while (size > 0 && bytes[size - 1] == kEndOfFileMark) --size;
  p.finalEofMark = size < bytes.size();
  size_t i = 0;
  while (i < size) {
    size_t j = i;
    while (j < size && bytes[j] != kCr && bytes[j] != kLf) ++j;
    Line line;
    line.text = bytes.substr(i, j - i);
    line.rawLength = line.text.size();
    while (!line.text.empty() && line.text.back() == kEndOfFileMark) {
      line.text.pop_back();
      line.eofMark = true;
    }
    size_t k = j;
    if (k < size && bytes[k] == kCr) {
      while (k < size && bytes[k] == kCr) ++k;
      if (k < size && bytes[k] == kLf) ++k;
    } else if (k < size) {
      ++k;  // an LF alone
    }
    line.end = bytes.substr(j, k - j);
    p.lines.push_back(std::move(line));
    i = k;
  }
  if (p.finalEofMark) {
    const bool afterEnd = p.lines.empty() || !p.lines.back().end.empty();
    p.eofMarkLine = static_cast<int>(p.lines.size()) + (afterEnd ? 1 : 0);
  }
  return p;
}

// A line end's bytes in words: "LF", "CR", "CR CR LF".
std::string EndName(const std::string& end) {
  std::string name;
  for (char c : end) {
    if (!name.empty()) name += ' ';
    name += c == kCr ? "CR" : "LF";
  }
  return name;
}

// The number of the last line that is not blank, 0 when all are.
int LastTextLine(const std::vector<std::string>& lines) {
  for (int i = static_cast<int>(lines.size()); i >= 1; --i)
    if (!IsBlankLine(lines[i - 1])) return i;
  return 0;
}

bool HasSeparator(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size() && i < 2; ++i)
    if (lines[i].find('-') != std::string::npos) return true;
  return false;
}

bool IsEmpty(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size() && i < kMaxLines; ++i)
    if (!IsBlankLine(lines[i])) return false;
  return true;
}

// The line broken at blanks into pieces of at most 45 characters; a word
// longer than that is cut. The blanks at a break go; indentation stays.
std::vector<std::string> Break(const std::string& line) {
  std::vector<std::string> pieces;
  std::string rest = line;
  while (rest.size() > kWidth) {
    size_t start = 0;
    while (start < rest.size() && IsBlankChar(rest[start])) ++start;
    size_t cut = 0;
    for (size_t i = kWidth; i > start; --i) {
      if (IsBlankChar(rest[i])) {
        cut = i;
        break;
      }
    }
    if (cut == 0) {
      pieces.push_back(rest.substr(0, kWidth));
      rest = rest.substr(kWidth);
    } else {
      pieces.push_back(TrimEnd(rest.substr(0, cut)));
      size_t next = cut;
      while (next < rest.size() && IsBlankChar(rest[next])) ++next;
      rest = rest.substr(next);
    }
  }
  pieces.push_back(rest);
  return pieces;
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::vector<DizFinding> CheckDiz(const std::string& bytes) {
  const Parsed p = Parse(bytes);
  std::vector<DizFinding> findings;
  std::vector<std::string> texts;
  for (const Line& line : p.lines) texts.push_back(line.text);
  const int count = static_cast<int>(texts.size());
  const int last = LastTextLine(texts);
  const bool empty = IsEmpty(texts);

  if (empty)
    findings.push_back({1, "empty description"});
  else if (!HasSeparator(texts))
    findings.push_back({1, "separator missing or misplaced: no hyphen in line 1 or 2"});
  for (int n = 1; n <= count; ++n) {
    const Line& line = p.lines[n - 1];
    const size_t length = line.text.size();
    if (n <= kMaxLines && line.rawLength > kLoadableWidth)
      findings.push_back({n, "line of " + std::to_string(length) +
                                 " characters, more than 49: the editor cannot load it"});
    else if (length > kWidth)
      findings.push_back({n, "line of " + std::to_string(length) + " characters, more than 45"});
    if (n > last) {
      if (n == last + 1)
        findings.push_back({n, n == count ? "blank line at the end" : "blank lines at the end"});
    } else if (!line.text.empty() && IsBlankChar(line.text.back())) {
      findings.push_back({n, "blanks at the end of the line"});
    }
    if (line.eofMark) findings.push_back({n, "end-of-file mark (character 26)"});
    if (line.end.empty())
      findings.push_back({n, "no line end after the last line"});
    else if (line.end != "\r\n")
      findings.push_back({n, "line ends in " + EndName(line.end) + ", not CR LF"});
    if (n == kMaxLines + 1 && last > kMaxLines)
      findings.push_back({n, "more than ten lines (" + std::to_string(last) + ")"});
  }
  if (p.finalEofMark) findings.push_back({p.eofMarkLine, "end-of-file mark (character 26)"});
  std::stable_sort(findings.begin(), findings.end(),
                   [](const DizFinding& a, const DizFinding& b) { return a.line < b.line; });
  return findings;
}

DizFix FixDiz(const std::string& bytes) {
  const Parsed p = Parse(bytes);
  bool endsChanged = false;
  bool eofMark = p.finalEofMark;
  int trimmed = 0;
  std::vector<std::string> lines;
  for (const Line& line : p.lines) {
    if (line.eofMark) eofMark = true;
    std::string text = TrimEnd(line.text);
    if (text.size() != line.text.size()) ++trimmed;
    lines.push_back(std::move(text));
  }
  int dropped = 0;
  while (!lines.empty() && lines.back().empty()) {
    lines.pop_back();
    ++dropped;
  }
  // Blank lines at the end that had blanks on them count once, as dropped;
  // only the line ends of the lines kept count.
  for (size_t n = lines.size(); n < p.lines.size(); ++n)
    if (!p.lines[n].text.empty()) --trimmed;
  for (size_t n = 0; n < lines.size(); ++n)
    if (p.lines[n].end != "\r\n") endsChanged = true;
  int broken = 0;
  std::vector<std::string> fixed;
  for (const std::string& line : lines) {
    if (line.size() > kWidth) ++broken;
    for (std::string& piece : Break(line)) fixed.push_back(std::move(piece));
  }

  DizFix fix;
  if (IsEmpty(fixed)) {
    fix.reasons.push_back({1, "not fixed: empty description"});
  } else {
    if (!HasSeparator(fixed))
      fix.reasons.push_back(
          {1, "not fixed: separator missing or misplaced: no hyphen in line 1 or 2"});
    if (fixed.size() > kMaxLines)
      fix.reasons.push_back({kMaxLines + 1, "not fixed: it would be " +
                                                std::to_string(fixed.size()) +
                                                " lines long, more than ten"});
  }
  if (!fix.reasons.empty()) {
    fix.outcome = DizFix::Outcome::Refused;
    return fix;
  }
  std::string out;
  for (const std::string& line : fixed) out += line + "\r\n";
  if (out == bytes) return fix;  // Conforms

  std::vector<std::string> what;
  if (endsChanged) what.push_back("line ends made CR LF");
  if (eofMark) what.push_back("end-of-file mark removed");
  if (trimmed > 0)
    what.push_back("blanks removed at the end of " + Plural(trimmed, "line", "lines"));
  if (dropped > 0)
    what.push_back(Plural(dropped, "blank line", "blank lines") + " removed at the end");
  if (broken > 0)
    what.push_back(Plural(broken, "long line", "long lines") + " broken into lines of at most 45");
  fix.outcome = DizFix::Outcome::Fixed;
  fix.bytes = std::move(out);
  for (size_t i = 0; i < what.size(); ++i) fix.changes += (i ? ", " : "") + what[i];
  return fix;
}

}  // namespace quelp
