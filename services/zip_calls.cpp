// libzip, loaded with dlopen when an archive is first touched.
#include "services/zip_calls.h"

#include <dlfcn.h>

#include <string>

#ifndef QUELP_LIBZIP_SONAME
#error "QUELP_LIBZIP_SONAME names the libzip the build found (services/CMakeLists.txt)"
#endif

namespace quelp {

namespace {

// The library is the process's own, as its handle is: one table for the
// whole run, whichever context asks.
struct Loaded {
  // Held as a string, not a pointer, so a name passed to UseZipLibrary need not outlive that call.
  std::string soname = QUELP_LIBZIP_SONAME;
  // Kept apart from `ok` so that a failed load is remembered as well as a good one: Zip() answers
  // nullptr from then on without searching for the library again.
  bool tried = false;
  void* handle = nullptr;
  ZipCalls calls;
  bool ok = false;
};

Loaded& State() {
  static Loaded loaded;
  return loaded;
}

// F is deduced from the table's field, so the cast always gives the type libzip's header declares
// for it. The compiler cannot check that `name` is the function the field stands for; the pairs in
// Load have to be kept right by hand.
template <typename F>
bool Find(void* handle, F& fn, const char* name) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  return fn != nullptr;
}

// The && chain stops at the first name the library lacks and leaves the later fields null. Such a
// half-filled table never gets out, because Zip() hands out the table only when the whole chain
// succeeded. A new field in ZipCalls needs its own Find here, or it stays null while the load
// still counts as good.
bool Load(Loaded& l) {
  // Never unloaded: libcrypto under it registers handlers for the exit.
  l.handle = dlopen(l.soname.c_str(), RTLD_NOW | RTLD_LOCAL);
  // With RTLD_NOW a library whose own symbols cannot all be resolved fails here, not in the middle
  // of work on an archive.
  if (!l.handle) return false;
  ZipCalls& c = l.calls;
  void* h = l.handle;
  return Find(h, c.close, "zip_close") && Find(h, c.remove, "zip_delete") &&
         Find(h, c.discard, "zip_discard") && Find(h, c.errorCodeZip, "zip_error_code_zip") &&
         Find(h, c.errorFini, "zip_error_fini") && Find(h, c.errorInit, "zip_error_init") &&
         Find(h, c.errorSet, "zip_error_set") && Find(h, c.errorStrerror, "zip_error_strerror") &&
         Find(h, c.errorToData, "zip_error_to_data") && Find(h, c.fclose, "zip_fclose") &&
         Find(h, c.fileAdd, "zip_file_add") &&
         Find(h, c.fileExtraFieldDeleteById, "zip_file_extra_field_delete_by_id") &&
         Find(h, c.fileGetError, "zip_file_get_error") &&
         Find(h, c.fileReplace, "zip_file_replace") &&
         Find(h, c.fileSetMtime, "zip_file_set_mtime") &&
         Find(h, c.fileStrerror, "zip_file_strerror") && Find(h, c.fopenIndex, "zip_fopen_index") &&
         Find(h, c.fread, "zip_fread") && Find(h, c.getArchiveComment, "zip_get_archive_comment") &&
         Find(h, c.getError, "zip_get_error") && Find(h, c.getName, "zip_get_name") &&
         Find(h, c.getNumEntries, "zip_get_num_entries") &&
         Find(h, c.openFromSource, "zip_open_from_source") &&
         Find(h, c.sourceBeginWrite, "zip_source_begin_write") &&
         Find(h, c.sourceBuffer, "zip_source_buffer") &&
         Find(h, c.sourceBufferCreate, "zip_source_buffer_create") &&
         Find(h, c.sourceClose, "zip_source_close") &&
         Find(h, c.sourceCommitWrite, "zip_source_commit_write") &&
         Find(h, c.sourceError, "zip_source_error") && Find(h, c.sourceFree, "zip_source_free") &&
         Find(h, c.sourceFunctionCreate, "zip_source_function_create") &&
         Find(h, c.sourceKeep, "zip_source_keep") && Find(h, c.sourceOpen, "zip_source_open") &&
         Find(h, c.sourceRead, "zip_source_read") &&
         Find(h, c.sourceRollbackWrite, "zip_source_rollback_write") &&
         Find(h, c.sourceSeekComputeOffset, "zip_source_seek_compute_offset") &&
         Find(h, c.sourceStat, "zip_source_stat") && Find(h, c.sourceWrite, "zip_source_write") &&
         Find(h, c.statIndex, "zip_stat_index") && Find(h, c.statInit, "zip_stat_init") &&
         Find(h, c.strerror, "zip_strerror");
}

}  // namespace

const ZipCalls* Zip() {
  Loaded& l = State();
  if (!l.tried) {
    l.tried = true;
    l.ok = Load(l);
  }
  return l.ok ? &l.calls : nullptr;
}

// Nothing is loaded here; the next Zip() does that, since `tried` is cleared. The table is reset
// in place, so a pointer from an earlier Zip() sees null calls until then.
void UseZipLibrary(const char* soname) {
  Loaded& l = State();
  l.soname = soname ? soname : QUELP_LIBZIP_SONAME;
  l.tried = false;
  l.ok = false;
  l.calls = ZipCalls{};
}

}  // namespace quelp
