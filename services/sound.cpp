#include "services/sound.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace quelp {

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

// 2 to the power k/12 for the twelve semitones above a note, as the
// nearest doubles (so no maths library is needed for the tone).
constexpr double kSemitoneRatio[12] = {
    1.0,
    1.0594630943592953,
    1.122462048309373,
    1.189207115002721,
    1.2599210498948732,
    1.3348398541700344,
    1.4142135623730951,
    1.4983070768766815,
    1.5874010519681994,
    1.681792830507429,
    1.7817974362806785,
    1.8877486253633868,
};

int Frequency(int octave, int semitone) {
  // O3 C is middle C (261.63 Hz): A of octave 3 is 440 Hz. Equal
  // temperament: the semitone's ratio within the octave, then whole octaves
  // (exact in floating point), rounded to the nearest hertz.
  const int semis = (octave - 3) * 12 + semitone - 9;
  const int within = ((semis % 12) + 12) % 12;
  const int octaves = (semis - within) / 12;
  double hz = 440.0 * kSemitoneRatio[within];
  hz = octaves >= 0 ? hz * static_cast<double>(1 << octaves)
                    : hz / static_cast<double>(1 << -octaves);
  // hz is positive, so adding a half rounds to the nearest; lround would
  // bring in the maths library the program does without.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  return static_cast<int>(hz + 0.5);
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
