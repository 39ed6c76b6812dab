/*
 * Wraps a message asking for a larger window, word by word, to the window's present width and cuts
 * it to its height.
 */
#include "platform/terminal/size_notice.h"

namespace quelp::term {

std::vector<std::string> SizeNotice(int cols, int rows) {
  const std::string text = "Please enlarge the window to 80x24 (now " + std::to_string(cols) + "x" +
                           std::to_string(rows) + ")";
  std::vector<std::string> lines;
  // A width of 0 would keep the splitting loop below from ever ending, as it would erase nothing.
  if (cols <= 0 || rows <= 0) return lines;
  const size_t width = static_cast<size_t>(cols);
  std::string line;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // A word wider than the window is cut, and its rest stays open for the next word: at width 6,
    // "enlarge" gives "enlarg", then "e the".
    for (line = word; line.size() > width; line.erase(0, width))
      lines.push_back(line.substr(0, width));
  }
  if (!line.empty()) lines.push_back(line);
  // Lines beyond the window's height are dropped from the end.
  if (lines.size() > static_cast<size_t>(rows)) lines.resize(static_cast<size_t>(rows));
  return lines;
}

}  // namespace quelp::term
