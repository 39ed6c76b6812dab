#include "platform/terminal/renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace quelp::term {

namespace {

bool Blank(uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 0xFF;
}

// The shortest form of a motion: the absolute one (entry `to` of
// `absolute`), the counted one (entry `n` of `counted`) or `one` repeated
// `n` times (the first of equal lengths in that order; a repeat only under
// 1000 bytes); false when the terminal has none. Only lengths are weighed:
// no sequence is looked at until a motion is taken.
bool CheapestMotion(MotionTable& absolute, int to, MotionTable& counted, const std::string& one,
                    int n, Motion& out) {
  out = {};
  size_t best = std::string::npos;
  if (const size_t a = absolute.length(to); a != 0) {
    best = a;
    out = {nullptr, &absolute, to, 1, a};
  }
  if (const size_t c = counted.length(n); c != 0 && c < best) {
    best = c;
    out = {nullptr, &counted, n, 1, c};
  }
  const size_t repeated = one.size() * static_cast<size_t>(n);
  if (!one.empty() && repeated < (best != std::string::npos ? best : 1000)) {
    out = {&one, nullptr, 0, n, repeated};
    return true;
  }
  return best != std::string::npos;
}

}  // namespace

std::array<CellStyle, 256> StylesFor(const TerminalCaps& caps, ColourMode mode) {
  std::array<CellStyle, 256> styles;
  for (int a = 0; a < 256; ++a) {
    CellStyle s = StyleForAttribute(static_cast<uint8_t>(a), mode);
    s.bold = s.bold && !caps.bold.empty();
    s.blink = s.blink && !caps.blink.empty();
    s.reverse = s.reverse && !caps.rev.empty();
    s.underline = s.underline && !caps.smul.empty();
    styles[static_cast<size_t>(a)] = s;
  }
  return styles;
}

bool SameLook(const Cell& a, const Cell& b, const std::array<CellStyle, 256>& styles) {
  if (a == b) return true;
  const CellStyle& sa = styles[a.attr];
  const CellStyle& sb = styles[b.attr];
  if (Blank(a.ch) && Blank(b.ch)) {
    // A blank shows its background (its foreground in reverse video) and
    // its underline; the rest of its rendition cannot be seen.
    if (sa.reverse != sb.reverse || sa.underline != sb.underline) return false;
    if (sa.reverse) return sa.fg == sb.fg && sa.bold == sb.bold && sa.blink == sb.blink;
    return sa.bg == sb.bg;
  }
  return a.ch == b.ch && sa == sb;
}

Renderer::Renderer(const TerminalCaps& caps, ColourMode mode, OutputSink sink)
    : caps_(caps), mode_(mode), sink_(std::move(sink)), styles_(StylesFor(caps, mode)) {
  const int colours = mode == ColourMode::kColours16 ? 16 : mode == ColourMode::kColours8 ? 8 : 0;
  for (int i = 0; i < colours; ++i) {
    fgSeq_[static_cast<size_t>(i)] = Format(caps_.setaf, i);
    bgSeq_[static_cast<size_t>(i)] = Format(caps_.setab, i);
  }
  // One SGR can carry several changes only when all of them are SGRs.
  ecma_ = sgrParams(caps_.bold, boldP_) && sgrParams(caps_.blink, blinkP_) &&
          sgrParams(caps_.rev, revP_) && sgrParams(caps_.smul, smulP_) &&
          caps_.sgr0.find("\x1b[") != std::string::npos;
  for (int i = 0; i < colours && ecma_; ++i)
    ecma_ = sgrParams(fgSeq_[static_cast<size_t>(i)], fgP_[static_cast<size_t>(i)]) &&
            sgrParams(bgSeq_[static_cast<size_t>(i)], bgP_[static_cast<size_t>(i)]);
  // An underline ended by SGR 24 marks the later ECMA-48 SGRs, which end
  // each attribute alone (a VT100's rmul is the reset of all of them).
  ecmaEnds_ = ecma_ && sgrParams(caps_.rmul, rmulP_) && rmulP_ == "24";
  // Every cursor address is at least as long as the plain one for row and
  // column 0 (one digit each); one that is not plain has no such bound.
  std::string corner;
  cupShortest_ = ExpandPlain(caps_.cup, 0, 0, corner) ? corner.size() : 0;
  for (int ch = 0; ch < 256; ++ch) {
    std::string bytes;
    AppendUtf8(bytes, GlyphForCell(static_cast<uint8_t>(ch)));
    bytes.copy(glyphs_[static_cast<size_t>(ch)].data(), 4);
    glyphLengths_[static_cast<size_t>(ch)] =
        static_cast<uint8_t>(std::min<size_t>(bytes.size(), 4));
  }
  out_.reserve(16384);
  setSize(kScreenRows, kScreenCols);
}

