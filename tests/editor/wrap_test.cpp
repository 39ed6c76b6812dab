/*
 * Checks word wrap in two situations: text handed to the editor, where over-long lines are only
 * broken, and text being edited, where words also move down from line to line. Fixed examples
 * compare the resulting lines with the expected ones. A seeded random run then presses keys one at
 * a time, recording the text and cursor before each call and checking afterwards that characters,
 * margin, LastLine, screen and view still agree. Lines count from 1 in the editor's array, but
 * from 0 in what Trimmed returns.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "editor_fixture.h"
#include "support/key_text.h"

namespace quelp::testing {
namespace {

// The two blanks after "F1." put a sentence gap into the text, so typing and loading have to treat
// it alike.
const std::string kDescription =
    "Quelp 1.0 - a full-screen editor for the description files that travel "
    "inside archives uploaded to bulletin boards. It wraps words at column "
    "forty-five, marks, copies and pastes blocks, and shows help on F1.  "
    "Load a file from any drive and directory, edit it, and save it under the "
    "name you confirm; print it on the first parallel printer with one of "
    "three placements on the page. Freeware, use at your own risk.";

TEST(WordWrap, TypingADescriptionEndsAsLoadingItDoes) {
  EditorFixture typed;
  typed.Open();
  typed.Type(kDescription);

  EditorFixture loaded;
  // The whole description goes in as one line, so every break in the result comes from the wrap at
  // opening.
  loaded.lines = TextOf({kDescription});
  loaded.Open();

  EXPECT_EQ(typed.Trimmed(), loaded.Trimmed());
  EXPECT_EQ(typed.st.ErrorCode, EditorError::None);
  for (const auto& line : loaded.Trimmed()) EXPECT_LE(line.size(), 45u) << line;
  EXPECT_FALSE(loaded.Trimmed()[9].empty());  // it fills all ten lines
  EXPECT_TRUE(loaded.Trimmed()[10].empty());
}

TEST(WordWrap, LoadingWrapsALongLineAndKeepsIndentedParagraphs) {
  EditorFixture f;
  f.lines = TextOf({"one two three four five six seven eight nine ten eleven", "  indented"});
  f.Open();
  // The first line ends at 44 characters because " ten" would take it to 48. The remainder is not
  // joined to the indented line below.
  EXPECT_EQ(f.Trimmed(4), (std::vector<std::string>{"one two three four five six seven eight nine",
                                                    "ten eleven", "  indented", ""}));
  EXPECT_EQ(f.st.LastLine, 3);
}

// The text handed to the editor keeps its lines: only a line longer than
// the margin is broken, and what is cut off it becomes a line of its own.
TEST(WordWrap, LoadingOnlyBreaksLongLines) {
  struct Case {
    const char* what;
    std::vector<std::string> text;
    std::vector<std::string> shown;
  };
  const std::string full(44, 'f');
  // With " x" added this is 49 characters; it breaks after "of", at 38, because "archives" would
  // reach 47.
  const std::string long48 = "Quelp - the editor for descriptions of archives";
  // Fifteen lines fill the text, so breaking the long third one would need a line that does not
  // exist.
  std::vector<std::string> fifteen(15, "line");
  fifteen[2] = long48 + " x";
  const Case cases[] = {
      {"one-word lines stay",
       {"COOLTOOL v2.1", "-------------", "Freeware"},
       {"COOLTOOL v2.1", "-------------", "Freeware", ""}},
      {"short lines after a full one stay", {full, "a b", "c"}, {full, "a b", "c", ""}},
      {"a long line breaks into a line of its own",
       {long48 + " x", "Freeware"},
       {"Quelp - the editor for descriptions of", "archives x", "Freeware", ""}},
      {"a word longer than the margin is cut",
       {std::string(49, 'w'), "next"},
       {std::string(45, 'w'), "wwww", "next", ""}},
      {"no room below: the long line stays whole", fifteen, fifteen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorFixture f;
    f.lines = TextOf(c.text);
    f.Open();
    // The expected lists that end in an empty string also prove that no further line follows the
    // text.
    EXPECT_EQ(f.Trimmed(static_cast<int>(c.shown.size())), c.shown);
  }
}

TEST(WordWrap, OverflowBeyondTheLastLineStaysOnIt) {
  // Fifteen full lines of one word each: a word typed in front of line 1
  // pushes a word down every line until the last one holds the overflow.
  std::vector<std::string> text;
  for (int i = 0; i < 15; ++i) text.push_back(std::string(44, static_cast<char>('a' + i)));
  EditorFixture f;
  f.lines = TextOf(text);
  f.Open();
  ASSERT_EQ(f.st.LastLine, 15);
  f.Type("x ");
  EXPECT_EQ(f.st.ErrorCode, EditorError::LineBeyondMaxLines);
  EXPECT_EQ(f.lines[1], "x");
  EXPECT_EQ(f.lines[2], text[0]);
  EXPECT_EQ(f.lines[15], text[13] + " " + text[14]);
}

TEST(WordWrap, WideningTheMarginLeavesShortLinesAlone) {
  EditorFixture f;
  f.st.WrapColumn = 30;
  f.lines = TextOf({"Title line", "first words of text", "  more"});
  f.Open();
  EXPECT_EQ(f.Trimmed(3),
            (std::vector<std::string>{"Title line", "first words of text", "  more"}));
}

// The re-wrap of a text handed to the editor only breaks: a wider margin
// takes no words up into the lines; only editing joins lines again.
TEST(WordWrap, AWiderMarginLeavesTheLinesAsTheyAre) {
  EditorFixture f;
  f.st.WrapColumn = 30;
  // "alpha beta gamma delta epsilon" is exactly 30 characters, so a line may fill the margin
  // completely.
  f.lines = TextOf({"Greek", "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu"});
  f.Open();
  const std::vector<std::string> broken = {"Greek", "alpha beta gamma delta epsilon",
                                           "zeta eta theta iota kappa", "lambda mu", ""};
  ASSERT_EQ(f.Trimmed(5), broken);
  f.st.WrapColumn = 45;
  f.key.clear();
  f.action = EditorAction::Draw;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  EXPECT_EQ(f.Trimmed(5), broken);
  EXPECT_EQ(f.st.LastLine, 4);
}

TEST(WordWrap, ParagraphMarkBreaksAndIsRemoved) {
  EditorFixture f;
  // A hex escape takes in every hex digit that follows; this one ends at the "s". A word starting
  // with a digit or a to f would need a split literal.
  std::string text = "first part\x14second part that runs on past the margin of the line";
  f.lines = TextOf({text});
  f.Open();
  EXPECT_EQ(f.Trimmed(3),
            (std::vector<std::string>{"first part", "second part that runs on past the margin of",
                                      "the line"}));
}

// Random editing over a small alphabet of keys.
class RandomEditing {
 public:
  // The seed alone decides the key sequence, so a failing seed can be run again. The draw goes
  // through uniform_int_distribution, whose results may differ between standard libraries.
  explicit RandomEditing(uint32_t seed) : rng_(seed) {}

  KeyString Next() {
    static const std::vector<KeyString> kKeys = [] {
      std::vector<KeyString> keys;
      // The blank is listed twice and so comes up twice as often as any other key, which gives the
      // wrap more words to move. No Shift keys are included, so no block gets marked.
      for (const KeyEvent& k : Keys("abcde  .<Enter><BS><Del><Tab><C-y><C-n><Left><Right><Up><Down>"
                                    "wxyz<Ins><End><Home>"))
        keys.push_back(k.key);
      return keys;
    }();
    std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
    return kKeys[pick(rng_)];
  }

 private:
  std::mt19937 rng_;
};

using Counts = std::array<int, 256>;

// Blanks and NULs are left out because wrapping may drop or add them at a break, while every other
// character must survive it. The cast keeps characters above 127 from becoming negative indexes.
Counts NonBlankCounts(const LineArray& lines) {
  Counts counts{};
  for (size_t n = 1; n < lines.size(); ++n)
    for (char c : lines[n])
      if (c != ' ' && c != '\0') ++counts[static_cast<unsigned char>(c)];
  return counts;
}

// Lines whose text, trailing blanks set aside, runs past the margin.
int OverLongLines(const LineArray& lines) {
  int n = 0;
  for (size_t i = 1; i < lines.size(); ++i)
    if (StrLen(TrimTrailingBlanks(lines[i])) > 45) ++n;
  return n;
}

int Total(const Counts& c) {
  int n = 0;
  for (int v : c) n += v;
  return n;
}

TEST(WordWrap, RandomEditingKeepsTheTextSound) {
  // Seeds 1-200 with word wrap at 45, 201-260 without (long lines, sideways scrolling).
  for (uint32_t seed = 1; seed <= 260; ++seed) {
    const bool wrap = seed <= 200;
    EditorFixture f;
    f.st.WrapColumn = wrap ? 45 : 0;
    f.Open();
    RandomEditing keys(seed);
    bool overflowed = false;
    for (int step = 0; step < 1500; ++step) {
      const KeyString key = keys.Next();
      const std::string name = KeyName(key);
      // The state has to be copied before the call, since the call changes the text, the cursor
      // and, on Ins, the typing mode that the checks below depend on.
      const Counts before = NonBlankCounts(f.lines);
      const std::string lineBefore = f.lines[f.st.CursorLine];
      const int columnBefore = f.st.CursorColumn;
      const bool onText = f.st.CursorLine <= f.st.LastLine;
      const int longBefore = OverLongLines(f.lines);
      const bool overtype = f.ed.insertState == 1;
      f.Call(key);
      if (f.st.ErrorCode == EditorError::LineBeyondMaxLines) overflowed = true;
      const Counts after = NonBlankCounts(f.lines);
      // A failed assertion ends the whole test, so the seed and step in the message are what is
      // needed to find the key sequence again.
      const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);

      // Characters come and go only as the key says.
      Counts expected = before;
      // Ctrl-Y takes the whole cursor line with it; below the last line there is nothing to remove
      // and the counts must stay equal.
      if (name == "<C-y>") {
        if (onText)
          for (char c : lineBefore)
            if (c != ' ' && c != '\0') --expected[static_cast<unsigned char>(c)];
        ASSERT_EQ(after, expected) << where;
      } else if (name == "<BS>" || name == "<Del>") {
        // The loss is 0 when the key removed a blank, joined two lines or had nothing to delete.
        int lost = Total(before) - Total(after);
        ASSERT_TRUE(lost == 0 || lost == 1) << where;
        if (lost == 1) {
          // Columns count from 1 and string positions from 0: with the cursor in column 4,
          // Backspace takes position 2 and Del position 3.
          int at = name == "<BS>" ? columnBefore - 2 : columnBefore - 1;
          ASSERT_TRUE(at >= 0 && at < StrLen(lineBefore)) << where;
          --expected[static_cast<unsigned char>(lineBefore[static_cast<size_t>(at)])];
          ASSERT_EQ(after, expected) << where;
        }
      } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
        Counts typed = before;
        if (key[0] != ' ') ++typed[static_cast<unsigned char>(key[0])];
        // Overtype replaces the character under the cursor.
        if (overtype && columnBefore <= StrLen(lineBefore)) {
          char under = lineBefore[static_cast<size_t>(columnBefore - 1)];
          if (under != ' ' && under != '\0') --typed[static_cast<unsigned char>(under)];
        }
        // A key that leaves the text as it was is accepted too.
        ASSERT_TRUE(after == typed || after == before) << where;
      } else {
        // Enter, Tab, Ctrl-N, Ins and the cursor keys may move text about but must not lose or add
        // a visible character.
        ASSERT_EQ(after, before) << where;
      }

      // Lines 1 to 14 stay within the margin until a wrap runs out of lines;
      // from then on a line runs past it only when a wrap has just run out.
      for (int n = 1; n <= 14 && wrap && !overflowed; ++n)
        ASSERT_LE(StrLen(TrimTrailingBlanks(f.lines[n])), 45) << where << " line " << n;
      if (wrap && f.st.ErrorCode != EditorError::LineBeyondMaxLines) {
        // The number of over-long lines is compared, so ones left by an earlier overflow are
        // tolerated as long as no call adds to them.
        ASSERT_LE(OverLongLines(f.lines), longBefore) << where;
      }

      // LastLine is kept up to date by the edits, so it is compared with a new search of the text
      // after every key.
      ASSERT_EQ(f.st.LastLine, LastNonEmpty(&f.lines[15], 15)) << where;
      // What the edits painted is what a full repaint shows.
      for (int row = 0; row < 10; ++row)
        ASSERT_EQ(f.RowText(7 + row, 17, 50), f.Shown(f.st.ViewLine + row, f.st.ViewColumn, 50))
            << where << " row " << row;
      for (int row = 7; row <= 16; ++row)
        for (int col = 17; col <= 66; ++col)
          ASSERT_EQ(f.platform.page.at(row, col).attr, 0x17) << where << " " << row << "," << col;
      ASSERT_GE(f.st.CursorLine, 1) << where;
      ASSERT_LE(f.st.CursorLine, 15) << where;
      ASSERT_GE(f.st.CursorColumn, 1) << where;
      ASSERT_GE(f.st.CursorLine, f.st.ViewLine) << where;
      ASSERT_LT(f.st.CursorLine, f.st.ViewLine + 10) << where;
      ASSERT_GE(f.st.CursorColumn, f.st.ViewColumn) << where;
      ASSERT_LT(f.st.CursorColumn, f.st.ViewColumn + 50) << where;
    }
  }
}

}  // namespace
}  // namespace quelp::testing
