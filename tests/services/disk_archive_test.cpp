// A ZIP archive as a directory: its FILE_ID.DIZ found in any case, read,
// replaced and deleted through the ordinary file services, and an archive
// that cannot be read reported and never written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "services/disk_fixture.h"
#include "services/zip_calls.h"
#include "services/zip_fixture.h"
#include "services/zip_member.h"

namespace quelp::testing {
namespace {

// Drives the file services with a path that runs through an archive, then looks at the archive
// itself on the host to see what really happened to it. Tests put ZIP bytes into the temporary
// directory behind drive D:, call Save, Load or a single service, and compare the code recorded in
// sv as well as the result. A refused operation has to leave the archive's bytes unchanged; a
// successful one may change the description alone. The path is in capitals while some tests store
// the archive in small letters, so the lookup has to ignore case for the archive and its member
// alike.
constexpr const char* kMember = "D:\\UPLOAD.ZIP\\FILE_ID.DIZ";

// Writes the description as Save does; the first code recorded (0 if none).
int Save(Services& sv, const std::string& name, const std::vector<std::string>& lines) {
  std::vector<std::string> pieces;
  for (const auto& line : lines) pieces.push_back(line + "\r\n");
  return ReplaceWith(sv, name, pieces);
}

// Reads lines as Load does, until the end or a failure; the code that ended it.
int Load(Services& sv, const std::string& name, std::vector<std::string>& lines) {
  // FileOpen reports failure by leaving the handle at kNoHandle, so it must start out as that.
  int handle = kNoHandle;
  FileOpen(sv, name, handle);
  if (handle == kNoHandle) return DiskErrorCode(sv);
  for (;;) {
    std::string buffer(50, ' ');
    std::string line = FileReadLine(sv, handle, buffer);
    if (DiskFailed(sv)) {
      // The code is taken before FileClose, so that nothing recorded while closing can replace it.
      // A complete read also ends here, with kInputPastEnd; Load has no zero result for success.
      const int code = DiskErrorCode(sv);
      FileClose(sv, handle);
      return code;
    }
    lines.push_back(line);
  }
}

const std::string kText = "Title - v1\r\nsecond line\r\n";

// The description stands between two other members, so a save that moved it to the end or
// disturbed a neighbour would show. MakeUpload has to give the same bytes at each call, because
// tests compare files and sizes with a second call.
struct DiskArchiveTest : DiskTest {
  std::string others() const { return std::string(5000, 'e') + "end"; }
  std::string MakeUpload(const std::string& dizName = "file_id.diz") const {
    return MakeZip({{"PROG.EXE", others()}, {dizName, kText}, {"README.TXT", "read me\r\n", true}});
  }
};

TEST_F(DiskArchiveTest, TheDescriptionIsFoundInAnyCaseAndReadLikeAFile) {
  WriteFile(dir / "upload.zip", MakeUpload());
  EXPECT_NE(FileExists(sv, kMember), 0);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  std::vector<std::string> lines;
  EXPECT_EQ(Load(sv, kMember, lines), disk::kInputPastEnd);
  EXPECT_EQ(lines, (std::vector<std::string>{"Title - v1", "second line"}));
}

TEST_F(DiskArchiveTest, AnArchiveWithoutOneHoldsANewFile) {
  // A FILE_ID.DIZ in a folder of the archive is not the archive's own.
  WriteFile(dir / "UPLOAD.ZIP", MakeZip({{"DOCS/FILE_ID.DIZ", kText}}));
  // A missing description is an answer and no error: FileExists gives 0 with code 0, and only
  // opening it records kFileNotFound.
  EXPECT_EQ(FileExists(sv, kMember), 0);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  int handle = kNoHandle;
  FileOpen(sv, kMember, handle);
  EXPECT_EQ(handle, kNoHandle);
  EXPECT_EQ(DiskErrorCode(sv), disk::kFileNotFound);
}

TEST_F(DiskArchiveTest, AnArchiveThatCannotBeReadIsReportedAndNeverWritten) {
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  };
  std::string truncated = MakeUpload();
  // The end record of a ZIP without a comment is 22 bytes, so cutting 30 takes all of it and the
  // tail of the directory before it.
  truncated.resize(truncated.size() - 30);
  std::string corrupt = MakeUpload();
  // PK\1\2 starts a directory entry, and its CRC lies 16 bytes in. Only PROG.EXE is damaged, yet
  // the description must be refused too, since a rewrite would carry the damage along.
  corrupt[corrupt.find("PK\1\2") + 16] ^= 0x55;  // the first member's CRC in the directory
  const std::vector<Case> cases = {
      {"no archive at all", "PK\3\4 but nothing after", 72},
      {"cut short", truncated, 72},
      {"inconsistent", corrupt, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(dir / "UPLOAD.ZIP", c.bytes);
    int handle = kNoHandle;
    FileOpen(sv, kMember, handle);
    EXPECT_EQ(handle, kNoHandle);
    EXPECT_EQ(DiskErrorCode(sv), c.code);
    EXPECT_EQ(Save(sv, kMember, {"New - text"}), c.code);
    EXPECT_EQ(ReadFile(dir / "UPLOAD.ZIP"), c.bytes);
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"UPLOAD.ZIP"});
  }
}

