// quelp --check and --fix over small fixtures, one per problem, with the
// exact lines printed and the exit status; then the corpus of real files.
#include "app/check_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "app/diz_check.h"
#include "services/disk_fixture.h"
#include "services/zip_calls.h"
#include "services/zip_fixture.h"

namespace quelp {
namespace {

using testing::MakeZip;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// What the mode writes, kept.
struct StringOut : TextOut {
  std::string text;
  void write(std::string_view more) override { text += more; }
};

// One run's exit status and its two streams. The tests below expect 0 when nothing is left to
// report, 1 for a problem found or a fix refused, and 2 when something could not be read or
// written.
struct ModeRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs the mode on `paths`; every occurrence of the temporary directory in
// what is printed reads as "T".
ModeRun RunMode(const TempDir& dir, CheckOptions options, std::vector<std::string> paths,
                HostFs* fs = nullptr) {
  std::unique_ptr<HostFs> posix = MakePosixFs();
  options.paths = std::move(paths);
  // A fixed clock, so that the time a fix gives an archive member can be compared with a known
  // value.
  options.now = 1700000000;
  StringOut out, err;
  ModeRun run;
  run.status = RunCheckMode(options, fs ? *fs : *posix, out, err);
  auto relative = [&](std::string text) {
    // The temporary directory's own name must not reach the expected texts, which are compared
    // whole.
    for (size_t p; (p = text.find(dir.path)) != std::string::npos;)
      text.replace(p, dir.path.size(), "T");
    return text;
  };
  run.out = relative(out.text);
  run.err = relative(err.text);
  return run;
}

CheckOptions Check() {
  return {};
}
CheckOptions Fix(bool dryRun = false) {
  CheckOptions o;
  o.fix = true;
  o.dryRun = dryRun;
  return o;
}

std::string Lines(int n, const std::string& first = "Title - v1") {
  std::string text = first + "\r\n";
  for (int i = 2; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
  return text;
}

struct CheckCase {
  const char* name;
  std::string bytes;
  std::string out;  // with P for the file's path
  int status;
};

// Puts `path` for each P that begins a line. The loop ends at the first P found anywhere else, so
// a message with a capital P in its text would leave later lines unreplaced, and so would a path
// with a P inside it. "T/FILE_ID.DIZ" has none, which lets the search move on to the next line.
std::string WithPath(std::string text, const std::string& path) {
  for (size_t p; (p = text.find('P')) != std::string::npos && (p == 0 || text[p - 1] == '\n');)
    text.replace(p, 1, path);
  return text;
}

TEST(CheckMode, EachProblemOfADescriptionIsOneLine) {
  // Each is one character past a limit: 46 against the 45 a line should have, 50 against the 49
  // the editor can load. The longer one is expected to give only the second message, not both.
  const std::string long46 = std::string(46, 'x');
  const std::string long50 = std::string(50, 'y');
  const std::vector<CheckCase> cases = {
      {"conforming", "Title - v1\r\n  indented  text\r\n\r\n\xb0\xb1\xb2 art\r\n", "", 0},
      {"more than ten lines", Lines(12), "P:11: more than ten lines (12)\n", 1},
      {"ten lines and blank ones after", Lines(10) + "\r\n", "P:11: blank line at the end\n", 1},
      {"line of 46", "Title - v1\r\n" + long46 + "\r\n",
       "P:2: line of 46 characters, more than 45\n", 1},
      {"line of 50", "Title - v1\r\n" + long50 + "\r\n",
       "P:2: line of 50 characters, more than 49: the editor cannot load it\n", 1},
      {"LF ends", "Title - v1\nsecond\n",
       "P:1: line ends in LF, not CR LF\nP:2: line ends in LF, not CR LF\n", 1},
      {"CR end", "Title - v1\rsecond\r\n", "P:1: line ends in CR, not CR LF\n", 1},
      {"CR CR LF end", "Title - v1\r\r\n", "P:1: line ends in CR CR LF, not CR LF\n", 1},
      {"no last line end", "Title - v1\r\nsecond", "P:2: no line end after the last line\n", 1},
      {"end-of-file mark", "Title - v1\r\n\x1a", "P:2: end-of-file mark (character 26)\n", 1},
      {"end-of-file mark on a line", "Title - v1\x1a\r\n", "P:1: end-of-file mark (character 26)\n",
       1},
      {"blanks at the end", "Title - v1  \r\n", "P:1: blanks at the end of the line\n", 1},
      {"blank lines at the end", "Title - v1\r\n\r\n  \r\n", "P:2: blank lines at the end\n", 1},
      {"no separator", "Title\r\nsecond\r\n- third\r\n",
       "P:1: separator missing or misplaced: no hyphen in line 1 or 2\n", 1},
      {"separator on line 2", "Title\r\n - v1\r\n", "", 0},
      {"empty", "", "P:1: empty description\n", 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "FILE_ID.DIZ", c.bytes);
    const ModeRun run = RunMode(dir, Check(), {dir / "FILE_ID.DIZ"});
    EXPECT_EQ(run.out, WithPath(c.out, "T/FILE_ID.DIZ"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(CheckMode, ADirectoryIsCheckedThroughItsDescriptionInAnyCase) {
  TempDir dir;
  std::filesystem::create_directory(dir / "area");
  WriteFile(dir / "area/file_id.diz", "Title\r\n");
  const ModeRun run = RunMode(dir, Check(), {dir / "area"});
  EXPECT_EQ(run.out,
            "T/area/file_id.diz:1: separator missing or misplaced: no hyphen in line 1 or 2\n");
  EXPECT_EQ(run.status, 1);

  // A directory without a description is an error with status 2, unlike an archive without one,
  // which is a problem found with status 1.
  std::filesystem::create_directory(dir / "none");
  const ModeRun none = RunMode(dir, Check(), {dir / "none"});
  EXPECT_EQ(none.err, "quelp: T/none: no FILE_ID.DIZ in this directory\n");
  EXPECT_EQ(none.status, 2);
}

TEST(CheckMode, WhatCannotBeReadIsReportedWithItsReason) {
  TempDir dir;
  // The suffix and the first four bytes are those of a ZIP archive, so the file passes for one by
  // name and by head, and the failure has to come from opening it.
  WriteFile(dir / "BROKEN.ZIP", "PK\3\4 this is no archive");
  WriteFile(dir / "good.diz", "A - b\r\n");
  // A sparse file of a gigabyte is refused without being read whole.
  WriteFile(dir / "HUGE.DIZ", "A - b\r\n");
  std::filesystem::resize_file(dir / "HUGE.DIZ", 1ull << 30);
  // The conforming file stands between the bad ones: a path that fails must not end the run, and
  // the good file adds no output of its own.
  const ModeRun run = RunMode(
      dir, Check(), {dir / "missing", dir / "BROKEN.ZIP", dir / "good.diz", dir / "HUGE.DIZ"});
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("quelp: T/missing: No such file or directory\n"), std::string::npos)
      << run.err;
  // Matched only up to the parenthesis, since what follows is libzip's own wording.
  EXPECT_NE(run.err.find("quelp: T/BROKEN.ZIP: not a ZIP archive libzip can read ("),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("quelp: T/HUGE.DIZ: too large for a description\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.status, 2);
}

TEST(CheckMode, AnArchiveIsCheckedThroughItsTopLevelDescription) {
  TempDir dir;
  // The description is neither the first member nor in capitals, so it has to be found by
  // comparing names without regard to case.
  WriteFile(dir / "GOOD.ZIP", MakeZip({{"PROG.EXE", "MZ"}, {"File_Id.Diz", "A - b\r\n"}}));
  WriteFile(dir / "LF.ZIP", MakeZip({{"FILE_ID.DIZ", "A - b\n"}}));
  // Only the top level counts: a description in a folder is not the archive's.
  WriteFile(dir / "NONE.ZIP", MakeZip({{"DOCS/FILE_ID.DIZ", "A - b\r\n"}}));
  const ModeRun run = RunMode(dir, Check(), {dir / "GOOD.ZIP", dir / "LF.ZIP", dir / "NONE.ZIP"});
  // A member is reported as if the archive were a directory, under its path and then the member's
  // name. GOOD.ZIP conforms and so has no line.
  EXPECT_EQ(run.out,
            "T/LF.ZIP/FILE_ID.DIZ:1: line ends in LF, not CR LF\n"
            "T/NONE.ZIP/FILE_ID.DIZ:1: missing from the archive\n");
  EXPECT_EQ(run.status, 1);
}

TEST(CheckMode, WithoutLibzipAnArchiveIsOneLineOfErrorAndExitTwo) {
  TempDir dir;
  const std::string bytes = MakeZip({{"PROG.EXE", "MZ"}});
  WriteFile(dir / "NONE.ZIP", bytes);
  // No library has this name, so the load fails as it would on a host without libzip.
  UseZipLibrary("libquelp-no-such-libzip.so.0");
  const ModeRun check = RunMode(dir, Check(), {dir / "NONE.ZIP"});
  const ModeRun fix = RunMode(dir, Fix(), {dir / "NONE.ZIP"});
  // Restored before anything is compared: the library's name belongs to the whole process, and
  // later tests in it need the real one.
  UseZipLibrary(nullptr);
  for (const ModeRun& run : {check, fix}) {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "quelp: T/NONE.ZIP: libzip cannot be loaded, so no archive can be read\n");
    EXPECT_EQ(run.status, 2);
  }
  // The fix run had the same archive before it and must not have touched a byte.
  EXPECT_EQ(ReadFile(dir / "NONE.ZIP"), bytes);
}

TEST(CheckMode, RecursiveFindsDescriptionsAndArchivesAndNoLoops) {
  TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir / "a/b");
  WriteFile(dir / "a/FILE_ID.DIZ", "A - b\r\n");
  // Under a recursive run a .DIZ file counts as a description whatever its base name, while
  // readme.txt below is passed over in silence.
  WriteFile(dir / "a/b/UPLOAD.DIZ", "no separator\r\n");
  WriteFile(dir / "a/b/GAME.ZIP", MakeZip({{"FILE_ID.DIZ", "A - b \r\n"}}));
  WriteFile(dir / "a/b/readme.txt", "not a description\n");
  // The link in a/b leads back to a, so following it would find the same files again as a/b/up/b
  // and so on without end.
  fs::create_directory_symlink("..", dir / "a/b/up");  // a loop
  WriteFile(dir / "a/OLD.LZH", "-lh5- an archive of another kind");
  CheckOptions options = Check();
  options.recursive = true;
  const ModeRun run = RunMode(dir, options, {dir.path});
  // Compared whole, so each file must appear exactly once, and in this order: GAME.ZIP before
  // UPLOAD.DIZ, although they were written the other way round. The conforming a/FILE_ID.DIZ has
  // no line.
  EXPECT_EQ(run.out,
            "T/a/b/GAME.ZIP/FILE_ID.DIZ:1: blanks at the end of the line\n"
            "T/a/b/UPLOAD.DIZ:1: separator missing or misplaced: no hyphen in line 1 or 2\n");
  EXPECT_EQ(run.err, "quelp: T/a/OLD.LZH: an archive of a kind quelp does not read (only ZIP)\n");
  // Two problems alone would give 1; the archive that could not be read raises the status to 2.
  EXPECT_EQ(run.status, 2);
}

struct FixCase {
  const char* name;
  std::string bytes;
  std::string fixed;  // the file afterwards
  std::string out;    // with P for the file's path
  int status;
};

TEST(CheckMode, FixChangesOnlyWhatConformanceNeeds) {
  // The second line is 55 characters long. Its words up to "nine" take 44, and " ten" would make
  // 48, past the limit of 45, so the break falls before "ten".
  const std::string words =
      "Title - v1\r\none two three four five six seven eight nine ten eleven\r\n";
  // Trailing blanks here means spaces: "x\t " loses its space and keeps its tab. A word of 50 with
  // no blank to break at is cut into 45 and 5. In the case of breaking past ten lines, the tenth
  // line is 40 + 1 + 40 = 81 characters and needs two lines, which makes 11. A refused file is
  // expected back exactly as it was, without the smaller fixes it could have had.
  const std::vector<FixCase> cases = {
      {"conforming", "Title - v1\r\n", "Title - v1\r\n", "", 0},
      {"line ends, indentation and PC characters kept", "  Title  -  v1\n\xb0\xb1  art\n",
       "  Title  -  v1\r\n\xb0\xb1  art\r\n", "P: fixed: line ends made CR LF\n", 0},
      {"last line end", "Title - v1", "Title - v1\r\n", "P: fixed: line ends made CR LF\n", 0},
      {"end-of-file mark", "Title - v1\r\n\x1a", "Title - v1\r\n",
       "P: fixed: end-of-file mark removed\n", 0},
      {"blanks at the end", "Title - v1 \r\nx\t \r\n", "Title - v1\r\nx\t\r\n",
       "P: fixed: blanks removed at the end of 2 lines\n", 0},
      {"blank lines at the end", "Title - v1\r\n\r\n   \r\n", "Title - v1\r\n",
       "P: fixed: 2 blank lines removed at the end\n", 0},
      {"long line broken at blanks", words,
       "Title - v1\r\none two three four five six seven eight nine\r\nten eleven\r\n",
       "P: fixed: 1 long line broken into lines of at most 45\n", 0},
      {"long word cut", "Title - v1\r\n" + std::string(50, 'w') + "\r\n",
       "Title - v1\r\n" + std::string(45, 'w') + "\r\nwwwww\r\n",
       "P: fixed: 1 long line broken into lines of at most 45\n", 0},
      {"everything at once", "Title - v1  \n\x1a", "Title - v1\r\n",
       "P: fixed: line ends made CR LF, end-of-file mark removed, blanks removed at the end of 1 "
       "line\n",
       0},
      {"more than ten lines refused", Lines(11) + "\n", Lines(11) + "\n",
       "P:11: not fixed: it would be 11 lines long, more than ten\n", 1},
      {"breaking would pass ten lines",
       Lines(9) + std::string(40, 'a') + " " + std::string(40, 'b') + "\r\n",
       Lines(9) + std::string(40, 'a') + " " + std::string(40, 'b') + "\r\n",
       "P:11: not fixed: it would be 11 lines long, more than ten\n", 1},
      {"empty refused", " \r\n\r\n", " \r\n\r\n", "P:1: not fixed: empty description\n", 1},
      {"no separator refused", "Title\n", "Title\n",
       "P:1: not fixed: separator missing or misplaced: no hyphen in line 1 or 2\n", 1},
  };
  // A dry run must print the same lines and return the same status as a real one; only the file's
  // contents afterwards differ.
  for (const bool dryRun : {false, true}) {
    for (const FixCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dryRun ? " (dry run)" : ""));
      TempDir dir;
      WriteFile(dir / "FILE_ID.DIZ", c.bytes);
      const ModeRun run = RunMode(dir, Fix(dryRun), {dir / "FILE_ID.DIZ"});
      EXPECT_EQ(run.out, WithPath(c.out, "T/FILE_ID.DIZ"));
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), dryRun ? c.bytes : c.fixed);
      if (!dryRun) {
        // What was fixed now passes the check.
        const ModeRun again = RunMode(dir, Check(), {dir / "FILE_ID.DIZ"});
        // A refused file still has its problems, so silence is asked only of those that were
        // fixed.
        if (c.status == 0) {
          EXPECT_EQ(again.out, "");
        }
      }
      // The description alone is left in the directory, so no replacement file stays behind,
      // whether the fix was made, refused or only tried.
      EXPECT_EQ(testing::Listing(dir.path), std::vector<std::string>{"FILE_ID.DIZ"});
    }
  }
}

TEST(CheckMode, FixKeepsPermissionBitsAndLeavesReadOnlyFiles) {
  TempDir dir;
  WriteFile(dir / "FILE_ID.DIZ", "A - b\n");
  ::chmod((dir / "FILE_ID.DIZ").c_str(), 0640);
  EXPECT_EQ(RunMode(dir, Fix(), {dir / "FILE_ID.DIZ"}).status, 0);
  struct stat st {};
  ::stat((dir / "FILE_ID.DIZ").c_str(), &st);
  // The mask keeps the set-id and sticky bits along with the usual nine, so a bit gained by the
  // rewrite would show too.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), "A - b\r\n");

  // Renaming a new file over an old one needs write permission on the directory, not on the file.
  // The system would therefore not protect a file of mode 0444 by itself; the refusal is the
  // program's own rule.
  WriteFile(dir / "FILE_ID.DIZ", "A - b\n");
  ::chmod((dir / "FILE_ID.DIZ").c_str(), 0444);
  const ModeRun run = RunMode(dir, Fix(), {dir / "FILE_ID.DIZ"});
  EXPECT_EQ(run.err, "quelp: T/FILE_ID.DIZ: not written: Read-only conflict\n");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), "A - b\n");
}

