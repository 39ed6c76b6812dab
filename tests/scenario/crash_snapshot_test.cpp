// The crash snapshot through the whole program: it follows the text while
// it holds changes that were not saved, and is empty whenever nothing
// would be lost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/flow.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

// The program with drive D: (the current drive) on a temporary directory
// and HOME on another.
struct CrashSnapshotRun : Scenario {
  CrashSnapshotRun() {
    if (const char* h = std::getenv("HOME")) oldHome = h;
    if (const char* t = std::getenv("TMPDIR")) oldTmp = t;
    setenv("HOME", home.path.c_str(), 1);
    setenv("TMPDIR", tmp.path.c_str(), 1);
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
  }
  ~CrashSnapshotRun() {
    setenv("HOME", oldHome.c_str(), 1);
    if (oldTmp.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", oldTmp.c_str(), 1);
  }

  const std::vector<CrashSnapshot>& snapshots() const { return platform.crashSnapshots; }
  CrashSnapshot last() const { return snapshots().empty() ? CrashSnapshot{} : snapshots().back(); }
  // Whether some snapshot on the way held exactly `bytes`.
  bool held(const std::string& bytes) const {
    for (const CrashSnapshot& s : snapshots())
      if (s.bytes == bytes) return true;
    return false;
  }

  TempDir dir, home, tmp;
  std::string oldHome, oldTmp;
};

TEST(CrashSnapshotTest, FollowsANewTextAsItIsTyped) {
  CrashSnapshotRun s;
  s.keys("1Quelp<Enter><Enter>v1.0 <End>");
  EXPECT_FALSE(s.run());
  const CrashSnapshot snap = s.last();
  // Each line as a saved file holds it: no trailing blanks, blank lines
  // empty, CR LF after each, nothing past the last non-blank line.
  EXPECT_EQ(snap.bytes, "Quelp\r\n\r\nv1.0\r\n");
  EXPECT_EQ(snap.name, "FILE_ID.DIZ");
  EXPECT_EQ(snap.directories, (std::vector<std::string>{s.dir.path, s.home.path, s.tmp.path}));
  // It followed each key, not only the last one.
  EXPECT_TRUE(s.held("Q\r\n"));
  EXPECT_TRUE(s.held("Quelp\r\n"));
}

// A character changed for another of the same length is a change; a blank
// typed at a line's end is none (the copy holds no trailing blanks).
TEST(CrashSnapshotTest, FollowsAChangeOfTheSameLength) {
  CrashSnapshotRun s;
  s.keys("1ab<Left><Ins>c <End>");  // "ab", then "ac" at one key (overtype)
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(s.held("ab\r\n"));
  EXPECT_EQ(s.last().bytes, "ac\r\n");
  size_t copies = 0;
  for (const CrashSnapshot& snap : s.snapshots()) copies += snap.bytes == "ac\r\n" ? 1 : 0;
  EXPECT_EQ(copies, 1u);
}

TEST(CrashSnapshotTest, ClearedBySavingAndSetAgainByTheNextChange) {
  CrashSnapshotRun s;
  s.keys("1Quelp - new<Down><Esc>1<Enter>");
  EXPECT_FALSE(s.run());  // waiting in the Save/Print menu after the save
  EXPECT_EQ(ReadFile(s.dir.file("FILE_ID.DIZ")), "Quelp - new\r\n");
  EXPECT_TRUE(s.held("Quelp - new\r\n"));
  EXPECT_EQ(s.last(), CrashSnapshot{});

  // Back into the editor: nothing to lose until the text changes again.
  CrashSnapshotRun t;
  t.keys("1Quelp - new<Down><Esc>1<Enter>");
  t.keys("<Up><Up><Down>");
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.last(), CrashSnapshot{});

  CrashSnapshotRun u;
  u.keys("1Quelp - new<Down><Esc>1<Enter>");
  u.up().type("More");
  EXPECT_FALSE(u.run());
  EXPECT_EQ(u.last().bytes, "Quelp - new\r\n           More\r\n");
}

TEST(CrashSnapshotTest, ClearedWhenTheTextIsGivenUpAtTheMainMenu) {
  CrashSnapshotRun s;
  s.type("1").type("Draft - x").escape().type("3").type("3");  // exit, confirm without saving
  EXPECT_FALSE(s.run());
  EXPECT_NE(s.row(19).find("1  Create file"), std::string::npos) << s.row(19);
  EXPECT_TRUE(s.held("Draft - x\r\n"));
  EXPECT_EQ(s.last(), CrashSnapshot{});
}

TEST(CrashSnapshotTest, ALoadedTextGoesBesideItsFileOnceChanged) {
  CrashSnapshotRun s;
  WriteFile(s.dir.file("FILE_ID.DIZ"), "Loaded\r\n");
  s.keys("2<A-c>d:<Enter>");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.last(), CrashSnapshot{});  // loaded and not changed

  CrashSnapshotRun t;
  WriteFile(t.dir.file("FILE_ID.DIZ"), "Loaded\r\n");
  t.keys("2<A-c>d:<Enter>");
  t.keys("<End>again");
  EXPECT_FALSE(t.run());
  const CrashSnapshot snap = t.last();
  EXPECT_EQ(snap.bytes, "Loaded again\r\n");
  EXPECT_EQ(snap.name, "FILE_ID.DIZ");
  EXPECT_EQ(snap.directories, (std::vector<std::string>{t.dir.path, t.home.path, t.tmp.path}));

  // The hang-up's emergency save writes the same bytes to the first place.
  const std::string written = EmergencySave(t.app);
  EXPECT_EQ(written, t.dir.file("FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(written), snap.bytes);
}

}  // namespace
}  // namespace quelp::testing
