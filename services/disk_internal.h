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

// Read-only in the DOS sense: none of the write bits is set.
inline bool IsReadOnly(const struct stat& st) {
  return (st.st_mode & 0222) == 0;
}

// The handle table: the open file behind a handle (nullptr if none), and a
// new handle for a descriptor (-1 when the table is full).
OpenFile* FindFile(Services& sv, int handle);
int AddFile(Services& sv, const OpenFile& file);

}  // namespace quelp::disk
