// The thin host-filesystem interface through which every host call of the
// disk layer goes, so that a test can make a chosen call fail with a chosen
// errno on real files.
//
// Each call behaves as the POSIX call of the same name: it returns -1 (or
// a negative count) on failure and leaves the reason in errno.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quelp {

class HostFs {
 public:
  virtual ~HostFs() = default;

  virtual int open(const std::string& path, int flags, mode_t mode = 0) = 0;
  // Creates a new file of a name not yet taken in `dir`, starting with
  // `prefix`, exclusively, for reading and writing with `mode` less the
  // umask. Returns the descriptor and sets `path` to the file's full name.
  virtual int createExclusive(const std::string& dir, const std::string& prefix, std::string& path,
                              mode_t mode = 0666) = 0;
  // Creates a file without a name in directory `dir` (O_TMPFILE), for
  // reading and writing with `mode` less the umask; it goes when its
  // descriptor is closed unless linkUnnamed has named it. Fails with
  // EOPNOTSUPP, EISDIR or EINVAL where the filesystem has no such files.
  virtual int createUnnamed(const std::string& dir, mode_t mode) = 0;
  // Gives the file of createUnnamed the name `path`; fails with EEXIST
  // when the name is taken (nothing is replaced).
  virtual int linkUnnamed(int fd, const std::string& path) = 0;
  // Puts the file of createUnnamed in the place of `target`, replacing
  // what is there: names it with a free name in target's directory that
  // starts with `prefix` and at once renames that over `target` (a rename
  // is the only way to replace a name, and it needs a name to move; the two
  // system calls follow each other directly). On failure the name given is
  // removed again.
  virtual int replaceWithUnnamed(int fd, const std::string& prefix, const std::string& target) = 0;
  // The process's file-creation mask (umask).
  virtual mode_t creationMask() = 0;
  virtual ssize_t read(int fd, void* buf, size_t count) = 0;
  virtual ssize_t write(int fd, const void* buf, size_t count) = 0;
  virtual off_t lseek(int fd, off_t offset, int whence) = 0;
  virtual int fsync(int fd) = 0;
  virtual int close(int fd) = 0;
  virtual int stat(const std::string& path, struct stat& st) = 0;
  virtual int lstat(const std::string& path, struct stat& st) = 0;
  virtual int fstat(int fd, struct stat& st) = 0;
  virtual int readlink(const std::string& path, std::string& target) = 0;
  virtual int realpath(const std::string& path, std::string& resolved) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int unlink(const std::string& path) = 0;
  virtual int statvfs(const std::string& path, struct statvfs& st) = 0;
  // The names in a directory, without "." and "..", in no particular order.
  virtual int listDir(const std::string& path, std::vector<std::string>& names) = 0;
  virtual int fchmod(int fd, mode_t mode) = 0;
  virtual int fchown(int fd, uid_t uid, gid_t gid) = 0;
  virtual int access(const std::string& path, int mode) = 0;
};

// The real filesystem.
std::unique_ptr<HostFs> MakePosixFs();

}  // namespace quelp
