/*
 * These tests run DOS-style names and drive letters against a scratch directory that serves as the
 * root of drive D:, while C: is the current drive until a test changes it. A table decides names
 * by their text alone; the fixture tests then follow a name through lookup, creation, deletion and
 * the drive probes. Yes and no are -1 and 0, and the reason for a refusal is left in the shared
 * state in sv, so DiskErrorCode has to be read before the next disk call replaces it. Host
 * failures come from faults(), drive states from the fields of driveD().
 */
#include <cerrno>
#include <string>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

struct PathCase {
  // Not a char pointer: one case holds a NUL inside the name, and only a counted string carries
  // the bytes after it.
  std::string path;
  int valid;
};

class PathValidTest : public ::testing::TestWithParam<PathCase> {};

// The limits come in pairs. "C:\" is 3 characters, so kMaxPathLength - 3 letters make a path of
// exactly the limit, which passes, and one letter more is refused. With 61 and 62 letters the
// paths have 64 and 65 characters and both pass, so 64 is no limit here.
const PathCase kPathCases[] = {
    // Well formed, as on DOS.
    {"C:\\DOS", -1},
    {"A:FILE_ID.DIZ", -1},
    {"D:\\WORK\\FILE_ID.DIZ", -1},
    {"c:\\dos", -1},
    {"X", -1},
    {"\\WORK", -1},
    {"C:\\A.B\\C.D", -1},
    {"C:\\LONGFILENAME.TEXT", -1},
    {"C:\\CAF\x82\\\xff", -1},
    {"C:\\A-B_C~D!E@F#G$H%I^J&K'L(M)N{O}P", -1},
    {"C:\x7f", -1},
    // Well formed on Linux: long paths, blanks inside names, several full
    // stops, names that start with one, and + = ; , [ ].
    {"C:\\" + std::string(61, 'A'), -1},
    {"C:\\" + std::string(62, 'A'), -1},
    {"C:\\HOME\\ANNABELLE\\BBS\\UPLOADS\\INCOMING\\SOME MORE\\FILE_ID.DIZ", -1},
    {"C:\\" + std::string(kMaxPathLength - 3, 'A'), -1},
    {"C:\\MY DIR", -1},
    {"C:\\MY UPLOADS\\TOOL-1.2.3\\FILE_ID.DIZ", -1},
    {"C:\\X.Y.Z", -1},
    {"C:\\X.Y\\Z.W.V", -1},
    {"C:\\A..B", -1},
    {"C:\\.CONFIG\\QUELP", -1},
    {".PROFILE", -1},
    {"C:.X", -1},
    {"C:\\[A]", -1},
    {"C:\\A+B", -1},
    {"C:\\A=B", -1},
    {"C:\\A;B", -1},
    {"C:\\A,B", -1},
    {"C:\\C++ & C; [1,2]=3", -1},
    // Refused, as on DOS.
    {"", 0},
    {"C:", 0},
    {"C:\\", 0},
    {"C:\\WORK\\", 0},
    {"\\\\SERVER\\SHARE", 0},
    {"C:\\A\\\\B", 0},
    {"C:\\..", 0},
    {"C:\\A\tB", 0},
    {std::string("C:\\A\0B", 6), 0},
    {"C:\\A\"B", 0},
    {"C:/DOS", 0},
    {"C:\\*.DIZ", 0},
    {"C:\\FILE?", 0},
    {"C:\\A|B", 0},
    {"C:\\<A>", 0},
    {"1:\\DOS", 0},
    {"C:\\A:B", 0},
    {":", 0},
    {"CC:\\X", 0},
    // Refused on Linux: too long, a "." or ".." name, a name that starts
    // or ends with a blank, a control character.
    {"C:\\" + std::string(kMaxPathLength - 2, 'A'), 0},
    {"C:\\.", 0},
    {".\\X", 0},
    {"C:\\WORK\\.\\X", 0},
    {"C:\\WORK\\..\\X", 0},
    {"..", 0},
    {"C:\\ MY", 0},
    {"C:\\MY \\X", 0},
    {"C:\\MY UPLOADS ", 0},
    {"C: X", 0},
    {"C:\\ ", 0},
    {"C:\\A\x1b", 0},
    {"C:\\A\x01B", 0},
};

INSTANTIATE_TEST_SUITE_P(Forms, PathValidTest, ::testing::ValuesIn(kPathCases));