TEST_F(DiskArchiveTest, AnEncryptedDescriptionIsAccessDenied) {
  const std::string plain = dir / "FILE_ID.DIZ";
  WriteFile(plain, kText);
  // The commands are chained, so 0 means that the archive was made and the plain file is gone.
  // Without that the checks below would prove nothing.
  ASSERT_EQ(
      Shell("cd '" + dir.path + "' && zip -q -P secret UPLOAD.ZIP FILE_ID.DIZ && rm FILE_ID.DIZ"),
      0);
  const std::string before = ReadFile(dir / "UPLOAD.ZIP");
  int handle = kNoHandle;
  FileOpen(sv, kMember, handle);
  EXPECT_EQ(DiskErrorCode(sv), disk::kAccessDenied);
  EXPECT_EQ(Save(sv, kMember, {"New - text"}), disk::kAccessDenied);
  EXPECT_EQ(ReadFile(dir / "UPLOAD.ZIP"), before);
}

TEST_F(DiskArchiveTest, SavingRewritesOnlyTheDescription) {
  const std::string before = MakeUpload("File_Id.Diz");
  WriteFile(dir / "upload.zip", before);
  ::chmod((dir / "upload.zip").c_str(), 0640);
  // Taken before the save, to give the lower bound for the new time stamp. With a start of 101 the
  // stored time may be 100, which the margin of two still accepts.
  const time_t start = std::time(nullptr);
  ASSERT_EQ(Save(sv, kMember, {"New - text", "", "third"}), 0);
  const std::string after = ReadFile(dir / "upload.zip");
  EXPECT_EQ(MemberNames(after),
            (std::vector<std::string>{"PROG.EXE", "File_Id.Diz", "README.TXT"}));
  const MemberInfo diz = Member(after, "File_Id.Diz");
  EXPECT_EQ(diz.bytes, "New - text\r\n\r\nthird\r\n");
  // DOS times count in steps of two seconds.
  EXPECT_GE(diz.mtime, start - 2);
  EXPECT_LE(diz.mtime, std::time(nullptr) + 2);
  for (const char* name : {"PROG.EXE", "README.TXT"}) {
    const MemberInfo old = Member(before, name), now = Member(after, name);
    // Equal compressed bytes show that the neighbours were copied as they stood and not packed
    // again.
    EXPECT_EQ(now.compressed, old.compressed) << name;
    EXPECT_EQ(now.crc, old.crc) << name;
    EXPECT_EQ(now.method, old.method) << name;
    EXPECT_EQ(now.mtime, old.mtime) << name;
  }
  struct stat st {};
  ::stat((dir / "upload.zip").c_str(), &st);
  // The rewritten archive is a new file renamed over the old one, so the mode has to be carried
  // over expressly.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"upload.zip"});
  EXPECT_EQ(Shell("unzip -tqq '" + (dir / "upload.zip") + "'"), 0);
}

TEST_F(DiskArchiveTest, SavingIntoAnArchiveWithoutOneAddsItAtTheEnd) {
  WriteFile(dir / "UPLOAD.ZIP", MakeZip({{"PROG.EXE", others()}}));
  ASSERT_EQ(Save(sv, kMember, {"New - text"}), 0);
  const std::string after = ReadFile(dir / "UPLOAD.ZIP");
  EXPECT_EQ(MemberNames(after), (std::vector<std::string>{"PROG.EXE", "FILE_ID.DIZ"}));
  EXPECT_EQ(Member(after, "FILE_ID.DIZ").bytes, "New - text\r\n");
}

