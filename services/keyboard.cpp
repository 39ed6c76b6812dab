#include "services/keyboard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

namespace quelp {

KeyString ReadKey(Services& sv) {
  KeyEvent ev;
  if (sv.platform.takeKey(ev)) return ev.key;
  if (sv.platform.waitInput(1) && sv.platform.takeKey(ev)) return ev.key;
  return {};
}

int PeekKey(Services& sv) {
  const KeyEvent* ev = sv.platform.peekKey();
  if (!ev || ev->key.empty()) return 0;
  unsigned char first = static_cast<unsigned char>(ev->key[0]);
  if (first != 0 || ev->key.size() < 2) return first;
  return -static_cast<int>(static_cast<unsigned char>(ev->key[1]));
}

int ShiftDown(Services& sv) {
  return sv.platform.lastKeyShifted() ? -1 : 0;
}

void WaitForKey(Services& sv) {
  while (!sv.platform.peekKey()) sv.platform.waitKey();
}

bool KeyWaiting(Services& sv) {
  return sv.platform.peekKey() != nullptr;
}

void WaitForKeyOrTicks(Services& sv, uint32_t ticks) {
  const uint32_t start = sv.platform.ticks();
  while (!sv.platform.peekKey()) {
    const uint32_t passed = sv.platform.ticks() - start;
    if (passed >= ticks) break;
    sv.platform.waitInput(static_cast<int>(ticks - passed));
  }
}

void SetCursorPos(Services& sv, int row, int col) {
  sv.platform.cursor.row = row;
  sv.platform.cursor.col = col;
}
void SetCursorCol(Services& sv, int col) {
  sv.platform.cursor.col = col;
}
void SetCursorRow(Services& sv, int row) {
  sv.platform.cursor.row = row;
}
int CursorRow(Services& sv) {
  return sv.platform.cursor.row;
}
int CursorCol(Services& sv) {
  return sv.platform.cursor.col;
}
void ShowCursor(Services& sv, int on) {
  sv.platform.cursor.visible = on != 0;
}
void SetCursorShape(Services& sv, int first, int last) {
  sv.platform.cursor.first = first;
  sv.platform.cursor.last = last;
}

uint32_t TickCount(Services& sv) {
  return sv.platform.ticks();
}

void WaitTicks(Services& sv, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t start = sv.platform.ticks() & 0xFF;
    while ((sv.platform.ticks() & 0xFF) == start) sv.platform.waitTick();
  }
}

void GetEquipment(Services& sv, int& floppies, int& printers, int& commports) {
  floppies = 1;
  printers = sv.platform.printerCount();
  if (printers > 3) printers = 3;
  commports = 0;
}

bool ColourController(Services& sv) {
  return sv.platform.colourDisplay();
}

void Beep(Services& sv) {
  sv.platform.beep();
}

namespace {

// Semitone of each note letter above C.
int Semitone(char letter) {
  static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return kOffsets[letter - 'A'];
}

// Reads a decimal number at `i`; `fallback` when there is none. Long digit
// runs saturate instead of overflowing.
int ReadNumber(const std::string& s, size_t& i, int fallback) {
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
  int n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    n = std::min(n * 10 + (s[i++] - '0'), 99999);
  }
  return n;
}

// Dots after a note or rest: each adds half of the length before it.
int ReadDots(const std::string& s, size_t& i, int ms) {
  int total = ms, add = ms;
  while (i < s.size() && s[i] == '.') {
    add /= 2;
    total += add;
    ++i;
  }
  return total;
}

int Frequency(int octave, int semitone) {
  // O3 C is middle C (261.63 Hz): A of octave 3 is 440 Hz.
  const double semis = (octave - 3) * 12 + semitone - 9;
  return static_cast<int>(std::lround(440.0 * std::pow(2.0, semis / 12.0)));
}

}  // namespace

// The music notation of the PC's PLAY statement: On octave 0 to 6 (O3
// starts at middle C), Ln note length 1 to 64, Tn tempo in quarter notes a
// minute (32 to 255), A-G with # + - and an optional length, Nn note number
// (0 a rest, 1 to 84 from C of octave 0), Pn or Rn rests, dots lengthen a
// note by half, > and < change octave, and the M modes (MN ML MS MF MB),
// which change nothing here.
std::vector<Note> ParseMusic(const std::string& music) {
  std::vector<Note> notes;
  int octave = 4, length = 4, tempo = 120;
  size_t i = 0;
  auto duration = [&](int len) { return len > 0 ? 240000 / (tempo * len) : 0; };
  auto readLength = [&](int fallback) { return std::clamp(ReadNumber(music, i, fallback), 1, 64); };
  while (i < music.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
    if (c == 'O') {
      octave = std::clamp(ReadNumber(music, i, octave), 0, 6);
    } else if (c == 'L') {
      length = readLength(length);
    } else if (c == 'T') {
      tempo = std::clamp(ReadNumber(music, i, tempo), 32, 255);
    } else if (c == '>') {
      octave = std::min(octave + 1, 6);
    } else if (c == '<') {
      octave = std::max(octave - 1, 0);
    } else if (c == 'M') {
      if (i < music.size()) ++i;
    } else if (c == 'P' || c == 'R') {
      int ms = duration(readLength(length));
      notes.push_back(Note{0, ReadDots(music, i, ms)});
    } else if (c == 'N') {
      int n = std::clamp(ReadNumber(music, i, 0), 0, 84);
      int ms = ReadDots(music, i, duration(length));
      notes.push_back(Note{n == 0 ? 0 : Frequency((n - 1) / 12, (n - 1) % 12), ms});
    } else if (c >= 'A' && c <= 'G') {
      int semitone = Semitone(c);
      if (i < music.size() && (music[i] == '#' || music[i] == '+')) {
        ++semitone, ++i;
      } else if (i < music.size() && music[i] == '-') {
        --semitone, ++i;
      }
      int ms = ReadDots(music, i, duration(readLength(length)));
      notes.push_back(Note{Frequency(octave, semitone), ms});
    }
  }
  return notes;
}

void PlayNotes(Services& sv, const std::string& music) {
  sv.platform.playNotes(ParseMusic(music));
}

}  // namespace quelp