void Renderer::appendGlyph(std::string& out, uint8_t ch) const {
  const char* bytes = glyphs_[ch].data();
  if (glyphLengths_[ch] == 1)
    out += bytes[0];
  else
    out.append(bytes, glyphLengths_[ch]);
}

// The parameters of an ECMA-48 SGR sequence (ESC [ digits and ; m); an
// absent capability passes with none.
bool Renderer::sgrParams(const std::string& seq, std::string& params) const {
  params.clear();
  if (seq.empty()) return true;
  if (seq.size() < 4 || seq.compare(0, 2, "\x1b[") != 0 || seq.back() != 'm') return false;
  params = seq.substr(2, seq.size() - 3);
  return !params.empty() && params.find_first_not_of("0123456789;") == std::string::npos;
}

void MotionTable::reset(const std::string& capability, bool position, int most) {
  capability_ = capability;
  position_ = position;
  plain_ = !capability.empty() && template_.parse(capability);
  made_.assign(plain_ ? 0 : static_cast<size_t>(most), std::string());
  lengths_.assign(plain_ ? 0 : static_cast<size_t>(most), 0);
}

const std::string& MotionTable::made(int n) {
  const size_t i = static_cast<size_t>(n);
  if (lengths_[i] == 0) {
    made_[i] = Format(capability_, position_ ? n - 1 : n);
    lengths_[i] = static_cast<uint8_t>(std::min<size_t>(made_[i].size(), 254) + 1);
  }
  return made_[i];
}

size_t MotionTable::length(int n) {
  if (plain_) return template_.length(position_ ? n - 1 : n, 0);
  const uint8_t known = lengths_[static_cast<size_t>(n)];
  if (known != 0 && known != 255) return known - 1u;
  return made(n).size();
}

void MotionTable::appendTo(std::string& out, int n) {
  if (plain_)
    template_.appendTo(out, position_ ? n - 1 : n, 0);
  else
    out += made(n);
}

void AddressTable::reset(const std::string& cup, const std::string& home, int rows, int cols) {
  cup_ = cup;
  home_ = home;
  cols_ = cols;
  plain_ = !cup.empty() && template_.parse(cup);
  made_.assign(plain_ ? 0 : static_cast<size_t>(std::max(0, rows * cols)), std::string());
}

const std::string& AddressTable::made(int row, int col) {
  std::string& s = made_[static_cast<size_t>((row - 1) * cols_ + (col - 1))];
  if (s.empty()) s = Format(cup_, row - 1, col - 1);
  return s;
}

size_t AddressTable::length(int row, int col) {
  if (row == 1 && col == 1 && !home_.empty()) return home_.size();
  return plain_ ? template_.length(row - 1, col - 1) : made(row, col).size();
}

void AddressTable::appendTo(std::string& out, int row, int col) {
  if (row == 1 && col == 1 && !home_.empty())
    out += home_;
  else if (plain_)
    template_.appendTo(out, row - 1, col - 1);
  else
    out += made(row, col);
}

void Renderer::setSize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  const int most = std::max(rows, cols) + 1;
  cufN_.reset(caps_.cuf, false, most);
  cubN_.reset(caps_.cub, false, most);
  cuuN_.reset(caps_.cuu, false, most);
  cudN_.reset(caps_.cud, false, most);
  hpaN_.reset(caps_.hpa, true, most);
  vpaN_.reset(caps_.vpa, true, most);
  cup_.reset(caps_.cup, caps_.home, rows, cols);
  valid_ = false;
  termRow_ = 0;
}

