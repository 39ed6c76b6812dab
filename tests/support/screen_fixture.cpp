/*
 * Compares the headless screen with a stored text file, byte for byte, and on a mismatch reports
 * the rows that differ. In update mode it writes the file instead.
 */
#include "support/screen_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quelp::testing {

::testing::AssertionResult ScreenMatchesFixture(const HeadlessPlatform& platform,
                                                const std::string& name) {
  const std::string path = std::string(QUELP_FIXTURES_DIR) + "/screens/" + name + ".txt";
  const std::string actual = platform.screenText();
  const char* update = std::getenv("QUELP_UPDATE_FIXTURES");
  // Only the exact value "1" updates. The test then passes without comparing anything.
  if (update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no fixture " << path << "; screen:\n" << actual;
  std::stringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  std::istringstream e(expected.str()), a(actual);
  std::string el, al;
  std::ostringstream diff;
  // The verdict has already fallen on the whole text, and this loop only builds the message.
  for (int row = 1; row <= 25; ++row) {
    std::getline(e, el);
    std::getline(a, al);
    if (el != al) diff << "row " << row << "\n  want |" << el << "|\n  got  |" << al << "|\n";
  }
  return ::testing::AssertionFailure() << "screen differs from " << name << ":\n" << diff.str();
}

std::string ScreenRows(const HeadlessPlatform& platform, int first, int last) {
  auto lines = platform.screenLines();
  std::string out;
  // No newline follows the last row: rows 2 to 3 give "row2\nrow3", and `first` above `last` gives
  // an empty string.
  for (int r = first; r <= last; ++r) out += lines[r - 1] + (r < last ? "\n" : "");
  return out;
}

}  // namespace quelp::testing
