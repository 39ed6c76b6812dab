/*
 * Checks how failures on the emulated disk become numeric codes and message texts. One test pins
 * the text of each listed code, and a second follows the recorded code as later operations set or
 * clear it. The parameterized test takes a MappingCase, finds the Operation of the same name and
 * runs it against a real OLD.DIZ while FaultyFs makes one host call fail with the chosen errno.
 * The code left in the services, its text and the directory's contents are then compared. The
 * recorded code is shared state that a later successful call resets, so the operations read it
 * before any cleanup.
 */
#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <string>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

// Sweeps a range wider than the table on both sides, so the gaps between codes are checked as well
// as the codes. For 53 the inner loop replaces the default with "File not found"; for 54 no row
// matches and "Undefined error" stays expected.
TEST(DiskErrorTextTest, EveryCodeHasItsMessageAndAllElseIsUndefined) {
  const std::pair<int, const char*> table[] = {
      {7, "Out of memory"},          {14, "Out of string space"},
      {25, "Device fault"},          {27, "Out of paper"},
      {52, "Bad file number"},       {53, "File not found"},
      {57, "Device I/O error"},      {58, "File already exists"},
      {61, "Disk is full"},          {62, "Input past end"},
      {64, "Bad filename"},          {67, "Directory is full"},
      {68, "Device unavailable"},    {70, "Write protect violation"},
      {71, "Drive not ready"},       {72, "Disk media error"},
      {73, "Network not installed"}, {74, "Rename across disks"},
      {75, "Access denied"},         {76, "Path not found"},
      {77, "Invalid drive spec"},    {78, "Too many handles"},
      {79, "Bad FAT image"},         {80, "Invalid time data"},
      {81, "Invalid date data"},     {82, "Invalid parameter"},
      {83, "Buffer too small"},      {84, "Current directory renamed"},
      {85, "Locking conflict"},      {86, "Sharing conflict"},
      {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
  };
  int listed = 0;
  for (int code = -300; code <= 300; ++code) {
    std::string expected = "Undefined error";
    for (const auto& [c, text] : table)
      if (c == code) {
        expected = text;
        ++listed;
      }
    EXPECT_EQ(DiskErrorText(code), expected) << "code " << code;
  }
  // Counts the rows met during the sweep. A row whose code lay outside -300 to 300 would never be
  // compared, and this total would then fall short of 32.
  EXPECT_EQ(listed, 32);
  EXPECT_EQ(DiskErrorText(0), "Undefined error");
  // The sign counts: -53 must not be read as 53, which has a text of its own.
  EXPECT_EQ(DiskErrorText(-53), "Undefined error");
  // 309 lies beyond the sweep. Its low byte is 53, so a lookup that cut the code down to a byte
  // would wrongly answer "File not found".
  EXPECT_EQ(DiskErrorText(53 + 256), "Undefined error");
}

// Deleting a missing file serves as the way to plant a nonzero code before each probe. Without
// that renewal, a later check for 0 would pass merely because an earlier call had already cleared
// the code.
TEST_F(DiskTest, SuccessClearsTheCodeAndFailureSetsIt) {
  FileDelete(sv, "D:\\NOTHERE");
  EXPECT_EQ(DiskErrorCode(sv), disk::kFileNotFound);
  // The yes-or-no functions answer -1 for true and 0 for false, so comparing with 1 would be
  // wrong.
  EXPECT_EQ(DiskFailed(sv), -1);
  WriteFile(dir / "HERE", "x");
  EXPECT_EQ(FileExists(sv, "D:\\HERE"), -1);
  EXPECT_EQ(DiskFailed(sv), 0);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  FileDelete(sv, "D:\\NOTHERE");
  EXPECT_EQ(CurrentDrive(sv), 'C');
  EXPECT_EQ(DiskErrorCode(sv), 0);
  FileDelete(sv, "D:\\NOTHERE");
  // The answer "no" is not a failure: an invalid drive gives 0 and still clears the code left by
  // the delete.
  EXPECT_EQ(DriveValid(sv, "Q"), 0);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  // PathValid leaves the code alone.
  FileDelete(sv, "D:\\NOTHERE");
  // PathValid is not handed the services, so the code read next is still the one from the delete
  // just above.
  EXPECT_EQ(PathValid("C:\\DOS"), -1);
  EXPECT_EQ(DiskErrorCode(sv), disk::kFileNotFound);
}

// One operation on a real file in D:, with the host call `call` made to fail
// with the errno under test. Returns the code the operation recorded.
struct Operation {
  // Matched by text against MappingCase::operation, so the two spellings must agree exactly.
  const char* name;
  // Name of the host call as FaultyFs knows it. Several operations may share one, as FileOpen,
  // FileCreate and DriveReady share "open".
  const char* call;
  // Arms the fault itself, because only the operation knows when its preparation is over. The last
  // two arguments are the host call to fail and the errno to fail it with.
  std::function<int(DiskTest&, Services&, FaultyFs&, const std::string&, int)> run;
};

// The 1 given to failCall means the first matching call after arming. Operations that need an open
// handle therefore open it first and arm the fault just before the step under test.
const Operation kOperations[] = {
    {"FileOpen", "open",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       f.failCall(call, 1, error);
       FileOpen(sv, "D:\\OLD.DIZ", handle);
       const int code = DiskErrorCode(sv);
       EXPECT_EQ(handle, kNoHandle);
       return code;
     }},
    {"FileCreate", "open",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       f.failCall(call, 1, error);
       FileCreate(sv, "D:\\OLD.DIZ");
       return DiskErrorCode(sv);
     }},
    {"FileWrite", "write",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       FileOpen(sv, "D:\\OLD.DIZ", handle);
       f.failCall(call, 1, error);
       FileWrite(sv, handle, "NEW\r\n");
       // Saved before FileClose, since a successful close would reset the code to 0 and hide the
       // write's failure.
       const int code = DiskErrorCode(sv);
       FileClose(sv, handle);
       return code;
     }},
    {"FileReadLine", "read",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       FileOpen(sv, "D:\\OLD.DIZ", handle);
       f.failCall(call, 1, error);
       std::string buffer(50, ' ');
       // A failed read gives an empty string, the same as a blank line would, so the code is what
       // tells the two apart.
       EXPECT_EQ(FileReadLine(sv, handle, buffer), "");
       const int code = DiskErrorCode(sv);
       FileClose(sv, handle);
       return code;
     }},
    {"FileSize", "lseek",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       FileOpen(sv, "D:\\OLD.DIZ", handle);
       f.failCall(call, 1, error);
       // Failure is -1 because 0 is the proper size of an empty file.
       EXPECT_EQ(FileSize(sv, handle), -1);
       const int code = DiskErrorCode(sv);
       FileClose(sv, handle);
       return code;
     }},
    {"FileClose", "close",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       FileOpen(sv, "D:\\OLD.DIZ", handle);
       f.failCall(call, 1, error);
       // Here the close is itself the step under test, so its code is returned directly and no
       // cleanup call follows to overwrite it.
       FileClose(sv, handle);
       return DiskErrorCode(sv);
     }},
    {"FileDelete", "unlink",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       f.failCall(call, 1, error);
       FileDelete(sv, "D:\\OLD.DIZ");
       return DiskErrorCode(sv);
     }},
    {"FileExists", "stat",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       f.failCall(call, 1, error);
       // The answer is 0 for whatever errno stat gives. The code then separates a file that is
       // simply absent, which records 0, from a question that could not be answered, such as
       // EACCES.
       EXPECT_EQ(FileExists(sv, "D:\\OLD.DIZ"), 0);
       return DiskErrorCode(sv);
     }},
    {"DriveReady", "open",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       f.failCall(call, 1, error);
       // Readiness is probed through the host's open, so an errno there turns the answer to 0 and
       // also leaves a code giving the reason.
       EXPECT_EQ(DriveReady(sv, "D:"), 0);
       return DiskErrorCode(sv);
     }},
    {"DiskFree", "statvfs",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       f.failCall(call, 1, error);
       // A failed query reports no free space, and only the code shows that the figure was not
       // measured.
       EXPECT_EQ(DiskFree(sv, "D:"), 0);
       return DiskErrorCode(sv);
     }},
    {"ReplaceBegin", "createUnnamed",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       f.failCall(call, 1, error);
       // Begin fails before there is anything to write to, so the handle stays kNoHandle and there
       // is nothing to commit or abandon.
       FileReplaceBegin(sv, "D:\\OLD.DIZ", handle);
       EXPECT_EQ(handle, kNoHandle);
       return DiskErrorCode(sv);
     }},
    {"ReplaceCommit", "fsync",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       FileReplaceBegin(sv, "D:\\OLD.DIZ", handle);
       FileWrite(sv, handle, "NEW\r\n");
       // Armed after the new text has been written, so the replacement is complete but not yet
       // flushed when the fault strikes inside Commit.
       f.failCall(call, 1, error);
       FileReplaceCommit(sv, handle);
       return DiskErrorCode(sv);
     }},
    {"ReplaceRename", "replaceWithUnnamed",
     [](DiskTest&, Services& sv, FaultyFs& f, const std::string& call, int error) {
       int handle = kNoHandle;
       FileReplaceBegin(sv, "D:\\OLD.DIZ", handle);
       FileWrite(sv, handle, "NEW\r\n");
       // The same steps as ReplaceCommit with the fault on another host call of Commit, the one
       // that puts the unnamed file in the old one's place.
       f.failCall(call, 1, error);
       FileReplaceCommit(sv, handle);
       return DiskErrorCode(sv);
     }},
};

