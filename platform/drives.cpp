#include "platform/drives.h"

#include <unistd.h>

#include <cctype>
#include <string>

namespace quelp {

DriveTable MakeHostDriveTable() {
  DriveTable table;
  // getcwd fails when the start directory has been removed; the root
  // stands in for it then.
  std::string cwd(4096, '\0');
  if (::getcwd(cwd.data(), cwd.size()))
    cwd.resize(cwd.find('\0'));
  else
    cwd.clear();
  if (cwd.empty() || cwd.front() != '/') cwd.assign(1, '/');
  table.drives['C'] = Drive{"/", cwd};
  table.current = 'C';
  return table;
}

Drive& AddDrive(DriveTable& table, char letter, const std::string& root) {
  Drive& drive = table.drives[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))];
  drive = Drive{root, root};
  return drive;
}

}  // namespace quelp