TEST_P(PathValidTest, DecidesByTheStringAlone) {
  // PathValid gets no services object, so neither the drive table nor the disk can sway it. It is
  // stricter than the calls that open files: it refuses ".." names and forward slashes, which
  // FileExists and FileOpen resolve in the tests below.
  EXPECT_EQ(PathValid(GetParam().path), GetParam().valid) << GetParam().path;
}

TEST_F(DiskTest, DriveValidKnowsOnlyTheTablesLetters) {
  // Only the first character counts: "d:\work" asks about D, with or without a colon and in either
  // case. An empty string is no drive here, although DriveReady takes it as the current one.
  const std::pair<const char*, int> cases[] = {
      {"", 0},   {"C", -1}, {"c", -1}, {"C:", -1}, {"d:\\work", -1}, {"D", -1},
      {"Q:", 0}, {"q", 0},  {"1", 0},  {":", 0},   {"\\", 0},
  };
  for (const auto& [drive, valid] : cases) {
    // A stale code is planted before each call, so the 0 read afterwards shows that DriveValid
    // clears it, for an unknown drive too.
    sv.disk.errorCode = 99;
    EXPECT_EQ(DriveValid(sv, drive), valid) << drive;
    EXPECT_EQ(DiskErrorCode(sv), 0) << drive;
  }
}

TEST_F(DiskTest, CurrentDirectoryIsTheCurrentDrivesInDosForm) {
  Drive& c = platform.driveTable.drives['C'];
  // The test never creates this directory, so the DOS form has to come from the text of the path.
  c.currentDir = "/home/ann/upload";
  EXPECT_EQ(CurrentDirectory(sv), "C:\\HOME\\ANN\\UPLOAD");
  c.currentDir = "/";
  EXPECT_EQ(CurrentDirectory(sv), "C:\\");
  // The "." drops out, "x/.." cancels itself and the last slash goes. The two UTF-8 bytes of the
  // accented e become the one CP437 byte 0x82, which is still the small letter: only the plain
  // letters are raised to capitals.
  c.currentDir = "/srv/caf\xc3\xa9/./x/../y/";
  EXPECT_EQ(CurrentDirectory(sv), "C:\\SRV\\CAF\x82\\Y");
  fs::create_directories(dir / "work/sub");
  // Drive D's root is the scratch directory, so only the part below it may show; the root itself
  // reads "D:\".
  driveD().currentDir = dir / "work/sub";
  platform.driveTable.current = 'D';
  EXPECT_EQ(CurrentDirectory(sv), "D:\\WORK\\SUB");
  EXPECT_EQ(CurrentDrive(sv), 'D');
  driveD().currentDir = dir.path;
  EXPECT_EQ(CurrentDirectory(sv), "D:\\");
}

TEST_F(DiskTest, NamesAreLookedUpExactlyFirstThenCaseBlind) {
  fs::create_directories(dir / "work/Deep");
  WriteFile(dir / "work/Deep/file_id.diz", "lower");
  // These three names differ in case alone, so the scratch directory must lie on a case-sensitive
  // file system; elsewhere they would be one file.
  WriteFile(dir / "B.TXT", "upper");
  WriteFile(dir / "b.txt", "lower");
  WriteFile(dir / "b.Txt", "mixed");
  WriteFile(dir / "caf\xc3\xa9.diz", "accent");

  // An exact match wins, which is why "b.txt" and "b.Txt" read different files. "B.txt" has none,
  // and of the three candidates "B.TXT" sorts first because 'B' (0x42) comes before 'b' (0x62).
  const std::pair<const char*, const char*> reads[] = {
      {"D:\\WORK\\DEEP\\FILE_ID.DIZ", "lower"},
      {"d:\\work\\deep\\file_id.diz", "lower"},
      {"D:/WORK/DEEP/FILE_ID.DIZ", "lower"},
      {"D:\\B.TXT", "upper"},
      {"D:\\b.txt", "lower"},
      {"D:\\b.Txt", "mixed"},
      {"D:\\B.txt", "upper"},  // no exact match: the first in byte order
      {"D:\\CAF\x82.DIZ", "accent"},
  };
  for (const auto& [name, content] : reads) {
    int handle = kNoHandle;
    FileOpen(sv, name, handle);
    ASSERT_NE(handle, kNoHandle) << name << " code " << DiskErrorCode(sv);
    std::string buffer(50, ' ');
    EXPECT_EQ(FileReadLine(sv, handle, buffer), content) << name;
    FileClose(sv, handle);
  }
}

