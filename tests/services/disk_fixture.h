// A fresh headless platform and services with drive D: on a temporary
// directory, and helpers to lay out and read back real files there.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/drives.h"
#include "platform/testing/faulty_fs.h"
#include "platform/testing/headless_platform.h"
#include "services/disk.h"
#include "services/services.h"

namespace quelp::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quelp-disk-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // Make everything removable again, whatever a test did to the modes.
    for (auto it = fs::recursive_directory_iterator(path, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_symlink())
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string operator/(const std::string& name) const { return (fs::path(path) / name).string(); }

  std::string path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in a directory, sorted.
inline std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class DiskTest : public ::testing::Test {
 protected:
  DiskTest() { AddDrive(platform.driveTable, 'D', dir.path); }

  Drive& driveD() { return platform.driveTable.drives['D']; }

  // Puts a fault-injecting filesystem in front of the real one.
  FaultyFs& faults() {
    if (!faulty_) {
      auto f = std::make_unique<FaultyFs>(MakePosixFs());
      faulty_ = f.get();
      platform.hostFs = std::move(f);
    }
    return *faulty_;
  }

  TempDir dir;
  HeadlessPlatform platform;
  Services sv{platform};

 private:
  FaultyFs* faulty_ = nullptr;
};

}  // namespace quelp::testing
