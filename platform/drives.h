// DOS drive letters on a Linux host: C: is the filesystem root, with the
// start directory as its current directory; tests add other letters.
#pragma once

#include <map>
#include <string>

namespace quelp {

struct Drive {
  std::string root;        // host directory that is the drive's root ("/" for C:)
  std::string currentDir;  // host directory that is the drive's current directory
};

struct DriveTable {
  std::map<char, Drive> drives;  // keyed by upper-case letter
  char current = 'C';
};

// C: on the root of the filesystem, its current directory the process's.
DriveTable MakeHostDriveTable();

}  // namespace quelp
