// The error code, its messages, and the host's errno mapped onto it.
#include <cerrno>
#include <iterator>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp {

namespace {

struct ErrorText {
  int code;
  const char* text;
};

// Searched from the top by DiskErrorText, so a code listed twice would only ever give its first
// text. The numbers need not be contiguous or sorted.
constexpr ErrorText kErrorTexts[] = {
    {7, "Out of memory"},          {14, "Out of string space"},
    {25, "Device fault"},          {27, "Out of paper"},
    {52, "Bad file number"},       {53, "File not found"},
    {57, "Device I/O error"},      {58, "File already exists"},
    {61, "Disk is full"},          {62, "Input past end"},
    {64, "Bad filename"},          {67, "Directory is full"},
    {68, "Device unavailable"},    {70, "Write protect violation"},
    {71, "Drive not ready"},       {72, "Disk media error"},
    {73, "Network not installed"}, {74, "Rename across disks"},
    {75, "Access denied"},         {76, "Path not found"},
    {77, "Invalid drive spec"},    {78, "Too many handles"},
    {79, "Bad FAT image"},         {80, "Invalid time data"},
    {81, "Invalid date data"},     {82, "Invalid parameter"},
    {83, "Buffer too small"},      {84, "Current directory renamed"},
    {85, "Locking conflict"},      {86, "Sharing conflict"},
    {87, "Read-only conflict"},    {100, "Insufficient number of elements"},
};

constexpr const char* kUndefinedError = "Undefined error";

// Several errnos may share one code, so the mapping cannot be turned back: EACCES, EPERM, EISDIR
// and ENOTEMPTY all become 75.
struct ErrnoCode {
  int error;
  int code;
};

// How the host's reasons for a failed call read as DOS codes.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, 53},       {ENOTDIR, 76},   {ELOOP, 76},     {EACCES, 75},    {EPERM, 75},
    {EISDIR, 75},       {ENOTEMPTY, 75}, {ENOSPC, 61},    {EDQUOT, 61},    {EFBIG, 61},
    {EROFS, 70},        {EIO, 57},       {ESTALE, 57},    {EMFILE, 78},    {ENFILE, 78},
    {ENAMETOOLONG, 64}, {EILSEQ, 64},    {EBADF, 52},     {EEXIST, 58},    {EXDEV, 74},
    {EBUSY, 86},        {ETXTBSY, 86},   {EAGAIN, 85},    {ENOLCK, 85},    {EDEADLK, 85},
    {ENXIO, 68},        {ENODEV, 68},    {ENOMEDIUM, 71}, {ETIMEDOUT, 71}, {EHOSTDOWN, 71},
    {EMEDIUMTYPE, 72},
};

}  // namespace

namespace disk {

// Expects the errno of a call that failed: 0 is not in the table and would come back as
// kUndefinedCode, not as success.
int CodeForErrno(int error) {
  for (const auto& entry : kErrnoCodes)
    if (entry.error == error) return entry.code;
  return kUndefinedCode;
}

// The errno comes in as an argument because the stat below may overwrite the global one. With
// ENOENT for /d/sub/x.txt, the result is 53 if /d/sub is a directory and 76 if it is missing.
int CodeForPathError(Services& sv, int error, const std::string& hostPath) {
  if (error != ENOENT) return CodeForErrno(error);
  struct stat st {};
  const std::string dir = HostDirName(hostPath);
  // Any failure to stat the parent counts as a missing path, whatever its errno.
  if (sv.platform.fs().stat(dir, st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

}  // namespace disk

// Asking does not clear the code, so it can be read repeatedly until the next operation resets it.
int DiskFailed(Services& sv) {
  return sv.disk.errorCode != 0 ? kTrue : 0;
}

int DiskErrorCode(Services& sv) {
  return sv.disk.errorCode;
}

// Works on the code passed in, not the recorded one; 0 has no entry and also reads as "Undefined
// error".
std::string DiskErrorText(int code) {
  for (const auto& entry : kErrorTexts)
    if (entry.code == code) return entry.text;
  return kUndefinedError;
}

}  // namespace quelp
