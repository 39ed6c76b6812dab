// The two-page key help that F1 opens over the screen.
#pragma once

#include <vector>

namespace quelp {

inline constexpr int kHelpRows = 18;
inline constexpr int kHelpColumns = 57;

// Fills `buffer` with the help text: 18 rows of 57 code page 437 characters,
// row after row. Rows 1 and 10 are the frame's top and bottom, rows 2-9 the
// first page and rows 11-18 the second.
void GetHelpText(std::vector<char>& buffer);

}  // namespace quelp
