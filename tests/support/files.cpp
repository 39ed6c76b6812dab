/*
 * Moves whole files between disk and strings in binary mode, so no byte is translated.
 */
#include "support/files.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace quelp::testing {

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// lstat does not follow links, so a dangling symbolic link counts as there.
bool FileThere(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace quelp::testing
