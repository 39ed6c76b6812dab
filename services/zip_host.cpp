// A libzip source over an archive on the host: reads go through the
// host-filesystem interface, and writing makes a replacement beside the
// archive that is committed as the disk layer commits a saved file.
#include "services/zip_host.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>

#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/zip_calls.h"

namespace quelp {

namespace {

using namespace disk;

// Reached only once the library is loaded (each entry point checks first).
const ZipCalls& Z() {
  return *Zip();
}

struct HostZip {
  HostZip(HostFs& f, const std::string& p) : fs(f), path(p) { Z().errorInit(&error); }
  ~HostZip() {
    if (writing) Discard(fs, out);
    if (fd >= 0) fs.close(fd);
    Z().errorFini(&error);
  }
  HostFs& fs;
  std::string path;
  int fd = -1;
  zip_uint64_t size = 0;
  time_t mtime = 0;
  zip_uint64_t pos = 0;    // where the next read starts
  zip_uint64_t fdPos = 0;  // where the descriptor stands
  OpenFile out;            // the new archive while it is written
  bool writing = false;
  // Where the next write goes, how long the new archive is so far, and
  // where its descriptor stands: a seek is made only when a write needs
  // it, so that moving about never fails by itself.
  zip_uint64_t writePos = 0;
  zip_uint64_t writeSize = 0;
  zip_uint64_t writeFdPos = 0;
  int code = 0;  // the first failed host call's disk error code
  zip_error_t error;

  zip_int64_t Fail(int zipError, int dosCode, int sysError = 0) {
    if (code == 0) code = dosCode;
    Z().errorSet(&error, zipError, sysError);
    return -1;
  }
};

zip_int64_t Callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
  HostZip& z = *static_cast<HostZip*>(userdata);
  switch (cmd) {
    case ZIP_SOURCE_OPEN:
      z.pos = 0;
      return 0;
    case ZIP_SOURCE_READ: {
      if (z.pos >= z.size) return 0;
      if (z.fdPos != z.pos) {
        if (z.fs.lseek(z.fd, static_cast<off_t>(z.pos), SEEK_SET) < 0)
          return z.Fail(ZIP_ER_SEEK, CodeForErrno(errno), errno);
        z.fdPos = z.pos;
      }
      const ssize_t n = z.fs.read(z.fd, data, std::min<zip_uint64_t>(len, z.size - z.pos));
      if (n < 0) return z.Fail(ZIP_ER_READ, CodeForErrno(errno), errno);
      z.pos += static_cast<zip_uint64_t>(n);
      z.fdPos = z.pos;
      return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:  // the owner closes the descriptor
      return 0;
    case ZIP_SOURCE_STAT: {
      // ZIP_SOURCE_GET_ARGS, without the macro's direct call into libzip.
      if (len < sizeof(zip_stat_t)) {
        Z().errorSet(&z.error, ZIP_ER_INVAL, 0);
        return -1;
      }
      auto* st = static_cast<zip_stat_t*>(data);
      Z().statInit(st);
      st->size = z.size;
      st->mtime = z.mtime;
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return Z().errorToData(&z.error, data, len);
    case ZIP_SOURCE_SEEK: {
      const zip_int64_t at = Z().sourceSeekComputeOffset(z.pos, z.size, data, len, &z.error);
      if (at < 0) return -1;
      z.pos = static_cast<zip_uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(z.pos);
    case ZIP_SOURCE_BEGIN_WRITE: {
      z.out = OpenFile{};
      if (const int code = BeginReplace(z.fs, z.path, z.out); code != 0)
        return z.Fail(ZIP_ER_TMPOPEN, code);
      z.writing = true;
      z.writePos = z.writeSize = z.writeFdPos = 0;
      return 0;
    }
    case ZIP_SOURCE_WRITE: {
      if (z.writeFdPos != z.writePos) {
        if (z.fs.lseek(z.out.fd, static_cast<off_t>(z.writePos), SEEK_SET) < 0)
          return z.Fail(ZIP_ER_WRITE, CodeForErrno(errno), errno);
        z.writeFdPos = z.writePos;
      }
      size_t done = 0;
      while (done < len) {
        const ssize_t n = z.fs.write(z.out.fd, static_cast<const char*>(data) + done, len - done);
        if (n < 0) return z.Fail(ZIP_ER_WRITE, CodeForErrno(errno), errno);
        if (n == 0) return z.Fail(ZIP_ER_WRITE, kDiskFull);
        done += static_cast<size_t>(n);
        z.writePos += static_cast<zip_uint64_t>(n);
        z.writeFdPos = z.writePos;
        z.writeSize = std::max(z.writeSize, z.writePos);
      }
      return static_cast<zip_int64_t>(len);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
      const zip_int64_t at =
          Z().sourceSeekComputeOffset(z.writePos, z.writeSize, data, len, &z.error);
      if (at < 0) return -1;
      z.writePos = static_cast<zip_uint64_t>(at);
      return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
      return static_cast<zip_int64_t>(z.writePos);
    case ZIP_SOURCE_COMMIT_WRITE: {
      z.writing = false;  // committed or discarded, the new file is done with
      if (const int code = CommitReplace(z.fs, z.out); code != 0) return z.Fail(ZIP_ER_WRITE, code);
      return 0;
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
      if (z.writing) Discard(z.fs, z.out);
      z.writing = false;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_WRITABLE;
    default:
      // An archive is never removed: one left empty is written empty.
      Z().errorSet(&z.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The source over the archive, or nullptr with `z.code` set.
zip_source_t* Source(HostZip& z) {
  z.fd = z.fs.open(z.path, O_RDONLY);
  if (z.fd < 0) {
    z.code = errno == ENOENT ? kFileNotFound : CodeForErrno(errno);
    return nullptr;
  }
  struct stat st {};
  if (z.fs.fstat(z.fd, st) != 0) {
    z.code = CodeForErrno(errno);
    return nullptr;
  }
  z.size = static_cast<zip_uint64_t>(st.st_size);
  z.mtime = st.st_mtime;
  zip_source_t* source = Z().sourceFunctionCreate(Callback, &z, nullptr);
  if (!source) z.code = 7;  // out of memory
  return source;
}

}  // namespace

ZipMember ReadHostArchiveDiz(HostFs& fs, const std::string& path, int& code) {
  ZipMember member;
  code = 0;
  if (!Zip()) {
    member.status = ZipStatus::NoLibrary;
    return member;
  }
  HostZip z(fs, path);
  if (zip_source_t* source = Source(z)) member = ReadDizMember(source);
  code = z.code;
  return member;
}

ZipStatus ReplaceHostArchiveDiz(HostFs& fs, const std::string& path, const std::string& bytes,
                                time_t mtime, std::string& detail, int& code) {
  code = 0;
  if (!Zip()) return ZipStatus::NoLibrary;
  HostZip z(fs, path);
  ZipStatus status = ZipStatus::WriteFailed;
  if (zip_source_t* source = Source(z)) status = ReplaceDizMember(source, bytes, mtime, detail);
  code = z.code;
  return status;
}

ZipStatus RemoveHostArchiveDiz(HostFs& fs, const std::string& path, std::string& detail,
                               int& code) {
  code = 0;
  if (!Zip()) return ZipStatus::NoLibrary;
  HostZip z(fs, path);
  ZipStatus status = ZipStatus::WriteFailed;
  if (zip_source_t* source = Source(z)) status = RemoveDizMember(source, detail);
  code = z.code;
  return status;
}

}  // namespace quelp
