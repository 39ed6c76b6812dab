/*
 * Checks that saving over a file leaves either the old text or the complete new text. Save runs
 * the whole sequence through ReplaceWith; other tests call FileReplaceBegin, FileWrite and then
 * Commit, Abandon or Close themselves. The new text is written to a private file, unnamed where
 * the host can do that, and takes the target's place and mode only at commit. The same promise is
 * then tried with SIGKILL at random host calls and with each host call failed in turn.
 */
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

const std::string kOld = "OLD DESCRIPTION\r\n";
const std::vector<std::string> kNewLines = {"NEW LINE ONE\r\n", "NEW LINE TWO\r\n"};
// Must stay equal to kNewLines joined, because saved files are compared with it byte for byte.
const std::string kNew = "NEW LINE ONE\r\nNEW LINE TWO\r\n";

// Saves the new lines as the workflow does; the first code recorded.
int Save(Services& sv, const std::string& name) {
  return ReplaceWith(sv, name, kNewLines);
}

mode_t Mode(const std::string& path) {
  // Zeroed first, so a failed stat gives mode 0, which none of the tests expects.
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Keeps the permission, set-id and sticky bits and drops the file type.
  return st.st_mode & 07777;
}

TEST_F(DiskTest, ReplacementTakesTheOldFilesPlaceAndModes) {
  WriteFile(dir / "file_id.diz", kOld);
  ::chmod((dir / "file_id.diz").c_str(), 0640);
  // The name is asked for in capitals but the file is in small letters; the listing below shows
  // that the replacement keeps the existing spelling.
  EXPECT_EQ(Save(sv, "D:\\FILE_ID.DIZ"), 0);
  EXPECT_EQ(ReadFile(dir / "file_id.diz"), kNew);
  EXPECT_EQ(Mode(dir / "file_id.diz"), 0640u);
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"file_id.diz"});
  EXPECT_TRUE(sv.disk.files.empty());
}

// The mode of the descriptor behind a replacement handle.
mode_t HandleMode(Services& sv, int handle) {
  // Asks the descriptor, since the file may have no name to ask by.
  struct stat st {};
  ::fstat(sv.disk.files.at(handle).fd, &st);
  return st.st_mode & 07777;
}

TEST_F(DiskTest, TheNewTextIsPrivateAndNamelessWhileItIsWritten) {
  WriteFile(dir / "FILE_ID.DIZ", kOld);
  ::chmod((dir / "FILE_ID.DIZ").c_str(), 0644);
  FaultyFs& f = faults();
  int handle = kNoHandle;
  FileReplaceBegin(sv, "D:\\FILE_ID.DIZ", handle);
  ASSERT_NE(handle, kNoHandle);
  // A createExclusive call means that Begin fell back to a named file, so namelessness cannot be
  // checked here; the next test covers that way.
  if (f.calls("createExclusive") > 0) GTEST_SKIP() << "the temporary directory has no O_TMPFILE";
  FileWrite(sv, handle, kNew);
  // Still 0600 while the old file has 0644: the old mode is given only at commit, so nobody else
  // can open a half-written text.
  EXPECT_EQ(HandleMode(sv, handle), 0600u);
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"FILE_ID.DIZ"});  // no name yet
  FileReplaceCommit(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), kNew);
  EXPECT_EQ(Mode(dir / "FILE_ID.DIZ"), 0644u);
  EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"FILE_ID.DIZ"});
}

TEST_F(DiskTest, WithoutUnnamedFilesANamedOneSaysWhoseItIs) {
  WriteFile(dir / "FILE_ID.DIZ", kOld);
  ::chmod((dir / "FILE_ID.DIZ").c_str(), 0640);
  // These are the two answers by which a host shows that it has no O_TMPFILE; both must lead to
  // the named file.
  for (int error : {EOPNOTSUPP, EISDIR}) {
    FaultyFs& f = faults();
    f.clearFaults();
    f.failCall("createUnnamed", 1, error);
    int handle = kNoHandle;
    FileReplaceBegin(sv, "D:\\FILE_ID.DIZ", handle);
    ASSERT_NE(handle, kNoHandle);
    FileWrite(sv, handle, kNew);
    const auto listing = Listing(dir.path);
    // Stops here otherwise, because the second entry is read next.
    ASSERT_EQ(listing.size(), 2u);
    // "FILE_ID.DIZ" has 11 characters and ".quelp-" 7, hence 18. Starting with the target's name,
    // a leftover tells which file it belonged to.
    EXPECT_EQ(listing[1].substr(0, 18), "FILE_ID.DIZ.quelp-");
    EXPECT_EQ(Mode(dir / listing[1]), 0600u);
    FileReplaceCommit(sv, handle);
    EXPECT_EQ(DiskErrorCode(sv), 0);
    EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), kNew);
    EXPECT_EQ(Mode(dir / "FILE_ID.DIZ"), 0640u);
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"FILE_ID.DIZ"});
  }
}

