// The libzip calls the archive code makes, looked up in the library when
// an archive is first touched: libzip brings libcrypto, libbz2 and libz
// into the process, which a session that never opens an archive should
// not pay for at start.
#pragma once

#include <zip.h>

namespace quelp {

struct ZipCalls {
  decltype(&::zip_close) close = nullptr;
  decltype(&::zip_delete) remove = nullptr;
  decltype(&::zip_discard) discard = nullptr;
  decltype(&::zip_error_code_zip) errorCodeZip = nullptr;
  decltype(&::zip_error_fini) errorFini = nullptr;
  decltype(&::zip_error_init) errorInit = nullptr;
  decltype(&::zip_error_set) errorSet = nullptr;
  decltype(&::zip_error_strerror) errorStrerror = nullptr;
  decltype(&::zip_error_to_data) errorToData = nullptr;
  decltype(&::zip_fclose) fclose = nullptr;
  decltype(&::zip_file_add) fileAdd = nullptr;
  decltype(&::zip_file_extra_field_delete_by_id) fileExtraFieldDeleteById = nullptr;
  decltype(&::zip_file_get_error) fileGetError = nullptr;
  decltype(&::zip_file_replace) fileReplace = nullptr;
  decltype(&::zip_file_set_mtime) fileSetMtime = nullptr;
  decltype(&::zip_file_strerror) fileStrerror = nullptr;
  decltype(&::zip_fopen_index) fopenIndex = nullptr;
  decltype(&::zip_fread) fread = nullptr;
  decltype(&::zip_get_archive_comment) getArchiveComment = nullptr;
  decltype(&::zip_get_error) getError = nullptr;
  decltype(&::zip_get_name) getName = nullptr;
  decltype(&::zip_get_num_entries) getNumEntries = nullptr;
  decltype(&::zip_open_from_source) openFromSource = nullptr;
  decltype(&::zip_source_begin_write) sourceBeginWrite = nullptr;
  decltype(&::zip_source_buffer) sourceBuffer = nullptr;
  decltype(&::zip_source_buffer_create) sourceBufferCreate = nullptr;
  decltype(&::zip_source_close) sourceClose = nullptr;
  decltype(&::zip_source_commit_write) sourceCommitWrite = nullptr;
  decltype(&::zip_source_error) sourceError = nullptr;
  decltype(&::zip_source_free) sourceFree = nullptr;
  decltype(&::zip_source_function_create) sourceFunctionCreate = nullptr;
  decltype(&::zip_source_keep) sourceKeep = nullptr;
  decltype(&::zip_source_open) sourceOpen = nullptr;
  decltype(&::zip_source_read) sourceRead = nullptr;
  decltype(&::zip_source_rollback_write) sourceRollbackWrite = nullptr;
  decltype(&::zip_source_seek_compute_offset) sourceSeekComputeOffset = nullptr;
  decltype(&::zip_source_stat) sourceStat = nullptr;
  decltype(&::zip_source_write) sourceWrite = nullptr;
  decltype(&::zip_stat_index) statIndex = nullptr;
  decltype(&::zip_stat_init) statInit = nullptr;
  decltype(&::zip_strerror) strerror = nullptr;
};

// The calls, with the library loaded at the first use and kept for the
// rest of the run; nullptr when it cannot be loaded (or lacks a call),
// and then on every later use too.
const ZipCalls* Zip();

// Loads the library under another name from now on (a name that does not
// exist stands for a host without libzip); nullptr restores the name the
// program was built against. For tests.
void UseZipLibrary(const char* soname);

}  // namespace quelp
