// The FILE_ID.DIZ inside a ZIP archive, read, replaced and removed through
// libzip: over a libzip source (such as one over the host filesystem), or
// over the archive's bytes in memory.
#pragma once

#include <ctime>
#include <string>

struct zip_source;

namespace quelp {

enum class ZipStatus {
  Ok,
  NoMember,   // the archive holds no FILE_ID.DIZ at its top level
  Damaged,    // not a ZIP archive, or one libzip finds inconsistent or corrupt
  Encrypted,  // the FILE_ID.DIZ member is encrypted
  TooLarge,   // the member is larger than any description could be
  NoMemory,
  WriteFailed,  // the new archive could not be written (the source says why)
  NoLibrary,    // libzip could not be loaded, so no archive can be read
};

// A member larger than this is refused rather than read.
inline constexpr size_t kMaxMemberBytes = 1 << 20;

struct ZipMember {
  ZipStatus status = ZipStatus::Damaged;
  std::string name;    // the member's name as stored, such as file_id.diz
  std::string bytes;   // its contents when status is Ok
  std::string detail;  // libzip's own reason for a failure
};

// The member at the archive's top level whose name is FILE_ID.DIZ in any
// case (the first one in the archive's order when there are several).
// Each of these takes the source over and frees it.
ZipMember ReadDizMember(zip_source* archive);

// Rewrites the archive with its FILE_ID.DIZ member holding `bytes` and the
// time `mtime`; an archive without one gets a new member FILE_ID.DIZ at
// its end. Every other member keeps its compressed bytes, name, time and
// place. The new archive is written through the source's own writing.
ZipStatus ReplaceDizMember(zip_source* archive, const std::string& bytes, time_t mtime,
                           std::string& detail);

// Rewrites the archive without its FILE_ID.DIZ member (NoMember when it
// has none); an archive left with no members stays an empty archive.
ZipStatus RemoveDizMember(zip_source* archive, std::string& detail);

// The same over bytes in memory; the new archive's bytes go to `out`.
ZipMember ReadDizMember(const std::string& archive);
ZipStatus ReplaceDizMember(const std::string& archive, const std::string& bytes, time_t mtime,
                           std::string& out, std::string& detail);
ZipStatus RemoveDizMember(const std::string& archive, std::string& out, std::string& detail);

// Whether bytes begin as a ZIP archive does (a local header or an empty
// archive's end record).
bool LooksLikeZip(const std::string& head);

// Whether a file name ends in .zip in any case.
bool HasZipSuffix(const std::string& name);

}  // namespace quelp
