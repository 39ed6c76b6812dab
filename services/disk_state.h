#pragma once

#include <sys/types.h>

#include <map>
#include <string>

namespace quelp {

// An open file: the host descriptor behind a 16-bit handle.
struct OpenFile {
  int fd = -1;
  char drive = 'C';  // the drive letter it lies on
  // A replacement in progress: the new file being written beside the
  // target, and what to give it before it takes the target's place.
  bool replacing = false;
  bool unnamed = false;  // created without a name (O_TMPFILE)
  std::string tempPath;  // its name, once it has one
  std::string targetPath;
  bool targetExisted = false;
  mode_t mode = 0;  // the target's permission bits
  uid_t uid = 0;
  gid_t gid = 0;
  // A FILE_ID.DIZ inside a ZIP archive: the archive's host path. Its bytes
  // are read into (or written to) a file in memory behind `fd`, and a
  // replacement rewrites the archive on commit.
  std::string archivePath;
};

// What the disk services keep between calls.
struct DiskState {
  int errorCode = 0;              // the shared disk error code, 0 = success
  std::map<int, OpenFile> files;  // by handle (5 and up)
};

}  // namespace quelp