TEST_F(DiskArchiveTest, AReadOnlyArchiveIsNotRewritten) {
  WriteFile(dir / "UPLOAD.ZIP", MakeUpload());
  ::chmod((dir / "UPLOAD.ZIP").c_str(), 0444);
  // Renaming over a file needs write permission on its directory only, so the archive's own mode
  // must be checked before the rewrite.
  EXPECT_EQ(Save(sv, kMember, {"New - text"}), disk::kReadOnlyConflict);
  EXPECT_EQ(ReadFile(dir / "UPLOAD.ZIP"), MakeUpload());
}

TEST_F(DiskArchiveTest, EveryFailingHostCallOfASaveLeavesTheOldArchive) {
  const std::string before = MakeUpload();
  WriteFile(dir / "UPLOAD.ZIP", before);
  FaultyFs& fs = faults();
  ASSERT_EQ(Save(sv, kMember, {"New - text"}), 0);
  // A copy, because the saves below go on adding to fs.log. This faultless save lists the host
  // calls that the loop then makes fail one at a time.
  const std::vector<std::string> log = fs.log;
  ASSERT_GT(log.size(), 10u);
  for (size_t n = 0; n < log.size(); ++n) {
    const std::string& call = log[n];
    int nth = 0;
    // Turns a position in the log into a count among calls of the same name: in open, read, read
    // the third entry is the second read.
    for (size_t k = 0; k <= n; ++k) nth += log[k] == call;
    SCOPED_TRACE("call " + std::to_string(n + 1) + " (" + call + ")");
    WriteFile(dir / "UPLOAD.ZIP", before);
    fs.clearFaults();
    for (const int error : {EIO, ENOSPC}) {
      WriteFile(dir / "UPLOAD.ZIP", before);
      fs.clearFaults();
      fs.failCall(call, nth, error);
      const int code = Save(sv, kMember, {"New - text"});
      const std::string after = ReadFile(dir / "UPLOAD.ZIP");
      // Two outcomes are allowed: an error with the old archive intact, or success with the new
      // one complete. Neither may leave a scratch file behind.
      if (code != 0) {
        EXPECT_EQ(after, before);
      } else {
        // A failure that changes nothing the user could act on (the
        // directory's flush after the rename): the new archive is whole.
        EXPECT_EQ(Member(after, "file_id.diz").bytes, "New - text\r\n");
      }
      EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"UPLOAD.ZIP"});
    }
  }
}

TEST_F(DiskArchiveTest, DeletingTheDescriptionKeepsTheArchive) {
  WriteFile(dir / "UPLOAD.ZIP", MakeUpload());
  FileDelete(sv, kMember);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  const std::string after = ReadFile(dir / "UPLOAD.ZIP");
  EXPECT_EQ(MemberNames(after), (std::vector<std::string>{"PROG.EXE", "README.TXT"}));
  EXPECT_EQ(FileExists(sv, kMember), 0);

  // An archive that held nothing else stays an archive, empty.
  WriteFile(dir / "UPLOAD.ZIP", MakeZip({{"FILE_ID.DIZ", kText}}));
  // By default libzip removes an archive that loses its last entry instead of writing an empty
  // one, so this case needs its own check.
  FileDelete(sv, kMember);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(MemberNames(ReadFile(dir / "UPLOAD.ZIP")), std::vector<std::string>{});
  EXPECT_EQ(ReadDizMember(ReadFile(dir / "UPLOAD.ZIP")).status, ZipStatus::NoMember);
}

