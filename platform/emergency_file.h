// The file that takes a text which would otherwise be lost, when the
// program is ended from outside or crashes. Everything here may run in a
// signal handler: it allocates nothing and calls only open, write, fsync,
// close and unlink.
#pragma once

#include <cstddef>

namespace quelp {

// Room enough for the line WriteEmergencyFile composes over four places.
inline constexpr size_t kEmergencyNoticeRoom = 8192;

// Tries each of `directories` in turn: creates a new file "<name>.save"
// there (then ".save.1" up to ".save.999" while the name is taken), never
// over a file or symbolic link that is there, with mode 0600, and writes
// `size` bytes of `data` to it and to the disk. A file that cannot be
// written whole is removed and the next place tried.
//
// Writes one line into `notice` (without its line end) for standard
// error: where the text went, or that it could not be written, with each
// place's reason. True when the text was written; `path` then holds the
// file's name.
bool WriteEmergencyFile(const char* const* directories, int count, const char* name,
                        const char* data, size_t size, char* path, size_t pathRoom, char* notice,
                        size_t noticeRoom);

}  // namespace quelp
