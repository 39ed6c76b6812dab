// The FILE_ID.DIZ member of a ZIP archive, through libzip on buffers.
#include "services/zip_member.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "services/zip_calls.h"

namespace quelp {

namespace {

// Every path here is reached only once the library is loaded: each entry
// point without a source checks first, and a source exists only through it.
const ZipCalls& Z() {
  return *Zip();
}

constexpr const char* kDizName = "FILE_ID.DIZ";
// Timestamps other archivers add beside the DOS time; a member rewritten
// with a new time drops them, or they would still give the old one.
constexpr zip_uint16_t kExtraTimestamp = 0x5455;  // Info-ZIP's extended timestamp
constexpr zip_uint16_t kExtraNtfs = 0x000a;       // NTFS times

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsDizName(const char* name) {
  if (!name || std::strlen(name) != std::strlen(kDizName)) return false;
  for (size_t i = 0; kDizName[i]; ++i)
    if (Upper(name[i]) != kDizName[i]) return false;
  return true;
}

ZipStatus StatusOf(int zipError) {
  return zipError == ZIP_ER_MEMORY ? ZipStatus::NoMemory : ZipStatus::Damaged;
}

// An open archive; discarded (and its source freed) unless closed.
struct Archive {
  zip_t* za = nullptr;
  ~Archive() {
    if (za) Z().discard(za);
  }
};

// Opens the archive over `source`, which it takes over (and frees on
// failure); 0 or the libzip error code, with its text in `detail`.
int Open(Archive& a, zip_source_t* source, int flags, std::string& detail) {
  if (!source) {
    detail = "no archive";
    return ZIP_ER_MEMORY;
  }
  zip_error_t error;
  Z().errorInit(&error);
  a.za = Z().openFromSource(source, flags | ZIP_CHECKCONS, &error);
  if (!a.za) {
    detail = Z().errorStrerror(&error);
    const int code = Z().errorCodeZip(&error);
    Z().errorFini(&error);
    Z().sourceFree(source);
    return code == 0 ? ZIP_ER_NOZIP : code;
  }
  Z().errorFini(&error);
  return 0;
}

// The index of the top-level FILE_ID.DIZ, or -1.
zip_int64_t FindDiz(zip_t* za, std::string& name) {
  const zip_int64_t count = Z().getNumEntries(za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* entry = Z().getName(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (IsDizName(entry)) {
      name = entry;
      return i;
    }
  }
  return -1;
}

bool IsEncrypted(zip_t* za, zip_uint64_t index) {
  zip_stat_t st;
  Z().statInit(&st);
  if (Z().statIndex(za, index, 0, &st) != 0) return false;
  return (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
}

ZipStatus ArchiveError(zip_t* za, std::string& detail) {
  detail = Z().strerror(za);
  const int code = Z().errorCodeZip(Z().getError(za));
  if (code == ZIP_ER_MEMORY) return ZipStatus::NoMemory;
  if (code == ZIP_ER_WRITE || code == ZIP_ER_TMPOPEN || code == ZIP_ER_RENAME ||
      code == ZIP_ER_CLOSE || code == ZIP_ER_REMOVE)
    return ZipStatus::WriteFailed;
  return ZipStatus::Damaged;
}

// Writes the new archive through the source.
ZipStatus Close(Archive& a, std::string& detail) {
  if (Z().close(a.za) != 0) return ArchiveError(a.za, detail);
  a.za = nullptr;
  return ZipStatus::Ok;
}

// A source over a copy of `bytes` with a second reference, kept beyond the
// archive's close so that what it wrote can be read back.
zip_source_t* BufferSource(const std::string& bytes) {
  // libzip gets its own copy to free: rewriting a buffer source frees its
  // first buffer, whoever made it.
  void* data = nullptr;
  if (!bytes.empty()) {
    data = std::malloc(bytes.size());
    if (!data) return nullptr;
    std::memcpy(data, bytes.data(), bytes.size());
  }
  zip_source_t* source = Z().sourceBufferCreate(data, bytes.size(), 1, nullptr);
  if (!source) {
    std::free(data);
    return nullptr;
  }
  Z().sourceKeep(source);
  return source;
}

// What a kept buffer source holds now; frees the last reference.
ZipStatus ReadBack(zip_source_t* source, std::string& out, std::string& detail) {
  zip_stat_t st;
  Z().statInit(&st);
  ZipStatus status = ZipStatus::Ok;
  if (Z().sourceStat(source, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      Z().sourceOpen(source) != 0) {
    detail = Z().errorStrerror(Z().sourceError(source));
    status = ZipStatus::NoMemory;
  } else {
    std::string result(static_cast<size_t>(st.size), '\0');
    size_t got = 0;
    while (got < result.size()) {
      const zip_int64_t n = Z().sourceRead(source, result.data() + got, result.size() - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    Z().sourceClose(source);
    if (got == result.size())
      out = std::move(result);
    else
      status = ZipStatus::NoMemory;
  }
  Z().sourceFree(source);
  return status;
}

}  // namespace

ZipMember ReadDizMember(zip_source_t* source) {
  ZipMember member;
  Archive a;
  if (const int code = Open(a, source, ZIP_RDONLY, member.detail); code != 0) {
    member.status = StatusOf(code);
    return member;
  }
  const zip_int64_t index = FindDiz(a.za, member.name);
  if (index < 0) {
    member.status = ZipStatus::NoMember;
    return member;
  }
  const auto i = static_cast<zip_uint64_t>(index);
  if (IsEncrypted(a.za, i)) {
    member.status = ZipStatus::Encrypted;
    return member;
  }
  zip_stat_t st;
  Z().statInit(&st);
  if (Z().statIndex(a.za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
    member.status = ArchiveError(a.za, member.detail);
    return member;
  }
  if (st.size > kMaxMemberBytes) {
    member.status = ZipStatus::TooLarge;
    return member;
  }
  zip_file_t* file = Z().fopenIndex(a.za, i, 0);
  if (!file) {
    member.status = ArchiveError(a.za, member.detail);
    return member;
  }
  std::string bytes(static_cast<size_t>(st.size), '\0');
  size_t got = 0;
  // One byte more than the size it claims, so that a member whose data runs
  // longer is caught; the CRC is checked when the data ends.
  char extra = 0;
  for (;;) {
    char* into = got < bytes.size() ? bytes.data() + got : &extra;
    const zip_uint64_t want = got < bytes.size() ? bytes.size() - got : 1;
    const zip_int64_t n = Z().fread(file, into, want);
    if (n < 0) {
      member.detail = Z().fileStrerror(file);
      member.status = StatusOf(Z().errorCodeZip(Z().fileGetError(file)));
      Z().fclose(file);
      return member;
    }
    if (n == 0) break;
    if (got >= bytes.size()) {
      member.detail = "member longer than its recorded size";
      Z().fclose(file);
      member.status = ZipStatus::Damaged;
      return member;
    }
    got += static_cast<size_t>(n);
  }
  Z().fclose(file);
  if (got != bytes.size()) {
    member.detail = "member shorter than its recorded size";
    member.status = ZipStatus::Damaged;
    return member;
  }
  member.bytes = std::move(bytes);
  member.status = ZipStatus::Ok;
  return member;
}

ZipStatus ReplaceDizMember(zip_source_t* source, const std::string& bytes, time_t mtime,
                           std::string& detail) {
  Archive a;
  if (const int code = Open(a, source, 0, detail); code != 0) return StatusOf(code);
  std::string name;
  zip_int64_t index = FindDiz(a.za, name);
  if (index >= 0 && IsEncrypted(a.za, static_cast<zip_uint64_t>(index)))
    return ZipStatus::Encrypted;

  zip_source_t* data = Z().sourceBuffer(a.za, bytes.data(), bytes.size(), 0);
  if (!data) return ArchiveError(a.za, detail);
  if (index >= 0) {
    const auto i = static_cast<zip_uint64_t>(index);
    if (Z().fileReplace(a.za, i, data, 0) != 0) {
      Z().sourceFree(data);
      return ArchiveError(a.za, detail);
    }
    const zip_flags_t both = ZIP_FL_CENTRAL | ZIP_FL_LOCAL;
    Z().fileExtraFieldDeleteById(a.za, i, kExtraTimestamp, ZIP_EXTRA_FIELD_ALL, both);
    Z().fileExtraFieldDeleteById(a.za, i, kExtraNtfs, ZIP_EXTRA_FIELD_ALL, both);
  } else {
    index = Z().fileAdd(a.za, kDizName, data, ZIP_FL_ENC_CP437);
    if (index < 0) {
      Z().sourceFree(data);
      return ArchiveError(a.za, detail);
    }
  }
  if (Z().fileSetMtime(a.za, static_cast<zip_uint64_t>(index), mtime, 0) != 0)
    return ArchiveError(a.za, detail);
  return Close(a, detail);
}

ZipStatus RemoveDizMember(zip_source_t* source, std::string& detail) {
  Archive a;
  if (const int code = Open(a, source, 0, detail); code != 0) return StatusOf(code);
  std::string name;
  const zip_int64_t index = FindDiz(a.za, name);
  if (index < 0) return ZipStatus::NoMember;
  if (Z().getNumEntries(a.za, 0) == 1) {
    // libzip removes an archive left with no members; an empty archive is
    // written instead: its end record alone, with the archive's comment.
    int length = 0;
    const char* comment = Z().getArchiveComment(a.za, &length, ZIP_FL_ENC_RAW);
    std::string empty = std::string("PK\5\6", 4) + std::string(16, '\0');
    empty += static_cast<char>(length & 0xff);
    empty += static_cast<char>((length >> 8) & 0xff);
    if (comment && length > 0) empty.append(comment, static_cast<size_t>(length));
    // The archive is open over `source` still, and reads nothing more.
    zip_source_t* src = source;
    if (Z().sourceBeginWrite(src) != 0) {
      detail = Z().errorStrerror(Z().sourceError(src));
      return ZipStatus::WriteFailed;
    }
    if (Z().sourceWrite(src, empty.data(), empty.size()) !=
            static_cast<zip_int64_t>(empty.size()) ||
        Z().sourceCommitWrite(src) != 0) {
      detail = Z().errorStrerror(Z().sourceError(src));
      Z().sourceRollbackWrite(src);
      return ZipStatus::WriteFailed;
    }
    return ZipStatus::Ok;
  }
  if (Z().remove(a.za, static_cast<zip_uint64_t>(index)) != 0) return ArchiveError(a.za, detail);
  return Close(a, detail);
}

ZipMember ReadDizMember(const std::string& archive) {
  if (!Zip()) {
    ZipMember member;
    member.status = ZipStatus::NoLibrary;
    return member;
  }
  zip_source_t* source = Z().sourceBufferCreate(archive.empty() ? nullptr : archive.data(),
                                                archive.size(), 0, nullptr);
  return ReadDizMember(source);
}

ZipStatus ReplaceDizMember(const std::string& archive, const std::string& bytes, time_t mtime,
                           std::string& out, std::string& detail) {
  out.clear();
  if (!Zip()) return ZipStatus::NoLibrary;
  zip_source_t* source = BufferSource(archive);
  if (!source) return ZipStatus::NoMemory;
  const ZipStatus status = ReplaceDizMember(source, bytes, mtime, detail);
  if (status != ZipStatus::Ok) {
    Z().sourceFree(source);
    return status;
  }
  return ReadBack(source, out, detail);
}

ZipStatus RemoveDizMember(const std::string& archive, std::string& out, std::string& detail) {
  out.clear();
  if (!Zip()) return ZipStatus::NoLibrary;
  zip_source_t* source = BufferSource(archive);
  if (!source) return ZipStatus::NoMemory;
  const ZipStatus status = RemoveDizMember(source, detail);
  if (status != ZipStatus::Ok) {
    Z().sourceFree(source);
    return status;
  }
  return ReadBack(source, out, detail);
}

bool LooksLikeZip(const std::string& head) {
  return head.size() >= 4 && head[0] == 'P' && head[1] == 'K' &&
         ((head[2] == 3 && head[3] == 4) || (head[2] == 5 && head[3] == 6));
}

bool HasZipSuffix(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && Upper(tail[1]) == 'Z' && Upper(tail[2]) == 'I' && Upper(tail[3]) == 'P';
}

}  // namespace quelp
