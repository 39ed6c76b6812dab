/*
 * Pins down the string, line-array and packed-block helpers with small tables of inputs and
 * expected results. The helpers work on plain local data, so the tests share no state and can run
 * in any order. Lines, records and text positions count from 1, which leaves 0 free to mean that
 * nothing was found; for that reason several arrays carry an unused entry 0 and are passed from
 * &lines[1]. Texts with NULs inside use the s suffix, because a plain literal converted to a
 * string would end at its first NUL.
 */
#include "services/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quelp {
namespace {

using namespace std::string_literals;

TEST(Strings, MinMaxAndLength) {
  EXPECT_EQ(MaxInt(3, -4), 3);
  EXPECT_EQ(MaxInt(-32768, 32767), 32767);
  EXPECT_EQ(MinInt(3, -4), -4);
  EXPECT_EQ(MinInt(5, 5), 5);
  EXPECT_EQ(StrLen(""), 0);
  EXPECT_EQ(StrLen("a\0b"s), 3);
}

TEST(Strings, BlankTestTrimAndLeadingBlanks) {
  // A text made only of blanks counts in full as leading blanks, so " \0 " gives 3 and trims to
  // nothing. Blanks between other characters stay: "  a b  " becomes "a b".
  struct Case {
    std::string s;
    int blank;
    std::string trimmed;
    int leading;
  };
  const Case cases[] = {
      {"", kTrue, "", 0},
      {"   ", kTrue, "", 3},
      {"\0\0"s, kTrue, "", 2},
      {" \0 "s, kTrue, "", 3},
      {" a", kFalse, "a", 1},
      {"a ", kFalse, "a", 0},
      {"  a b  ", kFalse, "a b", 2},
      {"\0x\0"s, kFalse, "x", 1},
      {"\t", kFalse, "\t", 0},        // only spaces and NULs are blanks
      {" \xa0 ", kFalse, "\xa0", 1},  // code 160 has a blank's bit and one more
      {"\x80", kFalse, "\x80", 0},
      {"abc", kFalse, "abc", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsBlank(c.s), c.blank) << '"' << c.s << '"';
    EXPECT_EQ(TrimBlanks(c.s), c.trimmed) << '"' << c.s << '"';
    EXPECT_EQ(LeadingBlanks(c.s), c.leading) << '"' << c.s << '"';
  }
}

// The trailing blanks go in runs of eight where they can: cases on either
// side of each run's edge, and characters that share a blank's bit.
TEST(Strings, TrimTrailingBlanksAcrossRunsOfEight) {
  // "a" with seven spaces is a single run of eight that holds the letter, so it has to be finished
  // one character at a time; with eight spaces the last run is all blank and the letter stands
  // before it. The final case ends in ten blanks that alternate spaces and NULs, so a run may mix
  // the two.
  const struct {
    std::string s, trimmed;
  } cases[] = {
      {"", ""},
      {std::string(8, ' '), ""},
      {std::string(16, ' ') + "\0"s, ""},
      {"a" + std::string(7, ' '), "a"},
      {"a" + std::string(8, ' '), "a"},
      {"abc" + std::string(20, ' ') + "\0\0"s, "abc"},
      {"  x  y" + std::string(42, ' '), "  x  y"},
      {"x\xa0" + std::string(8, ' '), "x\xa0"},
      {std::string(9, '@'), std::string(9, '@')},
      {"a \0 \0 \0 \0 \0"s, "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimTrailingBlanks(c.s), c.trimmed) << '"' << c.s << '"';
    EXPECT_EQ(LengthWithoutTrailingBlanks(c.s), c.trimmed.size()) << '"' << c.s << '"';
  }
}

TEST(Strings, LastNonBlankLine) {
  const LineArray text = {"", "a", "  ", "b\0"s, " \0"s, "c"};
  EXPECT_EQ(LastNonBlankLine(text, 10), 5);  // the array ends first
  EXPECT_EQ(LastNonBlankLine(text, 4), 3);   // line 4 is all blanks and NULs
  EXPECT_EQ(LastNonBlankLine(text, 2), 1);
  EXPECT_EQ(LastNonBlankLine(LineArray(6, "   "), 10), 0);
  EXPECT_EQ(LastNonBlankLine(LineArray(1), 10), 0);
}

TEST(Strings, FirstCharCode) {
  // -1 marks an empty text, because 0 is the code of a real NUL. Codes are therefore read as
  // unsigned: as a signed char, "\xff" would also give -1.
  EXPECT_EQ(FirstCharCode(""), -1);
  EXPECT_EQ(FirstCharCode("\0"s), 0);
  EXPECT_EQ(FirstCharCode("A"), 65);
  EXPECT_EQ(FirstCharCode("\xff"), 255);
}

TEST(Strings, IntToStr) {
  struct Case {
    int n;
    const char* s;
  };
  // The number is taken as a signed 16-bit value before it is written: 65535 - 65536 gives "-1",
  // and 32768 wraps to "-32768".
  const Case cases[] = {
      {0, "0"},         {5, "5"},           {-5, "-5"},   {10, "10"},    {1234, "1234"},
      {32767, "32767"}, {-32768, "-32768"}, {-10, "-10"}, {65535, "-1"}, {32768, "-32768"},
  };
  for (const auto& c : cases) EXPECT_EQ(IntToStr(c.n), c.s) << c.n;
}

TEST(Strings, FindLast) {
  struct Case {
    // start is the highest position where a match may begin, and -1 means as far right as the
    // pattern fits. A '?' matches any one character: for "b?" from 3, position 3 holds 'c', so the
    // answer is the 'b' at 2, followed by 'c'.
    int start;
    const char* text;
    const char* pattern;
    int pos;
  };
  const Case cases[] = {
      {-1, "abcabd", "b?", 5}, {3, "abcabd", "b?", 2},
      {5, "abcabd", "b?", 5},  {-1, "abcabd", "x", 0},
      {-1, "abcabd", "ab", 4}, {3, "abcabd", "ab", 1},
      {4, "abcabd", "ab", 4},  {6, "abcabd", "ab", 4},  // the window cannot run past the text
      {1, "abcabd", "bc", 0},                           // no match begins at or before 1
      {-1, "ab", "abc", 0},                             // pattern longer than the text
      {-1, "a-b", "-", 2},     {-1, "abc", "???", 1},
      {-1, "abc", "", 4},  // empty pattern: the window's end plus one
      {2, "abc", "", 2},       {-1, "", "", 1},
      {-1, "", "a", 0},        {0, "abc", "a", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindLast(c.start, c.text, c.pattern), c.pos)
        << c.start << " '" << c.text << "' '" << c.pattern << "'";
}

TEST(LineArrays, LastNonEmpty) {
  LineArray lines(16);
  // The pointer must be to the line whose number is passed, since the scan walks down from it and
  // returns a number counted from that one.
  EXPECT_EQ(LastNonEmpty(&lines[15], 15), 0);
  EXPECT_EQ(LastNonEmpty(&lines[0], 0), 0);
  lines[3] = "x";
  lines[10] = " ";  // a blank line is not empty
  EXPECT_EQ(LastNonEmpty(&lines[15], 15), 10);
  EXPECT_EQ(LastNonEmpty(&lines[9], 9), 3);
  EXPECT_EQ(LastNonEmpty(&lines[3], 3), 3);
  EXPECT_EQ(LastNonEmpty(&lines[2], 2), 0);
}

TEST(LineArrays, RotateLinesUp) {
  struct Case {
    // n is the index the first line moves to, so n + 1 lines take part. With n = 2, A goes to
    // index 2, B and C move up one, and D is untouched; zero or less changes nothing.
    int n;
    LineArray after;
  };
  const Case cases[] = {
      {2, {"B", "C", "A", "D"}}, {3, {"B", "C", "D", "A"}},  {1, {"B", "A", "C", "D"}},
      {0, {"A", "B", "C", "D"}}, {-1, {"A", "B", "C", "D"}},
  };
  for (const auto& c : cases) {
    LineArray lines = {"A", "B", "C", "D"};
    RotateLinesUp(&lines[0], c.n);
    EXPECT_EQ(lines, c.after) << c.n;
  }
}

TEST(LineArrays, InsertLineRotate) {
  // s goes in at the front, the lines before index n move down one, and the line that was at n
  // comes out in s. With n = 2, X enters, C leaves and D stays. At zero or below there is no
  // exchange at all, so s keeps its X.
  struct Case {
    int n;
    LineArray after;
    std::string s;
  };
  const Case cases[] = {
      {2, {"X", "A", "B", "D"}, "C"},  {3, {"X", "A", "B", "C"}, "D"},
      {1, {"X", "A", "C", "D"}, "B"},  {0, {"A", "B", "C", "D"}, "X"},
      {-3, {"A", "B", "C", "D"}, "X"},
  };
  for (const auto& c : cases) {
    LineArray lines = {"A", "B", "C", "D"};
    std::string s = "X";
    InsertLineRotate(&lines[0], s, c.n);
    EXPECT_EQ(lines, c.after) << c.n;
    EXPECT_EQ(s, c.s) << c.n;
  }
}

TEST(LineArrays, RotationMovesStringsWithoutCopying) {
  // A hundred characters are too long for the small buffer inside a std::string, so the text sits
  // on the heap and its address follows the string when it is moved or swapped.
  LineArray lines = {std::string(100, 'a'), std::string(100, 'b')};
  const char* a = lines[0].data();
  RotateLinesUp(&lines[0], 1);
  EXPECT_EQ(lines[1].data(), a);
}

TEST(Blocks, PackColumnsAndGetRecord) {
  const LineArray lines = {"", "abcdef", "ab", "", "abcdefgh"};
  std::vector<char> records;
  // Four lines, from column 3, four columns each: "abcdef" gives "cdef", while "ab" ends before
  // column 3 and gives four spaces. Each line yields a full record, so record k can be found by
  // multiplication.
  PackColumns(&lines[1], 4, 3, 4, records);
  EXPECT_EQ(std::string(records.begin(), records.end()),
            "cdef"
            "    "
            "    "
            "cdef");
  std::string dest(4, '?');
  GetRecord(dest, 1, records);
  EXPECT_EQ(dest, "cdef");
  GetRecord(dest, 2, records);
  EXPECT_EQ(dest, "    ");
  GetRecord(dest, 4, records);
  EXPECT_EQ(dest, "cdef");
  // Read two bytes at a time, the block starts "cd", "ef", "  ", so record 2 is now the second
  // half of the first packed line.
  std::string two(2, '?');  // records are as long as dest
  GetRecord(two, 3, records);
  EXPECT_EQ(two, "  ");
  GetRecord(two, 2, records);
  EXPECT_EQ(two, "ef");

  // Packing again replaces the old contents: the vector shrinks from 16 bytes to 8.
  PackColumns(&lines[1], 1, 1, 8, records);
  EXPECT_EQ(std::string(records.begin(), records.end()), "abcdef  ");
}

TEST(Blocks, GetRecordOutsideTheBlockLeavesDest) {
  const std::vector<char> records = {'a', 'b', 'c', 'd'};
  std::string dest = "xy";
  GetRecord(dest, 0, records);
  EXPECT_EQ(dest, "xy");
  // Record 3 of two bytes would start at byte 5 of a four-byte block.
  GetRecord(dest, 3, records);
  EXPECT_EQ(dest, "xy");
  GetRecord(dest, 2, records);
  EXPECT_EQ(dest, "cd");
}

TEST(Blocks, CrLfTextBlock) {
  const LineArray lines = {"", "ab", "", "cde"};
  EXPECT_EQ(LinesTextSize(&lines[1], 2), 6);
  EXPECT_EQ(LinesTextSize(&lines[1], 3), 11);
  EXPECT_EQ(LinesTextSize(&lines[1], 0), 0);
  std::vector<char> block;
  LinesToBuffer(&lines[1], block, 3);
  EXPECT_EQ(std::string(block.begin(), block.end()), "ab\r\n\r\ncde\r\n");
  const int size = static_cast<int>(block.size());

  struct Case {
    int k;
    int length;
    std::string line;
  };
  const Case cases[] = {{1, 2, "ab"}, {2, 0, ""}, {3, 3, "cde"}};
  for (const auto& c : cases) {
    EXPECT_EQ(BufferLineLength(block, size, c.k), c.length) << c.k;
    // BufferGetLine fills dest at the size it already has, so the length must be asked for first
    // and dest made that long.
    std::string dest(static_cast<size_t>(c.length), '?');
    BufferGetLine(dest, block, c.k);
    EXPECT_EQ(dest, c.line) << c.k;
  }
  EXPECT_EQ(BufferLineLength(block, size, 0), 0);
  std::string dest = "??";
  BufferGetLine(dest, block, 0);
  EXPECT_EQ(dest, "??");
}

TEST(Blocks, BufferLineLengthOfTheDesignsExample) {
  const std::string text = "ab\r\ncde\r\n";
  const std::vector<char> block(text.begin(), text.end());
  EXPECT_EQ(BufferLineLength(block, 9, 2), 3);
  EXPECT_EQ(BufferLineLength(block, 9, 1), 2);
  EXPECT_EQ(BufferLineLength(block, 6, 2), 2);  // the limit ends the scan
  std::string part(2, '?');                     // dest's length decides how much is copied
  BufferGetLine(part, block, 2);
  EXPECT_EQ(part, "cd");
}

}  // namespace
}  // namespace quelp