void Renderer::invalidate() {
  valid_ = false;
  rendKnown_ = false;
  termRow_ = 0;
  visibility_ = -1;
  shape_ = -1;
}

// The shortest way from the rendition `from` (unknown unless `known`) to
// `to`: the changed parameters in one SGR, or a reset and the whole of
// `to`, whichever is shorter.
void Renderer::appendSwitch(std::string& out, const CellStyle& from, bool known,
                            const CellStyle& to) const {
  if (known && from == to) return;
  auto styleKey = [](const CellStyle& s) {
    return static_cast<uint64_t>((s.fg + 1) & 0x1FF) |
           static_cast<uint64_t>((s.bg + 1) & 0x1FF) << 9 | static_cast<uint64_t>(s.bold) << 18 |
           static_cast<uint64_t>(s.blink) << 19 | static_cast<uint64_t>(s.reverse) << 20 |
           static_cast<uint64_t>(s.underline) << 21;
  };
  const uint64_t key = styleKey(from) << 23 | styleKey(to) << 1 | (known ? 1 : 0);
  // A few switches come back on every key: they are found in a small table
  // before the map is asked.
  RecentSwitch& recent = recent_[(key * UINT64_C(0x9E3779B97F4A7C15)) >> 58];
  if (recent.made && recent.key == key) {
    out += *recent.made;
    return;
  }
  auto [made, fresh] = switches_.try_emplace(key);
  if (fresh) makeSwitch(made->second, from, known, to);
  recent = {key, &made->second};  // the map's nodes stay where they are
  out += made->second;
}

void Renderer::makeSwitch(std::string& out, const CellStyle& from, bool known,
                          const CellStyle& to) const {
  const bool colours = mode_ != ColourMode::kMonochrome;
  if (ecma_) {
    std::string whole;
    auto add = [](std::string& p, const std::string& param) {
      if (!p.empty()) p += ';';
      p += param;
    };
    if (to.bold) add(whole, boldP_);
    if (to.blink) add(whole, blinkP_);
    if (to.reverse) add(whole, revP_);
    if (to.underline) add(whole, smulP_);
    if (colours) {
      add(whole, fgP_[static_cast<size_t>(to.fg)]);
      add(whole, bgP_[static_cast<size_t>(to.bg)]);
    }
    if (!known) {
      // The terminal's own reset, which may put back more than the
      // rendition (such as the character set), then what `to` needs.
      out += caps_.sgr0;
      if (!whole.empty()) out += "\x1b[" + whole + "m";
      return;
    }
    // SGR 22, 25 and 27 end bold, blink and reverse video alone on the
    // terminals that end underline with SGR 24; terminfo names no such
    // capability (only sgr0, which ends all of them).
    const bool ends = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                      (from.reverse && !to.reverse) || (from.underline && !to.underline);
    std::string reset = whole.empty() ? "0" : "0;" + whole;
    if (ends && !ecmaEnds_) {
      out += "\x1b[" + reset + "m";
      return;
    }
    std::string changes;
    if (from.bold != to.bold) add(changes, to.bold ? boldP_ : "22");
    if (from.blink != to.blink) add(changes, to.blink ? blinkP_ : "25");
    if (from.reverse != to.reverse) add(changes, to.reverse ? revP_ : "27");
    if (from.underline != to.underline) add(changes, to.underline ? smulP_ : rmulP_);
    if (colours && from.fg != to.fg) add(changes, fgP_[static_cast<size_t>(to.fg)]);
    if (colours && from.bg != to.bg) add(changes, bgP_[static_cast<size_t>(to.bg)]);
    out += "\x1b[" + (changes.size() <= reset.size() ? changes : reset) + "m";
    return;
  }
  // Sequences of their own: an attribute can be ended only by the reset
  // of all of them.
  const bool ends = !known || (from.bold && !to.bold) || (from.blink && !to.blink) ||
                    (from.reverse && !to.reverse) || (from.underline && !to.underline);
  if (ends) {
    out += caps_.sgr0;
    if (to.bold) out += caps_.bold;
    if (to.blink) out += caps_.blink;
    if (to.reverse) out += caps_.rev;
    if (to.underline) out += caps_.smul;
    if (colours) out += fgSeq_[static_cast<size_t>(to.fg)] + bgSeq_[static_cast<size_t>(to.bg)];
    return;
  }
  if (to.bold && !from.bold) out += caps_.bold;
  if (to.blink && !from.blink) out += caps_.blink;
  if (to.reverse && !from.reverse) out += caps_.rev;
  if (to.underline && !from.underline) out += caps_.smul;
  if (colours && from.fg != to.fg) out += fgSeq_[static_cast<size_t>(to.fg)];
  if (colours && from.bg != to.bg) out += bgSeq_[static_cast<size_t>(to.bg)];
}

