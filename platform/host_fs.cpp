#include "platform/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace quelp {

namespace {

// Retries a call that a signal interrupted.
template <typename F>
auto Restart(F f) {
  for (;;) {
    auto r = f();
    if (r >= 0 || errno != EINTR) return r;
  }
}

class PosixFs : public HostFs {
 public:
  int open(const std::string& path, int flags, mode_t mode) override {
    return Restart([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
  }

  int createExclusive(const std::string& dir, const std::string& prefix, std::string& path,
                      mode_t mode) override {
    const std::string base = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = base + prefix + RandomSuffix();
      const int fd = open(name, O_RDWR | O_CREAT | O_EXCL, mode);
      if (fd >= 0) {
        path = name;
        return fd;
      }
      if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
  }

  int createUnnamed(const std::string& dir, mode_t mode) override {
    return open(dir.empty() ? "." : dir, O_TMPFILE | O_RDWR, mode);
  }

  int linkUnnamed(int fd, const std::string& path) override {
    // By the descriptor itself where the caller may (it takes
    // CAP_DAC_READ_SEARCH), else through its entry in /proc.
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
  }

  int replaceWithUnnamed(int fd, const std::string& prefix, const std::string& target) override {
    const size_t slash = target.rfind('/');
    const std::string base =
        (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = base + RandomSuffix();
      if (linkUnnamed(fd, name) != 0) {
        if (errno == EEXIST) continue;
        return -1;
      }
      if (::rename(name.c_str(), target.c_str()) == 0) return 0;
      const int error = errno;
      ::unlink(name.c_str());
      errno = error;
      return -1;
    }
    errno = EEXIST;
    return -1;
  }

  mode_t creationMask() override {
    // Read by setting it and at once setting it back: the program has one thread.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
  }

  ssize_t read(int fd, void* buf, size_t count) override {
    return Restart([&] { return ::read(fd, buf, count); });
  }
  ssize_t write(int fd, const void* buf, size_t count) override {
    return Restart([&] { return ::write(fd, buf, count); });
  }
  off_t lseek(int fd, off_t offset, int whence) override { return ::lseek(fd, offset, whence); }
  int fsync(int fd) override {
    return Restart([&] { return ::fsync(fd); });
  }
  int close(int fd) override { return ::close(fd); }
  int stat(const std::string& path, struct stat& st) override { return ::stat(path.c_str(), &st); }
  int lstat(const std::string& path, struct stat& st) override {
    return ::lstat(path.c_str(), &st);
  }
  int fstat(int fd, struct stat& st) override { return ::fstat(fd, &st); }

  int readlink(const std::string& path, std::string& target) override {
    std::string buf(256, '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
      if (n < 0) return -1;
      if (static_cast<size_t>(n) < buf.size()) {
        target.assign(buf.data(), static_cast<size_t>(n));
        return 0;
      }
      buf.resize(buf.size() * 2);
    }
  }

  int realpath(const std::string& path, std::string& resolved) override {
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return -1;
    resolved = r;
    std::free(r);
    return 0;
  }

  int rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int statvfs(const std::string& path, struct statvfs& st) override {
    return ::statvfs(path.c_str(), &st);
  }

  int listDir(const std::string& path, std::vector<std::string>& names) override {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return -1;
    names.clear();
    for (;;) {
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (!entry) break;
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
      errno = error;
      return -1;
    }
    return 0;
  }

  int fchmod(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int fchown(int fd, uid_t uid, gid_t gid) override { return ::fchown(fd, uid, gid); }
  int access(const std::string& path, int mode) override { return ::access(path.c_str(), mode); }

 private:
  // Six letters or digits for a name not yet taken.
  std::string RandomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[pick(random_)];
    return suffix;
  }

  std::minstd_rand random_{std::random_device{}()};
};

}  // namespace

std::unique_ptr<HostFs> MakePosixFs() {
  return std::make_unique<PosixFs>();
}

FaultyFs::FaultyFs(std::unique_ptr<HostFs> inner) : inner_(std::move(inner)) {}

void FaultyFs::failCall(const std::string& call, int nth, int error, bool sticky) {
  faults_.push_back(Fault{call, nth < 1 ? 0 : nth - 1, error, sticky});
}

void FaultyFs::makeReadOnly(const std::string& dir, int error) {
  readOnly_.push_back(Area{dir, error, 0});
}

void FaultyFs::setFreeSpace(const std::string& dir, unsigned long long bytes) {
  freeSpace_.push_back(Area{dir, 0, bytes});
}

void FaultyFs::clearFaults() {
  faults_.clear();
  readOnly_.clear();
  freeSpace_.clear();
}

const FaultyFs::Area* FaultyFs::Find(const std::vector<Area>& areas, const std::string& path) {
  for (const auto& area : areas) {
    std::string dir = area.dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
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
  if (area->error != EROFS) {
    // Only names directly in the directory are refused ("path" itself for
    // a file made without a name in it, as O_TMPFILE makes one).
    if (!names) return false;
    std::string dir = area->dir;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    const size_t slash = path.find_last_of('/');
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
  log.push_back(call);
  if (stopBeforeCall != 0 && log.size() == stopBeforeCall) raise(SIGSTOP);
  for (auto& fault : faults_) {
    if (fault.spent || fault.call != call) continue;
    if (fault.remaining > 0) {
      --fault.remaining;
      continue;
    }
    if (!fault.sticky) fault.spent = true;
    ++failures;
    errno = fault.error;
    return true;
  }
  return false;
}

int FaultyFs::open(const std::string& path, int flags, mode_t mode) {
  if (fails("open")) return -1;
  if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0) {
    struct stat st {};
    const bool makes = (flags & O_TMPFILE) == O_TMPFILE ||
                       ((flags & O_CREAT) != 0 && inner_->lstat(path, st) != 0);
    if (readOnly(path, makes)) return -1;
  }
  return inner_->open(path, flags, mode);
}
int FaultyFs::createExclusive(const std::string& dir, const std::string& prefix, std::string& path,
                              mode_t mode) {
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
