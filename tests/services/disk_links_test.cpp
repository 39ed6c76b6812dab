// Symbolic links in a shared directory: the save and the load follow a
// link only where the kernel's fs.protected_symlinks would, so a link
// another user planted in a sticky world-writable directory leads nowhere.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

constexpr uid_t kNobody = 65534;
const std::string kTarget = "only root may write this\n";
const std::string kNew = "NEW - text\r\n";

// Saves `kNew` as the workflow does; the first code recorded (0 if none).
int Save(Services& sv, const std::string& name) {
  return ReplaceWith(sv, name, {kNew});
}

// Opens and closes, as the load does; the code of the open.
int Load(Services& sv, const std::string& name) {
  int handle = kNoHandle;
  FileOpen(sv, name, handle);
  const int code = DiskErrorCode(sv);
  if (handle != kNoHandle) FileClose(sv, handle);
  return code;
}

struct LinkCase {
  const char* what;
  mode_t dirMode;
  uid_t dirOwner;
  uid_t linkOwner;
  bool followed;
};

// D:\SHARED with the given mode and owner, holding FILE_ID.DIZ as a link
// (owned as given) to a file outside it.
struct SharedDir : DiskTest {
  void Lay(const LinkCase& c, bool dangling = false) {
    fs::remove_all(dir / "shared");
    fs::remove(dir / "target");
    fs::create_directories(dir / "shared");
    if (!dangling) {
      WriteFile(dir / "target", kTarget);
      ::chmod((dir / "target").c_str(), 0600);
    }
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "shared/FILE_ID.DIZ").c_str()), 0);
    ASSERT_EQ(::lchown((dir / "shared/FILE_ID.DIZ").c_str(), c.linkOwner, c.linkOwner), 0);
    ASSERT_EQ(::chown((dir / "shared").c_str(), c.dirOwner, c.dirOwner), 0);
    ASSERT_EQ(::chmod((dir / "shared").c_str(), c.dirMode), 0);
  }
  std::string link() { return dir / "shared/FILE_ID.DIZ"; }
};

TEST_F(SharedDir, AnotherUsersLinkInAStickyDirectoryIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes root to make";
  const LinkCase cases[] = {
      {"another user's link in a sticky world-writable directory", 01777, 0, kNobody, false},
      {"the user's own link there", 01777, 0, 0, true},
      {"a link of the directory's owner", 01777, kNobody, kNobody, true},
      {"world-writable but not sticky", 0777, 0, kNobody, true},
      {"sticky but not world-writable", 01755, 0, kNobody, true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    Lay(c);
    EXPECT_EQ(Save(sv, "D:\\SHARED\\FILE_ID.DIZ"), c.followed ? 0 : disk::kAccessDenied);
    EXPECT_EQ(ReadFile(dir / "target"), c.followed ? kNew : kTarget);
    EXPECT_TRUE(fs::is_symlink(link()));
    EXPECT_EQ(Listing(dir / "shared"), std::vector<std::string>{"FILE_ID.DIZ"});
    EXPECT_EQ(Load(sv, "D:\\SHARED\\FILE_ID.DIZ"), c.followed ? 0 : disk::kAccessDenied);
    EXPECT_TRUE(sv.disk.files.empty());
  }
  // A link to a file not yet there makes no file either.
  Lay(cases[0], true);
  EXPECT_EQ(Save(sv, "D:\\SHARED\\FILE_ID.DIZ"), disk::kAccessDenied);
  EXPECT_FALSE(fs::exists(dir / "target"));
  EXPECT_EQ(DiskErrorText(75), "Access denied");
}

TEST_F(SharedDir, AnOwnLinkInAStickyDirectoryIsWrittenThrough) {
  // Whoever runs it: the link is the user's own.
  fs::create_directories(dir / "shared");
  WriteFile(dir / "target", kTarget);
  ASSERT_EQ(::symlink((dir / "target").c_str(), link().c_str()), 0);
  ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
  EXPECT_EQ(Load(sv, "D:\\SHARED\\FILE_ID.DIZ"), 0);
  EXPECT_EQ(Save(sv, "D:\\SHARED\\FILE_ID.DIZ"), 0);
  EXPECT_EQ(ReadFile(dir / "target"), kNew);
  EXPECT_TRUE(fs::is_symlink(link()));
}

// The link planted between the look at the name and its opening: the
// open does not follow it.
TEST_F(SharedDir, ALinkPlantedWhileTheLoadOpensIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user takes root to make";
  const LinkCase shared = {"", 01777, 0, kNobody, false};
  Lay(shared);
  fs::remove(link());
  WriteFile(link(), "a file of the user's\r\n");
  FaultyFs& f = faults();
  ASSERT_EQ(Load(sv, "D:\\SHARED\\FILE_ID.DIZ"), 0);
  size_t open = 0;
  for (size_t i = 0; i < f.log.size() && open == 0; ++i)
    if (f.log[i] == "open") open = i + 1;
  ASSERT_NE(open, 0u);

  const pid_t pid = ::fork();
  if (pid == 0) {
    f.clearLog();
    f.stopBeforeCall = open;
    ::_exit(Load(sv, "D:\\SHARED\\FILE_ID.DIZ"));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  // Stopped just before the open: another user puts a link in its place.
  fs::remove(link());
  ASSERT_EQ(::symlink((dir / "target").c_str(), link().c_str()), 0);
  ASSERT_EQ(::lchown(link().c_str(), kNobody, kNobody), 0);
  ::kill(pid, SIGCONT);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), disk::kAccessDenied);
}

}  // namespace
}  // namespace quelp::testing
