// The FILE_ID.DIZ inside a ZIP archive, read and replaced in memory
// through libzip: the archive's bytes in, the member's bytes (or a new
// archive's bytes) out. Nothing here touches the disk.
#pragma once

#include <ctime>
#include <string>

namespace quelp {

enum class ZipStatus {
  Ok,
  NoMember,   // the archive holds no FILE_ID.DIZ at its top level
  Damaged,    // not a ZIP archive, or one libzip finds inconsistent or corrupt
  Encrypted,  // the FILE_ID.DIZ member is encrypted
  TooLarge,   // the member is larger than any description could be
  NoMemory,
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
ZipMember ReadDizMember(const std::string& archive);

// A copy of `archive` whose FILE_ID.DIZ member holds `bytes` and has the
// time `mtime`; an archive without one gets a new member FILE_ID.DIZ at its
// end. Every other member keeps its compressed bytes, name, time and place.
// On failure `out` is left empty and `detail` says why.
ZipStatus ReplaceDizMember(const std::string& archive, const std::string& bytes, time_t mtime,
                           std::string& out, std::string& detail);

// A copy of `archive` without its FILE_ID.DIZ member (NoMember when it has
// none); the other members are kept as they are.
ZipStatus RemoveDizMember(const std::string& archive, std::string& out, std::string& detail);

// Whether bytes begin as a ZIP archive does (a local header or an empty
// archive's end record).
bool LooksLikeZip(const std::string& head);

// Whether a file name ends in .zip in any case.
bool HasZipSuffix(const std::string& name);

}  // namespace quelp
