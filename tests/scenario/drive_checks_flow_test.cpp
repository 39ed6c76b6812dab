// The drive checks of Load and Save made in the directory the path names:
// a read-only start directory does not stop a save elsewhere, a full
// target is refused before anything is written, and a removed start
// directory does not stop a load from another one.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/testing/faulty_fs.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

// The program on drive C: laid over a temporary directory, started in its
// START directory, with every host call going through a FaultyFs.
struct Started : Scenario {
  Started() {
    auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
    fs = faulty.get();
    platform.hostFs = std::move(faulty);
    std::filesystem::create_directory(dir.file("START"));
    std::filesystem::create_directory(dir.file("WORK"));
    AddDrive(platform, 'C', dir.path).currentDir = dir.file("START");
  }
  // Create, a line, leave the editor, Save with `name` typed over the offer.
  Started& createAndSaveAs(const std::string& name) {
    type("1").type("Quelp - saved elsewhere").escape();
    keys("1<A-c>").type(name).enter();
    return *this;
  }
  std::string message(int r) const {
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  TempDir dir;
  FaultyFs* fs = nullptr;
};

const std::string kSaved = "Quelp - saved elsewhere\r\n";

TEST(DriveChecksFlowTest, StartedInAReadOnlyDirectoryASaveToAWritableOneSucceeds) {
  for (const int error : {EACCES, EROFS}) {
    SCOPED_TRACE(std::strerror(error));
    Started s;
    s.fs->makeReadOnly(s.dir.file("START"), error);
    s.createAndSaveAs("c:\\work").type("3");
    EXPECT_FALSE(s.run());
    EXPECT_EQ(ReadFile(s.dir.file("WORK/FILE_ID.DIZ")), kSaved);
    EXPECT_EQ(s.platform.beeps, 0);
    EXPECT_NE(s.row(23).find("<esc> = Exit program"), std::string::npos);  // saved: main menu

    // The start directory itself still cannot be written.
    Started t;
    t.fs->makeReadOnly(t.dir.file("START"), error);
    t.createAndSaveAs("c:\\start");
    EXPECT_FALSE(t.run());
    EXPECT_EQ(t.message(3), "   Unable to write to C: drive.");
    EXPECT_FALSE(FileThere(t.dir.file("START/FILE_ID.DIZ")));
  }
}

TEST(DriveChecksFlowTest, AFullTargetIsRefusedBeforeAnythingIsWritten) {
  Started s;
  s.fs->setFreeSpace(s.dir.file("WORK"), 1000);
  s.createAndSaveAs("c:\\work");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(3), "   Inadequate space on C: drive.");
  EXPECT_EQ(s.fs->calls("write"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(s.dir.file("WORK")));
  EXPECT_EQ(s.platform.beeps, 1);

  // A full start directory does not stop a save to a target with room.
  Started t;
  t.fs->setFreeSpace(t.dir.file("START"), 0);
  t.createAndSaveAs("c:\\work").type("3");
  EXPECT_FALSE(t.run());
  EXPECT_EQ(ReadFile(t.dir.file("WORK/FILE_ID.DIZ")), kSaved);
  EXPECT_EQ(t.platform.beeps, 0);
}

// A small tmpfs mounted on a directory, filled up; unmounted when the
// object goes. `mounted` is false where mounting is not permitted.
struct FullTmpfs {
  explicit FullTmpfs(const std::string& where) : path(where) {
    std::filesystem::create_directory(path);
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") == 0;
    if (!mounted) return;
    std::ofstream fill(path + "/FILL", std::ios::binary);
    const std::string block(1024, 'x');
    for (int i = 0; i < 64 && fill; ++i) fill << block << std::flush;
  }
  ~FullTmpfs() {
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
  }
  std::string path;
  bool mounted = false;
};

TEST(DriveChecksFlowTest, AFullTmpfsForRealIsRefusedBeforeAnythingIsWritten) {
  Started s;
  s.platform.hostFs = MakePosixFs();  // no faults: the real figures
  s.fs = nullptr;
  FullTmpfs full(s.dir.file("SMALL"));
  if (!full.mounted) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
  s.createAndSaveAs("c:\\small");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(3), "   Inadequate space on C: drive.");
  EXPECT_FALSE(FileThere(s.dir.file("SMALL/FILE_ID.DIZ")));
}

TEST(DriveChecksFlowTest, LoadingAfterTheStartDirectoryWasRemovedWorks) {
  Started s;
  std::filesystem::create_directory(s.dir.file("SRC"));
  WriteFile(s.dir.file("SRC/FILE_ID.DIZ"), "Loaded - from SRC\r\n");
  std::filesystem::remove(s.dir.file("START"));
  s.keys("2<A-c>c:\\src<Enter>");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "   Working on C:\\SRC\\FILE_ID.DIZ.");
  EXPECT_EQ(s.rowText(7, 17, 33), "Loaded - from SRC");
  EXPECT_EQ(s.platform.beeps, 0);

  // The start directory itself is reported as a path that is not found.
  Started t;
  std::filesystem::remove(t.dir.file("START"));
  t.type("2").enter();
  EXPECT_FALSE(t.run());
  EXPECT_EQ(t.message(3), "   Path not found.");
}

}  // namespace
}  // namespace quelp::testing
