// A workflow context on the headless platform with drive D: on a fresh
// temporary directory, for the load, save and print tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app_context.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "services/services.h"
#include "support/files.h"
#include "support/screen_fixture.h"
#include "support/temp_dir.h"

namespace quelp::testing {

inline void MakeReadOnly(const std::filesystem::path& path) {
  chmod(path.c_str(), S_IRUSR | S_IRGRP | S_IROTH);
}

class WorkflowFixture : public ::testing::Test {
 protected:
  WorkflowFixture() : root(tempDir.path) {
    platform.driveTable.drives['D'] = Drive{root.string(), root.string()};
    platform.driveTable.current = 'D';
    app.StartDirectory = "D:\\";
    app.PathEntry = app.StartDirectory;
    app.CurrentColour = 7;
    BlankText();
  }

  // The text as the main menu re-creates it.
  void BlankText() {
    app.DescriptionLines.assign(16, std::string());
    for (int i = 1; i <= 10; ++i) app.DescriptionLines[i] = std::string(45, ' ');
  }
  void SetText(std::initializer_list<std::string> lines) {
    BlankText();
    int i = 1;
    for (const auto& line : lines) app.DescriptionLines[i++] = line;
  }

  // Keys for a 30-character field: clear it, type the text, Enter.
  void TypeField(const std::string& text) {
    platform.pushKeys("<A-c>");
    platform.pushText(text);
    platform.pushKeys("<Enter>");
  }
  void Enter() { platform.pushKey(kEnterKey); }
  void Escape() { platform.pushKey(kEscapeKey); }

  std::string Row(int row) const { return ScreenRows(platform, row, row); }
  // `count` characters of the screen from (row, col), as CP437 bytes.
  std::string Cells(int row, int col, int count) const {
    std::string cells;
    for (int c = col; c < col + count && c <= kScreenCols; ++c)
      cells += static_cast<char>(platform.page.at(row, c).ch);
    return cells;
  }
  // A row of the message box without its frame and trailing blanks.
  std::string MessageRow(int row) const {
    std::string cells = Cells(row, 2, 50);
    while (!cells.empty() && cells.back() == ' ') cells.pop_back();
    return cells;
  }

  TempDir tempDir;
  std::filesystem::path root;
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};
};

}  // namespace quelp::testing
