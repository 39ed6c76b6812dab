// Replacing a file without ever destroying the old one: the new text goes
// to a new file beside the target, which takes the target's place only
// once it is complete and on the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp {

using namespace disk;

namespace {

constexpr int kMaxLinks = 40;

// The file that `path` names once symbolic links are followed; a link
// that points nowhere yet gives the path where its file would be.
// Returns 0 or the errno.
int FollowLinks(HostFs& fs, const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st {};
    if (fs.lstat(target, st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    std::string resolved;
    if (fs.realpath(target, resolved) == 0) {
      target = resolved;
      return 0;
    }
    std::string link;
    if (fs.readlink(target, link) != 0) return errno;
    target = !link.empty() && link[0] == '/' ? link : JoinHost(HostDirName(target), link);
  }
  return ELOOP;
}

}  // namespace

namespace disk {

void Discard(HostFs& fs, const OpenFile& file) {
  fs.close(file.fd);
  if (!file.tempPath.empty()) fs.unlink(file.tempPath);
}

// Starts the replacement of the file at host path `path`: the new file is
// made beside the file that `path` names once links are followed. Returns
// 0 or the code to record.
int BeginReplace(HostFs& fs, const std::string& path, OpenFile& file) {
  file.replacing = true;
  if (const int error = FollowLinks(fs, path, file.targetPath); error != 0)
    return error == ENOENT ? kPathNotFound : CodeForErrno(error);

  struct stat st {};
  if (fs.stat(file.targetPath, st) == 0) {
    if (!S_ISREG(st.st_mode)) return kAccessDenied;
    if (IsReadOnly(st)) return kReadOnlyConflict;
    file.targetExisted = true;
    file.mode = st.st_mode & 07777;
    file.uid = st.st_uid;
    file.gid = st.st_gid;
  } else {
    const int error = errno;
    if (error != ENOENT) return CodeForErrno(error);
    struct stat dir {};
    if (fs.stat(HostDirName(file.targetPath), dir) != 0 || !S_ISDIR(dir.st_mode))
      return kPathNotFound;
  }

  std::string prefix(1, '.');
  prefix += HostBaseName(file.targetPath);
  prefix += '.';
  file.fd = fs.createExclusive(HostDirName(file.targetPath), prefix, file.tempPath);
  if (file.fd < 0) {
    const int error = errno;
    return error == ENOENT || error == ENOTDIR ? kPathNotFound : CodeForErrno(error);
  }
  return 0;
}

// Puts a complete replacement in the target's place; on failure the new
// file is removed and the old one left as it was. Returns 0 or the code.
int CommitReplace(HostFs& fs, const OpenFile& file) {
  auto fail = [&](int error) {
    Discard(fs, file);
    return CodeForErrno(error);
  };
  if (fs.fsync(file.fd) != 0) return fail(errno);
  if (file.targetExisted) {
    // The owner is kept where the host allows it; the permission bits
    // always.
    struct stat st {};
    if (fs.fstat(file.fd, st) == 0 && (st.st_uid != file.uid || st.st_gid != file.gid))
      fs.fchown(file.fd, file.uid, file.gid);
    if (fs.fchmod(file.fd, file.mode) != 0) return fail(errno);
  }
  if (fs.close(file.fd) != 0) {
    const int error = errno;
    fs.unlink(file.tempPath);
    return CodeForErrno(error);
  }
  if (fs.rename(file.tempPath, file.targetPath) != 0) {
    const int error = errno;
    fs.unlink(file.tempPath);
    return CodeForErrno(error);
  }
  // The new file is in place; making its directory entry durable is a
  // courtesy whose failure changes nothing the user could act on.
  const int dir = fs.open(HostDirName(file.targetPath), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fs.fsync(dir);
    fs.close(dir);
  }
  return 0;
}

}  // namespace disk

void FileReplaceBegin(Services& sv, const std::string& name, int& handle) {
  handle = -1;
  ClearCode(sv);
  HostName host;
  if (const int code = ResolveName(sv, name, host); code != 0) return void(SetCode(sv, code));
  if (host.drive->writeProtected) return void(SetCode(sv, kWriteProtected));
  HostFs& fs = sv.platform.fs();

  OpenFile file;
  file.drive = host.letter;
  std::string archive;
  const int code = InArchive(fs, host.path, archive) ? BeginArchiveReplace(sv, archive, file)
                                                     : BeginReplace(fs, host.path, file);
  if (code != 0) return void(SetCode(sv, code));
  handle = AddFile(sv, file);
  if (handle < 0) {
    Discard(fs, file);
    SetCode(sv, kTooManyHandles);
  }
}

void FileReplaceCommit(Services& sv, int handle) {
  ClearCode(sv);
  OpenFile* found = FindFile(sv, handle);
  if (!found || !found->replacing) return void(SetCode(sv, kBadFileNumber));
  const OpenFile file = *found;
  sv.disk.files.erase(handle);
  const int code = file.archivePath.empty() ? CommitReplace(sv.platform.fs(), file)
                                            : CommitArchiveReplace(sv, file);
  if (code != 0) SetCode(sv, code);
}

void FileReplaceAbandon(Services& sv, int handle) {
  OpenFile* found = FindFile(sv, handle);
  if (!found || !found->replacing) return;
  const OpenFile file = *found;
  sv.disk.files.erase(handle);
  Discard(sv.platform.fs(), file);
}

int ReplaceHostFile(HostFs& fs, const std::string& path, const std::string& bytes) {
  OpenFile file;
  if (const int code = BeginReplace(fs, path, file); code != 0) return code;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = fs.write(file.fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      const int code = n < 0 ? CodeForErrno(errno) : kDiskFull;
      Discard(fs, file);
      return code;
    }
    done += static_cast<size_t>(n);
  }
  return CommitReplace(fs, file);
}

}  // namespace quelp
