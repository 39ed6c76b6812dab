#include "platform/drives.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quelp {

std::string HostCurrentDirectory(std::string& problem) {
  problem.clear();
  // The C library sizes the answer itself, however long the path.
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) {
    problem = std::strerror(errno);
    return {};
  }
  std::string path = cwd;
  std::free(cwd);
  // Linux answers "(unreachable)/..." for a directory outside the
  // process's root.
  if (path.empty() || path.front() != '/') {
    problem = "the directory is outside the file system's root";
    return {};
  }
  return path;
}

DriveTable MakeHostDriveTable() {
  DriveTable table;
  std::string problem;
  std::string cwd = HostCurrentDirectory(problem);
  if (cwd.empty()) cwd.assign(1, '/');
  table.drives['C'] = Drive{"/", cwd};
  table.current = 'C';
  return table;
}

}  // namespace quelp
