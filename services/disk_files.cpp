// Files: finding, creating, opening, reading line by line, writing,
// measuring, closing and deleting them.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp {

using namespace disk;

namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kEndOfFileMark = 26;

// Records `code` when it is not 0; true when it is.
bool Failed(Services& sv, int code) {
  if (code == 0) return false;
  SetCode(sv, code);
  return true;
}

// Reads up to `count` bytes, going on after short reads until the file
// ends. Returns the bytes read or -1 (errno set).
ssize_t ReadUpTo(HostFs& fs, int fd, char* buf, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = fs.read(fd, buf + got, count - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// Goes on past the CRs that follow a line's CR directly beyond the bytes
// read, and one LF after them. Returns 0 or the errno.
int SkipLineEndTail(HostFs& fs, int fd) {
  for (;;) {
    char c = 0;
    const ssize_t n = fs.read(fd, &c, 1);
    if (n < 0) return errno;
    if (n == 0 || c == kLf) return 0;
    if (c != kCr) return fs.lseek(fd, -1, SEEK_CUR) < 0 ? errno : 0;
  }
}

// The drive an open file lies on, if it is still in the table.
const Drive* DriveOfFile(Services& sv, const OpenFile& file) {
  const auto& drives = sv.platform.drives().drives;
  auto it = drives.find(file.drive);
  return it == drives.end() ? nullptr : &it->second;
}

}  // namespace

int FileExists(Services& sv, const std::string& name) {
  ClearCode(sv);
  HostName host;
  if (Failed(sv, ResolveName(sv, name, host, true))) return kFalse;
  HostFs& fs = sv.platform.fs();
  struct stat st {};
  if (HasWildcards(host.leaf)) {
    const std::string dir = HostDirName(host.path);
    std::vector<std::string> names;
    if (fs.listDir(dir, names) != 0) {
      const int error = errno;
      SetCode(sv, error == ENOENT ? kPathNotFound : CodeForErrno(error));
      return kFalse;
    }
    std::sort(names.begin(), names.end());
    for (const auto& entry : names) {
      if (WildcardMatch(host.leaf, entry) && fs.stat(JoinHost(dir, entry), st) == 0 &&
          S_ISREG(st.st_mode))
        return kTrue;
    }
    return kFalse;
  }
  if (std::string archive; InArchive(fs, host.path, archive)) {
    bool exists = false;
    if (Failed(sv, ArchiveMemberExists(sv, archive, exists))) return kFalse;
    return exists ? kTrue : kFalse;
  }
  if (fs.stat(host.path, st) == 0) return S_ISREG(st.st_mode) ? kTrue : kFalse;
  const int code = CodeForPathError(sv, errno, host.path);
  if (code != kFileNotFound) SetCode(sv, code);  // a file that is simply not there is no failure
  return kFalse;
}

void FileCreate(Services& sv, const std::string& name) {
  ClearCode(sv);
  HostName host;
  if (Failed(sv, ResolveName(sv, name, host))) return;
  if (Failed(sv, host.drive->writeProtected ? kWriteProtected : 0)) return;
  HostFs& fs = sv.platform.fs();
  struct stat st {};
  if (fs.stat(host.path, st) == 0) {
    if (!S_ISREG(st.st_mode)) return void(SetCode(sv, kAccessDenied));
    if (IsReadOnly(st)) return void(SetCode(sv, kReadOnlyConflict));
  }
  const int fd = fs.open(host.path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return void(SetCode(sv, kPathNotFound));
    if ((error == EACCES || error == EPERM) && fs.stat(host.path, st) == 0 && IsReadOnly(st))
      return void(SetCode(sv, kReadOnlyConflict));
    return void(SetCode(sv, CodeForErrno(error)));
  }
  if (fs.close(fd) != 0) SetCode(sv, CodeForErrno(errno));
}

void FileOpen(Services& sv, const std::string& name, int& handle, OpenMode mode) {
  handle = kNoHandle;
  ClearCode(sv);
  HostName host;
  if (Failed(sv, ResolveName(sv, name, host))) return;
  HostFs& fs = sv.platform.fs();
  int fd = -1;
  if (std::string archive; InArchive(fs, host.path, archive)) {
    if (Failed(sv, OpenArchiveMember(sv, archive, fd))) return;
  } else {
    int noFollow = 0;
    if (Failed(sv, LinkCode(fs, host.path, noFollow))) return;
    struct stat st {};
    if (fs.stat(host.path, st) != 0)
      return void(SetCode(sv, CodeForPathError(sv, errno, host.path)));
    // A directory or a device is refused. Opened for reading and writing, a
    // read-only file is refused too; for reading only, a read-only file, or
    // one on a read-only mount, opens.
    const bool writing = mode == OpenMode::ReadWrite;
    if (!S_ISREG(st.st_mode) || (writing && IsReadOnly(st)))
      return void(SetCode(sv, kAccessDenied));
    fd = fs.open(host.path, (writing ? O_RDWR : O_RDONLY) | noFollow);
    if (fd < 0 && errno == ELOOP && noFollow != 0) return void(SetCode(sv, kAccessDenied));
    if (fd < 0) return void(SetCode(sv, CodeForPathError(sv, errno, host.path)));
  }
  OpenFile file;
  file.fd = fd;
  file.drive = host.letter;
  handle = AddFile(sv, file);
  if (handle == kNoHandle) {
    fs.close(fd);
    SetCode(sv, kTooManyHandles);
  }
}

std::string FileReadLine(Services& sv, int handle, std::string& buffer) {
  ClearCode(sv);
  OpenFile* file = FindFile(sv, handle);
  if (!file) {
    SetCode(sv, kBadFileNumber);
    return "";
  }
  if (const Drive* drive = DriveOfFile(sv, *file); drive && !drive->ready) {
    SetCode(sv, kDriveNotReady);
    return "";
  }
  HostFs& fs = sv.platform.fs();
  const size_t size = buffer.size();
  const ssize_t n = size == 0 ? 0 : ReadUpTo(fs, file->fd, buffer.data(), size);
  if (n < 0) {
    SetCode(sv, CodeForErrno(errno));
    return "";
  }
  const auto got = static_cast<size_t>(n);
  if (got == 0) {
    SetCode(sv, kInputPastEnd);
    return "";
  }
  const auto begin = buffer.begin();
  const auto end = std::find_if(begin, begin + n, [](char c) { return c == kCr || c == kLf; });
  std::string line(begin, end);
  if (end != begin + n) {
    // A line ends at its first CR or LF; a CR takes the CRs right after it
    // and then one LF with it, so CR LF, CR CR LF and LF each end one line.
    size_t next = static_cast<size_t>(end - begin) + 1;
    bool tailBeyond = false;
    if (*end == kCr) {
      while (next < got && buffer[next] == kCr) ++next;
      if (next < got) {
        if (buffer[next] == kLf) ++next;
      } else {
        tailBeyond = got == size;
      }
    }
    int error = 0;
    if (next < got && fs.lseek(file->fd, static_cast<off_t>(next) - n, SEEK_CUR) < 0) error = errno;
    if (tailBeyond) error = SkipLineEndTail(fs, file->fd);
    if (error != 0) SetCode(sv, CodeForErrno(error));
  } else if (got == size) {
    SetCode(sv, kBufferTooSmall);  // no line end among the bytes the buffer holds
  }
  if (!line.empty() && line.back() == kEndOfFileMark) line.pop_back();
  return line;
}

void FileWrite(Services& sv, int handle, const std::string& text) {
  ClearCode(sv);
  OpenFile* file = FindFile(sv, handle);
  if (!file) return void(SetCode(sv, kBadFileNumber));
  if (text.empty()) return void(SetCode(sv, kBufferTooSmall));
  if (const Drive* drive = DriveOfFile(sv, *file)) {
    if (!drive->ready) return void(SetCode(sv, kDriveNotReady));
    if (drive->writeProtected) return void(SetCode(sv, kWriteProtected));
  }
  HostFs& fs = sv.platform.fs();
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = fs.write(file->fd, text.data() + done, text.size() - done);
    if (n < 0) return void(SetCode(sv, CodeForErrno(errno)));
    if (n == 0) return void(SetCode(sv, kDiskFull));
    done += static_cast<size_t>(n);
  }
}

