/*
 * Wraps another filesystem and decides, call by call, whether to pass a request on or answer it
 * with -1 and a chosen errno. Nearly every method first goes through fails(), which logs the call
 * and applies the faults set by failCall. Those that change names or open for writing then ask
 * readOnly() about the areas set by makeReadOnly, and what is left goes to the inner filesystem.
 * Since the two checks are joined by short-circuit tests, a refused call adds one to the failure
 * count, not two.
 */
#include "platform/testing/faulty_fs.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

namespace quelp {

FaultyFs::FaultyFs(std::unique_ptr<HostFs> inner) : inner_(std::move(inner)) {}

// Stores how many matching calls still pass, so nth 3 becomes 2 and the third call fails; 0 or a
// negative nth counts as 1.
void FaultyFs::failCall(const std::string& call, int nth, int error, bool sticky) {
  faults_.push_back(Fault{call, nth < 1 ? 0 : nth - 1, error, sticky});
}

void FaultyFs::makeReadOnly(const std::string& dir, int error) {
  readOnly_.push_back(Area{dir, error, 0});
}

void FaultyFs::setFreeSpace(const std::string& dir, unsigned long long bytes) {
  freeSpace_.push_back(Area{dir, 0, bytes});
}

// The log, the failure count and stopBeforeCall stay as they are.
void FaultyFs::clearFaults() {
  faults_.clear();
  readOnly_.clear();
  freeSpace_.clear();
}

// The first area added that covers the path wins. The pointer refers into the vector, so it holds
// only until areas are added or cleared.
const FaultyFs::Area* FaultyFs::Find(const std::vector<Area>& areas, const std::string& path) {
  for (const auto& area : areas) {
    std::string dir = area.dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The character after the prefix must be a slash, so that /work covers /work/a but not
    // /workshop. The root needs its own test because it ends in that slash itself.
    if (path == dir || dir == "/" ||
        (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         path[dir.size()] == '/'))
      return &area;
  }
  return nullptr;
}

bool FaultyFs::readOnly(const std::string& path, bool names) {
  const Area* area = Find(readOnly_, path);
  if (!area) return false;
  // EROFS covers the whole tree whatever the kind of change; any other error goes on to the
  // narrower test of the name's parent directory.
  if (area->error != EROFS) {
    // Only names directly in the directory are refused ("path" itself for
    // a file made without a name in it, as O_TMPFILE makes one).
    if (!names) return false;
    std::string dir = area->dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const size_t slash = path.find_last_of('/');
    // For /a the last slash is at 0 and the substring would be empty, so the parent is given as
    // the root.
    const std::string parent = slash == 0 ? "/" : path.substr(0, slash);
    if (path != dir && parent != dir) return false;
  }
  ++failures;
  errno = area->error;
  return true;
}

int FaultyFs::calls(const std::string& call) const {
  int n = 0;
  for (const auto& name : log) n += name == call ? 1 : 0;
  return n;
}

bool FaultyFs::fails(const char* call) {
  // Logged before any fault is looked at, so failed calls appear in the log too.
  log.push_back(call);
  // The log already holds this call: with 3, two calls have been made and the third is logged but
  // not yet carried out. Clearing the log restarts the count.
  if (stopBeforeCall != 0 && log.size() == stopBeforeCall) raise(SIGSTOP);
  for (auto& fault : faults_) {
    if (fault.spent || fault.call != call) continue;
    if (fault.remaining > 0) {
      --fault.remaining;
      continue;
    }
    // A spent fault is skipped from then on, while a sticky one stays at 0 remaining and fails
    // each later match.
    if (!fault.sticky) fault.spent = true;
    ++failures;
    errno = fault.error;
    return true;
  }
  return false;
}

int FaultyFs::open(const std::string& path, int flags, mode_t mode) {
  if (fails("open")) return -1;
  // A plain read-only open skips the area checks.
  if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0) {
    struct stat st {};
    // O_TMPFILE shares bits with O_DIRECTORY on Linux, so the whole mask is compared. The lstat
    // goes to the inner filesystem directly, which keeps it out of the log and away from lstat
    // faults.
    const bool makes = (flags & O_TMPFILE) == O_TMPFILE ||
                       ((flags & O_CREAT) != 0 && inner_->lstat(path, st) != 0);
    if (readOnly(path, makes)) return -1;
  }
  return inner_->open(path, flags, mode);
}
int FaultyFs::createExclusive(const std::string& dir, const std::string& prefix, std::string& path,
                              mode_t mode) {
  // The directory itself is passed as the path, which readOnly() accepts as a name made in it.
  if (fails("createExclusive") || readOnly(dir, true)) return -1;
  return inner_->createExclusive(dir, prefix, path, mode);
}
int FaultyFs::createUnnamed(const std::string& dir, mode_t mode) {
  if (fails("createUnnamed") || readOnly(dir, true)) return -1;
  return inner_->createUnnamed(dir, mode);
}
int FaultyFs::linkUnnamed(int fd, const std::string& path) {
  if (fails("linkUnnamed") || readOnly(path, true)) return -1;
  return inner_->linkUnnamed(fd, path);
}
int FaultyFs::replaceWithUnnamed(int fd, const std::string& prefix, const std::string& target) {
  if (fails("replaceWithUnnamed") || readOnly(target, true)) return -1;
  return inner_->replaceWithUnnamed(fd, prefix, target);
}
// Passed straight on: it is not logged and cannot be made to fail.
mode_t FaultyFs::creationMask() {
  return inner_->creationMask();
}
ssize_t FaultyFs::read(int fd, void* buf, size_t count) {
  return fails("read") ? -1 : inner_->read(fd, buf, count);
}
ssize_t FaultyFs::write(int fd, const void* buf, size_t count) {
  return fails("write") ? -1 : inner_->write(fd, buf, count);
}
off_t FaultyFs::lseek(int fd, off_t offset, int whence) {
  return fails("lseek") ? -1 : inner_->lseek(fd, offset, whence);
}
int FaultyFs::fsync(int fd) {
  return fails("fsync") ? -1 : inner_->fsync(fd);
}
int FaultyFs::close(int fd) {
  if (!fails("close")) return inner_->close(fd);
  // The real close may change errno, so the injected error is kept across it.
  const int error = errno;
  inner_->close(fd);
  errno = error;
  return -1;
}
int FaultyFs::stat(const std::string& path, struct stat& st) {
  return fails("stat") ? -1 : inner_->stat(path, st);
}
int FaultyFs::lstat(const std::string& path, struct stat& st) {
  return fails("lstat") ? -1 : inner_->lstat(path, st);
}
int FaultyFs::fstat(int fd, struct stat& st) {
  return fails("fstat") ? -1 : inner_->fstat(fd, st);
}
int FaultyFs::readlink(const std::string& path, std::string& target) {
  return fails("readlink") ? -1 : inner_->readlink(path, target);
}
int FaultyFs::realpath(const std::string& path, std::string& resolved) {
  return fails("realpath") ? -1 : inner_->realpath(path, resolved);
}
int FaultyFs::rename(const std::string& from, const std::string& to) {
  // A rename removes one name and makes another, so either directory can refuse it.
  if (fails("rename") || readOnly(from, true) || readOnly(to, true)) return -1;
  return inner_->rename(from, to);
}
int FaultyFs::unlink(const std::string& path) {
  if (fails("unlink") || readOnly(path, true)) return -1;
  return inner_->unlink(path);
}
int FaultyFs::statvfs(const std::string& path, struct statvfs& st) {
  if (fails("statvfs")) return -1;
  const int result = inner_->statvfs(path, st);
  // Only a successful result is altered, and only its block size and free counts; writes are not
  // limited by the figure.
  if (const Area* area = Find(freeSpace_, path); area && result == 0) {
    // Counted in blocks of one byte, so that the figure is exact.
    st.f_frsize = 1;
    st.f_bavail = static_cast<fsblkcnt_t>(area->bytes);
    st.f_bfree = st.f_bavail;
  }
  return result;
}
int FaultyFs::listDir(const std::string& path, std::vector<std::string>& names) {
  return fails("listDir") ? -1 : inner_->listDir(path, names);
}
int FaultyFs::fchmod(int fd, mode_t mode) {
  return fails("fchmod") ? -1 : inner_->fchmod(fd, mode);
}
int FaultyFs::fchown(int fd, uid_t uid, gid_t gid) {
  return fails("fchown") ? -1 : inner_->fchown(fd, uid, gid);
}
int FaultyFs::access(const std::string& path, int mode) {
  return fails("access") ? -1 : inner_->access(path, mode);
}

}  // namespace quelp
