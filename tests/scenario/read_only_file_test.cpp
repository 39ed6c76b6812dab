// A FILE_ID.DIZ that may be read but not written, as a read-only file or
// on a read-only mount: it loads; saving back over it is reported with the
// abort/retry prompt and leaves it as it was; Save-as elsewhere writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/testing/faulty_fs.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

const std::string kOld = "Quelp - read only\r\nsecond line\r\n";

// Drive D: on a temporary directory holding CD\FILE_ID.DIZ and an empty
// WORK directory, with the host calls going through a FaultyFs.
struct ReadOnlyFile : Scenario {
  ReadOnlyFile() {
    auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
    fs = faulty.get();
    platform.hostFs = std::move(faulty);
    std::filesystem::create_directory(dir.file("CD"));
    std::filesystem::create_directory(dir.file("WORK"));
    WriteFile(file(), kOld);
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
  }
  // Load D:\CD, change line 2, leave the editor and Save under the offered name.
  ReadOnlyFile& loadChangeAndSave() {
    keys("2<A-c>d:\\cd<Enter>");
    keys("<Down><End>changed");
    escape().type("1").enter();
    return *this;
  }
  std::string file() const { return dir.file("CD/FILE_ID.DIZ"); }
  mode_t mode() const {
    struct stat st {};
    ::stat(file().c_str(), &st);
    return st.st_mode & 07777;
  }
  std::string message(int r) const {
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  TempDir dir;
  FaultyFs* fs = nullptr;
};

struct Case {
  const char* what;
  bool mount;           // a read-only mount rather than a read-only file
  const char* message;  // what saving over it says
};

const Case kCases[] = {
    {"a read-only file", false, "Read-only conflict."},
    {"a file on a read-only mount", true, "Write protect violation."},
};

void MakeReadOnly(ReadOnlyFile& s, const Case& c) {
  if (c.mount)
    s.fs->makeReadOnly(s.dir.file("CD"), EROFS);
  else
    ::chmod(s.file().c_str(), 0444);
}

TEST(ReadOnlyFileTest, ItLoads) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReadOnlyFile s;
    MakeReadOnly(s, c);
    s.keys("2<A-c>d:\\cd<Enter>");
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.message(2), "   Working on D:\\CD\\FILE_ID.DIZ.");
    EXPECT_EQ(s.rowText(7, 17, 33), "Quelp - read only");
    EXPECT_EQ(s.rowText(8, 17, 27), "second line");
    EXPECT_EQ(s.app.FileLoaded, -1);
    EXPECT_EQ(s.platform.beeps, 0);
  }
}

TEST(ReadOnlyFileTest, SavingOverItIsReportedAndLeavesItAsItWas) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReadOnlyFile s;
    MakeReadOnly(s, c);
    const mode_t before = s.mode();
    s.loadChangeAndSave();
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.message(3), std::string("   ") + c.message);
    EXPECT_EQ(s.message(4), "   Press <esc> to abort; press <enter> to retry.");
    EXPECT_EQ(ReadFile(s.file()), kOld);
    EXPECT_EQ(s.mode(), before);
    EXPECT_EQ(s.platform.beeps, 1);

    // Abort: back in the Save/Print menu, the text not saved.
    ReadOnlyFile a;
    MakeReadOnly(a, c);
    a.loadChangeAndSave().escape();
    EXPECT_FALSE(a.run());
    EXPECT_NE(a.row(23).find("<esc> = Exit Save/Print"), std::string::npos);
    EXPECT_EQ(a.app.FileSaved, 0);
    EXPECT_EQ(ReadFile(a.file()), kOld);
    EXPECT_EQ(std::filesystem::directory_iterator(a.dir.file("CD"))->path().filename(),
              "FILE_ID.DIZ");  // nothing left beside it
  }
}

TEST(ReadOnlyFileTest, SaveAsElsewhereWritesTheNewFile) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ReadOnlyFile s;
    MakeReadOnly(s, c);
    s.loadChangeAndSave();
    s.enter();  // Retry: the Save-as field again
    s.keys("<A-c>d:\\work<Enter>");
    s.type("3");  // saved: the Save/Print menu is left for the main menu
    EXPECT_FALSE(s.run());
    EXPECT_EQ(ReadFile(s.dir.file("WORK/FILE_ID.DIZ")),
              "Quelp - read only\r\nsecond line changed\r\n");
    EXPECT_EQ(ReadFile(s.file()), kOld);
    EXPECT_NE(s.row(23).find("<esc> = Exit program"), std::string::npos);
  }
}

}  // namespace
}  // namespace quelp::testing
