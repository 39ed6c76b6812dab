#include "platform/terminal/renderer.h"

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/terminal/size_notice.h"
#include "platform/terminal/terminal_caps.h"

namespace quelp::term {
namespace {

// A renderer on xterm-256color whose writes are counted.
struct CountedRenderer {
  CountedRenderer() {
    loaded = LoadTerminalCaps("xterm-256color", STDOUT_FILENO, caps);
    renderer.emplace(caps, ColourMode::kColours16, [this](std::string_view bytes) {
      ++writes;
      last = std::string(bytes);
    });
    renderer->setSize(25, 80);
  }
  bool loaded = false;
  TerminalCaps caps;
  std::optional<Renderer> renderer;
  int writes = 0;
  std::string last;
};

struct UpdateCase {
  const char* what;
  std::function<void(Page&, CursorState&)> change;
  int writes;  // what the update writes
};

TEST(Renderer, OneWritePerUpdateAndNoneWhenNothingChanged) {
  const UpdateCase cases[] = {
      {"the first page", [](Page&, CursorState&) {}, 1},
      {"the same page again", [](Page&, CursorState&) {}, 0},
      {"a typed character",
       [](Page& p, CursorState& c) {
         p.at(5, 10) = {'x', 0x17}, c.col = 11;
       },
       1},
      {"forty cells over four rows",
       [](Page& p, CursorState&) {
         for (int r = 2; r <= 5; ++r)
           for (int col = 30; col < 40; ++col) p.at(r, col) = {'#', 0x4E};
       },
       1},
      {"the cursor moved", [](Page&, CursorState& c) { c.row = 9; }, 1},
      {"the cursor hidden", [](Page&, CursorState& c) { c.visible = false; }, 1},
      {"the cursor moved while hidden", [](Page&, CursorState& c) { c.col = 40; }, 0},
      {"the cursor shown as a block", [](Page&, CursorState& c) { c.visible = true, c.first = 0; },
       1},
      // A blank shows only its background: another foreground is no change.
      {"a blank in another foreground",
       [](Page& p, CursorState&) {
         p.at(7, 7) = {' ', 0x1F};
       },
       0},
      {"a blank in another background",
       [](Page& p, CursorState&) {
         p.at(7, 7) = {' ', 0x27};
       },
       1},
      {"code 0 where a blank was",
       [](Page& p, CursorState&) {
         p.at(7, 7) = {0, 0x27};
       },
       0},
      {"a cell on the last row and column",
       [](Page& p, CursorState&) {
         p.at(25, 80) = {'Z', 0x70};
       },
       1},
      {"nothing", [](Page&, CursorState&) {}, 0},
  };
  CountedRenderer r;
  ASSERT_TRUE(r.loaded);
  Page page;
  for (auto& cell : page.cells) cell = {' ', 0x17};
  CursorState cursor{5, 10, true, 6, 7};
  for (const UpdateCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(page, cursor);
    const int before = r.writes;
    r.renderer->update(page, cursor);
    EXPECT_EQ(r.writes - before, c.writes);
  }
  // After a stop the terminal's contents are unknown: the same page is
  // drawn again, in one write.
  r.renderer->invalidate();
  const int before = r.writes;
  r.renderer->update(page, cursor);
  EXPECT_EQ(r.writes - before, 1);
  EXPECT_GT(r.last.size(), 2000u);
}

// The bytes of one update: what the cheapest choices make of a few cases.
TEST(Renderer, TakesTheCheapestMoveAndRenditionSwitch) {
  CountedRenderer r;
  ASSERT_TRUE(r.loaded);
  Page page;
  for (auto& cell : page.cells) cell = {' ', 0x17};
  CursorState cursor{5, 10, true, 6, 7};
  r.renderer->update(page, cursor);
  struct MoveCase {
    const char* what;
    std::function<void(Page&, CursorState&)> change;
    std::string bytes;
  };
  const MoveCase cases[] = {
      // Typed where the cursor is: the glyph, and the cursor is where it
      // should be; the rendition is the one left from the page.
      {"a character at the cursor",
       [](Page& p, CursorState& c) {
         p.at(5, 10) = {'a', 0x17}, ++c.col;
       },
       "a"},
      // Two cells apart on the row: the one between is rewritten.
      {"two cells one apart",
       [](Page& p, CursorState& c) {
         p.at(5, 11) = {'b', 0x17}, p.at(5, 13) = {'c', 0x17}, c.col = 14;
       },
       "b c"},
      // Only the colours change: one SGR with both.
      {"white on red",
       [](Page& p, CursorState& c) {
         p.at(5, 14) = {'d', 0x4F}, ++c.col;
       },
       "\x1b[97;41md"},
      // Back to light grey on blue, one row down and one left: LF, BS.
      {"the row below",
       [](Page& p, CursorState& c) {
         p.at(6, 14) = {'e', 0x17}, c.row = 6, c.col = 15;
       },
       "\n\b\x1b[37;44me"},
      // Far away: an absolute move, and back where the cursor was saved.
      {"the far corner",
       [](Page& p, CursorState&) {
         p.at(20, 70) = {'f', 0x17};
       },
       "\x1b"
       "7\x1b[20;70Hf\x1b"
       "8"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(page, cursor);
    r.renderer->update(page, cursor);
    EXPECT_EQ(r.last, c.bytes);
  }
}

struct NoticeCase {
  int cols, rows;
  std::vector<std::string> lines;
};

TEST(SizeNotice, FitsTheWindow) {
  const NoticeCase cases[] = {
      {70, 20, {"Please enlarge the window to 80x24 (now 70x20)"}},
      {20, 10, {"Please enlarge the", "window to 80x24 (now", "20x10)"}},
      // Words longer than the width are cut; no more lines than rows.
      {5, 4, {"Pleas", "e", "enlar", "ge"}},
      {12, 1, {"Please"}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
    EXPECT_EQ(SizeNotice(c.cols, c.rows), c.lines);
  }
}

}  // namespace
}  // namespace quelp::term