struct MappingCase {
  const char* operation;
  int error;
  // Depends on the operation as well as the errno. ENOENT gives kFileNotFound for FileOpen,
  // kPathNotFound for FileCreate, where a missing file is no obstacle, and 0 for FileExists, where
  // it is an ordinary answer.
  int code;
  // Expected text for the code. A row with code 0 expects "Undefined error", because the text
  // lookup has no entry for success.
  const char* message;
};

// Joins the disk fixture to the parameter, so each row gets a fresh temporary drive and services
// and no fault or code carries over to the next.
class ErrorMappingTest : public DiskTest, public ::testing::WithParamInterface<MappingCase> {};

// The usual reasons for each operation, and a few that read differently
// where the operation knows more (a missing file, a directory).
INSTANTIATE_TEST_SUITE_P(
    HostErrors, ErrorMappingTest,
    ::testing::Values(
        MappingCase{"FileOpen", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"FileOpen", EPERM, disk::kAccessDenied, "Access denied"},
        MappingCase{"FileOpen", EROFS, disk::kWriteProtected, "Write protect violation"},
        MappingCase{"FileOpen", EMFILE, disk::kTooManyHandles, "Too many handles"},
        MappingCase{"FileOpen", ENFILE, disk::kTooManyHandles, "Too many handles"},
        MappingCase{"FileOpen", ENOENT, disk::kFileNotFound, "File not found"},
        MappingCase{"FileOpen", ENOTDIR, disk::kPathNotFound, "Path not found"},
        MappingCase{"FileOpen", ENAMETOOLONG, disk::kBadFilename, "Bad filename"},
        MappingCase{"FileOpen", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"FileOpen", ETXTBSY, 86, "Sharing conflict"},
        MappingCase{"FileOpen", ENOMEDIUM, disk::kDriveNotReady, "Drive not ready"},
        MappingCase{"FileOpen", EINVAL, disk::kUndefinedCode, "Undefined error"},
        MappingCase{"FileCreate", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"FileCreate", ENOSPC, disk::kDiskFull, "Disk is full"},
        MappingCase{"FileCreate", EDQUOT, disk::kDiskFull, "Disk is full"},
        MappingCase{"FileCreate", EROFS, disk::kWriteProtected, "Write protect violation"},
        MappingCase{"FileCreate", ENOENT, disk::kPathNotFound, "Path not found"},
        MappingCase{"FileWrite", ENOSPC, disk::kDiskFull, "Disk is full"},
        MappingCase{"FileWrite", EFBIG, disk::kDiskFull, "Disk is full"},
        MappingCase{"FileWrite", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"FileWrite", EBADF, disk::kBadFileNumber, "Bad file number"},
        MappingCase{"FileWrite", EROFS, disk::kWriteProtected, "Write protect violation"},
        MappingCase{"FileReadLine", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"FileReadLine", EAGAIN, 85, "Locking conflict"},
        MappingCase{"FileSize", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"FileClose", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"FileClose", ENOSPC, disk::kDiskFull, "Disk is full"},
        MappingCase{"FileDelete", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"FileDelete", EPERM, disk::kAccessDenied, "Access denied"},
        MappingCase{"FileDelete", EROFS, disk::kWriteProtected, "Write protect violation"},
        MappingCase{"FileDelete", EBUSY, 86, "Sharing conflict"},
        MappingCase{"FileExists", ENOENT, 0, "Undefined error"},
        MappingCase{"FileExists", ENOTDIR, disk::kPathNotFound, "Path not found"},
        MappingCase{"FileExists", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"FileExists", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"DriveReady", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"DriveReady", ENOENT, disk::kPathNotFound, "Path not found"},
        MappingCase{"DriveReady", ENOMEDIUM, disk::kDriveNotReady, "Drive not ready"},
        MappingCase{"DriveReady", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"DiskFree", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"DiskFree", ENOENT, disk::kPathNotFound, "Path not found"},
        MappingCase{"ReplaceBegin", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"ReplaceBegin", ENOSPC, disk::kDiskFull, "Disk is full"},
        MappingCase{"ReplaceBegin", EROFS, disk::kWriteProtected, "Write protect violation"},
        MappingCase{"ReplaceBegin", ENOENT, disk::kPathNotFound, "Path not found"},
        MappingCase{"ReplaceBegin", EMFILE, disk::kTooManyHandles, "Too many handles"},
        MappingCase{"ReplaceCommit", EIO, disk::kDeviceIoError, "Device I/O error"},
        MappingCase{"ReplaceCommit", ENOSPC, disk::kDiskFull, "Disk is full"},
        MappingCase{"ReplaceRename", EXDEV, 74, "Rename across disks"},
        MappingCase{"ReplaceRename", EACCES, disk::kAccessDenied, "Access denied"},
        MappingCase{"ReplaceRename", EROFS, disk::kWriteProtected, "Write protect violation"}),
    [](const auto& info) {
      // The index keeps names unique where an operation has several rows: the first is FileOpen_0,
      // and the first FileCreate row, after twelve for FileOpen, is FileCreate_12.
      return std::string(info.param.operation) + "_" + std::to_string(info.index);
    });