TEST_F(DiskTest, ADirectoryThatCannotBeListedFindsTheUsualSpellings) {
  fs::create_directories(dir / "My Uploads/tool-1.2.3");
  fs::create_directories(dir / "LOUD");
  fs::create_directories(dir / "mIxEd");
  WriteFile(dir / "My Uploads/tool-1.2.3/file_id.diz", "");
  // The last argument makes the failure last: the final lookup below still has to fail to list.
  // Names can be tried one by one, but not read from the directory.
  faults().failCall("listDir", 1, EACCES, true);
  // Both this name and the small-letter one below must reach "My Uploads", so a guess with each
  // word capitalised is tried, and "tool-1.2.3" needs one in small letters. "mIxEd" fits no such
  // guess and stays unfound.
  EXPECT_EQ(FileExists(sv, "D:\\MY UPLOADS\\TOOL-1.2.3\\FILE_ID.DIZ"), -1);
  EXPECT_EQ(FileExists(sv, "d:\\my uploads\\Tool-1.2.3\\File_Id.Diz"), -1);
  // A directory that may not be listed still counts as ready; EACCES is no sign of a missing disk.
  EXPECT_EQ(DriveReady(sv, "D:"), -1);
  // Found exactly, or not at all: the lookup cannot read the directory.
  WriteFile(dir / "LOUD/X", "");
  WriteFile(dir / "mIxEd/X", "");
  EXPECT_EQ(FileExists(sv, "D:\\LOUD\\X"), -1);
  EXPECT_EQ(FileExists(sv, "D:\\MIXED\\X"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
}

TEST_F(DiskTest, TheCurrentDirectoryIsReachedByItsOwnHostNames) {
  // A name outside CP437, and a case no lookup would guess.
  const fs::path start = fs::path(dir.path) / "uploads \xe6\x97\xa5" / "sUb";
  fs::create_directories(start / "below");
  WriteFile(start / "FILE_ID.DIZ", "here");
  WriteFile(start / "below/FILE_ID.DIZ", "below");
  driveD().currentDir = start.string();
  platform.driveTable.current = 'D';
  // The shown form cannot be turned back into the host name: the three bytes of the foreign
  // character have become three underscores. A typed path that begins with this text must
  // therefore be matched against it, and the stored host path used in its place.
  const std::string shown = CurrentDirectory(sv);
  EXPECT_EQ(shown, "D:\\UPLOADS ___\\SUB");
  // Listing is denied so that no search can help. Only the stored host path leads to "sUb", and
  // "below" is then found by a small-letter guess.
  faults().failCall("listDir", 1, EACCES, true);
  for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
           {shown + "\\FILE_ID.DIZ", "here"},
           {"d:\\uploads ___\\sub\\file_id.diz", "here"},
           {shown + "\\BELOW\\FILE_ID.DIZ", "below"},
           {"D:FILE_ID.DIZ", "here"}}) {
    int handle = kNoHandle;
    FileOpen(sv, name, handle);
    ASSERT_NE(handle, kNoHandle) << name << " code " << DiskErrorCode(sv);
    std::string buffer(50, ' ');
    EXPECT_EQ(FileReadLine(sv, handle, buffer), content) << name;
    FileClose(sv, handle);
  }
  // A path that only begins the same way is looked up as typed.
  EXPECT_EQ(FileExists(sv, "D:\\UPLOADS ___\\SUBWAY\\FILE_ID.DIZ"), 0);
  // The shown text is followed by "WAY" instead of a backslash, so it must not count as a match.
  // No host directory is called "UPLOADS ___", hence a missing path and not just a missing file.
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
}

