// Paths as a Linux machine has them, through the whole program: a deep
// start directory, paths longer than the fields typed into them, names
// with blanks and several full stops, directories that can be searched but
// not listed, and a start directory whose name is not in the PC character
// set.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/testing/faulty_fs.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

namespace fs = std::filesystem;

// A host directory as drive C: (the filesystem's root) shows it.
std::string DosForm(const std::string& host) {
  std::string dos = "C:";
  for (char c : host) dos += c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return dos;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The program on the host's drive C:, started in `start`.
struct OnDriveC : Scenario {
  explicit OnDriveC(const std::string& start) {
    platform.driveTable.drives.clear();
    platform.driveTable.drives['C'] = Drive{"/", start};
    platform.driveTable.current = 'C';
  }
  // Every directory listing is refused, as in a directory of mode 711 to
  // a user who is not its owner.
  void refuseListings() {
    auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
    faulty->failCall("listDir", 1, EACCES, true);
    platform.hostFs = std::move(faulty);
  }
  // Columns 52 to 80 of rows 1 to 5: the message box's right frame and the
  // title box, which no message may reach.
  std::string frames() const {
    std::string out;
    for (int r = 1; r <= 5; ++r) out += rowText(r, 52, 80) + "\n";
    return out;
  }
  // Columns 2 to 51 of a message row, without trailing blanks.
  std::string message(int r) const {
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Started 60 characters deep, the user loads a file from another directory
// typed into the drive/directory field, edits it and saves it under a path
// longer than the Save-as field; every message keeps inside the box.
TEST(LongPathsTest, DeepStartLoadFromElsewhereSaveUnderALongPath) {
  TempDir t;
  const std::string start = t.path + "/descriptions for the bbs/uploads from this week/incoming";
  const std::string other = t.path + "/other place/for descriptions";
  const std::string target = t.path + "/saved/under a long name";
  fs::create_directories(start);
  fs::create_directories(other);
  fs::create_directories(target);
  const std::string original = "Old title - v1\r\nsecond line\r\n";
  WriteFile(other + "/FILE_ID.DIZ", original);
  ASSERT_GT(DosForm(start).size(), 60u);
  const std::string typedOther = Lower(DosForm(other));
  const std::string typedTarget = Lower(DosForm(target));
  ASSERT_GT(typedTarget.size(), 30u);

  struct Step {
    const char* what;
    std::function<void(OnDriveC&)> keys;
    std::function<void(const OnDriveC&)> check;
  };
  const std::vector<Step> steps = {
      {"the field offers the start directory", [](OnDriveC& s) { s.type("2"); },
       [&](const OnDriveC& s) {
         EXPECT_EQ(s.rowText(3, 9, 40), " " + DosForm(start).substr(0, 30) + "\x10");
       }},
      {"a directory typed over it", [&](OnDriveC& s) { s.keys("<A-c>").type(typedOther); },
       [&](const OnDriveC& s) {
         EXPECT_EQ(s.rowText(3, 9, 40), "\x11" + typedOther.substr(typedOther.size() - 29) + "  ");
       }},
      {"editing the loaded file", [](OnDriveC& s) { s.keys("<Enter><End>v2"); },
       [](const OnDriveC& s) {
         EXPECT_EQ(s.message(2).rfind("   Working on C:\\...", 0), 0u) << s.message(2);
         EXPECT_TRUE(EndsWith(s.message(2), "\\FOR DESCRIPTIONS\\FILE_ID.DIZ.")) << s.message(2);
         EXPECT_EQ(s.rowText(7, 17, 33), "Old title - v1 v2");
       }},
      {"a long name typed into Save-as",
       [&](OnDriveC& s) { s.keys("<Esc>1<A-c>").type(typedTarget); },
       [&](const OnDriveC& s) {
         EXPECT_TRUE(EndsWith(s.message(2), "\\FOR DESCRIPTIONS\\FILE_ID.DIZ.")) << s.message(2);
         EXPECT_EQ(s.rowText(3, 5, 45),
                   "Save as: \x11" + typedTarget.substr(typedTarget.size() - 29) + "  ");
       }},
      {"saved, back at the Save/Print menu", [](OnDriveC& s) { s.enter(); },
       [](const OnDriveC& s) {
         EXPECT_EQ(s.message(2), "");
         EXPECT_NE(s.row(23).find("<esc> = Exit Save/Print"), std::string::npos);
       }},
  };

  OnDriveC first(start);
  first.run();
  const std::string framesAtStart = first.frames();
  for (size_t n = 1; n <= steps.size(); ++n) {
    SCOPED_TRACE(steps[n - 1].what);
    OnDriveC s(start);
    for (size_t k = 0; k < n; ++k) steps[k].keys(s);
    EXPECT_FALSE(s.run());
    steps[n - 1].check(s);
    EXPECT_EQ(s.frames(), framesAtStart);
  }

  // The whole road once more, to its end, onto no file of that name.
  ASSERT_TRUE(FileThere(target + "/FILE_ID.DIZ"));
  fs::remove(target + "/FILE_ID.DIZ");
  OnDriveC s(start);
  for (const Step& step : steps) step.keys(s);
  s.type("3").escape();
  EXPECT_TRUE(s.run()) << s.platform.screenText();
  EXPECT_EQ(ReadFile(other + "/FILE_ID.DIZ"), original);
  EXPECT_EQ(ReadFile(target + "/FILE_ID.DIZ"), "Old title - v1 v2\r\nsecond line\r\n");
}

// A directory named with blanks and one with several full stops, in a
// directory that can be listed and in one that cannot.
TEST(LongPathsTest, MyUploadsAndToolWithSeveralStops) {
  for (const bool listable : {true, false}) {
    SCOPED_TRACE(listable ? "listable" : "not listable");
    TempDir t;
    fs::create_directories(t.path + "/My Uploads/tool-1.2.3");
    const std::string file = t.path + "/My Uploads/tool-1.2.3/FILE_ID.DIZ";
    WriteFile(file, "Tool - v1.2.3\r\n");
    Scenario s;
    AddDrive(s.platform, 'D', t.path);
    s.platform.driveTable.current = 'D';
    if (!listable) {
      auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
      faulty->failCall("listDir", 1, EACCES, true);
      s.platform.hostFs = std::move(faulty);
    }
    s.keys("2<A-c>d:\\my uploads\\tool-1.2.3<Enter>");
    s.keys("<End>fixed");
    s.escape().type("1").enter();  // the loaded file under its own name
    s.type("3").escape();
    EXPECT_TRUE(s.run());
    EXPECT_EQ(ReadFile(file), "Tool - v1.2.3 fixed\r\n");
    // Nothing but the file itself is left in its directory.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.path + "/My Uploads/tool-1.2.3"))
      ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(FileThere(t.path + "/MY UPLOADS"));
  }
}

// Below a parent that can be searched but not listed, the start directory
// is found by the names it has, whatever their case.
TEST(LongPathsTest, StartBelowAParentThatCannotBeListed) {
  TempDir t;
  const std::string start = t.path + "/Parent Dir/start HERE";
  fs::create_directories(start);
  WriteFile(start + "/FILE_ID.DIZ", "Start - here\r\n");
  OnDriveC s(start);
  s.refuseListings();
  s.type("2").enter();  // the offered start directory
  s.keys("<End>again");
  s.escape().type("1").enter();
  s.type("3").escape();
  EXPECT_TRUE(s.run());
  EXPECT_EQ(ReadFile(start + "/FILE_ID.DIZ"), "Start - here again\r\n");
  EXPECT_FALSE(FileThere(t.path + "/PARENT DIR"));
}

// The same with a real directory of mode 711 (only for a user the mode
// holds for: root reads every directory).
TEST(LongPathsTest, StartBelowARealMode711Parent) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists a directory of mode 711";
  TempDir t;
  const std::string start = t.path + "/locked/Start";
  fs::create_directories(start);
  WriteFile(start + "/FILE_ID.DIZ", "Locked - parent\r\n");
  fs::permissions(t.path + "/locked", fs::perms(0711));
  OnDriveC s(start);
  s.keys("2<Enter><End>saved");
  s.escape().type("1").enter().type("3").escape();
  EXPECT_TRUE(s.run());
  fs::permissions(t.path + "/locked", fs::perms(0755));
  EXPECT_EQ(ReadFile(start + "/FILE_ID.DIZ"), "Locked - parent saved\r\n");
}

// A start directory whose name has characters outside the PC character set
// is shown with "_" for them, and loads and saves in the directory itself.
TEST(LongPathsTest, StartDirectoryOutsideThePcCharacterSet) {
  TempDir t;
  const std::string start = t.path + "/uploads \xe6\x97\xa5";  // U+65E5
  fs::create_directories(start);
  const std::string shown = DosForm(t.path) + "\\UPLOADS ___";

  OnDriveC create(start);
  create.type("1").type("New - in the sun").escape();
  create.type("1");
  EXPECT_FALSE(create.run());
  EXPECT_EQ(create.rowText(3, 15, 44), (shown + "\\FILE_ID.DIZ").substr(0, 30));

  OnDriveC save(start);
  save.type("1").type("New - in the sun").escape();
  save.type("1").enter().type("3").escape();
  EXPECT_TRUE(save.run());
  EXPECT_EQ(ReadFile(start + "/FILE_ID.DIZ"), "New - in the sun\r\n");
  EXPECT_FALSE(FileThere(t.path + "/UPLOADS ___"));

  OnDriveC load(start);
  load.type("2").enter();
  EXPECT_FALSE(load.run());
  EXPECT_EQ(load.rowText(7, 17, 32), "New - in the sun");
  EXPECT_TRUE(EndsWith(load.message(2), "\\UPLOADS ___\\FILE_ID.DIZ."));
}

}  // namespace
}  // namespace quelp::testing
