// Replacing a file without ever destroying the old one: the new text goes
// to a new file beside the target, private and without a name while it is
// written, which takes the target's place only once it is complete and on
// the disk.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp {

using namespace disk;

namespace {

// The new text is private until it takes the target's place.
constexpr mode_t kPrivateMode = 0600;

// A named new file (where the filesystem has no unnamed ones, or for the
// moment an unnamed one is renamed over the target) says whose it is:
// FILE_ID.DIZ.quelp-XXXXXX beside FILE_ID.DIZ.
std::string TempPrefix(const std::string& targetPath) {
  return HostBaseName(targetPath) + ".quelp-";
}

// Errors with which a filesystem says it has no unnamed files.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

namespace disk {

void Discard(HostFs& fs, const OpenFile& file) {
  fs.close(file.fd);
  if (!file.tempPath.empty()) fs.unlink(file.tempPath);
}

int BeginReplace(HostFs& fs, const std::string& path, OpenFile& file) {
  file.replacing = true;
  if (const int error = FollowLinks(fs, path, file.targetPath); error != 0) {
    if (error == kLinkRefused) return kAccessDenied;
    return error == ENOENT ? kPathNotFound : CodeForErrno(error);
  }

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

  // A file without a name, named only once it is complete; where the
  // filesystem has none, a named one.
  const std::string dir = HostDirName(file.targetPath);
  file.fd = fs.createUnnamed(dir, kPrivateMode);
  if (file.fd < 0 && NoUnnamedFiles(errno))
    file.fd = fs.createExclusive(dir, TempPrefix(file.targetPath), file.tempPath, kPrivateMode);
  else
    file.unnamed = file.fd >= 0;
  if (file.fd < 0) {
    const int error = errno;
    return error == ENOENT || error == ENOTDIR ? kPathNotFound : CodeForErrno(error);
  }
  return 0;
}

int CommitReplace(HostFs& fs, const OpenFile& file) {
  auto fail = [&](int error) {
    Discard(fs, file);
    return CodeForErrno(error);
  };
  if (fs.fsync(file.fd) != 0) return fail(errno);
  // Complete: the new file now gets the modes it is to have, the target's
  // (its owner too where the host allows it), or those of any new file.
  mode_t mode = 0666 & ~fs.creationMask();
  if (file.targetExisted) {
    struct stat st {};
    if (fs.fstat(file.fd, st) == 0 && (st.st_uid != file.uid || st.st_gid != file.gid))
      fs.fchown(file.fd, file.uid, file.gid);
    mode = file.mode;
  }
  if (fs.fchmod(file.fd, mode) != 0) return fail(errno);
  if (file.unnamed) {
    // A new target takes the name at once; an existing one (or one made
    // meanwhile) is replaced by a rename, for which the file needs a name.
    bool placed = false;
    if (!file.targetExisted) {
      if (fs.linkUnnamed(file.fd, file.targetPath) == 0)
        placed = true;
      else if (errno != EEXIST)
        return fail(errno);
    }
    if (!placed &&
        fs.replaceWithUnnamed(file.fd, TempPrefix(file.targetPath), file.targetPath) != 0)
      return fail(errno);
    fs.close(file.fd);
  } else {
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
  handle = kNoHandle;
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
