/*
 * Implements the HostFs interface with direct system calls, reporting failure as -1 with the
 * reason in errno. Most methods pass straight through; the rest add retries after signals, growing
 * buffers or a search for a free name. A file can be prepared without a name through
 * createUnnamed, filled through write, and then given one by linkUnnamed or put in place of an
 * existing file by replaceWithUnnamed. Cleanup calls that could change errno are bracketed so that
 * the caller sees the first error.
 */
#include "platform/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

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
    // O_CLOEXEC is added to every open, so descriptors do not leak into programs started later.
    return Restart([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); });
  }

  // `path` is set only on success. An empty `dir` gives a name relative to the current directory.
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
      // Only a taken name is worth another try; any other error would meet the next name too.
      if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
  }

  // The file has no directory entry and vanishes when its descriptor is closed, unless it has been
  // linked first.
  int createUnnamed(const std::string& dir, mode_t mode) override {
    return open(dir.empty() ? "." : dir, O_TMPFILE | O_RDWR, mode);
  }

  int linkUnnamed(int fd, const std::string& path) override {
    // By the descriptor itself where the caller may (it takes
    // CAP_DAC_READ_SEARCH), else through its entry in /proc.
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return 0;
    // The kernel answers ENOENT when the caller lacks the capability, so that error does not yet
    // mean a missing directory.
    if (errno != ENOENT && errno != EPERM) return -1;
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
  }

  // linkat cannot overwrite an existing name, so the file is linked under a temporary one and
  // renamed over the target in one step. The temporary name shares the target's directory, as
  // rename does not cross file systems: target /a/b and prefix x give /a/x plus six characters.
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
  // Not restarted, unlike read and write: Linux releases the descriptor even when close is
  // interrupted, and a second close could hit a reused number.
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
      // readlink cuts long targets silently and adds no terminator, so a completely full buffer
      // may be incomplete. It is doubled, 256 to 512 and on, until space is left over.
      if (static_cast<size_t>(n) < buf.size()) {
        target.assign(buf.data(), static_cast<size_t>(n));
        return 0;
      }
      buf.resize(buf.size() * 2);
    }
  }

  int realpath(const std::string& path, std::string& resolved) override {
    // With a null buffer the C library allocates the result, which must be freed here.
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
      // readdir returns null both at the end and on an error; only errno, cleared before each
      // call, tells them apart.
      errno = 0;
      const dirent* entry = ::readdir(dir);
      if (!entry) break;
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    const int error = errno;
    ::closedir(dir);
    // After a read error `names` keeps the entries found so far, so callers must look at the
    // result first.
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
    // The array holds 36 characters and a terminator, and the bounds are inclusive: 37 - 2 = 35 is
    // the last usable index.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[pick(random_)];
    return suffix;
  }

  // The generator only makes clashes rare; uniqueness comes from O_EXCL and linkat refusing a
  // taken name.
  std::minstd_rand random_{std::random_device{}()};
};

}  // namespace

std::unique_ptr<HostFs> MakePosixFs() {
  return std::make_unique<PosixFs>();
}

}  // namespace quelp
