/*
 * Checks how EditText and its caller talk to each other through the key, the action and the state
 * record. The caller hands in a key with an action; the call does the work, then hands back the
 * next waiting key and the action for the next call. A set-up comes first and reads the cursor,
 * insert state, margin and tab width from the record, and a close puts the screen back and asks
 * for a new set-up. The tests run these calls in turn on a fixture, and look at the text, the
 * record and the screen cells.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.h"
#include "support/screen_fixture.h"

namespace quelp::testing {
namespace {

TEST(Protocol, ActionOneDrawsAndReturnsAtOnce) {
  EditorFixture f;
  f.Open();
  EXPECT_EQ(f.action, EditorAction::OneKey);
  EXPECT_EQ(f.key, "");
  EXPECT_EQ(f.st.KeyNotHandled, 0);
  EXPECT_EQ(f.st.LastLine, 10);
  EXPECT_EQ(f.st.InsertMode, -1);
  // The text area starts one row below and one column right of row 6, column 16, where tests that
  // set up by hand put the screen cursor. Row 6 holds the ruler.
  EXPECT_EQ(f.st.ScreenRow, 7);
  EXPECT_EQ(f.st.ScreenColumn, 17);
  EXPECT_EQ(f.st.CursorLine, 1);
  EXPECT_EQ(f.st.CursorColumn, 1);
}

// The set-up is done all the same, since the action comes back as OneKey. The Escape is reported
// as not handled and is not handed back.
TEST(Protocol, EscapeWithActionOneIsNotHandled) {
  EditorFixture f;
  SetCursorPos(f.sv, 6, 16);
  f.key = kEscapeKey;
  f.action = EditorAction::SetUp;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  EXPECT_EQ(f.st.KeyNotHandled, kTrue);
  EXPECT_EQ(f.action, EditorAction::OneKey);
  EXPECT_EQ(f.key, "");
}

TEST(Protocol, PolledCallReturnsTheNextKey) {
  EditorFixture f;
  f.Open();
  // With no key waiting the call returns at once with an empty key and leaves the text alone.
  f.Call("");
  EXPECT_EQ(f.key, "");
  EXPECT_EQ(f.lines, ProgramText());
  f.platform.pushText("ab");
  f.Call("");
  EXPECT_EQ(f.key, "a");
  // A key read by one call is typed only when the caller hands it to the next. So "a" reaches the
  // text in the same call that reads "b".
  f.Call(f.key);
  EXPECT_EQ(f.key, "b");
  EXPECT_EQ(f.lines[1].substr(0, 1), "a");
}

// A caller that polls stops at the first Escape handed back, so an Escape
// typed after Ctrl-P is typed by the call that reads it and the caller gets
// NoOpKey in its place.
TEST(Protocol, LiteralEscapeIsTypedBeforeTheCallerSeesIt) {
  EditorFixture f;
  f.Open();
  f.platform.pushKeys("<C-p><Esc>x<Esc>");
  std::string handedBack;
  f.Call("");
  // The limit of ten calls keeps the loop from running on should the Escape never come back.
  for (int calls = 0; calls < 10 && f.key != kEscapeKey; ++calls) {
    handedBack += KeyName(f.key);
    f.Call(f.key);
  }
  EXPECT_EQ(handedBack, "<C-p><NoOp>x");
  EXPECT_EQ(f.key, kEscapeKey);  // the plain Escape still ends the editing
  EXPECT_EQ(f.lines[1].substr(0, 2), "\x1bx");
  EXPECT_EQ(f.RowText(7, 17, 2), "\x1bx");
  EXPECT_EQ(f.st.CursorColumn, 3);
}

TEST(Protocol, InsertStateRoundTrips) {
  EditorFixture f;
  f.Open();
  EXPECT_EQ(f.st.InsertMode, -1);
  f.Press("<Ins>");
  EXPECT_EQ(f.st.InsertMode, 1);
  // A second editing step keeps overtype.
  f.Open();
  f.Press("x");
  EXPECT_EQ(f.lines[1].size(), 45u);
  EXPECT_EQ(f.st.InsertMode, 1);
}

TEST(Protocol, LoadingClampsWrapColumnAndTabWidth) {
  struct Case {
    // A margin is brought into the range 10 to 255, but 0 is left alone because it means no wrap.
    // A tab width of 0 becomes 1.
    int16_t wrap, wantWrap;
  } cases[] = {{5, 10}, {300, 255}, {0, 0}, {45, 45}};
  for (const auto& c : cases) {
    EditorFixture f;
    f.st.WrapColumn = c.wrap;
    f.st.TabWidth = 0;
    f.Open();
    EXPECT_EQ(f.st.WrapColumn, c.wantWrap) << c.wrap;
    EXPECT_EQ(f.st.TabWidth, 1);
  }
}

TEST(Protocol, SecondStepResumesAtTheCursor) {
  EditorFixture f;
  f.Open();
  f.Press("<Down><Down><Right>");
  f.Open();
  EXPECT_EQ(f.st.CursorLine, 3);
  EXPECT_EQ(f.st.CursorColumn, 2);
}

TEST(Protocol, ModalRunEndsOnEscapeAndPutsTheScreenBack) {
  EditorFixture f;
  // Something to cover, so that a screen not put back would show in the comparison.
  PrintAt(f.sv, "under the window", 8, 20, 7);
  auto before = f.platform.page.cells;
  // The modal call returns only at the Escape, so its keys must be waiting before it starts.
  f.platform.pushKeys("hi<Esc>");
  f.action = EditorAction::Modal;
  SetCursorPos(f.sv, 6, 16);
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  EXPECT_EQ(f.key, kEscapeKey);
  EXPECT_EQ(f.action, EditorAction::Modal);
  EXPECT_EQ(f.lines[1].substr(0, 2), "hi");
  EXPECT_TRUE(f.platform.page.cells == before);
}

TEST(Protocol, CloseAnswersWithActionOne) {
  EditorFixture f;
  auto before = f.platform.page.cells;
  f.Open();
  f.key = "";
  f.action = EditorAction::Close;
  f.st.InsertMode = 1;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  // The close leaves SetUp in the action, ready for the caller's next call.
  EXPECT_EQ(f.action, EditorAction::SetUp);
  EXPECT_EQ(f.st.InsertMode, 1);
  EXPECT_TRUE(f.platform.page.cells == before);
  EXPECT_EQ(f.platform.cursor.first, 11);
  EXPECT_EQ(f.platform.cursor.last, 12);
}

TEST(Protocol, AKeyAfterACloseSetsUpAgain) {
  EditorFixture f;
  f.Open();
  f.key.clear();
  f.action = EditorAction::Close;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  SetCursorPos(f.sv, 6, 16);
  f.Call("a");
  EXPECT_EQ(f.lines[1][0], 'a');
  EXPECT_EQ(f.platform.page.at(6, 17).ch, 16);  // the ruler is back
  EXPECT_EQ(f.RowText(7, 17, 1), "a");
}

TEST(Protocol, KeysTheEditorDoesNotUse) {
  const char* const keys[] = {"<Esc>", "<C-a>", "<C-z>", "<NoOp>", "<F2>"};
  for (const char* k : keys) {
    EditorFixture f;
    f.Open();
    f.Press(k);
    EXPECT_EQ(f.st.KeyNotHandled, kTrue) << k;
  }
  EditorFixture f;
  f.Open();
  f.Press("<Down>");
  EXPECT_EQ(f.st.KeyNotHandled, 0);
  // A string of several characters is not a key, yet it is not reported as unhandled either.
  f.Call("abc");
  EXPECT_EQ(f.st.KeyNotHandled, 0);
}

TEST(Protocol, LowTextSpaceBeepsAfterACharacter) {
  EditorFixture f;
  f.Open();
  f.ed.textBudget = 450 + 1280;  // the initial text takes 450 bytes
  // Free space is now just the reserve. Moving the cursor raises no error; typing a character
  // does, and the next key clears it.
  f.Press("<Down>");
  EXPECT_EQ(f.platform.beeps, 0);
  f.Type("a");
  EXPECT_EQ(f.st.ErrorCode, EditorError::NotEnoughMemory);
  EXPECT_EQ(f.platform.beeps, 1);
  EXPECT_EQ(f.lines[2][0], 'a');  // the key's work is done all the same
  f.Press("<Up>");
  EXPECT_EQ(f.st.ErrorCode, EditorError::None);
}

TEST(Protocol, ActionFourRewrapsFromTheCursorLineOnly) {
  const std::string longLine = "one two three four five six seven eight nine ten eleven";
  EditorFixture f;
  f.st.WrapColumn = 0;
  f.lines = TextOf({longLine, " x", longLine});
  f.Open();
  f.Press("<Down><Down>");
  f.st.WrapColumn = 45;
  f.key.clear();
  f.action = EditorAction::Rewrap;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  EXPECT_EQ(f.action, EditorAction::OneKey);
  EXPECT_EQ(f.Trimmed(5),
            (std::vector<std::string>{
                longLine, " x", "one two three four five six seven eight nine", "ten eleven", ""}));
  EXPECT_EQ(f.st.LastLine, 4);
}

TEST(Protocol, ActionTwoRewrapsTheWholeTextWithoutASetUp) {
  const std::string longLine = "one two three four five six seven eight nine ten eleven";
  EditorFixture f;
  f.st.WrapColumn = 0;
  f.Open();
  f.Press("<Ins>");
  f.lines = TextOf({longLine});
  f.st.WrapColumn = 45;
  f.key.clear();
  f.action = EditorAction::Draw;
  EditText(f.ed, f.lines, f.key, f.action, f.st);
  EXPECT_EQ(f.Trimmed(2), (std::vector<std::string>{"one two three four five six seven eight nine",
                                                    "ten eleven"}));
  EXPECT_EQ(f.st.InsertMode, 1);  // the insert state is not taken from the record again
  EXPECT_EQ(f.RowText(7, 17, 10), "one two th");
}

}  // namespace
}  // namespace quelp::testing
