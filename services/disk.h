// Disk and file services on DOS drive letters. Each operation records its
// outcome in the shared error code (Services::disk.errorCode), read with
// DiskFailed and DiskErrorCode and turned into a message by DiskErrorText.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host_fs.h"
#include "services/services.h"

namespace quelp {

struct Drive;

inline constexpr const char* kScratchFileName = "LIKE-WOW.MAN";

// The longest path the services take, in DOS form: as long as the longest
// path the host takes (PATH_MAX).
inline constexpr int kMaxPathLength = 4096;

// The codes these services record (DiskErrorText gives their messages).
namespace disk {
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFilename = 64;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDriveNotReady = 71;
inline constexpr int kAccessDenied = 75;
inline constexpr int kPathNotFound = 76;
inline constexpr int kInvalidDrive = 77;
inline constexpr int kTooManyHandles = 78;
inline constexpr int kBufferTooSmall = 83;
inline constexpr int kReadOnlyConflict = 87;
inline constexpr int kUndefinedCode = 127;  // a host error without a code of its own
}  // namespace disk

int CurrentDrive(Services& sv);  // 65 = A
// The drive `letter` names in the drive table (an upper-case letter), and
// the current drive, with their host roots and current directories;
// nullptr when there is none. They record nothing, so that they can be
// asked between any two operations (the emergency save does).
const Drive* HostDrive(Services& sv, char letter);
const Drive* CurrentHostDrive(Services& sv);
// The current directory of the current drive in DOS form, such as
// C:\HOME\ANN (the root alone is C:\).
std::string CurrentDirectory(Services& sv);
int DriveValid(Services& sv, const std::string& drive);
int DriveReady(Services& sv, const std::string& drive);
int DriveWritable(Services& sv, const std::string& drive);
int32_t DiskFree(Services& sv, const std::string& drive);
// The same checks in one directory rather than in the drive's current
// directory: `dir` is a DOS path (D:\WORK; a bare drive, "D:", stands
// for its current directory), found case-blind as file names are. The
// scratch file is made there, and the free space is that of the
// filesystem holding it. A directory that is not there records 76. A ZIP
// archive stands for a directory: the checks are made in the archive's
// own directory, and the free space is what is left once a rewritten copy
// of the archive has been written beside it.
int DirectoryReady(Services& sv, const std::string& dir);
int DirectoryWritable(Services& sv, const std::string& dir);
int32_t DirectoryFree(Services& sv, const std::string& dir);
// A path is well formed when it has 1 to kMaxPathLength characters, no
// control character and none of " / * ? | < >, a colon only as the second
// character after a drive letter, does not end in a colon or backslash,
// and none of its names is empty (no doubled backslash), "." or "..", or
// starts or ends with a blank. Blanks inside names, several full stops and
// characters 128 to 255 are allowed.
int PathValid(const std::string& path);
// -1 when `name` is the FILE_ID.DIZ of a ZIP archive (D:\UP\GAME.ZIP\FILE_ID.DIZ),
// whose saving rewrites the whole archive, else 0. Records nothing.
int InsideArchive(Services& sv, const std::string& name);
int FileExists(Services& sv, const std::string& name);
void FileCreate(Services& sv, const std::string& name);
// The handle FileOpen and FileReplaceBegin leave when no file was opened.
inline constexpr int kNoHandle = -1;
// Opens an existing regular file, for reading and writing or for reading
// only (a read-only file opens only for reading).
enum class OpenMode { ReadWrite, Read };
void FileOpen(Services& sv, const std::string& name, int& handle,
              OpenMode mode = OpenMode::ReadWrite);
std::string FileReadLine(Services& sv, int handle, std::string& buffer);
void FileWrite(Services& sv, int handle, const std::string& text);
int32_t FileSize(Services& sv, int handle);
void FileClose(Services& sv, int handle);
void FileDelete(Services& sv, const std::string& name);

// Saving never destroys the old file: the replacement is written to a new
// file beside the target and moved over it only when complete.
// Begin reports what FileCreate would (87 for a read-only target, 76 for a
// missing directory, 70 on a write-protected drive, ...) and gives a
// handle for FileWrite. The new file has mode 0600 and no name while it is
// written (a name of the form <target>.quelp-XXXXXX where the filesystem
// has no unnamed files). A symbolic link is written through to the file
// it names, but only where the kernel's fs.protected_symlinks would follow
// it: a link in a sticky world-writable directory that belongs neither to
// the user nor to the directory's owner is refused with 75 and nothing is
// written. Commit flushes the new file, gives it the target's permission
// bits (and owner where allowed), or those of any new file, and puts it in
// the target's place; it always ends the handle: on failure the new file
// is removed, the old one is left as it was, and the code is recorded.
// Abandon removes the new file and leaves the old one as it was; it
// records nothing and leaves the error code as it is, so the failure that
// led to it can be reported; on a handle that is not a replacement in
// progress it does nothing. FileClose on a replacement handle abandons it.
void FileReplaceBegin(Services& sv, const std::string& name, int& handle);
void FileReplaceCommit(Services& sv, int handle);
void FileReplaceAbandon(Services& sv, int handle);

// The same replacement of a whole file, on a host path and without the
// drive table: `bytes` go to a new file beside the file `path` names
// (links followed), which takes its place, with its permission bits, once
// complete. Returns 0 or the error code; on failure the old file is as it
// was and no new file is left behind.
int ReplaceHostFile(HostFs& fs, const std::string& path, const std::string& bytes);

int DiskFailed(Services& sv);
int DiskErrorCode(Services& sv);
std::string DiskErrorText(int code);

}  // namespace quelp
