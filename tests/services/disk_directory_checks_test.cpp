// The drive checks made in a named directory rather than in the drive's
// current directory: read, write (with its scratch file) and free space.
#include <cerrno>
#include <string>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

class DirectoryChecksTest : public DiskTest {
 protected:
  DirectoryChecksTest() {
    fs::create_directory(dir / "start");
    fs::create_directory(dir / "work");
    driveD().currentDir = dir / "start";
  }
};

struct CheckCase {
  std::string dir;
  int result;
  int code;
};

TEST_F(DirectoryChecksTest, WritableInTheDirectoryNamedNotTheCurrentOne) {
  FaultyFs& f = faults();
  f.makeReadOnly(dir / "start", EACCES);
  EXPECT_EQ(DriveWritable(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kAccessDenied);
  const CheckCase cases[] = {
      {"D:\\WORK", -1, 0},
      {"d:\\work", -1, 0},  // found case-blind
      {"D:\\", -1, 0},
      {"D:", 0, disk::kAccessDenied},  // a bare drive: its current directory
      {"D:\\START", 0, disk::kAccessDenied},
      {"D:\\GONE", 0, disk::kPathNotFound},
      {"Q:\\WORK", 0, disk::kPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(DirectoryWritable(sv, c.dir), c.result);
    EXPECT_EQ(DiskErrorCode(sv), c.code);
  }
  f.clearFaults();
  f.makeReadOnly(dir.path, EROFS);  // a read-only mount: everything below it too
  EXPECT_EQ(DirectoryWritable(sv, "D:\\WORK"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kWriteProtected);
  EXPECT_TRUE(Listing(dir / "work").empty());
  EXPECT_TRUE(Listing(dir / "start").empty());
}

TEST_F(DirectoryChecksTest, TheScratchFileIsMadeAndRemovedInTheDirectoryNamed) {
  FaultyFs& f = faults();
  EXPECT_EQ(DirectoryWritable(sv, "D:\\WORK"), -1);
  EXPECT_EQ(f.calls("unlink"), 1);
  EXPECT_TRUE(Listing(dir / "work").empty());
  // The user's own file of the scratch name stays as it was.
  WriteFile(dir / "work/LIKE-WOW.MAN", "the user's own");
  EXPECT_EQ(DirectoryWritable(sv, "D:\\WORK"), -1);
  EXPECT_EQ(Listing(dir / "work"), std::vector<std::string>{"LIKE-WOW.MAN"});
  EXPECT_EQ(ReadFile(dir / "work/LIKE-WOW.MAN"), "the user's own");
  EXPECT_TRUE(Listing(dir / "start").empty());
}

TEST_F(DirectoryChecksTest, ReadyInTheDirectoryNamedAfterTheCurrentOneWasRemoved) {
  WriteFile(dir / "work/F", "a file");
  fs::remove(dir / "start");
  EXPECT_EQ(DriveReady(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
  const CheckCase cases[] = {
      {"D:\\WORK", -1, 0},
      {"D:\\", -1, 0},
      {"D:", 0, disk::kPathNotFound},
      {"D:\\GONE", 0, disk::kPathNotFound},
      {"D:\\WORK\\F", 0, disk::kPathNotFound},  // a file is no directory
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(DirectoryReady(sv, c.dir), c.result);
    EXPECT_EQ(DiskErrorCode(sv), c.code);
  }
  driveD().ready = false;
  EXPECT_EQ(DirectoryReady(sv, "D:\\WORK"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
}

TEST_F(DirectoryChecksTest, FreeSpaceOfTheFilesystemHoldingTheDirectory) {
  FaultyFs& f = faults();
  f.setFreeSpace(dir / "work", 1000);
  EXPECT_EQ(DirectoryFree(sv, "D:\\WORK"), 1000);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_GT(DirectoryFree(sv, "D:\\START"), 2048);
  EXPECT_GT(DiskFree(sv, "D:"), 2048);  // the current directory's
  EXPECT_EQ(DirectoryFree(sv, "D:\\GONE"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
  driveD().freeBytes = 500;  // a drive's own figure stands for all of it
  EXPECT_EQ(DirectoryFree(sv, "D:\\START"), 500);
}

}  // namespace
}  // namespace quelp::testing
