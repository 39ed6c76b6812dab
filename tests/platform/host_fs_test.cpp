/*
 * Runs the file-system interface against real files in a temporary directory, first through the
 * plain POSIX implementation and then through FaultyFs, a wrapper around it that injects failures.
 * The calls keep the system's convention of -1 with the reason in errno, so an errno check has to
 * come before another call can overwrite it. The wrapper counts and logs calls by name, and its
 * faults stay set until they are spent or cleared, which lets one test go through several set-ups
 * on the same object. The last test covers the drive table instead and creates no files.
 */
#include "platform/host_fs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/drives.h"
#include "platform/testing/faulty_fs.h"
#include "platform/testing/headless_platform.h"
#include "support/temp_dir.h"

namespace quelp {
namespace {

namespace fs = std::filesystem;

class HostFsTest : public ::testing::Test {
 protected:
  testing::TempDir temp{"quelp-hostfs-"};
  // Initialised from temp, so it has to stay declared after it: members are built in declaration
  // order.
  std::string dir = temp.path;
};

TEST_F(HostFsTest, PosixCallsWorkOnRealFilesAndSetErrno) {
  auto host = MakePosixFs();
  const std::string file = dir + "/a.txt";
  const int fd = host->open(file, O_RDWR | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(host->write(fd, "hello", 5), 5);
  // From offset 1 of the five bytes written, four remain, so the eight-byte read below comes back
  // short with 4 instead of failing.
  EXPECT_EQ(host->lseek(fd, 1, SEEK_SET), 1);
  char buf[8] = {};
  EXPECT_EQ(host->read(fd, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf, 4), "ello");
  EXPECT_EQ(host->fsync(fd), 0);
  EXPECT_EQ(host->fchmod(fd, 0600), 0);
  struct stat st {};
  EXPECT_EQ(host->fstat(fd, st), 0);
  // st_mode also carries the file type; the mask drops it, or the comparison with 0600 would fail.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(host->close(fd), 0);

  EXPECT_EQ(host->open(dir + "/missing", O_RDONLY), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(host->open(file, O_RDWR | O_CREAT | O_EXCL, 0644), -1);
  EXPECT_EQ(errno, EEXIST);

  // The link text is relative: readlink must hand it back as stored, while realpath must resolve
  // it against the link's directory.
  ASSERT_EQ(::symlink("a.txt", (dir + "/link").c_str()), 0);
  std::string target;
  EXPECT_EQ(host->readlink(dir + "/link", target), 0);
  EXPECT_EQ(target, "a.txt");
  std::string resolved;
  EXPECT_EQ(host->realpath(dir + "/link", resolved), 0);
  // Compared with the canonical path because the temporary directory may itself lie behind a
  // symbolic link.
  EXPECT_EQ(resolved, fs::canonical(file).string());
  EXPECT_EQ(host->lstat(dir + "/link", st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));

  std::vector<std::string> names;
  EXPECT_EQ(host->listDir(dir, names), 0);
  // The order of directory entries is unspecified, hence the sort. The exact comparison also shows
  // that "." and ".." are left out.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "link"}));
  EXPECT_EQ(host->listDir(dir + "/none", names), -1);
  EXPECT_EQ(errno, ENOENT);

  EXPECT_EQ(host->rename(file, dir + "/b.txt"), 0);
  EXPECT_EQ(host->unlink(dir + "/b.txt"), 0);
  EXPECT_EQ(host->unlink(dir + "/b.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  struct statvfs vfs {};
  EXPECT_EQ(host->statvfs(dir, vfs), 0);
}

TEST_F(HostFsTest, CreateExclusiveNeverReusesAName) {
  auto host = MakePosixFs();
  std::string first, second;
  const int a = host->createExclusive(dir, ".X.", first);
  const int b = host->createExclusive(dir, ".X.", second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(first, second);
  // rfind from position 0 can match only at the very start, so this tests that the name begins
  // with the directory and the prefix.
  EXPECT_EQ(first.rfind(dir + "/.X.", 0), 0u);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));
  host->close(a);
  host->close(b);
  std::string none;
  EXPECT_EQ(host->createExclusive(dir + "/missing", ".X.", none), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(HostFsTest, FaultyFsFailsTheChosenCallByCount) {
  FaultyFs host(MakePosixFs());
  const int fd = host.open(dir + "/f", O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // The first write passes, the second fails with ENOSPC and the third passes again: without the
  // fourth argument the fault strikes once.
  host.failCall("write", 2, ENOSPC);
  EXPECT_EQ(host.write(fd, "a", 1), 1);
  EXPECT_EQ(host.write(fd, "b", 1), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(host.write(fd, "c", 1), 1);
  EXPECT_EQ(host.failures, 1);

  // With true as the last argument the fault persists: both reads below fail, and the read after
  // clearFaults works.
  host.failCall("read", 1, EIO, true);
  char c;
  EXPECT_EQ(host.read(fd, &c, 1), -1);
  EXPECT_EQ(host.read(fd, &c, 1), -1);
  EXPECT_EQ(errno, EIO);
  host.clearFaults();
  // The two successful writes left the offset at 2, the end of the file; without the seek the read
  // would return 0.
  EXPECT_EQ(host.lseek(fd, 0, SEEK_SET), 0);
  EXPECT_EQ(host.read(fd, &c, 1), 1);

  // Failed calls are counted too, and clearFaults keeps the counts: one of the three writes and
  // two of the three reads failed.
  EXPECT_EQ(host.calls("write"), 3);
  EXPECT_EQ(host.calls("read"), 3);
  EXPECT_EQ(host.log.front(), "open");

  // A failing close still releases the descriptor.
  host.failCall("close", 1, EIO);
  EXPECT_EQ(host.close(fd), -1);
  EXPECT_EQ(errno, EIO);
  // Asks the kernel directly, past the wrapper, whether the descriptor is still open.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  // Only "a" and "c" reached the file; the failed write of "b" left nothing behind.
  EXPECT_EQ(fs::file_size(dir + "/f"), 2u);
}

TEST_F(HostFsTest, FaultyFsReadOnlyDirectoriesAndFreeSpace) {
  FaultyFs host(MakePosixFs());
  fs::create_directory(dir + "/ro");
  fs::create_directory(dir + "/ro/sub");
  const int existing = ::open((dir + "/ro/old").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(existing, 0);
  ::close(existing);
  std::string made;

  // Without write permission: no names made or removed in it; its files
  // and its subdirectories can still be written.
  host.makeReadOnly(dir + "/ro", EACCES);
  EXPECT_EQ(host.open(dir + "/ro/new", O_WRONLY | O_CREAT, 0644), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(host.createExclusive(dir + "/ro", "x", made), -1);
  EXPECT_EQ(host.unlink(dir + "/ro/old"), -1);
  EXPECT_EQ(host.rename(dir + "/ro/old", dir + "/moved"), -1);
  int fd = host.open(dir + "/ro/old", O_WRONLY);
  EXPECT_GE(fd, 0);
  host.close(fd);
  fd = host.open(dir + "/ro/sub/new", O_WRONLY | O_CREAT, 0644);
  EXPECT_GE(fd, 0);
  host.close(fd);
  fd = host.open(dir + "/rox", O_WRONLY | O_CREAT, 0644);  // a name that only starts the same
  EXPECT_GE(fd, 0);
  host.close(fd);

  // A read-only mount: nothing in it or below it is written.
  host.clearFaults();
  host.makeReadOnly(dir + "/ro", EROFS);
  // The same open succeeded under EACCES above; a read-only mount refuses writing even to a file
  // that exists.
  EXPECT_EQ(host.open(dir + "/ro/old", O_WRONLY), -1);
  EXPECT_EQ(errno, EROFS);
  EXPECT_EQ(host.open(dir + "/ro/sub/other", O_WRONLY | O_CREAT, 0644), -1);
  fd = host.open(dir + "/ro/old", O_RDONLY);
  EXPECT_GE(fd, 0);
  host.close(fd);

  host.clearFaults();
  host.setFreeSpace(dir + "/ro", 1000);
  struct statvfs vfs {};
  ASSERT_EQ(host.statvfs(dir + "/ro/sub", vfs), 0);
  // statvfs counts f_bavail in units of f_frsize, so the product is the free space in bytes. The
  // figure was set on the parent of the directory asked about, so it applies below it as well.
  EXPECT_EQ(static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize, 1000u);
  ASSERT_EQ(host.statvfs(dir, vfs), 0);
  EXPECT_NE(static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize, 1000u);
}

TEST(DriveTableTest, HostTableHasDriveCOnTheRootAtTheStartDirectory) {
  const DriveTable table = MakeHostDriveTable();
  ASSERT_EQ(table.drives.size(), 1u);
  EXPECT_EQ(table.current, 'C');
  const Drive& c = table.drives.at('C');
  EXPECT_EQ(c.root, "/");
  EXPECT_EQ(c.currentDir, fs::current_path().string());
  EXPECT_TRUE(c.ready);
  EXPECT_FALSE(c.writeProtected);
  EXPECT_EQ(c.freeBytes, -1);

  DriveTable t = table;
  // The lower-case letter is stored as 'D', and the current directory starts out as the root
  // given. The reference points into the table, so the change to ready shows in the lookup below.
  Drive& d = AddDrive(t, 'd', "/tmp/x");
  d.ready = false;
  EXPECT_EQ(t.drives.at('D').root, "/tmp/x");
  EXPECT_EQ(t.drives.at('D').currentDir, "/tmp/x");
  EXPECT_FALSE(t.drives.at('D').ready);
}

}  // namespace
}  // namespace quelp