TEST(CheckMode, AFixThatCannotBeWrittenLeavesTheOldFile) {
  // Every host call of the fix failing in turn: the old file stays, byte
  // for byte, and no new file is left beside it.
  for (const bool archive : {false, true}) {
    const std::string name = archive ? "UPLOAD.ZIP" : "FILE_ID.DIZ";
    // Both forms hold a line that ends in LF, so the fix has something to write and goes through
    // the calls of a replacement.
    const std::string before = archive ? MakeZip({{"A.TXT", "other"}, {"FILE_ID.DIZ", "A - b\n"}})
                                       : std::string("A - b\n");
    std::vector<std::string> log;
    {
      TempDir dir;
      WriteFile(dir / name, before);
      // A first run without faults records the host calls in order. The loop below then takes each
      // entry of that log as the one to fail.
      FaultyFs counting(MakePosixFs());
      RunMode(dir, Fix(), {dir / name}, &counting);
      log = counting.log;
    }
    // With an empty log the loop would pass without having tested anything.
    ASSERT_GT(log.size(), 5u);
    for (size_t n = 0; n < log.size(); ++n) {
      // A fresh directory each time, because a run that succeeds despite its fault has already
      // replaced the file.
      TempDir dir;
      WriteFile(dir / name, before);
      const std::string& call = log[n];
      int nth = 0;
      // Counts how often this call has occurred up to and including entry n, since a fault is set
      // by name and occurrence. In a log of open, read, open, entry 2 gives nth = 2: the second
      // open fails and the first goes through.
      for (size_t k = 0; k <= n; ++k) nth += log[k] == call;
      FaultyFs faulty(MakePosixFs());
      faulty.failCall(call, nth, EIO);
      const ModeRun run = RunMode(dir, Fix(), {dir / name}, &faulty);
      SCOPED_TRACE(name + ": call " + std::to_string(n + 1) + " (" + call + ")");
      const std::string after = ReadFile(dir / name);
      // A failure after the new file took its place changes nothing.
      if (run.status == 0) {
        // Success despite a fault is allowed, but then the new file must be complete and pass the
        // check; a status of 0 over an unfixed file would fail here.
        EXPECT_EQ(RunMode(dir, Check(), {dir / name}).out, "");
      } else {
        EXPECT_EQ(after, before);
        EXPECT_EQ(run.status, 2);
      }
      // Holds on both paths: a failed fix has to clear away its unfinished file, and a successful
      // one must have moved it into place.
      EXPECT_EQ(testing::Listing(dir.path), std::vector<std::string>{name});
    }
  }
}