int32_t FileSize(Services& sv, int handle) {
  ClearCode(sv);
  OpenFile* file = FindFile(sv, handle);
  if (!file) {
    SetCode(sv, kBadFileNumber);
    return -1;
  }
  HostFs& fs = sv.platform.fs();
  const off_t here = fs.lseek(file->fd, 0, SEEK_CUR);
  const off_t size = here < 0 ? -1 : fs.lseek(file->fd, 0, SEEK_END);
  if (size < 0 || fs.lseek(file->fd, here, SEEK_SET) < 0) {
    SetCode(sv, CodeForErrno(errno));
    return -1;
  }
  return static_cast<int32_t>(std::min<off_t>(size, INT32_MAX));
}

void FileClose(Services& sv, int handle) {
  ClearCode(sv);
  OpenFile* file = FindFile(sv, handle);
  if (!file) return void(SetCode(sv, kBadFileNumber));  // the standard devices 0 to 4 among them
  const OpenFile closing = *file;
  sv.disk.files.erase(handle);
  HostFs& fs = sv.platform.fs();
  const int closed = fs.close(closing.fd);
  const int error = errno;
  // A replacement that is closed rather than committed is given up.
  if (closing.replacing && !closing.tempPath.empty()) fs.unlink(closing.tempPath);
  if (closed != 0) SetCode(sv, CodeForErrno(error));
}

void FileDelete(Services& sv, const std::string& name) {
  ClearCode(sv);
  HostName host;
  if (Failed(sv, ResolveName(sv, name, host))) return;
  HostFs& fs = sv.platform.fs();
  if (std::string archive; InArchive(fs, host.path, archive)) {
    if (Failed(sv, host.drive->writeProtected ? kWriteProtected : 0)) return;
    return void(Failed(sv, DeleteArchiveMember(sv, archive)));
  }
  struct stat st {};
  if (fs.lstat(host.path, st) != 0)
    return void(SetCode(sv, CodeForPathError(sv, errno, host.path)));
  if (S_ISDIR(st.st_mode)) return void(SetCode(sv, kAccessDenied));
  if (Failed(sv, host.drive->writeProtected ? kWriteProtected : 0)) return;
  // A read-only file is not deleted; for a link the file it names decides.
  struct stat target = st;
  if (S_ISLNK(st.st_mode) && fs.stat(host.path, target) != 0) target = st;
  if (!S_ISLNK(target.st_mode) && IsReadOnly(target)) return void(SetCode(sv, kAccessDenied));
  if (fs.unlink(host.path) != 0) SetCode(sv, CodeForPathError(sv, errno, host.path));
}

}  // namespace quelp