TEST_F(DiskTest, RelativeNamesStartAtTheDrivesCurrentDirectory) {
  fs::create_directories(dir / "work");
  WriteFile(dir / "TOP", "");
  WriteFile(dir / "work/FILE", "");
  driveD().currentDir = dir / "work";
  EXPECT_EQ(FileExists(sv, "D:FILE"), -1);
  EXPECT_EQ(FileExists(sv, "D:TOP"), 0);
  EXPECT_EQ(FileExists(sv, "D:\\TOP"), -1);
  // From work one step up is the root, where TOP lies.
  EXPECT_EQ(FileExists(sv, "D:..\\TOP"), -1);
  EXPECT_EQ(FileExists(sv, "D:.\\FILE"), -1);
  // Nothing leads above the drive's root.
  EXPECT_EQ(FileExists(sv, "D:\\..\\..\\..\\TOP"), -1);
  // The first ".." reaches the root and the second stays there, so WORK\FILE is found from the
  // root.
  EXPECT_EQ(FileExists(sv, "D:..\\..\\WORK\\FILE"), -1);
  // Without a drive the current drive is meant.
  EXPECT_EQ(FileExists(sv, "FILE"), 0);
  // The same bare name that was missing on C: is now looked for in drive D's own current
  // directory.
  platform.driveTable.current = 'D';
  EXPECT_EQ(FileExists(sv, "FILE"), -1);
  EXPECT_EQ(FileExists(sv, "\\WORK\\FILE"), -1);
  EXPECT_EQ(DiskErrorCode(sv), 0);
}

TEST_F(DiskTest, NewFilesTakeTheirNameAsGivenInTheExistingDirectory) {
  fs::create_directories(dir / "work");
  FileCreate(sv, "D:\\WORK\\NEW.DIZ");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  FileCreate(sv, "D:\\WORK\\CAF\x82.DIZ");  // CP437 names become UTF-8 ones
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(Listing(dir / "work"), (std::vector<std::string>{"CAF\xc3\xa9.DIZ", "NEW.DIZ"}));
  // A second directory called WORK beside "work" would show up here: the directory part is looked
  // up without regard to case, and only the last name is taken as typed.
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"work"});
}

TEST_F(DiskTest, BadNamesAreRefusedWithCode64) {
  // The third name is 3 + kMaxPathLength - 2 characters, one more than allowed. The NUL case gives
  // its length, 6, because the literal alone would end at the NUL. A wildcard is refused in a
  // directory name as well as in the last one.
  const std::string cases[] = {"",
                               std::string(kMaxPathLength + 1, 'A'),
                               "D:\\" + std::string(kMaxPathLength - 2, 'A'),
                               std::string("D:\\A\0B", 6),
                               "D:\\*.DIZ",
                               "D:\\W?RK\\F",
                               "1:\\FILE"};
  for (const auto& name : cases) {
    // Starts as an ordinary number, so that kNoHandle afterwards shows the refused open wrote it.
    int handle = 7;
    FileOpen(sv, name, handle);
    EXPECT_EQ(handle, kNoHandle);
    EXPECT_EQ(DiskErrorCode(sv), disk::kBadFilename) << name;
    FileCreate(sv, name);
    EXPECT_EQ(DiskErrorCode(sv), disk::kBadFilename) << name;
    FileDelete(sv, name);
    EXPECT_EQ(DiskErrorCode(sv), disk::kBadFilename) << name;
  }
  // A long path is still a name: the directories on its way are missing.
  std::string longPath = "D:";
  while (longPath.size() < 300) longPath += "\\SUB";
  // The loop ends at 2 + 75 * 4 = 302 characters. Were that over the limit, the code would be
  // kBadFilename and not kPathNotFound.
  FileDelete(sv, longPath);
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
  EXPECT_EQ(FileExists(sv, ""), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFilename);
}

