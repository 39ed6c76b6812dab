// A ZIP archive's FILE_ID.DIZ on the host, through the host-filesystem
// interface: libzip reads the archive where it lies, and writes a new one
// beside it that takes the old one's place only once it is complete (the
// disk layer's own replacement, so a failure leaves the old archive byte
// for byte).
#pragma once

#include <ctime>
#include <string>

#include "platform/host_fs.h"
#include "services/zip_member.h"

namespace quelp {

// Each sets `code` to the disk error code of a host call that failed (0
// when none did), which says more than the status then.
ZipMember ReadHostArchiveDiz(HostFs& fs, const std::string& path, int& code);
ZipStatus ReplaceHostArchiveDiz(HostFs& fs, const std::string& path, const std::string& bytes,
                                time_t mtime, std::string& detail, int& code);
ZipStatus RemoveHostArchiveDiz(HostFs& fs, const std::string& path, std::string& detail, int& code);

}  // namespace quelp
