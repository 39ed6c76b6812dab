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
  for (int c = c1; c <= c2; ++c) out += static_cast<char>(platform.page.at(r, c).ch);
  return out;
}

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/quelp-XXXXXX";
  std::vector<char> name(base.begin(), base.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  path = name.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

Drive& AddDrive(HeadlessPlatform& platform, char letter, const std::string& hostDir) {
  return quelp::AddDrive(platform.driveTable, letter, hostDir);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileThere(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace quelp::testing