TEST(CheckMode, FixRewritesAnArchivesDescriptionAndNothingElse) {
  TempDir dir;
  // The description lies between two other members, so a rewrite that moved it to the end would
  // change the order checked below.
  const std::string before = MakeZip({{"PROG.EXE", std::string(3000, 'p')},
                                      {"file_id.diz", "A - b  \n"},
                                      {"README", "read me", true}});
  WriteFile(dir / "UPLOAD.ZIP", before);
  const ModeRun dry = RunMode(dir, Fix(true), {dir / "UPLOAD.ZIP"});
  EXPECT_EQ(dry.out,
            "T/UPLOAD.ZIP/file_id.diz: fixed: line ends made CR LF, blanks removed at the end of 1 "
            "line\n");
  // The dry run names the member and its fixes as the real run does, yet the archive stays the
  // same byte for byte.
  EXPECT_EQ(ReadFile(dir / "UPLOAD.ZIP"), before);

  const ModeRun run = RunMode(dir, Fix(), {dir / "UPLOAD.ZIP"});
  EXPECT_EQ(run.out, dry.out);
  EXPECT_EQ(run.status, 0);
  const std::string after = ReadFile(dir / "UPLOAD.ZIP");
  // The member keeps its lower-case spelling and its place; it is replaced, not removed and added
  // again as FILE_ID.DIZ.
  EXPECT_EQ(testing::MemberNames(after),
            (std::vector<std::string>{"PROG.EXE", "file_id.diz", "README"}));
  EXPECT_EQ(testing::Member(after, "file_id.diz").bytes, "A - b\r\n");
  // ZIP's DOS times count in steps of two seconds, so both sides are halved: 1700000000 and
  // 1700000001 each give 850000000. The expected time is the clock set in RunMode.
  EXPECT_EQ(testing::Member(after, "file_id.diz").mtime / 2, time_t{1700000000} / 2);
  for (const char* other : {"PROG.EXE", "README"}) {
    const auto old = testing::Member(before, other);
    const auto now = testing::Member(after, other);
    // The compressed bytes are compared, not the contents, so a member that was unpacked and
    // packed again could be noticed even if it still read the same.
    EXPECT_EQ(now.compressed, old.compressed) << other;
    EXPECT_EQ(now.crc, old.crc) << other;
    EXPECT_EQ(now.mtime, old.mtime) << other;
  }
  EXPECT_EQ(RunMode(dir, Check(), {dir / "UPLOAD.ZIP"}).status, 0);
}

