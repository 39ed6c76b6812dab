// Messages that name a long file keep to the message area: the frame of
// the message box and the title box beside it, drawn once at start-up,
// stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/scenario.h"

namespace quelp::testing {
namespace {

// A directory of 29 characters, so that every message naming
// D:\...\FILE_ID.DIZ runs past the message box.
const std::string kDeepDirectory = "d:\\descriptions\\uploaded_2day";

struct DeepDrive : Scenario {
  TempDir dir;
  DeepDrive() {
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
    std::filesystem::create_directories(dir.file("DESCRIPTIONS/UPLOADED_2DAY"));
  }
  DeepDrive& load() {
    keys("2<A-c>").type(kDeepDirectory).enter();
    return *this;
  }
  // Rows 1 to 5 from the message box's right edge to the screen's.
  std::string frames() const {
    std::string out;
    for (int r = 1; r <= 5; ++r) out += rowText(r, 52, 80) + "\n";
    return out;
  }
};

// The frames as start-up draws them.
std::string FramesAtStart() {
  DeepDrive s;
  s.run();
  return s.frames();
}

TEST(MessageAreaTest, LongFileNamesLeaveTheFramesAlone) {
  const std::string expected = FramesAtStart();
  struct Road {
    const char* name;
    void (*keys)(DeepDrive&);
  };
  const Road roads[] = {
      {"working on, while editing", [](DeepDrive& s) { s.load().type("Title - v1"); }},
      {"exit confirmation", [](DeepDrive& s) { s.load().type("Title - v1").escape().type("3"); }},
      {"delete prompt",
       [](DeepDrive& s) {
         WriteFile(s.dir.file("DESCRIPTIONS/UPLOADED_2DAY/FILE_ID.DIZ"), "");
         s.load().escape();
       }},
      {"already exists",
       [](DeepDrive& s) {
         WriteFile(s.dir.file("DESCRIPTIONS/UPLOADED_2DAY/FILE_ID.DIZ"), "old\r\n");
         s.type("1").type("Title - v1").escape().type("1");
         s.keys("<A-c>").type(kDeepDirectory).enter();
       }},
  };
  for (const Road& road : roads) {
    DeepDrive s;
    road.keys(s);
    EXPECT_FALSE(s.run()) << road.name;
    EXPECT_EQ(s.frames(), expected) << road.name;
    // The message itself starts where it always does, and keeps the drive
    // and the file name.
    const std::string message = s.rowText(2, 5, 51);
    EXPECT_NE(message.find("D:\\..."), std::string::npos) << road.name;
    EXPECT_NE(message.find("\\FILE_ID.DIZ"), std::string::npos) << road.name;
  }
}

}  // namespace
}  // namespace quelp::testing