TEST_F(DiskTest, DriveReadyReadsTheCurrentDirectory) {
  EXPECT_EQ(DriveReady(sv, "D:"), -1);
  // No directory "work" exists in this test: everything after the drive letter is ignored.
  EXPECT_EQ(DriveReady(sv, "d:\\work"), -1);
  EXPECT_EQ(DriveReady(sv, ""), -1);  // the current drive, C:
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(DriveReady(sv, "Q:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kInvalidDrive);
  EXPECT_EQ(DriveReady(sv, "\\"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kInvalidDrive);
  driveD().ready = false;
  EXPECT_EQ(DriveReady(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
  driveD().ready = true;
  // A missing current directory is a missing path to DriveReady, whereas DriveWritable below
  // reports the same state as kInvalidDrive.
  driveD().currentDir = dir / "gone";
  EXPECT_EQ(DriveReady(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kPathNotFound);
}

TEST_F(DiskTest, DiskFreeReportsTheDrivesFigure) {
  EXPECT_GT(DiskFree(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  driveD().freeBytes = 1000;
  EXPECT_EQ(DiskFree(sv, "d"), 1000);
  // The result is held at INT32_MAX. Cutting the figure to its low 32 bits would give 705032704, a
  // believable but wrong number.
  driveD().freeBytes = 5'000'000'000;  // more than 32 bits hold
  EXPECT_EQ(DiskFree(sv, "D"), INT32_MAX);
  EXPECT_EQ(DiskFree(sv, "Q:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kInvalidDrive);
  driveD().ready = false;
  // 0 stands for a failure here, so a caller needs the code to tell it from a full disk.
  EXPECT_EQ(DiskFree(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
}

TEST_F(DiskTest, DriveWritableLeavesNoScratchFileBehind) {
  EXPECT_EQ(DriveWritable(sv, "D:"), -1);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_TRUE(Listing(dir.path).empty());
  FaultyFs& f = faults();
  EXPECT_EQ(DriveWritable(sv, "d"), -1);
  // One unlink for one probe: the file it made is removed again.
  EXPECT_EQ(f.calls("unlink"), 1);
  EXPECT_TRUE(Listing(dir.path).empty());
}

TEST_F(DiskTest, DriveWritableKeepsAScratchFileThatWasThere) {
  // The probe's scratch name may be taken in either case. The user's file then has to survive
  // unchanged, neither emptied nor deleted, while the drive still counts as writable.
  for (const char* name : {"LIKE-WOW.MAN", "like-wow.man"}) {
    WriteFile(dir / name, "the user's own");
    EXPECT_EQ(DriveWritable(sv, "D:"), -1) << name;
    EXPECT_EQ(DiskErrorCode(sv), 0);
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{name});
    EXPECT_EQ(ReadFile(dir / name), "the user's own");

    // A drive that cannot be written says so without touching the file.
    FaultyFs& f = faults();
    // With the scratch name taken, the probe creates a file of its own under another name. Failing
    // that call shows that the answer comes from a real write attempt and not from the file
    // already there.
    f.failCall("createExclusive", 1, EROFS);
    EXPECT_EQ(DriveWritable(sv, "D:"), 0);
    EXPECT_EQ(DiskErrorCode(sv), disk::kWriteProtected);
    f.failCall("createExclusive", 1, EACCES);
    EXPECT_EQ(DriveWritable(sv, "D:"), 0);
    EXPECT_EQ(DiskErrorCode(sv), disk::kAccessDenied);
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{name});
    EXPECT_EQ(ReadFile(dir / name), "the user's own");
    fs::remove(dir / name);
  }
}

TEST_F(DiskTest, DriveWritableKeepsAScratchFileMadeMeanwhile) {
  // Another program makes the file between the look and the create.
  FaultyFs& f = faults();
  // EEXIST says that the name is taken, not that the drive refuses writing, so the probe goes on
  // with another name and still answers -1.
  f.failCall("open", 1, EEXIST);
  EXPECT_EQ(DriveWritable(sv, "D:"), -1);
  EXPECT_EQ(f.calls("unlink"), 1);  // only the probe's own file
  EXPECT_TRUE(Listing(dir.path).empty());
}

TEST_F(DiskTest, DriveWritableFailures) {
  EXPECT_EQ(DriveWritable(sv, "Q:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kInvalidDrive);
  driveD().writeProtected = true;
  EXPECT_EQ(DriveWritable(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kWriteProtected);
  // Each state is put back before the next one is set, so that a code can have only one cause.
  driveD().writeProtected = false;
  driveD().ready = false;
  EXPECT_EQ(DriveWritable(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kDriveNotReady);
  driveD().ready = true;
  driveD().currentDir = dir / "gone";
  EXPECT_EQ(DriveWritable(sv, "D:"), 0);
  EXPECT_EQ(DiskErrorCode(sv), disk::kInvalidDrive);
  driveD().currentDir = dir.path;
  const std::pair<int, int> errors[] = {{EROFS, disk::kWriteProtected},
                                        {EACCES, disk::kAccessDenied},
                                        {ENOSPC, disk::kDiskFull},
                                        {EIO, disk::kDeviceIoError}};
  // Each round fails the probe's first open with one host error and expects the matching DOS code,
  // so write protection, missing rights, a full disk and a device error stay distinct.
  for (const auto& [error, code] : errors) {
    faults().failCall("open", 1, error);
    EXPECT_EQ(DriveWritable(sv, "D:"), 0);
    EXPECT_EQ(DiskErrorCode(sv), code);
  }
  EXPECT_TRUE(Listing(dir.path).empty());
}

}  // namespace
}  // namespace quelp::testing