// Every real description of the corpus: --check never fails to read one,
// and --fix (on a copy) gives a file that passes, or leaves it untouched
// and says why.
TEST(CheckMode, TheCorpus) {
  namespace fs = std::filesystem;
  // The variable takes precedence over the path relative to the fixtures. Where neither leads to a
  // directory the test is skipped, not failed.
  const char* env = std::getenv("QUELP_CORPUS_DIR");
  const fs::path corpus =
      env ? fs::path(env) : fs::path(QUELP_FIXTURES_DIR) / "../../../shared/corpus/diz";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no corpus at " << corpus;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    // The comparison is exact, so a file ending in .DIZ in capitals is not counted or checked.
    if (entry.path().extension() != ".diz") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    const std::string bytes = ReadFile(entry.path().string());
    // The fix works on this copy; the corpus itself is only read.
    WriteFile(dir / "FILE_ID.DIZ", bytes);
    const ModeRun check = RunMode(dir, Check(), {dir / "FILE_ID.DIZ"});
    EXPECT_NE(check.status, 2) << check.err;
    // Status and output must agree both ways: no lines with status 0, and at least one line
    // otherwise.
    EXPECT_EQ(check.status == 0, check.out.empty());

    const ModeRun fix = RunMode(dir, Fix(), {dir / "FILE_ID.DIZ"});
    EXPECT_EQ(fix.err, "");
    const ModeRun after = RunMode(dir, Check(), {dir / "FILE_ID.DIZ"});
    if (fix.status == 0) {
      EXPECT_EQ(after.out, "");
    } else {
      // Refusal is the one other result accepted. Status 2 would mean a file that could not be
      // read or written, which no corpus file may cause.
      EXPECT_EQ(fix.status, 1);
      EXPECT_EQ(ReadFile(dir / "FILE_ID.DIZ"), bytes);
      EXPECT_NE(fix.out.find(": not fixed: "), std::string::npos) << fix.out;
    }
  }
  // A directory that exists but holds no .diz file fails here, where it would otherwise pass with
  // nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace quelp
