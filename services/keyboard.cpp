#include "services/keyboard.h"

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

int ShiftDown(Services& sv) { return sv.platform.lastKeyShifted() ? -1 : 0; }

void WaitForKey(Services& sv) {
  while (!sv.platform.peekKey()) sv.platform.waitInput(1);
}

void SetCursorPos(Services& sv, int row, int col) {
  sv.platform.cursor.row = row;
  sv.platform.cursor.col = col;
}
void SetCursorCol(Services& sv, int col) { sv.platform.cursor.col = col; }
void SetCursorRow(Services& sv, int row) { sv.platform.cursor.row = row; }
int CursorRow(Services& sv) { return sv.platform.cursor.row; }
int CursorCol(Services& sv) { return sv.platform.cursor.col; }
void ShowCursor(Services& sv, int on) { sv.platform.cursor.visible = on != 0; }
void SetCursorShape(Services& sv, int first, int last) {
  sv.platform.cursor.first = first;
  sv.platform.cursor.last = last;
}

uint32_t TickCount(Services& sv) { return sv.platform.ticks(); }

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

bool ColourController(Services& sv) { return sv.platform.colourDisplay(); }

void Beep(Services& sv) { sv.platform.beep(); }

namespace {

// Semitone of each note letter above C.
int Semitone(char letter) {
  static constexpr int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return kOffsets[letter - 'A'];
}

int ReadNumber(const std::string& s, size_t& i, int fallback) {
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
  int n = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) n = n * 10 + (s[i++] - '0');
  return n;
}

}  // namespace

// The music notation of the PC's PLAY statement: On octave (O3 starts at
// middle C), Ln note length, Tn tempo in quarter notes a minute, A-G with
// # + - and an optional length, Pn or Rn rests, > and < change octave.
std::vector<Note> ParseMusic(const std::string& music) {
  std::vector<Note> notes;
  int octave = 4, length = 4, tempo = 120;
  size_t i = 0;
  auto duration = [&](int len) { return len > 0 ? 240000 / (tempo * len) : 0; };
  while (i < music.size()) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(music[i++])));
    if (c == 'O') {
      octave = ReadNumber(music, i, octave);
    } else if (c == 'L') {
      length = ReadNumber(music, i, length);
    } else if (c == 'T') {
      tempo = ReadNumber(music, i, tempo);
      if (tempo < 32) tempo = 32;
    } else if (c == '>') {
      ++octave;
    } else if (c == '<') {
      --octave;
    } else if (c == 'P' || c == 'R') {
      notes.push_back(Note{0, duration(ReadNumber(music, i, length))});
    } else if (c >= 'A' && c <= 'G') {
      int semitone = Semitone(c);
      if (i < music.size() && (music[i] == '#' || music[i] == '+')) ++semitone, ++i;
      else if (i < music.size() && music[i] == '-') --semitone, ++i;
      int len = ReadNumber(music, i, length);
      // O3 C is middle C (261.63 Hz): A of octave 3 is 440 Hz.
      double semis = (octave - 3) * 12 + semitone - 9;
      int hz = static_cast<int>(std::lround(440.0 * std::pow(2.0, semis / 12.0)));
      notes.push_back(Note{hz, duration(len)});
    }
  }
  return notes;
}

void PlayNotes(Services& sv, const std::string& music) { sv.platform.playNotes(ParseMusic(music)); }

}  // namespace quelp