TEST_F(DiskArchiveTest, TheDriveChecksLookAtTheArchivesDirectory) {
  std::filesystem::create_directory(dir / "up");
  WriteFile(dir / "up/upload.zip", MakeUpload());
  const auto size = static_cast<int32_t>(MakeUpload().size());
  EXPECT_NE(DirectoryReady(sv, "D:\\UP\\UPLOAD.ZIP"), 0);
  EXPECT_NE(DirectoryWritable(sv, "D:\\UP\\UPLOAD.ZIP"), 0);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(Listing(dir / "up"), std::vector<std::string>{"upload.zip"});
  // The free space is what the rewritten archive leaves.
  driveD().freeBytes = 10000;
  // The old archive stays until the new one is complete, so its size is taken off the free space.
  // With 10000 free and an archive of 600 bytes, 9400 are left.
  EXPECT_EQ(DirectoryFree(sv, "D:\\UP\\UPLOAD.ZIP"), 10000 - size);
  driveD().freeBytes = size - 1;
  // One byte short would give -1; the result stops at 0.
  EXPECT_EQ(DirectoryFree(sv, "D:\\UP\\UPLOAD.ZIP"), 0);
  EXPECT_NE(InsideArchive(sv, "D:\\UP\\UPLOAD.ZIP\\FILE_ID.DIZ"), 0);
  EXPECT_EQ(InsideArchive(sv, "D:\\UP\\FILE_ID.DIZ"), 0);
  // A write-protected directory beside the archive: the archive cannot be rewritten.
  ::chmod((dir / "up").c_str(), 0555);
  // Root may write despite mode 0555, so the check is made only where the directory really
  // refuses. The mode is put back afterwards so that the directory can be emptied.
  if (::access((dir / "up").c_str(), W_OK) != 0) {
    EXPECT_EQ(DirectoryWritable(sv, "D:\\UP\\UPLOAD.ZIP"), 0);
  }
  ::chmod((dir / "up").c_str(), 0755);
}

// libzip is loaded at the first archive; on a host where it cannot be,
// every archive reports the device as unavailable, never as an archive
// without a description, and stays as it was.
TEST_F(DiskArchiveTest, WithoutLibzipAnArchiveIsAnUnavailableDeviceAndNeverEmpty) {
  const std::string bytes = MakeUpload();
  WriteFile(dir / "UPLOAD.ZIP", bytes);
  WriteFile(dir / "EMPTY.ZIP", MakeZip({{"PROG.EXE", others()}}));
  // The choice of library is not tied to sv and would outlast this test. The checks up to its
  // reset are EXPECTs, which do not return on failure, so the reset is reached.
  UseZipLibrary("libquelp-no-such-libzip.so.0");
  // The result is 0 for a missing description as well; only code 68 tells the two apart. A caller
  // that looked at the result alone would take the archive for one without a description.
  EXPECT_EQ(FileExists(sv, kMember), 0);
  EXPECT_EQ(DiskErrorCode(sv), 68);
  EXPECT_EQ(FileExists(sv, "D:\\EMPTY.ZIP\\FILE_ID.DIZ"), 0);
  EXPECT_EQ(DiskErrorCode(sv), 68);
  std::vector<std::string> lines;
  EXPECT_EQ(Load(sv, kMember, lines), 68);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(Save(sv, kMember, {"New - text"}), 68);
  EXPECT_EQ(Save(sv, "D:\\EMPTY.ZIP\\FILE_ID.DIZ", {"New - text"}), 68);
  FileDelete(sv, kMember);
  EXPECT_EQ(DiskErrorCode(sv), 68);
  EXPECT_EQ(ReadFile(dir / "UPLOAD.ZIP"), bytes);
  EXPECT_EQ(ReadDizMember(bytes).status, ZipStatus::NoLibrary);
  std::string out, detail;
  EXPECT_EQ(ReplaceDizMember(bytes, "x", 0, out, detail), ZipStatus::NoLibrary);
  EXPECT_EQ(RemoveDizMember(bytes, out, detail), ZipStatus::NoLibrary);
  EXPECT_TRUE(out.empty());
  // With the library back, the same archive reads as before.
  UseZipLibrary(nullptr);
  EXPECT_EQ(Load(sv, kMember, lines), 62);
  EXPECT_EQ(lines, (std::vector<std::string>{"Title - v1", "second line"}));
}

TEST_F(DiskArchiveTest, AFileThatIsNoArchiveIsNoDirectory) {
  WriteFile(dir / "NOTES.TXT", "just text");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\NOTES.TXT\\FILE_ID.DIZ", handle);
  // Unlike the broken UPLOAD.ZIP, which gives 72, a plain text file in the middle of a path counts
  // as a directory that does not exist.
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
}

}  // namespace
}  // namespace quelp::testing