// The rendition a cell is written in: its own, except that a blank keeps
// whatever of the current rendition it does not show.
CellStyle Renderer::targetStyle(const Cell& cell) const {
  const CellStyle& want = styles_[cell.attr];
  if (!rendKnown_ || !Blank(cell.ch) || want.reverse || want.underline) return want;
  CellStyle s = rend_;
  s.bg = want.bg;
  s.reverse = false;
  s.underline = false;
  return s;
}

bool Renderer::vertical(int from, int to, Motion& out) {
  out = {};
  if (from == to) return true;
  const int n = std::abs(to - from);
  return CheapestMotion(vpaN_, to, to > from ? cudN_ : cuuN_, to > from ? caps_.cud1 : caps_.cuu1,
                        n, out);
}

bool Renderer::horizontal(int from, int to, Motion& out) {
  out = {};
  if (from == to) return true;
  const int n = std::abs(to - from);
  return CheapestMotion(hpaN_, to, to > from ? cufN_ : cubN_, to > from ? caps_.cuf1 : caps_.cub1,
                        n, out);
}

// Puts the terminal's cursor on (row, col) the cheapest way it can find;
// rewriting the cells in between counts the rendition it leaves behind.
void Renderer::moveTo(int row, int col, const Page& page) {
  if (termRow_ == row && termCol_ == col) return;
  enum class Way { kNone, kAbsolute, kRelative, kReturn } way = Way::kNone;
  size_t best = std::string::npos;
  Motion v, h, fromStart;
  const bool past = termCol_ > cols_;  // only CR or an absolute move is safe there
  if (termRow_ > 0) {
    const bool upOrDown = vertical(termRow_, row, v);
    if (!past && upOrDown && horizontal(termCol_, col, h)) {
      best = v.size() + h.size();
      way = Way::kRelative;
    }
    if (!caps_.cr.empty() && upOrDown && horizontal(1, col, fromStart) &&
        caps_.cr.size() + v.size() + fromStart.size() < best) {
      best = caps_.cr.size() + v.size() + fromStart.size();
      way = Way::kReturn;
    }
  }
  // The absolute move wins a tie; it is made only when it can win, as no
  // cursor address is shorter than the one for the top left corner.
  if (best >= cupShortest_ || (row == 1 && col == 1)) {
    if (const size_t whole = cup_.length(row, col); whole <= best) {
      best = whole;
      way = Way::kAbsolute;
    }
  }
  if (!past && rendKnown_ && termRow_ == row && termCol_ < col && rewrite(row, col, page, best))
    return;
  switch (way) {
    case Way::kNone:
    case Way::kAbsolute:
      cup_.appendTo(out_, row, col);
      break;
    case Way::kRelative:
      v.appendTo(out_);
      h.appendTo(out_);
      break;
    case Way::kReturn:
      out_ += caps_.cr;
      v.appendTo(out_);
      fromStart.appendTo(out_);
      break;
  }
  termRow_ = row;
  termCol_ = col;
}

