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
#include <vector>

#include "platform/drives.h"
#include "platform/testing/faulty_fs.h"
#include "platform/testing/headless_platform.h"
#include "services/disk.h"
#include "services/services.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quelp::testing {

namespace fs = std::filesystem;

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

// Replaces `name` with `pieces` as the workflow's save does: Begin, one
// write a piece, Commit, and Abandon after any failure (which keeps the
// code). Returns the first code recorded (0 if none).
inline int ReplaceWith(Services& sv, const std::string& name,
                       const std::vector<std::string>& pieces) {
  int handle = kNoHandle;
  FileReplaceBegin(sv, name, handle);
  if (handle == kNoHandle || DiskFailed(sv)) {
    const int code = DiskErrorCode(sv);
    if (handle != kNoHandle) FileReplaceAbandon(sv, handle);
    return code;
  }
  for (const auto& piece : pieces) {
    FileWrite(sv, handle, piece);
    if (DiskFailed(sv)) {
      const int code = DiskErrorCode(sv);
      FileReplaceAbandon(sv, handle);
      EXPECT_EQ(DiskErrorCode(sv), code) << "Abandon keeps the code";
      return code;
    }
  }
  FileReplaceCommit(sv, handle);
  const int code = DiskErrorCode(sv);
  if (code != 0) FileReplaceAbandon(sv, handle);
  return code;
}

}  // namespace quelp::testing
