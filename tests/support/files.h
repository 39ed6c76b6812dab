// Reading and writing a test's files whole, as bytes.
#pragma once

#include <string>

namespace quelp::testing {

// Makes or replaces the file with exactly `bytes`.
void WriteFile(const std::string& path, const std::string& bytes);
// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileThere(const std::string& path);

}  // namespace quelp::testing
