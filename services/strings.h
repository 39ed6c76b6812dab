// String, line-array and text-block operations. Blanks are spaces and NULs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelp {

// An array of line strings indexed from 1; element 0 is unused, and the
// upper bound is size() - 1.
using LineArray = std::vector<std::string>;
inline int UpperBound(const LineArray& lines) {
  return static_cast<int>(lines.size()) - 1;
}

inline constexpr int kTrue = -1;
inline constexpr int kFalse = 0;

int MaxInt(int a, int b);
int MinInt(int a, int b);
int StrLen(const std::string& s);
int IsBlank(const std::string& s);
std::string TrimBlanks(const std::string& s);
std::string TrimTrailingBlanks(std::string s);
// The length of `s` without its trailing blanks (spaces and NULs).
size_t LengthWithoutTrailingBlanks(std::string_view s);
int LeadingBlanks(const std::string& s);
int FirstCharCode(const std::string& s);
std::string IntToStr(int n);
// IntToStr's digits (of `n` as a 16-bit integer, "-" before a negative one)
// made at the end of `room`, with no string built for them.
using IntDigits = std::array<char, 8>;
std::string_view IntToDigits(int n, IntDigits& room);
int FindLast(int start, const std::string& text, const std::string& pattern);
// The last of lines 1 to `upTo` (and the array's end) that is not blank, 0
// when all are.
int LastNonBlankLine(const LineArray& lines, int upTo);
// Element pointers name a place in a line array: `first` is element k.
int LastNonEmpty(const std::string* elementN, int n);
void RotateLinesUp(std::string* element0, int n);
void InsertLineRotate(std::string* element0, std::string& s, int n);
void PackColumns(const std::string* first, int count, int startcol, int width,
                 std::vector<char>& records);
void GetRecord(std::string& dest, int k, const std::vector<char>& records);
int32_t LinesTextSize(const std::string* first, int n);
void LinesToBuffer(const std::string* first, std::vector<char>& block, int n);
int BufferLineLength(const std::vector<char>& block, int limit, int k);
void BufferGetLine(std::string& dest, const std::vector<char>& block, int k);

}  // namespace quelp
