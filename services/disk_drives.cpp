// Drives: which is current, whether one exists, can be read and written,
// and how much space it has free.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp {

using namespace disk;

int CurrentDrive(Services& sv) {
  ClearCode(sv);
  return static_cast<unsigned char>(sv.platform.drives().current);
}

int DriveValid(Services& sv, const std::string& drive) {
  ClearCode(sv);
  if (drive.empty() || !std::isalpha(static_cast<unsigned char>(drive[0]))) return kFalse;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return sv.platform.drives().drives.count(letter) != 0 ? kTrue : kFalse;
}

int DriveReady(Services& sv, const std::string& drive) {
  ClearCode(sv);
  Drive* d = nullptr;
  if (const int code = FindDrive(sv, drive, d); code != 0) {
    SetCode(sv, code);
    return kFalse;
  }
  HostFs& fs = sv.platform.fs();
  const int fd = fs.open(d->currentDir, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    const int error = errno;
    SetCode(sv, error == ENOENT ? kPathNotFound : CodeForErrno(error));
    return kFalse;
  }
  fs.close(fd);
  return kTrue;
}

namespace {

// Whether a new file can be made in `dir`, found with a scratch file of a
// fresh name that is removed again at once. Returns 0 or the errno.
int ProbeWritable(HostFs& fs, const std::string& dir) {
  std::string probe;
  const int fd = fs.createExclusive(dir, ".LIKE-WOW.", probe);
  if (fd < 0) return errno;
  fs.close(fd);
  fs.unlink(probe);
  return 0;
}

}  // namespace

int DriveWritable(Services& sv, const std::string& drive) {
  ClearCode(sv);
  Drive* d = nullptr;
  if (const int code = FindDrive(sv, drive, d); code != 0) {
    SetCode(sv, code);
    return kFalse;
  }
  if (d->writeProtected) {
    SetCode(sv, kWriteProtected);
    return kFalse;
  }
  HostFs& fs = sv.platform.fs();
  const std::string& dir = d->currentDir;
  const std::string scratch = JoinHost(dir, LookupComponent(fs, dir, kScratchFileName));
  // A scratch file that is already there is the user's: it is left alone,
  // and the test is made with a file of a fresh name instead.
  int error = 0;
  struct stat st {};
  if (fs.lstat(scratch, st) == 0) {
    error = ProbeWritable(fs, dir);
  } else {
    const int fd = fs.open(scratch, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      fs.close(fd);
      fs.unlink(scratch);
    } else {
      error = errno;
      if (error == EEXIST) error = ProbeWritable(fs, dir);
    }
  }
  if (error == 0) return kTrue;
  SetCode(sv, error == ENOENT || error == ENOTDIR ? kInvalidDrive : CodeForErrno(error));
  return kFalse;
}

int32_t DiskFree(Services& sv, const std::string& drive) {
  ClearCode(sv);
  Drive* d = nullptr;
  if (const int code = FindDrive(sv, drive, d); code != 0) {
    SetCode(sv, code);
    return 0;
  }
  int64_t bytes = d->freeBytes;
  if (bytes < 0) {
    struct statvfs st {};
    if (sv.platform.fs().statvfs(d->currentDir, st) != 0) {
      const int error = errno;
      SetCode(sv, error == ENOENT ? kPathNotFound : CodeForErrno(error));
      return 0;
    }
    const unsigned long long avail = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    bytes = avail > static_cast<unsigned long long>(INT32_MAX) ? INT32_MAX
                                                               : static_cast<int64_t>(avail);
  }
  // Large disks report the most a 32-bit count holds.
  return static_cast<int32_t>(bytes > INT32_MAX ? INT32_MAX : bytes);
}

}  // namespace quelp
