// Small ZIP archives made by the tests, with libzip and with Info-ZIP's
// zip, and what a test needs to look inside one.
#pragma once

#include <zip.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace quelp::testing {

// One member to put into an archive. MakeZip turns a list of these into the bytes of a whole
// archive, and MemberNames and Member read such bytes back, all in memory without touching a file.
struct ZipEntry {
  std::string name;
  std::string bytes;
  bool stored = false;  // kept uncompressed rather than deflated
};

// The bytes of an archive holding `entries` in order, made by libzip.
inline std::string MakeZip(const std::vector<ZipEntry>& entries, time_t mtime = 946684800) {
  // The archive is built in a growing memory source. libzip reads the members' bytes only at
  // zip_close, so `entries` has to stay alive and unchanged until then.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_close gives up the archive's reference to the source. This extra one keeps the finished
  // bytes readable afterwards and is released by the zip_source_free below.
  zip_source_keep(src);
  zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &error);
  for (const ZipEntry& e : entries) {
    zip_source_t* data = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t i = zip_file_add(za, e.name.c_str(), data, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i),
                             e.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    // Set explicitly because libzip otherwise stamps a new member with the current time.
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), mtime, 0);
  }
  zip_close(za);
  zip_stat_t st;
  zip_stat_init(&st);
  zip_source_stat(src, &st);
  std::string out(static_cast<size_t>(st.size), '\0');
  zip_source_open(src);
  zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&error);
  return out;
}

// What an archive says of one of its members.
struct MemberInfo {
  bool found = false;
  std::string bytes;
  std::string compressed;  // the member's data as stored
  zip_uint32_t crc = 0;
  zip_uint64_t compressedSize = 0;
  zip_uint16_t method = 0;
  time_t mtime = 0;
  zip_uint64_t index = 0;
};

// The names in archive order, as raw bytes without conversion to UTF-8. Bytes that do not open as
// an archive give an empty list, the same as an archive without members.
inline std::vector<std::string> MemberNames(const std::string& archive) {
  std::vector<std::string> names;
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, nullptr);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, nullptr);
  if (!za) {
    // A failed open leaves the source with the caller. After a successful one it belongs to the
    // archive, and zip_discard frees it.
    zip_source_free(src);
    return names;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names.push_back(zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW));
  zip_discard(za);
  return names;
}

// Looks a member up by its raw name and reads it twice, once inflated and once as stored. When the
// archive does not open or lacks the name, `found` stays false and the other fields keep their
// defaults.
inline MemberInfo Member(const std::string& archive, const std::string& name) {
  MemberInfo info;
  zip_source_t* src = zip_source_buffer_create(archive.data(), archive.size(), 0, nullptr);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY, nullptr);
  if (!za) {
    zip_source_free(src);
    return info;
  }
  const zip_int64_t i = zip_name_locate(za, name.c_str(), ZIP_FL_ENC_RAW);
  zip_stat_t st;
  zip_stat_init(&st);
  if (i >= 0 && zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st) == 0) {
    info.found = true;
    info.index = static_cast<zip_uint64_t>(i);
    info.crc = st.crc;
    info.compressedSize = st.comp_size;
    info.method = st.comp_method;
    info.mtime = st.mtime;
    info.bytes.resize(static_cast<size_t>(st.size));
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    if (f) {
      zip_fread(f, info.bytes.data(), info.bytes.size());
      zip_fclose(f);
    }
    info.compressed.resize(static_cast<size_t>(st.comp_size));
    // ZIP_FL_COMPRESSED skips the inflating, so for a deflated member this gives the deflate
    // stream itself.
    f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), ZIP_FL_COMPRESSED);
    if (f) {
      zip_fread(f, info.compressed.data(), info.compressed.size());
      zip_fclose(f);
    }
  }
  zip_discard(za);
  return info;
}

// Runs a shell command; its exit status.
inline int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  // std::system returns a wait status, not an exit code: `exit 3` comes out as 3, a shell ended by
  // a signal as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quelp::testing