TEST_F(DiskTest, ANewFileGetsTheModeOfAnyNewFile) {
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    FaultyFs& f = faults();
    f.clearFaults();
    if (!unnamed) f.failCall("createUnnamed", 1, EOPNOTSUPP);
    // Takes away the file of the first round, so that the save again finds no target whose mode it
    // could copy.
    fs::remove(dir / "NEW.DIZ");
    // The usual 0666 less 027 gives the 0640 expected below. The umask belongs to the whole
    // process, so the result is kept in a variable and the old mask put back before anything is
    // checked.
    const mode_t old = ::umask(027);
    const int code = Save(sv, "D:\\NEW.DIZ");
    ::umask(old);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Mode(dir / "NEW.DIZ"), 0640u);
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"NEW.DIZ"});
  }
}

// A save killed with SIGKILL at 100 points chosen at random among all its
// host calls (the filesystem stops the process just before the chosen
// call, and the test kills it there): the file is always the old one or
// the complete new one, with its own mode, and nothing is left beside it.
TEST_F(DiskTest, AKilledSaveLeavesNothingBehind) {
  constexpr int kKills = 100;
  const std::string file = dir / "FILE_ID.DIZ";
  auto reset = [&] {
    WriteFile(file, kOld);
    ::chmod(file.c_str(), 0600);
  };
  reset();
  FaultyFs& f = faults();
  ASSERT_EQ(Save(sv, "D:\\FILE_ID.DIZ"), 0);
  // The undisturbed save above serves to count the host calls; kill points are then picked from 1
  // to this number.
  const size_t calls = f.log.size();
  ASSERT_GE(calls, 6u);

  // A fixed seed repeats the same points on each run with the same library, so a failure can be
  // seen again.
  std::mt19937 random(12345);
  std::uniform_int_distribution<size_t> pick(1, calls);
  int oldSeen = 0, newSeen = 0;
  for (int i = 0; i < kKills; ++i) {
    reset();
    const size_t at = pick(random);
    SCOPED_TRACE("killed before call " + std::to_string(at) + " (" + f.log[at - 1] + ") of " +
                 std::to_string(calls));
    const pid_t pid = ::fork();
    // The child works on its own copy of memory: clearing its log and setting the stop leave the
    // parent's log whole for the trace text. It ends with _exit, which runs no destructors, so the
    // scratch directory stays for the parent.
    if (pid == 0) {
      f.clearLog();
      f.stopBeforeCall = at;
      ::_exit(Save(sv, "D:\\FILE_ID.DIZ") == 0 ? 0 : 1);
    }
    int status = 0;
    // Without WUNTRACED the wait would not return for a stopped child, and the test would hang.
    // The second wait, after the kill, collects the dead process.
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    // A file without a name disappears when the killed process's last descriptor closes, so no one
    // has to clean up after it.
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"FILE_ID.DIZ"});
    const std::string now = ReadFile(file);
    EXPECT_TRUE(now == kOld || now == kNew) << now;
    ++(now == kOld ? oldSeen : newSeen);
    EXPECT_EQ(Mode(file), 0600u);
  }
  // Kills before the new file took the old one's place and after it.
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
}

TEST_F(DiskTest, ReplacementKeepsTheOwnerWhereTheHostAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "only a superuser can give a file to someone else";
  WriteFile(dir / "FILE_ID.DIZ", kOld);
  // Plain numbers are enough: no such user or group has to exist.
  ASSERT_EQ(::chown((dir / "FILE_ID.DIZ").c_str(), 1234, 4321), 0);
  EXPECT_EQ(Save(sv, "D:\\FILE_ID.DIZ"), 0);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "FILE_ID.DIZ").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 4321u);
  EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), kNew);
}

