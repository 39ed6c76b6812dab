// Real description files loaded and saved again without an edit: each
// comes back as its lines were loaded (stripped of blanks, a line longer
// than 45 broken at the margin), none joined to another. The files are
// read from ../shared/corpus/diz beside the repository.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace quelp::testing {
namespace {

namespace fs = std::filesystem;

constexpr size_t kReadBuffer = 50;

fs::path CorpusDirectory() {
  return fs::path(QUELP_FIXTURES_DIR) / ".." / ".." / ".." / "shared" / "corpus" / "diz";
}

std::string Strip(std::string s) {
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t start = 0;
  while (start < s.size() && blank(s[start])) ++start;
  return s.substr(start);
}

// The lines as loading takes them: the first ten, each ended by CR (with
// the CRs after it and one LF) or LF, an end-of-file mark dropped, blanks
// stripped. False when one of them has more than 49 characters, which
// loading refuses.
bool LoadedLines(const std::string& bytes, std::vector<std::string>& lines) {
  lines.clear();
  size_t at = 0;
  while (lines.size() < 10 && at < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", at);
    const size_t stop = end == std::string::npos ? bytes.size() : end;
    if (stop - at >= kReadBuffer) return false;
    std::string line = bytes.substr(at, stop - at);
    if (!line.empty() && line.back() == '\x1a') line.pop_back();
    lines.push_back(Strip(line));
    at = stop;
    if (at < bytes.size() && bytes[at] == '\r') {
      while (at < bytes.size() && bytes[at] == '\r') ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    } else if (at < bytes.size()) {
      ++at;
    }
  }
  return true;
}

// Each line longer than 45 broken after the last blank at or before
// column 46 (or cut at 45 when there is none), the rest on a line of its
// own; the file as Save writes them.
std::string SavedBytes(const std::vector<std::string>& lines) {
  std::vector<std::string> shown;
  for (std::string line : lines) {
    while (line.size() > 45) {
      const size_t blank = line.rfind(' ', 45);
      const size_t cut = blank == std::string::npos ? 45 : blank;
      size_t rest = cut;
      while (rest < line.size() && line[rest] == ' ') ++rest;
      shown.push_back(Strip(line.substr(0, cut)));
      line = line.substr(rest);
    }
    shown.push_back(line);
  }
  shown.resize(std::min<size_t>(shown.size(), 10));
  while (!shown.empty() && shown.back().empty()) shown.pop_back();
  std::string bytes;
  for (const std::string& line : shown) bytes += line + "\r\n";
  return bytes;
}

TEST(CorpusRoundTrip, LoadedFilesAreSavedAsTheirLinesWereLoaded) {
  const fs::path corpus = CorpusDirectory();
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(corpus))
    if (entry.path().extension() == ".diz") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  int loaded = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string bytes = ReadFile(file.string());
    std::vector<std::string> lines;
    const bool loadable = LoadedLines(bytes, lines);

    Scenario s;
    TempDir dir;
    AddDrive(s.platform, 'D', dir.path);
    s.platform.driveTable.current = 'D';
    WriteFile(dir.file("FILE_ID.DIZ"), bytes);
    s.keys("2<C-End>d:<Enter>");
    s.escape();  // leave the editor at once
    const std::string firstTwo = lines.size() >= 2 ? lines[0] + lines[1] : bytes;
    if (loadable && firstTwo.find('-') == std::string::npos) s.escape();  // continue
    s.type("1");  // Save, under the file's own name
    s.enter();
    EXPECT_FALSE(s.run());
    if (!loadable) {
      EXPECT_EQ(ReadFile(dir.file("FILE_ID.DIZ")), bytes);
      continue;
    }
    ++loaded;
    EXPECT_EQ(ReadFile(dir.file("FILE_ID.DIZ")), SavedBytes(lines));
  }
  EXPECT_EQ(loaded, 22);
}

}  // namespace
}  // namespace quelp::testing
