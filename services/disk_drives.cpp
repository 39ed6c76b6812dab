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

const Drive* HostDrive(Services& sv, char letter) {
  const DriveTable& table = sv.platform.drives();
  auto it = table.drives.find(letter);
  return it == table.drives.end() ? nullptr : &it->second;
}

const Drive* CurrentHostDrive(Services& sv) {
  return HostDrive(sv, sv.platform.drives().current);
}

int DriveValid(Services& sv, const std::string& drive) {
  ClearCode(sv);
  if (drive.empty() || !std::isalpha(static_cast<unsigned char>(drive[0]))) return kFalse;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return sv.platform.drives().drives.count(letter) != 0 ? kTrue : kFalse;
}

namespace {

// A drive argument that names only a drive: "D:", "D" or "" (the current
// drive), not a path on it.
bool BareDrive(const std::string& arg) {
  return arg.size() < 2 || (arg.size() == 2 && arg[1] == ':');
}

// The drive and host directory that the checks look at: the drive's
// current directory for a drive argument, the directory a path names
// otherwise. Returns 0 or the code to record.
// A ZIP archive stands for a directory: its own directory is checked, and
// `archiveBytes` is the archive's size, the room its rewritten copy takes.
int FindCheckedDirectory(Services& sv, const std::string& arg, bool pathNamed, Drive*& drive,
                         std::string& dir, int64_t* archiveBytes = nullptr) {
  if (archiveBytes) *archiveBytes = 0;
  if (!pathNamed) {
    if (const int code = FindDrive(sv, arg, drive); code != 0) return code;
    dir = drive->currentDir;
    return 0;
  }
  HostName host;
  if (const int code = ResolveName(sv, arg, host); code != 0) return code;
  drive = host.drive;
  dir = host.path;
  HostFs& fs = sv.platform.fs();
  if (std::string archive; InArchive(fs, JoinHost(dir, "FILE_ID.DIZ"), archive)) {
    struct stat st {};
    if (archiveBytes && fs.stat(archive, st) == 0) *archiveBytes = st.st_size;
    dir = HostDirName(archive);
  }
  return 0;
}

int Ready(Services& sv, const std::string& arg, bool pathNamed) {
  ClearCode(sv);
  Drive* d = nullptr;
  std::string dir;
  if (const int code = FindCheckedDirectory(sv, arg, pathNamed, d, dir); code != 0) {
    SetCode(sv, code);
    return kFalse;
  }
  HostFs& fs = sv.platform.fs();
  const int fd = fs.open(dir, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    const int error = errno;
    SetCode(sv, error == ENOENT || (pathNamed && error == ENOTDIR) ? kPathNotFound
                                                                   : CodeForErrno(error));
    return kFalse;
  }
  fs.close(fd);
  return kTrue;
}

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

int Writable(Services& sv, const std::string& arg, bool pathNamed) {
  ClearCode(sv);
  Drive* d = nullptr;
  std::string dir;
  if (const int code = FindCheckedDirectory(sv, arg, pathNamed, d, dir); code != 0) {
    SetCode(sv, code);
    return kFalse;
  }
  if (d->writeProtected) {
    SetCode(sv, kWriteProtected);
    return kFalse;
  }
  HostFs& fs = sv.platform.fs();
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
  // A drive's current directory that is not there counts as no drive; a
  // directory named by a path that is not there is a path not found.
  const int missing = pathNamed ? kPathNotFound : kInvalidDrive;
  SetCode(sv, error == ENOENT || error == ENOTDIR ? missing : CodeForErrno(error));
  return kFalse;
}

int32_t Free(Services& sv, const std::string& arg, bool pathNamed) {
  ClearCode(sv);
  Drive* d = nullptr;
  std::string dir;
  int64_t archiveBytes = 0;
  if (const int code = FindCheckedDirectory(sv, arg, pathNamed, d, dir, &archiveBytes); code != 0) {
    SetCode(sv, code);
    return 0;
  }
  int64_t bytes = d->freeBytes;
  if (bytes < 0) {
    struct statvfs st {};
    if (sv.platform.fs().statvfs(dir, st) != 0) {
      const int error = errno;
      SetCode(sv, error == ENOENT || (pathNamed && error == ENOTDIR) ? kPathNotFound
                                                                     : CodeForErrno(error));
      return 0;
    }
    const unsigned long long avail = static_cast<unsigned long long>(st.f_bavail) * st.f_frsize;
    bytes = avail > static_cast<unsigned long long>(INT32_MAX) ? INT32_MAX
                                                               : static_cast<int64_t>(avail);
  }
  // The space an archive leaves once its rewritten copy is written beside it.
  bytes = bytes > archiveBytes ? bytes - archiveBytes : 0;
  // Large disks report the most a 32-bit count holds.
  return static_cast<int32_t>(bytes > INT32_MAX ? INT32_MAX : bytes);
}

}  // namespace

int DriveReady(Services& sv, const std::string& drive) {
  return Ready(sv, drive, false);
}

int DriveWritable(Services& sv, const std::string& drive) {
  return Writable(sv, drive, false);
}

int32_t DiskFree(Services& sv, const std::string& drive) {
  return Free(sv, drive, false);
}

int DirectoryReady(Services& sv, const std::string& dir) {
  return Ready(sv, dir, !BareDrive(dir));
}

int DirectoryWritable(Services& sv, const std::string& dir) {
  return Writable(sv, dir, !BareDrive(dir));
}

int32_t DirectoryFree(Services& sv, const std::string& dir) {
  return Free(sv, dir, !BareDrive(dir));
}

}  // namespace quelp