TEST_F(DiskTest, ReplacementOfANewFileCreatesItUnderItsName) {
  fs::create_directories(dir / "work");
  EXPECT_EQ(Save(sv, "D:\\WORK\\FILE_ID.DIZ"), 0);
  EXPECT_EQ(Listing(dir / "work"), std::vector<std::string>{"FILE_ID.DIZ"});
  EXPECT_EQ(ReadFile(dir / "work/FILE_ID.DIZ"), kNew);
}

TEST_F(DiskTest, ReplacementWritesThroughSymbolicLinks) {
  fs::create_directories(dir / "real");
  WriteFile(dir / "real/target.diz", kOld);
  ::chmod((dir / "real/target.diz").c_str(), 0604);
  // The link's text is relative to the directory that holds the link, so the chain runs CHAIN,
  // FILE_ID.DIZ, real/target.diz.
  fs::create_symlink("real/target.diz", dir / "FILE_ID.DIZ");
  fs::create_symlink("FILE_ID.DIZ", dir / "CHAIN");
  EXPECT_EQ(Save(sv, "D:\\CHAIN"), 0);
  // Renaming onto a link's name would replace the link itself. Both links surviving shows that the
  // chain is followed to its end before the new file is put in place.
  EXPECT_TRUE(fs::is_symlink(dir / "FILE_ID.DIZ"));
  EXPECT_TRUE(fs::is_symlink(dir / "CHAIN"));
  EXPECT_EQ(ReadFile(dir / "real/target.diz"), kNew);
  EXPECT_EQ(Mode(dir / "real/target.diz"), 0604u);
  EXPECT_EQ(Listing(dir / "real"), std::vector<std::string>{"target.diz"});

  // A link to a file not yet there makes that file.
  fs::create_symlink("real/later.diz", dir / "LATER");
  EXPECT_EQ(Save(sv, "D:\\LATER"), 0);
  EXPECT_EQ(ReadFile(dir / "real/later.diz"), kNew);
  EXPECT_TRUE(fs::is_symlink(dir / "LATER"));
}

TEST_F(DiskTest, ReplacementRefusalsAtBegin) {
  WriteFile(dir / "RO.DIZ", kOld);
  ::chmod((dir / "RO.DIZ").c_str(), 0444);
  fs::create_directories(dir / "DIR");
  fs::create_symlink("nowhere/x", dir / "DANGLING");
  // Points to itself, so following it has to give up at some point; the result is a missing path
  // and not an endless loop.
  fs::create_symlink("LOOP", dir / "LOOP");
  // Linux allows a rename over a read-only file when the directory is writable, so the refusal for
  // RO.DIZ needs a look at the file itself. DANGLING fails because its directory is missing; a
  // link whose directory exists makes the file, as above. An unknown drive counts as a missing
  // path here.
  const std::pair<const char*, int> cases[] = {
      {"D:\\RO.DIZ", disk::kReadOnlyConflict},
      {"D:\\GONE\\FILE_ID.DIZ", disk::kPathNotFound},
      {"D:\\DIR", disk::kAccessDenied},
      {"D:\\DANGLING", disk::kPathNotFound},
      {"D:\\LOOP", disk::kPathNotFound},
      {"Q:\\FILE_ID.DIZ", disk::kPathNotFound},
      {"", disk::kBadFilename},
  };
  for (const auto& [name, code] : cases) {
    // Starts at 0 so that kNoHandle must have been written by the refused call.
    int handle = 0;
    FileReplaceBegin(sv, name, handle);
    EXPECT_EQ(handle, kNoHandle) << name;
    EXPECT_EQ(DiskErrorCode(sv), code) << name;
  }
  EXPECT_EQ(DiskErrorText(87), "Read-only conflict");
  driveD().writeProtected = true;
  EXPECT_EQ(Save(sv, "D:\\NEW.DIZ"), disk::kWriteProtected);
  driveD().writeProtected = false;
  driveD().ready = false;
  EXPECT_EQ(Save(sv, "D:\\NEW.DIZ"), disk::kDriveNotReady);
  EXPECT_EQ(ReadFile(dir / "RO.DIZ"), kOld);
  EXPECT_EQ(Listing(dir.path), (std::vector<std::string>{"DANGLING", "DIR", "LOOP", "RO.DIZ"}));
}

