// The fewest bytes a renderer on an ANSI terminal (xterm and alikes, 16
// colours) needs to turn one shown page into the next: the changed cells
// in UTF-8, the cheapest cursor motion between them (absolute, relative,
// CR/LF/BS, or rewriting the unchanged cells in between when that is
// shorter), the shortest attribute switches, and the final cursor
// position (a move, or restoring it where it was saved on the way) and
// visibility. A greedy pass over the changed cells in reading
// order; it serves as the floor the real terminal output is measured
// against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace quelp::bench {

// What the terminal holds between two pages.
struct TerminalModel {
  int row = 0, col = 0;  // the terminal cursor; 0: unknown (first move is absolute)
  int attr = -1;         // the current rendition; -1: unknown
  bool visible = true;
};

inline int Digits(int n) {
  return n >= 100 ? 3 : n >= 10 ? 2 : 1;
}

inline int GlyphBytes(uint8_t ch) {
  std::string s;
  AppendUtf8(s, Cp437ToUnicode(ch));
  return static_cast<int>(s.size());
}

// ESC [ params m with the parameters the change needs.
inline int RenditionBytes(int from, int to) {
  if (from == to) return 0;
  if (from < 0) {
    // Unknown state: reset and set all of it ("ESC[0;3x;4xm" without the
    // parts that are the defaults).
    int params = 1;  // "0"
    if ((to & 0x0F) != 7) params += 3;
    if ((to & 0x70) != 0) params += 3;
    if (to & 0x80) params += 2;
    return 3 + params;
  }
  int params = 0, count = 0;
  if ((from & 0x0F) != (to & 0x0F)) params += 2, ++count;                    // 3x or 9x
  if ((from & 0x70) != (to & 0x70)) params += 2, ++count;                    // 4x
  if ((from & 0x80) != (to & 0x80)) params += (to & 0x80) ? 1 : 2, ++count;  // 5 or 25
  return 3 + params + (count - 1);
}

// The cheapest motion from (r0, c0) to (r1, c1); c0 may be 81 (past the
// last column, where only an absolute move or CR is safe).
inline int MoveBytes(int r0, int c0, int r1, int c1) {
  const int absolute = (r1 == 1 && c1 == 1) ? 3
                       : c1 == 1            ? 3 + Digits(r1)
                                            : 4 + Digits(r1) + Digits(c1);
  if (r0 == 0) return absolute;
  if (r0 == r1 && c0 == c1) return 0;
  auto horizontal = [](int from, int to) {
    if (from == to) return 0;
    if (from > 80) return 100000;
    const int n = std::abs(to - from);
    const int csi = 3 + (n == 1 ? 0 : Digits(n));  // ESC [ n C / D
    if (to < from) return std::min(n, csi);        // BS each
    return csi;
  };
  auto fromStart = [](int to) {  // after CR
    if (to == 1) return 0;
    const int n = to - 1;
    return 3 + (n == 1 ? 0 : Digits(n));
  };
  int vertical = 0;
  if (r1 != r0) {
    const int n = std::abs(r1 - r0);
    const int csi = 3 + (n == 1 ? 0 : Digits(n));  // ESC [ n A / B
    vertical = r1 > r0 ? std::min(n, csi) : csi;   // LF each going down
  }
  int best = absolute;
  best = std::min(best, vertical + horizontal(c0, c1));
  best = std::min(best, vertical + 1 + fromStart(c1));  // CR
  return best;
}

// Bytes to go from `before` (with the terminal in `term`) to `after`,
// over the rows 1..rows. `term` is updated.
inline int FloorBytes(const Page& before, const Page& after, const CursorState& cursor,
                      TerminalModel& term, int rows = 24) {
  int bytes = 0;
  // Where the cursor passes the place it ends, it can be saved (ESC 7) and
  // restored at the end (ESC 8), with the rendition of that moment.
  const bool ends = cursor.visible;
  bool saved = ends && term.row == cursor.row && term.col == cursor.col;
  int savedAttr = term.attr;
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& want = after.at(r, c);
      if (before.at(r, c) == want) continue;
      // Reach the cell: move, or rewrite the unchanged cells before it on
      // the same row when that is cheaper.
      // The two are set against each other with the switch to the cell's
      // rendition each leaves to do.
      int move = MoveBytes(term.row, term.col, r, c);
      if (term.row == r && term.col < c && term.col >= 1) {
        const int moved = move + RenditionBytes(term.attr, want.attr);
        int rewrite = 0, attr = term.attr;
        for (int g = term.col; g < c && rewrite < moved; ++g) {
          const Cell& cell = after.at(r, g);
          rewrite += RenditionBytes(attr, cell.attr) + GlyphBytes(cell.ch);
          attr = cell.attr;
        }
        if (rewrite + RenditionBytes(attr, want.attr) < moved) {
          move = rewrite;
          term.attr = attr;
        }
      }
      bytes += move;
      bytes += RenditionBytes(term.attr, want.attr) + GlyphBytes(want.ch);
      term.attr = want.attr;
      term.row = r;
      term.col = c + 1;
      if (ends && term.row == cursor.row && term.col == cursor.col) {
        saved = true;
        savedAttr = term.attr;
      }
    }
  }
  if (cursor.visible != term.visible) bytes += 6;  // ESC [ ? 25 h / l
  term.visible = cursor.visible;
  if (cursor.visible) {
    const int move = MoveBytes(term.row, term.col, cursor.row, cursor.col);
    if (saved && move > 4) {
      bytes += 4;
      term.attr = savedAttr;
    } else {
      bytes += move;
    }
    term.row = cursor.row;
    term.col = cursor.col;
  }
  return bytes;
}

}  // namespace quelp::bench
