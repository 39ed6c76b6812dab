// Turns the page the terminal shows into the next one with the fewest
// bytes it can find: only the cells whose look changed, reached by the
// cheapest cursor motion the terminal has (absolute, relative, CR, LF, BS,
// or rewriting the unchanged cells in between), each rendition reached
// from the one the terminal has with one sequence, and the cursor left
// where and as the page wants it. An update's bytes go out in one piece
// through the sink; an update that changes nothing sends nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal/cell_style.h"
#include "platform/terminal/terminal_caps.h"

namespace quelp::term {

// A parameterised capability for a count or position. A plain one (see
// PlainTemplate) is expanded where it is written and its length reckoned
// from the digits; any other is made by tparm when first needed, then
// kept ("" when the terminal has none).
class MotionTable {
 public:
  // `position`: the parameter is a row or column, counted from 1 here and
  // from 0 by terminfo.
  void reset(const std::string& capability, bool position, int most);
  size_t length(int n);
  void appendTo(std::string& out, int n);

 private:
  const std::string& made(int n);
  std::string capability_;
  bool position_ = false;
  bool plain_ = false;
  PlainTemplate template_;
  std::vector<std::string> made_;
  std::vector<uint8_t> lengths_;  // 0: not made yet; else the length + 1 (255: longer)
};

// The cursor addresses (cup, and home for the top left corner when there
// is one), kept in the same way.
class AddressTable {
 public:
  void reset(const std::string& cup, const std::string& home, int rows, int cols);
  size_t length(int row, int col);
  void appendTo(std::string& out, int row, int col);

 private:
  const std::string& made(int row, int col);
  std::string cup_, home_;
  int cols_ = 0;
  bool plain_ = false;
  PlainTemplate template_;
  std::vector<std::string> made_;
};

// A cursor motion: entry `n` of `table` once, or `one` written `times`
// times (neither: no motion); `length` bytes.
struct Motion {
  const std::string* one = nullptr;
  MotionTable* table = nullptr;
  int n = 0;
  int times = 0;
  size_t length = 0;
  size_t size() const { return length; }
  void appendTo(std::string& out) const {
    if (table) {
      table->appendTo(out, n);
      return;
    }
    for (int i = 0; i < times; ++i) out += *one;
  }
};

// Where an update's bytes go: once per update that changes anything.
using OutputSink = std::function<void(std::string_view bytes)>;

// The styles a terminal shows for the 256 attribute bytes, without the
// video attributes it cannot show.
std::array<CellStyle, 256> StylesFor(const TerminalCaps& caps, ColourMode mode);

// Whether two cells look the same with these styles: the same glyph in
// the same style, or two blanks that show the same colour and lines.
bool SameLook(const Cell& a, const Cell& b, const std::array<CellStyle, 256>& styles);

class Renderer {
 public:
  Renderer(const TerminalCaps& caps, ColourMode mode, OutputSink sink);

  // The terminal's size. What it shows is taken as unknown: the next
  // update draws everything.
  void setSize(int rows, int cols);
  // The terminal's contents, rendition and cursor are unknown (after a
  // stop, or another program's output): the next update clears the screen
  // and draws everything.
  void invalidate();
  // Brings the terminal from what it shows to `page` (as many rows as fit)
  // and `cursor`. Only the rows the page marks as written are compared:
  // the caller clears the marks once an update has shown them.
  void update(const Page& page, const CursorState& cursor);
  // Clears the screen and shows `lines` from the top left with the cursor
  // hidden; the next update draws the whole page again.
  void showText(const std::vector<std::string>& lines);

  // Whether the terminal shows what the renderer knows of (false after a
  // size change or invalidate(), until the next update).
  bool drawn() const { return valid_; }

 private:
  bool sgrParams(const std::string& seq, std::string& params) const;
  void appendSwitch(std::string& out, const CellStyle& from, bool known, const CellStyle& to) const;
  void makeSwitch(std::string& out, const CellStyle& from, bool known, const CellStyle& to) const;
  CellStyle targetStyle(const Cell& cell) const;
  bool vertical(int from, int to, Motion& out);
  bool horizontal(int from, int to, Motion& out);
  void moveTo(int row, int col, const Page& page);
  bool rewrite(int row, int col, const Page& page, size_t motion);
  void put(int row, int col, const Cell& cell);
  void appendGlyph(std::string& out, uint8_t ch) const;
  void beginRedraw();
  void placeCursor(const CursorState& cursor, const Page& page);
  // The terminal's cursor is where the page's cursor ends: a place to save it.
  void noteSavePoint();

  TerminalCaps caps_;
  ColourMode mode_;
  OutputSink sink_;
  std::array<CellStyle, 256> styles_;
  // Each character's glyph in UTF-8, made once.
  std::array<std::array<char, 4>, 256> glyphs_{};
  std::array<uint8_t, 256> glyphLengths_{};

  int rows_ = kScreenRows, cols_ = kScreenCols;
  // Motion sequences by count or position.
  MotionTable cufN_, cubN_, cuuN_, cudN_, hpaN_, vpaN_;
  AddressTable cup_;
  size_t cupShortest_ = 0;  // no cursor address is shorter

  // Rendition sequences: the ECMA-48 parameters when every attribute and
  // colour sequence of the terminal is a plain SGR, which lets one
  // sequence carry several changes.
  bool ecma_ = false;
  bool ecmaEnds_ = false;  // SGR 22, 24, 25 and 27 end one attribute each
  // Each switch made once: the cost of a move is weighed with the switches
  // it needs, cell by cell, on every update.
  mutable std::unordered_map<uint64_t, std::string> switches_;  // never emptied: recent_ points in
  struct RecentSwitch {
    uint64_t key = 0;
    const std::string* made = nullptr;
  };
  mutable std::array<RecentSwitch, 64> recent_{};
  std::string boldP_, blinkP_, revP_, smulP_, rmulP_;
  std::array<std::string, 16> fgP_, bgP_;      // parameters (ecma_)
  std::array<std::string, 16> fgSeq_, bgSeq_;  // whole sequences

  // What the terminal shows.
  Page shown_;
  std::array<bool, kScreenRows * kScreenCols> known_{};
  int unknown_ = 0;     // cells whose look the terminal has not been told
  bool valid_ = false;  // false: clear and draw everything
  CursorState lastCursor_;
  int termRow_ = 0, termCol_ = 0;  // 0: unknown; col cols_+1: past the last column
  CellStyle rend_;
  bool rendKnown_ = false;
  int visibility_ = -1;  // 0 hidden, 1 normal, 2 very visible, -1 unknown
  int shape_ = -1;       // 0 underline, 1 block, -1 not sent

  std::string out_;
  std::string scratch_;                // a switch weighed before it is written
  size_t saveAt_ = std::string::npos;  // where in out_ the cursor could be saved
  CellStyle savedRend_;
  bool savedRendKnown_ = false;
};

}  // namespace quelp::term
