// A filesystem for tests that makes chosen host calls fail with a chosen
// errno on real files.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/host_fs.h"

namespace quelp {

// A filesystem that passes every call on to another one, except the calls
// a test has told it to fail. Every call is also recorded by name ("open",
// "write", "createExclusive", ... as the methods are named).
class FaultyFs : public HostFs {
 public:
  explicit FaultyFs(std::unique_ptr<HostFs> inner);

  // The `nth` call (1 = the next one) of `call` from now on fails with
  // `error`; with `sticky` every later call of it fails too. A failing
  // close still releases the descriptor, as on Linux.
  void failCall(const std::string& call, int nth, int error, bool sticky = false);
  // Makes `dir` read-only, whoever runs the test. With EROFS it is a
  // read-only mount: every call that would make, change or remove a file
  // in it or below it (open for writing, createExclusive, rename, unlink)
  // fails with EROFS. With EACCES it is a directory without write
  // permission: making, renaming or removing a name directly in it fails
  // with EACCES, while its files can still be written.
  void makeReadOnly(const std::string& dir, int error);
  // statvfs of `dir` or anything below it reports `bytes` available, as a
  // filesystem that full would.
  void setFreeSpace(const std::string& dir, unsigned long long bytes);
  void clearFaults();
  // When not 0: the process stops itself (SIGSTOP) just before this call
  // (counted in the log) is made, so that a test can kill it at exactly
  // that point of an operation.
  size_t stopBeforeCall = 0;

  // Names of the calls made, in order, since construction or clearLog().
  std::vector<std::string> log;
  void clearLog() { log.clear(); }
  int calls(const std::string& call) const;
  int failures = 0;  // how many calls were made to fail

  int open(const std::string& path, int flags, mode_t mode = 0) override;
  int createExclusive(const std::string& dir, const std::string& prefix, std::string& path,
                      mode_t mode = 0666) override;
  int createUnnamed(const std::string& dir, mode_t mode) override;
  int linkUnnamed(int fd, const std::string& path) override;
  int replaceWithUnnamed(int fd, const std::string& prefix, const std::string& target) override;
  mode_t creationMask() override;
  ssize_t read(int fd, void* buf, size_t count) override;
  ssize_t write(int fd, const void* buf, size_t count) override;
  off_t lseek(int fd, off_t offset, int whence) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int stat(const std::string& path, struct stat& st) override;
  int lstat(const std::string& path, struct stat& st) override;
  int fstat(int fd, struct stat& st) override;
  int readlink(const std::string& path, std::string& target) override;
  int realpath(const std::string& path, std::string& resolved) override;
  int rename(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int statvfs(const std::string& path, struct statvfs& st) override;
  int listDir(const std::string& path, std::vector<std::string>& names) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t uid, gid_t gid) override;
  int access(const std::string& path, int mode) override;

 private:
  struct Fault {
    std::string call;
    int remaining;  // calls still to pass before the failing one
    int error;
    bool sticky;
    bool spent = false;
  };
  // Records the call; true (with errno set) when it is to fail.
  bool fails(const char* call);
  // True (with errno set) when a change of `path` is refused by a
  // read-only directory; `names` when the change makes or removes the name.
  bool readOnly(const std::string& path, bool names);

  struct Area {
    std::string dir;
    int error = 0;
    unsigned long long bytes = 0;
  };
  static const Area* Find(const std::vector<Area>& areas, const std::string& path);

  std::unique_ptr<HostFs> inner_;
  std::vector<Fault> faults_;
  std::vector<Area> readOnly_;
  std::vector<Area> freeSpace_;
};

}  // namespace quelp
