/*
 * Exercises the file operations of drive D: on real files in a temporary directory, from existence
 * checks and creation through opening, reading and writing to deletion. Files are laid out and
 * read back directly on the host, while the operations under test go through DOS-style names and
 * the services. Each outcome is checked by its result, by the code the operation recorded and
 * often by the bytes or names left on disk. Handles come from a table held in the services, with
 * the lowest free number handed out first. Drive flags for readiness and write protection are
 * switched during tests to show when they are consulted.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

TEST_F(DiskTest, FileExistsMatchesFilesOnly) {
  // A directory with a file's name, so that both the exact name and *.DIZ have something to find
  // that must not count.
  fs::create_directories(dir / "work/FILE_ID.DIZ");
  WriteFile(dir / "work/file_id.txt", "x");
  WriteFile(dir / "work/READ.ME", "x");
  fs::permissions(dir / "work/READ.ME", fs::perms::owner_read);
  // Each row holds the name, the answer and the code. A missing last part gives 0 with code 0,
  // while a missing or unusable directory before it gives 0 with kPathNotFound; wildcards follow
  // the same rule. D:\*.* finds nothing because the root holds only a directory.
  const std::tuple<const char*, int, int> cases[] = {
      {"D:\\WORK\\FILE_ID.TXT", -1, 0},
      {"D:\\WORK\\READ.ME", -1, 0},  // read-only files are files too
      {"D:\\WORK\\MISSING.DIZ", 0, 0},
      {"D:\\WORK\\FILE_ID.DIZ", 0, 0},  // a directory does not match
      {"D:\\WORK", 0, 0},
      {"D:\\GONE\\FILE_ID.DIZ", 0, disk::kPathNotFound},
      {"D:\\WORK\\FILE_ID.TXT\\X", 0, disk::kPathNotFound},
      {"D:\\WORK\\*.TXT", -1, 0},
      {"D:\\WORK\\FILE_ID.???", -1, 0},
      {"D:\\WORK\\*.DIZ", 0, 0},
      {"D:\\WORK\\READ.*", -1, 0},
      {"D:\\WORK\\R*X", 0, 0},
      {"D:\\WORK\\*.*", -1, 0},
      {"D:\\*.*", 0, 0},
      {"D:\\GONE\\*.DIZ", 0, disk::kPathNotFound},
      {"Q:\\FILE_ID.DIZ", 0, disk::kPathNotFound},
  };
  for (const auto& [name, found, code] : cases) {
    // Plants a code that none of the rows expects, so a 0 afterwards proves that the call cleared
    // it.
    sv.disk.errorCode = 99;
    EXPECT_EQ(FileExists(sv, name), found) << name;
    EXPECT_EQ(DiskErrorCode(sv), code) << name;
  }
  // A drive that exists but is not ready has its own code, unlike the unknown drive Q:, which
  // counts as a path not found.
  driveD().ready = false;
  EXPECT_EQ(FileExists(sv, "D:\\WORK\\FILE_ID.TXT"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
}

TEST_F(DiskTest, FileCreateMakesAnEmptyFileOrEmptiesOne) {
  FileCreate(sv, "D:\\NEW.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(ReadFile(dir / "NEW.DIZ"), "");
  WriteFile(dir / "old.diz", "OLD TEXT");
  FileCreate(sv, "D:\\OLD.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  // The upper-case name found the lower-case file and emptied it. The listing below confirms that
  // it kept its spelling and that no second file appeared beside it.
  EXPECT_EQ(ReadFile(dir / "old.diz"), "");
  EXPECT_EQ(Listing(dir.path), (std::vector<std::string>{"NEW.DIZ", "old.diz"}));
}

TEST_F(DiskTest, FileCreateFailures) {
  WriteFile(dir / "RO.DIZ", "KEEP");
  fs::permissions(dir / "RO.DIZ", fs::perms::owner_read | fs::perms::group_read);
  fs::create_directories(dir / "DIR");
  FileCreate(sv, "D:\\RO.DIZ");
  // Creating over a read-only file gives this code, whereas opening one for writing or deleting
  // one gives kAccessDenied.
  EXPECT_EQ(DiskErrorCode(sv), disk::kReadOnlyConflict);
  EXPECT_EQ(DiskErrorText(87), "Read-only conflict");
  EXPECT_EQ(ReadFile(dir / "RO.DIZ"), "KEEP");
  FileCreate(sv, "D:\\DIR");
  EXPECT_EQ(DiskErrorCode(sv), disk::kAccessDenied);
  FileCreate(sv, "D:\\GONE\\NEW.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
  FileCreate(sv, "Q:\\NEW.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
  driveD().writeProtected = true;
  FileCreate(sv, "D:\\NEW.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), disk::kWriteProtected);
  // Lifted before the drive is made unready, so the next failure has a single cause.
  driveD().writeProtected = false;
  driveD().ready = false;
  FileCreate(sv, "D:\\NEW.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
  // None of the failed creations may leave a file behind, not even an empty one.
  EXPECT_EQ(Listing(dir.path), (std::vector<std::string>{"DIR", "RO.DIZ"}));
}

TEST_F(DiskTest, FileOpenGivesHandlesFromFiveAndReadOnlyFilesOnlyForReading) {
  WriteFile(dir / "A", "a");
  WriteFile(dir / "B", "b");
  WriteFile(dir / "RO", "r");
  fs::permissions(dir / "RO", fs::perms::owner_read);
  fs::create_directories(dir / "DIR");
  int a = -1, b = -1;
  FileOpen(sv, "D:\\A", a);
  FileOpen(sv, "D:\\B", b);
  // Numbers 0 to 4 are never handed out, as they belong to the standard devices.
  EXPECT_EQ(a, 5);
  EXPECT_EQ(b, 6);
  FileClose(sv, a);
  FileOpen(sv, "D:\\B", a);
  // Handle 6 is still open at this point, so the number comes from the gap and not from the end of
  // the table.
  EXPECT_EQ(a, 5);  // the lowest free handle again
  FileClose(sv, a);
  FileClose(sv, b);

  const std::pair<const char*, int> refused[] = {
      {"D:\\RO", disk::kAccessDenied},      {"D:\\DIR", disk::kAccessDenied},
      {"D:\\MISSING", disk::kFileNotFound}, {"D:\\GONE\\A", disk::kPathNotFound},
      {"D:\\A\\B", disk::kPathNotFound},
  };
  for (const auto& [name, code] : refused) {
    // Starts at a value other than kNoHandle, so the check shows that a refused open overwrites
    // the caller's variable.
    int handle = 0;
    FileOpen(sv, name, handle);
    EXPECT_EQ(handle, kNoHandle) << name;
    EXPECT_EQ(DiskErrorCode(sv), code) << name;
  }

  // For reading only, the read-only file opens and reads; it cannot be
  // written through that handle.
  int ro = -1;
  FileOpen(sv, "D:\\RO", ro, OpenMode::Read);
  // Getting 5 again also shows that the refused opens above used up no handle.
  EXPECT_EQ(ro, 5);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  std::string buffer(50, ' ');
  // The file has no line ending, and its last line is still returned whole.
  EXPECT_EQ(FileReadLine(sv, ro, buffer), "r");
  FileWrite(sv, ro, "x");
  // The handle is valid but was opened for reading, and a write through it is reported as a bad
  // file number, not as denied access.
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);
  FileClose(sv, ro);
  EXPECT_EQ(ReadFile(dir / "RO"), "r");
  for (const auto& [name, code] : refused) {
    if (std::string(name) == "D:\\RO") continue;
    int handle = 0;
    FileOpen(sv, name, handle, OpenMode::Read);
    EXPECT_EQ(handle, kNoHandle) << name;
    EXPECT_EQ(DiskErrorCode(sv), code) << name;
  }
}

TEST_F(DiskTest, TooManyOpenFilesGiveCode78) {
  WriteFile(dir / "A", "a");
  std::vector<int> handles;
  for (;;) {
    int handle = kNoHandle;
    FileOpen(sv, "D:\\A", handle);
    if (handle == kNoHandle) break;
    handles.push_back(handle);
    // Ends the test if opening never fails, which would otherwise loop until the host ran out of
    // something.
    ASSERT_LT(handles.size(), 1000u);
  }
  // Has to be read before the handles are closed, since a successful close clears the code.
  EXPECT_EQ(DiskErrorCode(sv), disk::kTooManyHandles);
  EXPECT_EQ(handles.front(), 5);
  // Only a lower bound, so the exact limit is free to change.
  EXPECT_GE(handles.size(), 200u);
  for (int handle : handles) FileClose(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_TRUE(sv.disk.files.empty());
}

TEST_F(DiskTest, FileWriteWritesTheBytesAsTheyAre) {
  FileCreate(sv, "D:\\OUT");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\OUT", handle);
  FileWrite(sv, handle, "ONE\r\n");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  FileWrite(sv, handle, "");
  // An empty write is an error and adds nothing: the size below is 8, the 5 bytes of the first
  // write plus the 3 of the last.
  EXPECT_EQ(DiskErrorCode(sv), disk::kBufferTooSmall);
  // The length is given because a plain literal would end at its first zero byte. 0x1a, the old
  // DOS end-of-file mark, must be stored like any other byte.
  FileWrite(sv, handle, std::string("\0\x1a\xff", 3));
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(FileSize(sv, handle), 8);
  FileClose(sv, handle);
  EXPECT_EQ(ReadFile(dir / "OUT"), std::string("ONE\r\n\0\x1a\xff", 8));
  FileWrite(sv, handle, "X");
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);
}

TEST_F(DiskTest, FileWriteGoesOnAfterAShortWrite) {
  // A host write that takes part of the bytes is followed by one for the
  // rest; a disk that fills then gives "Disk is full".
  class ShortWrites : public FaultyFs {
   public:
    using FaultyFs::FaultyFs;
    // Caps the count and then goes through FaultyFs, so each short piece is still counted and can
    // still be made to fail.
    ssize_t write(int fd, const void* buf, size_t count) override {
      return FaultyFs::write(fd, buf, count > 2 ? 2 : count);
    }
  };
  auto host = std::make_unique<ShortWrites>(MakePosixFs());
  // Taken before the pointer is moved. The platform owns the object from then on, and the
  // reference stays good while the platform keeps it.
  ShortWrites& f = *host;
  platform.hostFs = std::move(host);
  FileCreate(sv, "D:\\OUT");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\OUT", handle);
  FileWrite(sv, handle, "HELLO\r\n");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  // Seven bytes at two a time go out as 2, 2, 2 and 1.
  EXPECT_EQ(f.calls("write"), 4);
  // Counts from here, not from the four writes already made: "MO" succeeds and the call for "RE"
  // fails.
  f.failCall("write", 2, ENOSPC);
  FileWrite(sv, handle, "MORE");
  EXPECT_EQ(DiskErrorCode(sv), disk::kDiskFull);
  FileClose(sv, handle);
  // What reached the disk before the failure stays; the write is not undone.
  EXPECT_EQ(ReadFile(dir / "OUT"), "HELLO\r\nMO");
}

TEST_F(DiskTest, FileWriteOnAWriteProtectedDrive) {
  WriteFile(dir / "OUT", "KEEP");
  driveD().writeProtected = true;
  int handle = kNoHandle;
  FileOpen(sv, "D:\\OUT", handle);  // opening writes nothing yet
  // Without a handle the write would fail as a bad file number and say nothing about write
  // protection.
  ASSERT_NE(handle, kNoHandle);
  FileWrite(sv, handle, "X");
  EXPECT_EQ(DiskErrorCode(sv), disk::kWriteProtected);
  FileClose(sv, handle);
  EXPECT_EQ(ReadFile(dir / "OUT"), "KEEP");
}

TEST_F(DiskTest, FilesOnADriveThatStopsBeingReadyFail) {
  WriteFile(dir / "F", "LINE\r\n");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\F", handle);
  // The flag is changed under an open handle, so reads and writes must look at the drive each time
  // and not only when opening.
  driveD().ready = false;
  std::string buffer(50, ' ');
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "");
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
  FileWrite(sv, handle, "X");
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
  driveD().ready = true;
  // The handle outlives the outage, and the failed read did not move the position, so the first
  // line is still next.
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "LINE");
  FileClose(sv, handle);
  EXPECT_EQ(ReadFile(dir / "F"), "LINE\r\n");
}

TEST_F(DiskTest, FileSizeKeepsThePosition) {
  WriteFile(dir / "F", "AB\r\nCD\r\n");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\F", handle);
  std::string buffer(50, ' ');
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "AB");
  EXPECT_EQ(FileSize(sv, handle), 8);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  // Measuring the size must put the position back. If it stayed at the end, this read would find
  // nothing where "CD" is due.
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "CD");
  FileClose(sv, handle);
  EXPECT_EQ(FileSize(sv, handle), -1);
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);
}

TEST_F(DiskTest, FileCloseLeavesTheStandardDevicesOpen) {
  // Covers the five device handles and a number out of range on either side.
  for (int handle : {0, 1, 2, 3, 4, -1, 300}) {
    FileClose(sv, handle);
    EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber) << handle;
  }
  // Asks the host directly whether its descriptor 2 is still open, in case a refused handle number
  // had been passed on to the host's close.
  EXPECT_NE(::fcntl(2, F_GETFD), -1);
  WriteFile(dir / "F", "");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\F", handle);
  FileClose(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  FileClose(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);
}

TEST_F(DiskTest, FileDeleteRemovesFilesOnly) {
  WriteFile(dir / "gone.diz", "x");
  FileDelete(sv, "D:\\GONE.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_TRUE(Listing(dir.path).empty());

  WriteFile(dir / "RO", "KEEP");
  fs::permissions(dir / "RO", fs::perms::owner_read);
  fs::create_directories(dir / "DIR");
  const std::pair<const char*, int> cases[] = {{"D:\\GONE.DIZ", disk::kFileNotFound},
                                               {"D:\\NODIR\\X", disk::kPathNotFound},
                                               {"D:\\RO", disk::kAccessDenied},
                                               {"D:\\DIR", disk::kAccessDenied}};
  for (const auto& [name, code] : cases) {
    FileDelete(sv, name);
    EXPECT_EQ(DiskErrorCode(sv), code) << name;
  }
  driveD().writeProtected = true;
  // Written straight to the host directory, so the drive's write protection does not stop the
  // set-up.
  WriteFile(dir / "W", "x");
  FileDelete(sv, "D:\\W");
  EXPECT_EQ(DiskErrorCode(sv), disk::kWriteProtected);
  EXPECT_EQ(Listing(dir.path), (std::vector<std::string>{"DIR", "RO", "W"}));
}

TEST_F(DiskTest, FileDeleteOfALinkRemovesTheLinkOnly) {
  WriteFile(dir / "target", "KEEP");
  // The link's target is relative to the link's own directory, so it leads to the file beside it.
  fs::create_symlink("target", dir / "LINK");
  FileDelete(sv, "D:\\LINK");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  // Deletion acts on the name given; had it followed the link, the target would be gone and the
  // link left dangling.
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"target"});
}

}  // namespace
}  // namespace quelp::testing
