// The built program on a ZIP archive: `quelp upload.zip` in a real
// terminal, edited and saved, then the archive checked; and --check and
// --fix as a shell runs them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "services/zip_fixture.h"
#include "support/e2e.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::ExpectCleanExit;
using testing::Member;
using testing::MemberInfo;
using testing::MemberNames;
using testing::ReadFile;
using testing::SaveAsOfferedAndLeave;
using testing::Shell;
using testing::TempDir;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;
using testing::WriteFile;

// The road of one use, at 80x24 and at 80x25.
class ArchiveRoad : public ::testing::TestWithParam<int> {};

// Edits the description inside a ZIP archive and saves it back, then compares the archive with its
// earlier bytes: the description must have changed and the other members must not.
TEST_P(ArchiveRoad, EditTheDescriptionOfAnArchive) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string program;
  // 4000 bytes with values from 0 to 250, starting 0, 138, 25; zero bytes and bytes above 127 are
  // among them, so any handling as text would show in the member.
  for (int i = 0; i < 4000; ++i) program += static_cast<char>((i * 7919) % 251);
  WriteFile(dir.file("GAME.EXE"), program);
  WriteFile(dir.file("FILE_ID.DIZ"), "Game 2.0 - a game\r\nsecond line\r\n");
  WriteFile(dir.file("ORDER.TXT"), "How to order.\r\n");
  // Run from inside the directory so that the members have bare names. The sources are deleted
  // afterwards, which leaves upload.zip as the one entry, as the count further down relies on.
  ASSERT_EQ(Shell("cd '" + dir.path +
                  "' && zip -q upload.zip GAME.EXE FILE_ID.DIZ ORDER.TXT && rm GAME.EXE "
                  "FILE_ID.DIZ ORDER.TXT"),
            0);
  const std::string before = ReadFile(dir.file("upload.zip"));

  TmuxOptions options;
  options.rows = GetParam();
  options.workingDirectory = dir.path;
  options.command = {QUELP_BINARY, "upload.zip"};
  TmuxSession t(options);
  ASSERT_TRUE(t.started());
  // Each wait makes sure the screen has come so far before keys are sent; keys sent too early
  // could reach another screen.
  ASSERT_TRUE(t.waitFor("<esc> = Exit text editor")) << t.capture();
  // The archive is shown as if it were a directory that holds the description.
  ASSERT_TRUE(t.waitFor("UPLOAD.ZIP\\FILE_ID")) << t.capture();
  ASSERT_TRUE(t.waitFor("second line")) << t.capture();
  // Goes to the end of the second line. End leaves a blank after the text, so typing "changed"
  // gives "second line changed".
  t.sendKeys({"Down", "End"});
  ASSERT_TRUE(TypeExpect(t, "changed", "second line changed"));
  ASSERT_TRUE(SaveAsOfferedAndLeave(t));
  ExpectCleanExit(t);

  const std::string after = ReadFile(dir.file("upload.zip"));
  // unzip tests the archive independently of the program that wrote it.
  EXPECT_EQ(Shell("unzip -tqq '" + dir.file("upload.zip") + "'"), 0);
  // The lists are compared whole, so a member lost, added or moved would fail here.
  EXPECT_EQ(MemberNames(after), MemberNames(before));
  EXPECT_EQ(Member(after, "FILE_ID.DIZ").bytes, "Game 2.0 - a game\r\nsecond line changed\r\n");
  // Equal compressed data means the untouched members were carried over and not packed again.
  for (const char* name : {"GAME.EXE", "ORDER.TXT"}) {
    const MemberInfo old = Member(before, name), now = Member(after, name);
    EXPECT_EQ(now.compressed, old.compressed) << name;
    EXPECT_EQ(now.crc, old.crc) << name;
  }
  // One entry, the archive itself: the save left no temporary file next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                          std::filesystem::directory_iterator()),
            1);
  // What the program wrote passes its own check.
  int status = -1;
  EXPECT_EQ(testing::RunCommand({QUELP_BINARY, "--check", dir.file("upload.zip")}, &status), "");
  EXPECT_EQ(status, 0);
}

// The parameter is the number of terminal rows.
INSTANTIATE_TEST_SUITE_P(ArchiveEndToEnd, ArchiveRoad, ::testing::Values(24, 25));

// One file with a bare LF and one in a subdirectory that is in order: -r visits both, and just the
// first is reported.
TEST(ArchiveEndToEnd, CheckAndFixFromTheShell) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::filesystem::create_directories(dir.file("area/sub"));
  WriteFile(dir.file("area/FILE_ID.DIZ"), "Tool - does things\n");
  WriteFile(dir.file("area/sub/FILE_ID.DIZ"), "Fine - as it is\r\n");
  int status = -1;
  EXPECT_EQ(testing::RunCommand({QUELP_BINARY, "--check", "-r", dir.file("area")}, &status),
            dir.file("area") + "/FILE_ID.DIZ:1: line ends in LF, not CR LF\n");
  // Status 1 tells a script that something was found; a clean check gives 0.
  EXPECT_EQ(status, 1);
  // A dry run prints what a fix would do and exits with 0, yet the next check finds the LF still
  // in the file.
  EXPECT_EQ(
      testing::RunCommand({QUELP_BINARY, "--fix", "--dry-run", "-r", dir.file("area")}, &status),
      dir.file("area") + "/FILE_ID.DIZ: fixed: line ends made CR LF\n");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir.file("area/FILE_ID.DIZ")), "Tool - does things\n");
  testing::RunCommand({QUELP_BINARY, "--fix", "-r", dir.file("area")}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(dir.file("area/FILE_ID.DIZ")), "Tool - does things\r\n");
  // After the real fix the same check has nothing to say, so fixing and checking agree on what is
  // right.
  EXPECT_EQ(testing::RunCommand({QUELP_BINARY, "--check", "-r", dir.file("area")}, &status), "");
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace quelp
