// DOS drive letters on a Linux host: C: is the filesystem root, with the
// start directory as its current directory; tests add other letters
// (AddDrive of the headless platform).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace quelp {

struct Drive {
  std::string root;        // host directory that is the drive's root ("/" for C:)
  std::string currentDir;  // host directory that is the drive's current directory
  // Conditions a test can give a drive, as a floppy drive has them.
  bool ready = true;            // false: every access gives "Drive not ready"
  bool writeProtected = false;  // true: every change gives "Write protect violation"
  int64_t freeBytes = -1;       // the free space to report; -1: the host's own figure
};

struct DriveTable {
  std::map<char, Drive> drives;  // keyed by upper-case letter
  char current = 'C';
};

// The process's current directory as the host names it; empty, with the
// reason in `problem`, when the system cannot say (the directory was
// removed, or its path is longer than the system can give).
std::string HostCurrentDirectory(std::string& problem);

// C: on the root of the filesystem, its current directory the process's
// (the root when HostCurrentDirectory cannot say: a program that must not
// start so asks it first).
DriveTable MakeHostDriveTable();

}  // namespace quelp
