#include "platform/drives.h"

#include <unistd.h>

#include <cctype>
#include <string>

namespace quelp {

DriveTable MakeHostDriveTable() {
  DriveTable table;
  std::string cwd = "/";
  // getcwd fails when the start directory has been removed; the root
  // stands in for it then.
  std::string buf(4096, '\0');
  if (::getcwd(buf.data(), buf.size())) cwd = buf.c_str();
  if (cwd.empty() || cwd.front() != '/') cwd = "/";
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
