// The renderer against a real terminal's screen: this test program runs
// itself inside tmux as a player that shows the pages of a long random
// editing road on the terminal platform, one page per key, and after every
// page the test reads tmux's screen back (glyphs, colours and video
// attributes) and checks it cell for cell against the page, on every
// terminal setup of the end-to-end tests.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/renderer.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_platform.h"
#include "support/e2e.h"
#include "support/terminal_setups.h"
#include "support/tmux.h"

namespace quelp {
namespace {

constexpr uint32_t kSeed = 1994;
constexpr int kSteps = 160;

struct Shown {
  Page page;
  CursorState cursor;
};

void Put(Page& p, int row, int col, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kScreenCols; ++i)
    p.at(row, col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), attr};
}

// An editor's screen: a frame, a text area, a scroll bar, the line and
// column indicator and a menu; then random steps of the kinds an editing
// session makes (typing with insert, cursor moves, scrolling, windows
// opened and closed, the indicator and thumb moving, messages in blinking
// colours, the cursor hidden or made a block, odd cells anywhere, bottom
// rows to the last column, and updates that change nothing).
std::vector<Shown> Road(uint32_t seed, int steps) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  static const uint8_t kAttrs[] = {0x17, 0x1F, 0x70, 0x3F, 0x30, 0x07, 0x0F, 0x8E,
                                   0xCF, 0x01, 0x09, 0x4E, 0x71, 0x00, 0x87, 0x78};
  auto anyAttr = [&] { return pick(4) == 0 ? static_cast<uint8_t>(pick(256)) : kAttrs[pick(16)]; };
  auto anyChar = [&] {
    switch (pick(4)) {
      case 0:
        return static_cast<uint8_t>(0x80 + pick(128));
      case 1:
        return static_cast<uint8_t>(pick(32));
      default:
        return static_cast<uint8_t>(' ' + pick(95));
    }
  };

  Shown s;
  Page& p = s.page;
  for (int r = 1; r <= kScreenRows; ++r) Put(p, r, 1, std::string(kScreenCols, ' '), 0x17);
  Put(p, 1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
  Put(p, 1, 30, " FILE_ID.DIZ ", 0x1F);
  Put(p, 17, 1, std::string(80, '\xB0'), 0x30);
  Put(p, 20, 1, std::string(80, ' '), 0x70);
  Put(p, 20, 2, "F1 Help  F2 Save  Esc Menu", 0x70);
  Put(p, 25, 1, std::string(80, '\xC4'), 0x07);
  s.cursor = CursorState{2, 2, true, 6, 7};
  std::vector<Shown> road{s};
  Page saved = p;
  int thumb = 1;

  for (int step = 1; step < steps; ++step) {
    // Each page marks only the rows its step wrote, as the services mark
    // the rows they write between two updates.
    p.touchedRows = 0;
    CursorState& c = s.cursor;
    switch (pick(12)) {
      case 0:
      case 1:
      case 2: {  // typing in insert mode
        if (c.row < 2 || c.row > 16) c.row = 2 + pick(15);
        for (int col = kScreenCols - 1; col > c.col; --col) p.at(c.row, col) = p.at(c.row, col - 1);
        p.at(c.row, c.col) = Cell{anyChar(), pick(5) == 0 ? anyAttr() : uint8_t{0x17}};
        if (++c.col > 79) c.col = 2, c.row = c.row % 15 + 2;
        char text[40];
        std::snprintf(text, sizeof text, "Line %2d Col %2d", c.row - 1, c.col - 1);
        Put(p, 18, 60, text, 0x3F);
        p.at(17, thumb) = Cell{0xB0, 0x30};
        thumb = 1 + (c.col - 1) % 80;
        p.at(17, thumb) = Cell{0x08, 0x30};
        break;
      }
      case 3: {  // cursor moves
        int d = pick(5);
        if (d == 0) c.row = std::max(1, c.row - 1);
        if (d == 1) c.row = std::min(kScreenRows, c.row + 1);
        if (d == 2) c.col = std::max(1, c.col - 1 - pick(3));
        if (d == 3) c.col = std::min(kScreenCols, c.col + 1 + pick(3));
        if (d == 4) c.row = 1 + pick(kScreenRows), c.col = 1 + pick(kScreenCols);
        break;
      }
      case 4: {  // a window opens
        saved = p;
        int h = 3 + pick(8), w = 10 + pick(40), top = 1 + pick(kScreenRows - h),
            left = 1 + pick(80 - w);
        uint8_t attr = anyAttr();
        for (int r = top; r < top + h; ++r)
          for (int col = left; col < left + w; ++col) {
            bool edge = r == top || r == top + h - 1 || col == left || col == left + w - 1;
            p.at(r, col) =
                Cell{edge ? uint8_t{0xDB} : static_cast<uint8_t>(pick(3) ? ' ' : anyChar()), attr};
          }
        break;
      }
      case 5:  // ... and closes
        p = saved;
        break;
      case 6:  // the text scrolls
        for (int r = 2; r < 16; ++r)
          for (int col = 2; col < 80; ++col) p.at(r, col) = p.at(r + 1, col);
        Put(p, 16, 2, std::string(78, ' '), 0x17);
        break;
      case 7:  // the cursor hidden, shown, or changing its shape
        if (pick(2))
          c.visible = !c.visible;
        else
          c.first = c.first == 0 ? 6 : 0;
        break;
      case 8: {  // odd cells anywhere
        for (int n = 1 + pick(20); n > 0; --n)
          p.at(1 + pick(kScreenRows), 1 + pick(kScreenCols)) = Cell{pick(6) == 0   ? uint8_t{0}
                                                                    : pick(6) == 0 ? uint8_t{0xFF}
                                                                                   : anyChar(),
                                                                    anyAttr()};
        break;
      }
      case 9: {  // a message, sometimes blinking
        std::string text = "Saved " + std::to_string(step) + " lines";
        Put(p, 21 + pick(5), 1 + pick(50), text, pick(2) ? uint8_t{0xCE} : anyAttr());
        break;
      }
      case 10: {  // the bottom rows to the last column
        int row = pick(2) ? 24 : 25;
        std::string text(static_cast<size_t>(5 + pick(20)), ' ');
        for (char& ch : text) ch = static_cast<char>(anyChar());
        Put(p, row, kScreenCols + 1 - static_cast<int>(text.size()), text, anyAttr());
        break;
      }
      default:  // nothing changes
        break;
    }
    road.push_back(s);
  }
  return road;
}

