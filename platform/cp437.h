// Code page 437 with the PC's graphical glyphs for codes 1-31 and 127.
#pragma once

#include <cstdint>
#include <string>

namespace quelp {

char32_t Cp437ToUnicode(uint8_t code);
// The CP437 code of a Unicode character, or -1 when it has none.
int UnicodeToCp437(char32_t ch);
void AppendUtf8(std::string& out, char32_t ch);
std::string Cp437ToUtf8(const std::string& cp437);

}  // namespace quelp
