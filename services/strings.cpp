#include "services/strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quelp {

namespace {
bool Blank(char c) {
  return c == ' ' || c == '\0';
}
}  // namespace

int MaxInt(int a, int b) {
  return a > b ? a : b;
}
int MinInt(int a, int b) {
  return a < b ? a : b;
}
int StrLen(const std::string& s) {
  return static_cast<int>(s.size());
}

int IsBlank(const std::string& s) {
  // A blank and NUL differ only in bit 5, so the OR of the whole text has no
  // other bit set exactly when every character is one of them; the loop has
  // no branch and compiles to vector code.
  unsigned bits = 0;
  for (const char c : s) bits |= static_cast<unsigned char>(c);
  return (bits & ~0x20u) == 0 ? kTrue : kFalse;
}

int LastNonBlankLine(const LineArray& lines, int upTo) {
  // From the end of each line: a line of text is told at its last
  // character, not after reading it whole.
  for (int i = MinInt(upTo, UpperBound(lines)); i >= 1; --i)
    if (LengthWithoutTrailingBlanks(lines[static_cast<size_t>(i)]) != 0) return i;
  return 0;
}

std::string TrimBlanks(const std::string& s) {
  size_t first = 0, last = s.size();
  while (first < last && Blank(s[first])) ++first;
  while (last > first && Blank(s[last - 1])) --last;
  return s.substr(first, last - first);
}

size_t LengthWithoutTrailingBlanks(std::string_view s) {
  // Eight characters at a time while they are all blanks or NULs (which
  // differ only in bit 5), then one at a time.
  size_t last = s.size();
  while (last >= 8) {
    uint64_t word;
    std::memcpy(&word, s.data() + last - 8, sizeof word);
    if ((word & ~UINT64_C(0x2020202020202020)) != 0) break;
    last -= 8;
  }
  while (last > 0 && Blank(s[last - 1])) --last;
  return last;
}

std::string TrimTrailingBlanks(std::string s) {
  s.resize(LengthWithoutTrailingBlanks(s));
  return s;
}

int LeadingBlanks(const std::string& s) {
  int n = 0;
  while (n < StrLen(s) && Blank(s[n])) ++n;
  return n;
}

int FirstCharCode(const std::string& s) {
  return s.empty() ? -1 : static_cast<unsigned char>(s[0]);
}

std::string IntToStr(int n) {
  IntDigits room;
  return std::string(IntToDigits(n, room));
}

std::string_view IntToDigits(int n, IntDigits& room) {
  const int value = static_cast<int16_t>(n);
  long v = value < 0 ? -static_cast<long>(value) : value;
  size_t at = room.size();
  do {
    room[--at] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  if (value < 0) room[--at] = '-';
  return {room.data() + at, room.size() - at};
}

int FindLast(int start, const std::string& text, const std::string& pattern) {
  const int lt = StrLen(text), lp = StrLen(pattern);
  if (lp > lt) return 0;
  int end = lt;
  if (start != -1 && start + lp - 1 <= lt) end = start + lp - 1;
  if (lp == 0) return end + 1;
  for (int e = end; e - lp + 1 >= 1; --e) {
    bool match = true;
    for (int i = 0; i < lp && match; ++i) {
      char p = pattern[lp - 1 - i];
      match = p == '?' || p == text[e - 1 - i];
    }
    if (match) return e - lp + 1;
  }
  return 0;
}

int LastNonEmpty(const std::string* elementN, int n) {
  for (int k = n; k >= 1; --k)
    if (!elementN[k - n].empty()) return k;
  return 0;
}

void RotateLinesUp(std::string* element0, int n) {
  if (n < 1) return;
  for (int i = 0; i < n; ++i) std::swap(element0[i], element0[i + 1]);
}

void InsertLineRotate(std::string* element0, std::string& s, int n) {
  if (n < 1) return;
  for (int i = n; i >= 1; --i) std::swap(element0[i], element0[i - 1]);
  std::swap(element0[0], s);
  // element 0 held the former element n after the rotation; it is now in s,
  // and s's string is element 0.
}

void PackColumns(const std::string* first, int count, int startcol, int width,
                 std::vector<char>& records) {
  records.assign(static_cast<size_t>(std::max(0, count)) * std::max(0, width), ' ');
  for (int k = 0; k < count; ++k) {
    const std::string& line = first[k];
    for (int i = 0; i < width; ++i) {
      size_t from = static_cast<size_t>(startcol - 1 + i);
      if (startcol - 1 + i >= 0 && from < line.size())
        records[static_cast<size_t>(k) * width + i] = line[from];
    }
  }
}

void GetRecord(std::string& dest, int k, const std::vector<char>& records) {
  if (k < 1) return;
  size_t offset = static_cast<size_t>(k - 1) * dest.size();
  for (size_t i = 0; i < dest.size(); ++i)
    if (offset + i < records.size()) dest[i] = records[offset + i];
}

int32_t LinesTextSize(const std::string* first, int n) {
  int32_t size = 0;
  for (int k = 0; k < n; ++k) size += static_cast<int32_t>(first[k].size()) + 2;
  return size;
}

void LinesToBuffer(const std::string* first, std::vector<char>& block, int n) {
  block.clear();
  block.reserve(static_cast<size_t>(std::max(0, LinesTextSize(first, n))));
  for (int k = 0; k < n; ++k) {
    block.insert(block.end(), first[k].begin(), first[k].end());
    block.push_back('\r');
    block.push_back('\n');
  }
}

namespace {
// Offset of the start of line k: k - 1 carriage returns skipped, with the byte after each.
size_t LineStart(const std::vector<char>& block, size_t limit, int k) {
  size_t pos = 0;
  for (int skipped = 0; skipped < k - 1 && pos < limit; ++pos)
    if (block[pos] == '\r') ++skipped, ++pos;
  return std::min(pos, limit);
}
}  // namespace

int BufferLineLength(const std::vector<char>& block, int limit, int k) {
  if (k <= 0) return 0;
  size_t end = std::min(block.size(), static_cast<size_t>(std::max(0, limit)));
  size_t start = LineStart(block, end, k);
  size_t pos = start;
  while (pos < end && block[pos] != '\r') ++pos;
  return static_cast<int>(pos - start);
}

void BufferGetLine(std::string& dest, const std::vector<char>& block, int k) {
  if (k <= 0) return;
  size_t start = LineStart(block, block.size(), k);
  for (size_t i = 0; i < dest.size() && start + i < block.size(); ++i) dest[i] = block[start + i];
}

}  // namespace quelp