// Shows the road's pages one per key ("Q" ends), writing the number of the
// page shown to the file "progress" once it has been presented.
int RunPlayer() {
  std::string why;
  auto platform = MakeTerminalPlatform(why);
  if (!platform) return 3;
  Platform& p = *platform;
  const std::vector<Shown> road = Road(kSeed, kSteps);
  for (size_t i = 0;; ++i) {
    if (i < road.size()) {
      // The page with the marks of the rows its step wrote (an assignment
      // marks every row).
      p.page = road[i].page;
      p.page.touchedRows = road[i].page.touchedRows;
      p.cursor = road[i].cursor;
      p.present();
      std::ofstream("progress.new") << i;
      std::rename("progress.new", "progress");
    }
    KeyEvent ev;
    while (!p.takeKey(ev)) p.waitKey();
    if (ev.key == "Q") return 0;
  }
}

const bool kPlayerMode = [] {
  if (std::getenv("QUELP_RENDER_ROAD")) std::exit(RunPlayer());
  return false;
}();

// What a cell of tmux's screen shows.
struct ScreenCell {
  std::string glyph = " ";
  term::CellStyle style{-1, -1, false, false, false, false};
};

// Reads capture-pane -e: UTF-8 glyphs and the SGR sequences between them,
// whose state runs on from line to line. Cells that are not there are
// blanks in the default rendition.
std::vector<std::vector<ScreenCell>> ParseScreen(const std::string& text, int rows) {
  std::vector<std::vector<ScreenCell>> screen(static_cast<size_t>(rows),
                                              std::vector<ScreenCell>(kScreenCols));
  term::CellStyle st{-1, -1, false, false, false, false};
  size_t row = 0, col = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b == '\n') {
      ++row, col = 0, ++i;
      continue;
    }
    if (b == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end =
          text.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> ps;
        std::string params = text.substr(i + 2, end - i - 2);
        std::stringstream in(params);
        for (std::string part; std::getline(in, part, ';');)
          ps.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        if (ps.empty()) ps.push_back(0);
        for (size_t k = 0; k < ps.size(); ++k) {
          int v = ps[k];
          if (v == 0)
            st = term::CellStyle{-1, -1, false, false, false, false};
          else if (v == 1)
            st.bold = true;
          else if (v == 4)
            st.underline = true;
          else if (v == 5)
            st.blink = true;
          else if (v == 7)
            st.reverse = true;
          else if (v == 22)
            st.bold = false;
          else if (v == 24)
            st.underline = false;
          else if (v == 25)
            st.blink = false;
          else if (v == 27)
            st.reverse = false;
          else if (v >= 30 && v <= 37)
            st.fg = v - 30;
          else if (v == 39)
            st.fg = -1;
          else if (v >= 40 && v <= 47)
            st.bg = v - 40;
          else if (v == 49)
            st.bg = -1;
          else if (v >= 90 && v <= 97)
            st.fg = v - 90 + 8;
          else if (v >= 100 && v <= 107)
            st.bg = v - 100 + 8;
          else if ((v == 38 || v == 48) && k + 2 < ps.size() && ps[k + 1] == 5) {
            (v == 38 ? st.fg : st.bg) = ps[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (row < screen.size() && col < kScreenCols) {
      screen[row][col].glyph = text.substr(i, len);
      screen[row][col].style = st;
    }
    ++col;
    i += len;
  }
  return screen;
}

bool BlankGlyph(const std::string& g) {
  return g == " " || g == "\xC2\xA0";
}

// Whether tmux's cell shows what the page's cell should look like; "" when
// it does, else what differs.
std::string Compare(const ScreenCell& seen, const Cell& want, const term::CellStyle& ws) {
  std::string glyph;
  AppendUtf8(glyph, term::GlyphForCell(want.ch));
  const term::CellStyle& ss = seen.style;
  auto describe = [](const std::string& g, const term::CellStyle& s) {
    std::ostringstream o;
    o << "'" << g << "' fg " << s.fg << " bg " << s.bg << (s.bold ? " bold" : "")
      << (s.blink ? " blink" : "") << (s.reverse ? " reverse" : "")
      << (s.underline ? " underline" : "");
    return o.str();
  };
  bool same;
  if (BlankGlyph(glyph) && BlankGlyph(seen.glyph)) {
    // A blank shows only its background (its foreground in reverse video)
    // and its underline.
    same = ss.reverse == ws.reverse && ss.underline == ws.underline &&
           (ws.reverse ? ss.fg == ws.fg && ss.bold == ws.bold && ss.blink == ws.blink
                       : ss.bg == ws.bg);
  } else {
    same = seen.glyph == glyph && ss.fg == ws.fg && ss.bg == ws.bg && ss.bold == ws.bold &&
           ss.blink == ws.blink && ss.reverse == ws.reverse && ss.underline == ws.underline;
  }
  return same ? "" : "shows " + describe(seen.glyph, ss) + ", page has " + describe(glyph, ws);
}

int ReadProgress(const std::string& dir) {
  std::ifstream in(dir + "/progress");
  int n = -1;
  in >> n;
  return in ? n : -1;
}

class RenderRoad : public ::testing::TestWithParam<testing::TerminalSetup> {};

TEST_P(RenderRoad, TheTerminalShowsEveryPageCellForCell) {
  const testing::TerminalSetup& setup = GetParam();
  term::TerminalCaps caps;
  ASSERT_TRUE(term::LoadTerminalCaps(setup.term.c_str(), STDOUT_FILENO, caps));
  const term::ColourMode mode = setup.noColor || caps.setaf.empty() ? term::ColourMode::kMonochrome
                                : caps.colors >= 16                 ? term::ColourMode::kColours16
                                : caps.colors >= 8                  ? term::ColourMode::kColours8
                                                                    : term::ColourMode::kMonochrome;
  const auto styles = term::StylesFor(caps, mode);
  // The colours as the terminal numbers them; none without colours.
  auto expected = [&](uint8_t attr) {
    term::CellStyle s = styles[attr];
    if (mode == term::ColourMode::kMonochrome) s.fg = s.bg = -1;
    return s;
  };

  testing::TmuxOptions o = testing::OptionsFor(setup);
  o.command = {std::filesystem::read_symlink("/proc/self/exe").string()};
  o.environment.push_back("QUELP_RENDER_ROAD=1");
  testing::TmuxSession t(o);
  ASSERT_TRUE(t.started());
  const std::vector<Shown> road = Road(kSeed, kSteps);
  const int rows = std::min(setup.rows, kScreenRows);
  for (size_t i = 0; i < road.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i));
    if (i > 0) t.sendKeys({"n"});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ReadProgress(t.directory()) != static_cast<int>(i) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(ReadProgress(t.directory()), static_cast<int>(i));
    // tmux takes the page's bytes in its own time: look until the screen
    // is the page, or say where it is not.
    std::string difference;
    for (int attempt = 0; attempt < 200; ++attempt) {
      auto screen = ParseScreen(t.captureWithAttributes(true), rows);
      difference.clear();
      for (int r = 1; r <= rows && difference.empty(); ++r)
        for (int c = 1; c <= kScreenCols && difference.empty(); ++c) {
          const Cell& want = road[i].page.at(r, c);
          std::string d = Compare(screen[static_cast<size_t>(r - 1)][static_cast<size_t>(c - 1)],
                                  want, expected(want.attr));
          if (!d.empty())
            difference = "row " + std::to_string(r) + " col " + std::to_string(c) + " " + d;
        }
      const CursorState& cur = road[i].cursor;
      const bool visible = cur.visible && cur.row <= rows;
      // A terminal without civis (the VT100) cannot hide its cursor.
      const bool canHide = !caps.civis.empty();
      if (difference.empty() && (visible || canHide) && t.cursorVisible() != visible)
        difference = "cursor visibility";
      if (difference.empty() && visible && t.cursor() != std::make_pair(cur.row, cur.col))
        difference = "cursor position";
      if (difference.empty()) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(difference, "");
  }
  t.sendKeys({"Q"});
  testing::ExpectCleanExit(t);
}

INSTANTIATE_TEST_SUITE_P(Terminals, RenderRoad, ::testing::ValuesIn(testing::AllTerminalSetups()),
                         [](const auto& info) { return testing::SetupName(info.param); });
// Two entries unlike those: the Linux console's (8 colours, no alternate
// screen, no cursor shapes) and the VT100's (no colours, padding).
INSTANTIATE_TEST_SUITE_P(OtherTerminals, RenderRoad,
                         ::testing::Values(testing::TerminalSetup{"linux", 25, false},
                                           testing::TerminalSetup{"vt100", 24, false}),
                         [](const auto& info) { return testing::SetupName(info.param); });

}  // namespace
}  // namespace quelp
