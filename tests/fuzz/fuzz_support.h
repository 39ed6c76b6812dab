// What the fuzz targets share: a temporary directory that lives as long as
// the process, a headless platform whose only drive is D: on it, and a
// check that stops the run with a message when an invariant fails.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/headless_platform.h"

namespace quelp::fuzz {

// Reports the failed invariant and aborts, which libFuzzer records as a
// crash with the input that caused it.
[[noreturn]] inline void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "invariant failed: %s %s\n", what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}
#define FUZZ_CHECK(cond, ...)                               \
  do {                                                      \
    if (!(cond)) ::quelp::fuzz::Fail(#cond, ##__VA_ARGS__); \
  } while (0)

// One directory for the whole run, removed at exit.
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelp-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("mkdtemp");
    path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
  std::string file(const std::string& name) const { return path + "/" + name; }
};

inline ScratchDir& Scratch() {
  static ScratchDir dir;
  return dir;
}

// Only drive D: exists, on the scratch directory, and it is the current
// drive: nothing a target does can touch any other host directory.
inline void UseScratchDrive(HeadlessPlatform& platform) {
  platform.driveTable.drives.clear();
  platform.driveTable.drives['D'] = Drive{Scratch().path, Scratch().path};
  platform.driveTable.current = 'D';
}

// Empties the key script.
inline void DrainKeys(HeadlessPlatform& platform) {
  KeyEvent event;
  while (platform.takeKey(event)) {
  }
}

}  // namespace quelp::fuzz
