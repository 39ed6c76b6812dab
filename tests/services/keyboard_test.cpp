/*
 * Runs the keyboard, clock, cursor, equipment and sound services on a headless platform with a
 * simulated clock, so waits can be checked to the exact tick. Keys are queued on the platform,
 * some with a tick at which they arrive, and the services look at or take them through sv. The
 * music tests need no platform: they compare the notes ParseMusic returns with tabled and computed
 * values.
 */
#include "services/keyboard.h"
#include "services/clock.h"
#include "services/cursor.h"
#include "services/equipment.h"
#include "services/sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/headless_platform.h"

namespace quelp {
namespace {

struct Keyboard : ::testing::Test {
  HeadlessPlatform platform;
  // Built on platform, so it has to be declared after it: members are made in this order and
  // destroyed in reverse.
  Services sv{platform};
};

TEST_F(Keyboard, NoKeyWaitingGivesNothingWithinATick) {
  const uint32_t start = platform.ticks();
  EXPECT_EQ(PeekKey(sv), 0);
  EXPECT_EQ(platform.ticks(), start);
  EXPECT_EQ(ReadKey(sv), "");
  // ReadKey may wait for a key, but gives up after one tick at most; PeekKey above uses no time at
  // all.
  EXPECT_LE(platform.ticks(), start + 1);
}

TEST_F(Keyboard, PeekCodesAndReadStrings) {
  struct Case {
    const char* key;  // its name
    int code;
  };
  // Keys with no character of their own give a negative number, the others their byte value. Byte
  // 0xE1 must give 225: read as a signed char it would be -31 and look like a special key.
  const Case cases[] = {
      {"<PgDn>", -81},    {"<Up>", -72}, {"<PgUp>", -73}, {"<Down>", -80},
      {"<C-PgUp>", -132}, {"<C-2>", -3}, {"<Esc>", 27},   {"<Enter>", 13},
      {"a", 97},          {"\xe1", 225}, {"<C-a>", 1},
  };
  for (const auto& c : cases) {
    platform.pushKeys(c.key);
    EXPECT_EQ(PeekKey(sv), c.code) << c.code;
    EXPECT_EQ(PeekKey(sv), c.code) << "a look leaves the key";
    EXPECT_EQ(KeyName(ReadKey(sv)), c.key) << c.code;
    // Taking the key has emptied the queue, so 0 now means that nothing waits.
    EXPECT_EQ(PeekKey(sv), 0);
    EXPECT_TRUE(platform.scriptUsedUp());
  }
}

TEST_F(Keyboard, KeysComeInOrder) {
  platform.pushText("ab");
  platform.pushKey(kEscapeKey);
  EXPECT_EQ(ReadKey(sv), "a");
  EXPECT_EQ(ReadKey(sv), "b");
  EXPECT_EQ(ReadKey(sv), kEscapeKey);
  EXPECT_EQ(ReadKey(sv), "");
}

TEST_F(Keyboard, ReadKeyTakesAKeyArrivingWithinTheTick) {
  platform.pushKey("x", false, platform.ticks() + 1);
  EXPECT_EQ(PeekKey(sv), 0);
  EXPECT_EQ(ReadKey(sv), "x");
}

TEST_F(Keyboard, ShiftDownFollowsTheKeyLookedAtOrTaken) {
  // Both keys have code -77, so only ShiftDown tells them apart. It is 0 before any look, turns to
  // -1 with the shifted key, stays so after that key is taken, and changes only when the next key
  // is looked at.
  platform.pushKeys("<S-Right><Right>");
  EXPECT_EQ(ShiftDown(sv), 0);
  EXPECT_EQ(PeekKey(sv), -77);
  EXPECT_EQ(ShiftDown(sv), -1);
  EXPECT_EQ(KeyName(ReadKey(sv)), "<Right>");
  EXPECT_EQ(ShiftDown(sv), -1);
  EXPECT_EQ(PeekKey(sv), -77);
  EXPECT_EQ(ShiftDown(sv), 0);
}

TEST_F(Keyboard, WaitForKeyWaitsOnTheClockAndLeavesTheKey) {
  const uint32_t start = platform.ticks();
  // The key arrives 30 ticks from now, and the wait must end on exactly that tick without taking
  // it.
  platform.pushKey("k", false, start + 30);
  WaitForKey(sv);
  EXPECT_EQ(platform.ticks(), start + 30);
  EXPECT_EQ(ReadKey(sv), "k");
}

TEST_F(Keyboard, KeyWaitingSeesAKeyOfCodeZeroToo) {
  EXPECT_FALSE(KeyWaiting(sv));
  // Built with a length, because the literal "\0" would convert to an empty string. PeekKey gives
  // 0 for this key just as for no key, so only KeyWaiting can tell the two apart.
  platform.pushKey(std::string(1, '\0'));
  EXPECT_TRUE(KeyWaiting(sv));
  EXPECT_EQ(PeekKey(sv), 0);
}

TEST_F(Keyboard, WaitForKeyOrTicksStopsAtTheKeyOrTheTime) {
  const uint32_t start = platform.ticks();
  platform.pushKey("k", false, start + 10);
  // The key at tick 10 ends the wait early; with no key, the second call below runs its full 37
  // ticks.
  WaitForKeyOrTicks(sv, 37);
  EXPECT_EQ(platform.ticks(), start + 10);
  EXPECT_EQ(ReadKey(sv), "k");

  const uint32_t later = platform.ticks();
  WaitForKeyOrTicks(sv, 37);
  EXPECT_EQ(platform.ticks(), later + 37);
  EXPECT_FALSE(KeyWaiting(sv));
}

TEST_F(Keyboard, WaitTicksCountsClockTicks) {
  const uint32_t start = platform.ticks();
  WaitTicks(sv, 0);
  // Zero and negative counts return at once and do not turn into a huge unsigned wait.
  WaitTicks(sv, -5);
  EXPECT_EQ(platform.ticks(), start);
  WaitTicks(sv, 1);
  EXPECT_EQ(platform.ticks(), start + 1);
  WaitTicks(sv, 36);
  EXPECT_EQ(platform.ticks(), start + 37);
}

TEST_F(Keyboard, WaitTicksAcrossTheLowByteWrap) {
  // From tick 0x1234 this advances 0x100 - 0x34 - 1 = 0xCB ticks to 0x12FF. The wait of 2 then
  // ends at 0x1301, so the low byte wraps from 0xFF to 0x00 on the way.
  platform.advance(0x100 - (platform.ticks() & 0xFF) - 1);  // low byte now 0xFF
  const uint32_t start = platform.ticks();
  WaitTicks(sv, 2);
  EXPECT_EQ(platform.ticks(), start + 2);
}

TEST_F(Keyboard, CursorPositionShapeAndVisibility) {
  SetCursorPos(sv, 12, 30);
  EXPECT_EQ(CursorRow(sv), 12);
  EXPECT_EQ(CursorCol(sv), 30);
  SetCursorCol(sv, 5);
  EXPECT_EQ(CursorRow(sv), 12);
  EXPECT_EQ(CursorCol(sv), 5);
  SetCursorRow(sv, 20);
  EXPECT_EQ(CursorRow(sv), 20);
  EXPECT_EQ(CursorCol(sv), 5);

  ShowCursor(sv, 0);
  EXPECT_FALSE(platform.cursor.visible);
  // Setting a shape must not bring a hidden cursor back.
  SetCursorShape(sv, 0, 7);
  EXPECT_FALSE(platform.cursor.visible);
  EXPECT_EQ(platform.cursor.first, 0);
  EXPECT_EQ(platform.cursor.last, 7);
  ShowCursor(sv, -1);
  EXPECT_TRUE(platform.cursor.visible);
}

class NoPrinter : public PrinterPort {
 public:
  uint8_t send(uint8_t) override { return 0x90; }
};

TEST_F(Keyboard, EquipmentCountsPrinters) {
  // Starting at -1 shows that each of the three is really written.
  int floppies = -1, printers = -1, commports = -1;
  GetEquipment(sv, floppies, printers, commports);
  EXPECT_EQ(printers, 0);
  EXPECT_GE(floppies, 1);
  EXPECT_GE(commports, 0);
  // Four ports are attached but 3 are reported, the highest count GetEquipment gives here.
  for (int n = 0; n < 4; ++n) platform.printers.push_back(std::make_unique<NoPrinter>());
  GetEquipment(sv, floppies, printers, commports);
  EXPECT_EQ(printers, 3);
}

TEST_F(Keyboard, ColourControllerFollowsTheDisplay) {
  EXPECT_TRUE(ColourController(sv));
  platform.colour = false;
  EXPECT_FALSE(ColourController(sv));
}

TEST_F(Keyboard, BeepAndTone) {
  Beep(sv);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_TRUE(platform.tones.empty());
  PlayNotes(sv, "L16O3EC");
  ASSERT_EQ(platform.tones.size(), 1u);
  // Both notes go to the platform as one tone, not as two calls.
  EXPECT_EQ(platform.tones[0].size(), 2u);
  EXPECT_EQ(platform.beeps, 1);
}

// Music strings.

struct MusicCase {
  const char* music;
  std::vector<std::pair<int, int>> notes;  // (Hz, ms)
};

TEST(Music, ParsesTheNotation) {
  // By default a quarter note lasts 500 ms, so L16 gives 2000 / 16 = 125. T1 is raised to 32 beats
  // a minute: 60000 / 32 = 1875. L0 counts as a whole note, and 2000 / 64 = 31.25 is cut to 31.
  // Rests have frequency 0, a dot adds half the length, and letters that mean nothing are skipped.
  const MusicCase cases[] = {
      // The refusal tone: sixteenth notes E then C from middle C's octave.
      {"L16O3EC", {{330, 125}, {262, 125}}},
      {"l16o3ec", {{330, 125}, {262, 125}}},
      {"O3A", {{440, 500}}},
      {"C", {{523, 500}}},  // octave 4 and quarter notes by default
      {"T240L8O2A", {{220, 125}}},
      {"O3C#D-E+F", {{277, 500}, {277, 500}, {349, 500}, {349, 500}}},
      {"O3A8A2A.", {{440, 250}, {440, 1000}, {440, 750}}},
      {"O3>A<<A", {{880, 500}, {220, 500}}},
      {"P4R8", {{0, 500}, {0, 250}}},
      {"MNMLMBL16O3EC", {{330, 125}, {262, 125}}},
      {"N46N37N0", {{440, 500}, {262, 500}, {0, 500}}},  // N37 is middle C
      {"O9A O-1", {{3520, 500}}},                        // octaves end at 0 and 6
      {"L99999999999999A", {{880, 31}}},                 // lengths end at 64
      {"L0A", {{880, 2000}}},
      {"T1A", {{880, 1875}}},
      {"", {}},
      {"XYZ", {}},
  };
  for (const auto& c : cases) {
    const std::vector<Note> notes = ParseMusic(c.music);
    ASSERT_EQ(notes.size(), c.notes.size()) << c.music;
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(notes[i].frequencyHz, c.notes[i].first) << c.music << " note " << i;
      EXPECT_EQ(notes[i].milliseconds, c.notes[i].second) << c.music << " note " << i;
    }
  }
}

// Every note the notation can name, A to G with sharps and flats in every
// octave and N1 to N84, has the equal-tempered frequency 440 * 2^(n/12)
// rounded to the nearest hertz.
TEST(Music, EveryNoteHasItsEqualTemperedFrequency) {
  auto expected = [](int octave, int semitone) {
    // Semitones from the A of octave 3, which is 440 Hz. Middle C is (3 - 3) * 12 + 0 - 9 = -9 and
    // rounds to 262.
    const double semis = (octave - 3) * 12 + semitone - 9;
    return static_cast<int>(std::lround(440.0 * std::pow(2.0, semis / 12.0)));
  };
  const char* letters = "CDEFGAB";
  const int semitones[] = {0, 2, 4, 5, 7, 9, 11};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int l = 0; l < 7; ++l) {
      // Sharps and flats may cross an octave: B# has semitone 12 and C- has -1, and the formula
      // takes both as they are.
      for (const auto& [accidental, shift] :
           std::vector<std::pair<std::string, int>>{{"", 0}, {"#", 1}, {"+", 1}, {"-", -1}}) {
        const std::string music = "O" + std::to_string(octave) + letters[l] + accidental;
        const std::vector<Note> notes = ParseMusic(music);
        ASSERT_EQ(notes.size(), 1u) << music;
        EXPECT_EQ(notes[0].frequencyHz, expected(octave, semitones[l] + shift)) << music;
      }
    }
  }
  for (int n = 1; n <= 84; ++n) {
    const std::vector<Note> notes = ParseMusic("N" + std::to_string(n));
    ASSERT_EQ(notes.size(), 1u) << n;
    // N counts from 1, so N37 is 36 / 12 = octave 3 with semitone 0, middle C.
    EXPECT_EQ(notes[0].frequencyHz, expected((n - 1) / 12, (n - 1) % 12)) << "N" << n;
  }
}

}  // namespace
}  // namespace quelp