// Moves right along the row by writing again the cells in between (which
// show what the page has) when that, with the switch to the target cell's
// rendition it then needs, is shorter than a motion of `motion` bytes with
// the switch from the present rendition.
bool Renderer::rewrite(int row, int col, const Page& page, size_t motion) {
  const CellStyle& want = styles_[page.at(row, col).attr];
  scratch_.clear();
  appendSwitch(scratch_, rend_, true, want);
  const size_t limit = motion + scratch_.size();
  // Every cell costs a byte at least.
  if (static_cast<size_t>(col - termCol_) >= limit) return false;
  const size_t start = out_.size();
  CellStyle rend = rend_;
  for (int c = termCol_; c < col; ++c) {
    const Cell& cell = page.at(row, c);
    const CellStyle& s = styles_[cell.attr];
    CellStyle to = s;
    if (Blank(cell.ch) && !s.reverse && !s.underline) {
      to = rend;
      to.bg = s.bg;
      to.reverse = false;
      to.underline = false;
    }
    appendSwitch(out_, rend, true, to);
    rend = to;
    appendGlyph(out_, cell.ch);
    if (out_.size() - start >= limit) {
      out_.resize(start);
      return false;
    }
  }
  scratch_.clear();
  appendSwitch(scratch_, rend, true, want);
  if (out_.size() - start + scratch_.size() >= limit) {
    out_.resize(start);
    return false;
  }
  rend_ = rend;
  termCol_ = col;
  return true;
}

void Renderer::put(int row, int col, const Cell& cell) {
  const CellStyle to = targetStyle(cell);
  appendSwitch(out_, rend_, rendKnown_, to);
  rend_ = to;
  rendKnown_ = true;
  appendGlyph(out_, cell.ch);
  const size_t i = static_cast<size_t>((row - 1) * kScreenCols + (col - 1));
  shown_.cells[i] = cell;
  if (!known_[i]) --unknown_;
  known_[i] = true;
  if (col < cols_) {
    termCol_ = col + 1;
  } else if (caps_.autoMargins && caps_.eatNewline) {
    termCol_ = cols_ + 1;  // the wrap waits for the next glyph
  } else if (caps_.autoMargins) {
    termRow_ = row + 1;
    termCol_ = 1;
  }
}

// Clears the screen in the page's normal colours; what the clear leaves is
// known only where the terminal fills it with the current background (or
// there are no colours).
void Renderer::beginRedraw() {
  const CellStyle normal = styles_[0x07];
  appendSwitch(out_, rend_, rendKnown_, normal);
  rend_ = normal;
  rendKnown_ = true;
  const bool blankKnown =
      !caps_.clear.empty() && (caps_.backColourErase || mode_ == ColourMode::kMonochrome);
  if (!caps_.clear.empty()) {
    out_ += caps_.clear;
    termRow_ = 1;
    termCol_ = 1;
  } else {
    termRow_ = 0;
  }
  for (size_t i = 0; i < shown_.cells.size(); ++i) {
    shown_.cells[i] = Cell{' ', 0x07};
    known_[i] = blankKnown;
  }
  unknown_ = blankKnown ? 0 : static_cast<int>(shown_.cells.size());
  valid_ = true;
}

