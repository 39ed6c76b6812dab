// The tables behind key decoding: the PC keys a terminal can send, their
// scan codes under each modifier, and the byte sequences terminals use for
// them. Plain data, so that a test can check them for clashes.
#pragma once

#include <span>
#include <string>

#include "platform/keys.h"
#include "platform/platform.h"

namespace quelp::term {

// Index into PcKeys() (platform/keys.h).
enum KeyId {
  kKeyUp,
  kKeyDown,
  kKeyRight,
  kKeyLeft,
  kKeyHome,
  kKeyEnd,
  kKeyPgUp,
  kKeyPgDn,
  kKeyIns,
  kKeyDel,
  kKeyCentre,
  kKeyF1,
  kKeyF2,
  kKeyF3,
  kKeyF4,
  kKeyF5,
  kKeyF6,
  kKeyF7,
  kKeyF8,
  kKeyF9,
  kKeyF10,
  kKeyF11,
  kKeyF12,
  kKeyCount
};

// Modifier bits as terminals encode them in "ESC [ 1 ; m X": m - 1.
inline constexpr int kModShift = 1, kModAlt = 2, kModCtrl = 4, kModMeta = 8;

// The KeyEvent of a PC key with the modifier bits held.
KeyEvent MakeKey(KeyId id, int modifiers);

// Adds modifiers to a key that came without any: a cursor or function key
// in its plain form becomes its Shift, Ctrl or Alt form. Other keys, and
// keys that already carry a modifier, are left as they are. Used where the
// modifier reaches us apart from the key's bytes (the Linux console's
// shift state, Alt sent as an Escape before the key's sequence).
void AddModifiers(KeyEvent& key, int modifiers);

// Modifier bits from the Linux console's shift state (TIOCLINUX 6):
// bit 0 Shift, bit 2 Ctrl, bit 3 Alt.
int ConsoleShiftModifiers(int shiftState);

// Final bytes of "ESC [ X", "ESC [ 1 ; m X", "ESC O X" and "ESC O 1 ; m X".
struct FinalByteKey {
  char final;
  KeyId id;
};
std::span<const FinalByteKey> FinalByteKeys();

// Numbers of "ESC [ n ~" (and rxvt's "ESC [ n $", "ESC [ n ^", "ESC [ n @").
struct TildeKey {
  int number;
  KeyId id;
};
std::span<const TildeKey> TildeKeys();

// Sequences that the parameter parser does not cover, or reads otherwise.
struct FixedSequence {
  const char* bytes;
  const char* source;  // where the sequence comes from, for the reader
  KeyId id;            // kKeyCount: the key is `scan` or `ch` below
  int modifiers;
  int scan;  // an extended key of its own (Shift-Tab), when non-zero
  char ch;   // else a character key (Enter)
};
std::span<const FixedSequence> FixedSequences();

// The key of a table row: a PC key with modifiers, or a key of its own.
KeyEvent TableKey(KeyId id, int modifiers, int scan, char ch);

// Alt with a character key: the look-up is the key vocabulary's
// (platform/keys.h).
using quelp::AltScanCode;

// The key capabilities of terminfo and the keys they define: the standard
// names, and the extended names with a modifier suffix (kLFT5 is Ctrl-Left).
struct TerminfoKey {
  const char* capability;
  KeyId id;  // kKeyCount: the key is `scan` or `ch` below
  int modifiers;
  int scan;
  char ch;
};
std::span<const TerminfoKey> TerminfoKeyNames();
// The extended names that take the suffixes 2 to 8 (modifiers + 1).
std::span<const std::pair<const char*, KeyId>> TerminfoModifiedNames();

}  // namespace quelp::term