TEST_F(DiskTest, AbandonedOrClosedReplacementLeavesTheOldFile) {
  WriteFile(dir / "FILE_ID.DIZ", kOld);
  for (bool viaClose : {false, true}) {
    int handle = kNoHandle;
    FileReplaceBegin(sv, "D:\\FILE_ID.DIZ", handle);
    ASSERT_NE(handle, kNoHandle);
    FileWrite(sv, handle, "PARTIAL");
    // Closing a replacement handle gives it up just as Abandon does; only Commit puts the new text
    // in place.
    if (viaClose)
      FileClose(sv, handle);
    else
      FileReplaceAbandon(sv, handle);
    EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), kOld);
    EXPECT_EQ(Listing(dir.path), std::vector<std::string>{"FILE_ID.DIZ"});
    // The handle is gone: a second Abandon does nothing, a Commit is refused.
    FileReplaceAbandon(sv, handle);
    FileReplaceCommit(sv, handle);
    EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);
  }
  // An ordinary handle cannot be committed.
  int handle = kNoHandle;
  FileOpen(sv, "D:\\FILE_ID.DIZ", handle);
  FileReplaceCommit(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);
  // Abandon leaves an ordinary handle open, which is why the close after it still succeeds with
  // code 0.
  FileReplaceAbandon(sv, handle);
  FileClose(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), 0);
  EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), kOld);
}

// Every host call a save makes, failed in turn with each of the usual
// reasons: afterwards there is the old file or, only when the save
// reported success, the complete new one, and never anything else.
class ReplacementFaultTest : public DiskTest, public ::testing::WithParamInterface<bool> {};

// False runs the save with no file there before, true over an existing one.
INSTANTIATE_TEST_SUITE_P(TargetExists, ReplacementFaultTest, ::testing::Bool());

TEST_P(ReplacementFaultTest, NothingButTheOldOrTheCompleteNewFile) {
  const bool existed = GetParam();
  auto reset = [&] {
    fs::remove_all(dir / "work");
    fs::create_directories(dir / "work");
    if (existed) {
      WriteFile(dir / "work/FILE_ID.DIZ", kOld);
      ::chmod((dir / "work/FILE_ID.DIZ").c_str(), 0640);
    }
  };
  reset();
  FaultyFs& f = faults();
  ASSERT_EQ(Save(sv, "D:\\WORK\\FILE_ID.DIZ"), 0);
  // A copy, since the log is cleared before each of the saves below.
  const std::vector<std::string> calls = f.log;
  ASSERT_GE(calls.size(), 6u);

  int reported = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    int nth = 0;
    // Counts how often this call's name has occurred so far, so that the fault hits this very
    // call. With open, write, write the third entry gives nth = 2, the second write.
    for (size_t k = 0; k <= i; ++k) nth += calls[k] == calls[i] ? 1 : 0;
    for (int error : {ENOSPC, EIO, EACCES, EROFS, ENOENT}) {
      SCOPED_TRACE(calls[i] + " #" + std::to_string(nth) + " errno " + std::to_string(error));
      reset();
      f.clearFaults();
      f.clearLog();
      f.failCall(calls[i], nth, error);
      const int code = Save(sv, "D:\\WORK\\FILE_ID.DIZ");
      // The fault must have been reached, or the round would prove nothing; the count is then set
      // back for the next one.
      EXPECT_EQ(f.failures > 0, true);
      f.failures = 0;
      const auto listing = Listing(dir / "work");
      // A failed call need not fail the save, as some can be got round. Code 0 is therefore
      // allowed, but only with the complete new file in place.
      if (code != 0) {
        ++reported;
        EXPECT_NE(DiskErrorText(code), "Undefined error");
        if (existed) {
          EXPECT_EQ(listing, std::vector<std::string>{"FILE_ID.DIZ"});
          EXPECT_EQ(ReadFile(dir / "work/FILE_ID.DIZ"), kOld);
          EXPECT_EQ(Mode(dir / "work/FILE_ID.DIZ"), 0640u);
        } else {
          EXPECT_TRUE(listing.empty());
        }
      } else {
        EXPECT_EQ(listing, std::vector<std::string>{"FILE_ID.DIZ"});
        EXPECT_EQ(ReadFile(dir / "work/FILE_ID.DIZ"), kNew);
        // (A look that claims the old file is not there leaves its modes
        // unknown.)
        const bool told_missing = error == ENOENT && calls[i].find("stat") != std::string::npos;
        if (existed && !told_missing) {
          EXPECT_EQ(Mode(dir / "work/FILE_ID.DIZ"), 0640u);
        }
      }
      EXPECT_TRUE(sv.disk.files.empty());
    }
  }
  // Guards against a run in which no failure ever came through to the caller.
  EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace quelp::testing
