// The notice shown in place of the page while the window is too small.
#pragma once

#include <string>
#include <vector>

namespace quelp::term {

// "Please enlarge the window to 80x24 (now COLSxROWS)", broken between
// words into lines of at most `cols` characters (a word longer than that
// is cut), as many lines as `rows` allows.
std::vector<std::string> SizeNotice(int cols, int rows);

}  // namespace quelp::term
