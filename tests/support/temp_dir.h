// A fresh directory for a test's files.
#pragma once

#include <string>

namespace quelp::testing {

// A directory under `parent` (empty: the system's temporary directory),
// named `prefix` and six random characters, removed with its content
// (whatever its permissions) when the object goes. `path` is empty when it
// could not be made, which the constructor reports as a test failure.
struct TempDir {
  explicit TempDir(const std::string& prefix = "quelp-", const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
  std::string file(const std::string& name) const { return path + "/" + name; }
  std::string operator/(const std::string& name) const { return file(name); }
};

}  // namespace quelp::testing