TEST_P(ErrorMappingTest, HostErrorGivesItsCodeAndMessage) {
  const MappingCase& c = GetParam();
  // Laid out before the fault layer goes in, so the set-up cannot use up the fault.
  WriteFile(dir / "OLD.DIZ", "OLD\r\n");
  const Operation* op = nullptr;
  for (const auto& candidate : kOperations)
    if (std::string(candidate.name) == c.operation) op = &candidate;
  // Stops a row with an unknown operation name here, before the null pointer would be used.
  ASSERT_NE(op, nullptr);
  // Must come before the operation runs, because this call is what puts the fault-injecting
  // filesystem into the platform.
  FaultyFs& f = faults();
  const int code = op->run(*this, sv, f, op->call, c.error);
  // Proves that the operation really made the named host call. Otherwise the code below would
  // describe some other outcome than the errno under test.
  EXPECT_EQ(f.failures, 1) << "the fault was not reached";
  EXPECT_EQ(code, c.code);
  EXPECT_EQ(DiskErrorText(code), c.message);
  // Whatever failed, the file is as it was and nothing else is left behind.
  if (std::string(c.operation) != "FileDelete" && std::string(c.operation) != "FileCreate" &&
      std::string(c.operation) != "FileWrite") {
    // For the Replace operations this shows that the new text stays apart from the named file
    // until the replacement succeeds: "NEW" has been written, yet the name still leads to "OLD".
    EXPECT_EQ(ReadFile(dir / "OLD.DIZ"), "OLD\r\n");
  }
  // Compares the whole directory, so a leftover working file would show under whatever name it
  // had. It also shows that a failed delete left the file in place.
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"OLD.DIZ"});
}

}  // namespace
}  // namespace quelp::testing
