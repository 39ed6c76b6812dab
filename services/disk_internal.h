// What the disk service files share: error recording, the errno table, the
// mapping of DOS names onto host paths, and the handle table.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/drives.h"
#include "platform/host_fs.h"
#include "services/disk.h"
#include "services/services.h"

namespace quelp::disk {

inline constexpr size_t kMaxNameLength = kMaxPathLength;
inline constexpr int kFirstHandle = 5;
inline constexpr int kLastHandle = 254;

inline void ClearCode(Services& sv) {
  sv.disk.errorCode = 0;
}
inline void SetCode(Services& sv, int code) {
  sv.disk.errorCode = code;
}

// The code for a failed host call's errno; 127 for one without its own.
int CodeForErrno(int error);
// As CodeForErrno, but ENOENT is 53 only when the directory that should
// hold `hostPath` exists, and 76 when a directory on the way is missing.
int CodeForPathError(Services& sv, int error, const std::string& hostPath);

// The drive a drive argument names: its first character, a to z counting
// as A to Z, the current drive when empty. Returns 0, 77 (no such drive)
// or 71 (not ready).
int FindDrive(Services& sv, const std::string& arg, Drive*& drive);

// A DOS file name mapped onto the host.
struct HostName {
  Drive* drive = nullptr;
  char letter = 'C';
  std::string path;  // the host path
  std::string leaf;  // the last component as given (a DOS name)
};
// Checks a file name argument (1 to kMaxPathLength characters, no NUL,
// and without wildcards unless `wildcards`) and maps it onto a host path:
// a path from the root through the drive's current directory in its DOS
// form goes through that directory's own host names; each other component
// is looked up exactly, then case-blind; an unknown one is kept as given.
// Returns 0 or the code to record (64, 76, 71).
int ResolveName(Services& sv, const std::string& name, HostName& out, bool wildcards = false);

// The host name of one component in `dir` for DOS name `dos`: the exact
// name if it exists, else the first case-blind match in byte order (in a
// directory that cannot be listed: the name in small letters, with each
// word capitalised or in capitals, if it exists), else `dos` itself (in
// UTF-8).
std::string LookupComponent(HostFs& fs, const std::string& dir, const std::string& dos);
// Case-blind match of a host name against a DOS name with * and ?.
bool WildcardMatch(const std::string& pattern, const std::string& hostName);
bool HasWildcards(const std::string& name);

std::string JoinHost(const std::string& dir, const std::string& name);
std::string HostDirName(const std::string& path);
std::string HostBaseName(const std::string& path);

// Symbolic links (disk_links.cpp). A link is followed only where the
// kernel's fs.protected_symlinks would follow it: outside a sticky
// world-writable directory, or when it belongs to the user or to the
// directory's owner. LinkRefused gives 0, EACCES for a link that may not
// be followed, or the errno of a failed look at its directory.
int LinkRefused(HostFs& fs, const std::string& linkPath, const struct stat& link);
// What FollowLinks answers for a link that may not be followed.
inline constexpr int kLinkRefused = -1;
// The file `path` names once its links are followed, each checked as
// above; a link that points nowhere yet gives the path where its file
// would be. Returns 0, kLinkRefused or the errno (ELOOP for a loop).
int FollowLinks(HostFs& fs, const std::string& path, std::string& target);
// For an operation that lets the host follow the links of `path`: 75 when
// one of them may not be followed, else 0. `noFollow` is O_NOFOLLOW when
// `path` is no link now, for the open that follows: a link put there in
// the meantime then fails it (ELOOP) instead of being followed unchecked.
int LinkCode(HostFs& fs, const std::string& path, int& noFollow);

// Read-only in the DOS sense: none of the write bits is set.
inline bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & 0222) == 0;
}

// Replacing a file at a host path: Begin makes the new file beside the
// file `path` names (links followed) and fills `file`; Commit puts the
// complete new file in its place with the old one's permission bits;
// Discard closes and removes it. Begin and Commit return 0 or the code; on
// failure nothing new is left behind and the old file is as it was.
int BeginReplace(HostFs& fs, const std::string& path, OpenFile& file);
int CommitReplace(HostFs& fs, const OpenFile& file);
void Discard(HostFs& fs, const OpenFile& file);

// ZIP archives as directories: a FILE_ID.DIZ whose host path has a ZIP
// archive (a regular file named *.zip or beginning as one) for its
// directory. True, with the archive's host path, when `hostPath` is such a
// member.
bool InArchive(HostFs& fs, const std::string& hostPath, std::string& archive);
// Whether the archive holds its description: 0 and `exists`, or the code
// of what keeps the archive from being read.
int ArchiveMemberExists(Services& sv, const std::string& archive, bool& exists);
// Opens the archive's description for reading; 0 and the descriptor, or
// the code (53 when the archive has none).
int OpenArchiveMember(Services& sv, const std::string& archive, int& fd);
// Starts a replacement of the archive's description: checks that the
// archive can be rewritten and gives the descriptor the new bytes are
// written to. 0 or the code.
int BeginArchiveReplace(Services& sv, const std::string& archive, OpenFile& file);
// Rewrites the archive with the bytes written; the descriptor is closed
// either way, and on failure the archive is as it was. 0 or the code.
int CommitArchiveReplace(Services& sv, const OpenFile& file);
// Rewrites the archive without its description. 0 or the code.
int DeleteArchiveMember(Services& sv, const std::string& archive);

// The handle table: the open file behind a handle (nullptr if none), and a
// new handle for a descriptor (kNoHandle when the table is full).
OpenFile* FindFile(Services& sv, int handle);
int AddFile(Services& sv, const OpenFile& file);

}  // namespace quelp::disk
