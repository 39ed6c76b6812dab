// ZIP archives as directories: the FILE_ID.DIZ inside one is read into a
// file in memory, and written back by rewriting the whole archive, which
// replaces the old one only once it is complete.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"
#include "services/zip_host.h"

namespace quelp::disk {

namespace {

constexpr int kOutOfMemory = 7;
constexpr int kDiskMediaError = 72;

constexpr const char* kDizName = "FILE_ID.DIZ";

bool IsDizName(const std::string& name) {
  if (name.size() != 11) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 32) : name[i];
    if (c != kDizName[i]) return false;
  }
  return true;
}

// The codes an archive's troubles are reported with: a damaged archive
// (or one that is no ZIP archive at all) as a media error, an encrypted
// description as access denied, one too large for a description as a line
// too long for the buffer, and archives on a host where libzip cannot be
// loaded as a device that is not there (never as an archive without a
// description).
int CodeForZip(ZipStatus status) {
  switch (status) {
    case ZipStatus::Ok:
      return 0;
    case ZipStatus::NoMember:
      return kFileNotFound;
    case ZipStatus::Encrypted:
      return kAccessDenied;
    case ZipStatus::TooLarge:
      return kBufferTooSmall;
    case ZipStatus::NoMemory:
      return kOutOfMemory;
    case ZipStatus::WriteFailed:
      return kDeviceIoError;
    case ZipStatus::NoLibrary:
      return kDeviceUnavailable;
    case ZipStatus::Damaged:
      break;
  }
  return kDiskMediaError;
}

// A file in memory holding `bytes`, positioned at its start; -1 when none
// can be made.
int MemoryFile(const std::string& bytes) {
  const int fd = memfd_create(kDizName, MFD_CLOEXEC);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool InArchive(HostFs& fs, const std::string& hostPath, std::string& archive) {
  if (!IsDizName(HostBaseName(hostPath))) return false;
  const std::string parent = HostDirName(hostPath);
  struct stat st {};
  if (fs.stat(parent, st) != 0 || !S_ISREG(st.st_mode)) return false;
  archive = parent;
  if (HasZipSuffix(HostBaseName(parent))) return true;
  const int fd = fs.open(parent, O_RDONLY);
  if (fd < 0) return false;
  std::string head(4, '\0');
  const ssize_t n = fs.read(fd, head.data(), head.size());
  fs.close(fd);
  return n == 4 && LooksLikeZip(head);
}

int ArchiveMemberExists(Services& sv, const std::string& archive, bool& exists) {
  exists = false;
  int noFollow = 0;  // the archive is opened by libzip's source, links followed as checked
  if (const int refused = LinkCode(sv.platform.fs(), archive, noFollow); refused != 0)
    return refused;
  int code = 0;
  const ZipMember member = ReadHostArchiveDiz(sv.platform.fs(), archive, code);
  if (code != 0) return code;
  if (member.status == ZipStatus::NoMember) return 0;
  if (member.status == ZipStatus::Damaged || member.status == ZipStatus::NoMemory ||
      member.status == ZipStatus::NoLibrary)
    return CodeForZip(member.status);
  exists = true;  // an encrypted or oversized one is there, if unreadable
  return 0;
}

int OpenArchiveMember(Services& sv, const std::string& archive, int& fd) {
  fd = -1;
  int noFollow = 0;
  if (const int refused = LinkCode(sv.platform.fs(), archive, noFollow); refused != 0)
    return refused;
  int code = 0;
  const ZipMember member = ReadHostArchiveDiz(sv.platform.fs(), archive, code);
  if (code != 0) return code;
  if (member.status != ZipStatus::Ok) return CodeForZip(member.status);
  fd = MemoryFile(member.bytes);
  return fd < 0 ? kOutOfMemory : 0;
}

int BeginArchiveReplace(Services& sv, const std::string& archive, OpenFile& file) {
  HostFs& fs = sv.platform.fs();
  struct stat st {};
  if (fs.stat(archive, st) != 0) return CodeForErrno(errno);
  if (IsReadOnly(st)) return kReadOnlyConflict;
  // An archive that cannot be read is never rewritten.
  int code = 0;
  const ZipMember member = ReadHostArchiveDiz(fs, archive, code);
  if (code != 0) return code;
  if (member.status != ZipStatus::Ok && member.status != ZipStatus::NoMember &&
      member.status != ZipStatus::TooLarge)
    return CodeForZip(member.status);
  file.fd = MemoryFile("");
  if (file.fd < 0) return kOutOfMemory;
  file.replacing = true;
  file.archivePath = archive;
  return 0;
}

int CommitArchiveReplace(Services& sv, const OpenFile& file) {
  HostFs& fs = sv.platform.fs();
  std::string bytes;
  int code = 0;
  if (fs.lseek(file.fd, 0, SEEK_SET) != 0) code = CodeForErrno(errno);
  char buf[4096];
  while (code == 0) {
    const ssize_t n = fs.read(file.fd, buf, sizeof buf);
    if (n < 0) code = CodeForErrno(errno);
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  fs.close(file.fd);
  if (code != 0) return code;
  std::string detail;
  const ZipStatus status =
      ReplaceHostArchiveDiz(fs, file.archivePath, bytes, std::time(nullptr), detail, code);
  if (code != 0) return code;
  return CodeForZip(status);
}

int DeleteArchiveMember(Services& sv, const std::string& archive) {
  HostFs& fs = sv.platform.fs();
  struct stat st {};
  if (fs.stat(archive, st) != 0) return CodeForErrno(errno);
  if (IsReadOnly(st)) return kAccessDenied;
  std::string detail;
  int code = 0;
  const ZipStatus status = RemoveHostArchiveDiz(fs, archive, detail, code);
  if (code != 0) return code;
  return CodeForZip(status);
}

}  // namespace quelp::disk

namespace quelp {

int InsideArchive(Services& sv, const std::string& name) {
  const int saved = sv.disk.errorCode;
  disk::HostName host;
  std::string archive;
  const bool inside = disk::ResolveName(sv, name, host) == 0 &&
                      disk::InArchive(sv.platform.fs(), host.path, archive);
  sv.disk.errorCode = saved;
  return inside ? kTrue : kFalse;
}

}  // namespace quelp
