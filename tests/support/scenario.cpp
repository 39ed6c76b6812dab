/*
 * Reads the headless screen back by 1-based rows and columns.
 */
#include "support/scenario.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quelp::testing {

std::string Scenario::row(int r) const {
  return platform.screenLines()[r - 1];
}

std::string Scenario::rowText(int r, int c1, int c2) const {
  std::string out;
  // One char per cell, so string offsets match columns, unlike the UTF-8 of row().
  for (int c = c1; c <= c2; ++c) out += static_cast<char>(platform.page.at(r, c).ch);
  return out;
}

Drive& AddDrive(HeadlessPlatform& platform, char letter, const std::string& hostDir) {
  // Qualified, since the plain name would find this function's own overload first.
  return quelp::AddDrive(platform.driveTable, letter, hostDir);
}

}  // namespace quelp::testing