void Renderer::placeCursor(const CursorState& cursor, const Page& page) {
  const bool visible = cursor.visible && cursor.row >= 1 &&
                       cursor.row <= std::min(rows_, kScreenRows) && cursor.col >= 1 &&
                       cursor.col <= kScreenCols;
  const bool block = BlockCursor(cursor.first, cursor.last);
  int visibility = 0;
  if (visible) {
    const size_t before = out_.size();
    moveTo(cursor.row, cursor.col, page);
    // When the cursor passed where it ends, saving it there (DECSC, sc)
    // and restoring it now (DECRC, rc) may be shorter than the move; the
    // restore puts back the rendition of that moment too.
    const size_t saveRestore = caps_.sc.size() + caps_.rc.size();
    if (saveAt_ != std::string::npos && !caps_.sc.empty() && !caps_.rc.empty() &&
        saveRestore < out_.size() - before) {
      out_.resize(before);
      out_.insert(saveAt_, caps_.sc);
      out_ += caps_.rc;
      termRow_ = cursor.row;
      termCol_ = cursor.col;
      rend_ = savedRend_;
      rendKnown_ = savedRendKnown_;
    }
    const int shape = block ? 1 : 0;
    if (!caps_.ss.empty() && shape_ != shape) {
      // DECSCUSR: 1 blinking block, 3 blinking underline, as the PC cursor blinks.
      out_ += Format(caps_.ss, block ? 1 : 3);
      shape_ = shape;
    }
    // Without a shape sequence a block is the terminal's very visible cursor.
    visibility = block && caps_.ss.empty() && !caps_.cvvis.empty() ? 2 : 1;
  }
  if (visibility != visibility_) {
    out_ += visibility == 0 ? caps_.civis : visibility == 2 ? caps_.cvvis : caps_.cnorm;
    visibility_ = visibility;
  }
}

void Renderer::noteSavePoint() {
  saveAt_ = out_.size();
  savedRend_ = rend_;
  savedRendKnown_ = rendKnown_;
}

void Renderer::update(const Page& page, const CursorState& cursor) {
  // Rows not written since the last update show what they showed.
  if (valid_ && cursor == lastCursor_ && page.touchedRows == 0) return;
  out_.clear();
  uint32_t written = page.touchedRows;
  if (!valid_) {
    beginRedraw();
    written = Page::kEveryRow;
  }
  const int rows = std::min(rows_, kScreenRows);
  const bool lastCellScrolls = caps_.autoMargins && !caps_.eatNewline;
  saveAt_ = std::string::npos;
  if (termRow_ == cursor.row && termCol_ == cursor.col) noteSavePoint();
  for (int r = 1; r <= rows; ++r) {
    const size_t rowStart = static_cast<size_t>((r - 1) * kScreenCols);
    // The video services mark a row only when a cell in it comes out
    // other than it was, so a marked row is compared cell by cell at once
    // (one marked but unchanged costs only the compare).
    if (unknown_ == 0 && (written >> (r - 1) & 1u) == 0) continue;
    for (int c = 1; c <= kScreenCols; ++c) {
      const size_t i = rowStart + static_cast<size_t>(c - 1);
      // Runs of four cells the terminal shows already are passed over whole.
      if (unknown_ == 0 && c + 3 <= kScreenCols &&
          std::memcmp(&page.cells[i], &shown_.cells[i], 4 * sizeof(Cell)) == 0) {
        c += 3;
        continue;
      }
      const Cell& want = page.cells[i];
      if (known_[i] && (want == shown_.cells[i] || SameLook(shown_.cells[i], want, styles_))) {
        shown_.cells[i] = want;
        continue;
      }
      if (lastCellScrolls && r == rows_ && c == cols_) {
        // Writing there would scroll the screen on this terminal.
        shown_.cells[i] = want;
        if (!known_[i]) --unknown_;
        known_[i] = true;
        continue;
      }
      moveTo(r, c, page);
      put(r, c, want);
      if (termRow_ == cursor.row && termCol_ == cursor.col) noteSavePoint();
    }
  }
  placeCursor(cursor, page);
  lastCursor_ = cursor;
  if (!out_.empty()) sink_(out_);
}

void Renderer::showText(const std::vector<std::string>& lines) {
  out_.clear();
  beginRedraw();
  for (size_t i = 0; i < lines.size() && static_cast<int>(i) < rows_; ++i) {
    if (lines[i].empty()) continue;
    const int row = static_cast<int>(i) + 1;
    if (termRow_ != row || termCol_ != 1) cup_.appendTo(out_, row, 1);
    out_ += lines[i];
    termRow_ = row;
    termCol_ = static_cast<int>(lines[i].size()) + 1;
    if (termCol_ > cols_) termRow_ = 0;
  }
  if (visibility_ != 0) {
    out_ += caps_.civis;
    visibility_ = 0;
  }
  valid_ = false;
  sink_(out_);
}

}  // namespace quelp::term
