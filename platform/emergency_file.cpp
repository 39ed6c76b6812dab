/*
 * Saves a block of text under a new name in the first directory that accepts it, and composes a
 * one-line report of the outcome. WriteEmergencyFile walks the directories, WriteIn picks a free
 * name and creates the file, and WriteAll writes and syncs it. Failures travel up as errno values,
 * which AddReason turns into words. Text builds both the path and the report in the caller's
 * buffers, so no heap memory is needed.
 */
#include "platform/emergency_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quelp {

namespace {

constexpr int kMaxSuffix = 999;

// A bounded string being put together; `fits` turns false once something
// did not fit (the text then ends where it stopped).
struct Text {
  char* buffer;
  size_t room;
  size_t length = 0;
  bool fits = true;

  Text(char* b, size_t r) : buffer(b), room(r) {
    if (room > 0) buffer[0] = '\0';
  }
  Text& add(const char* s) {
    for (; *s; ++s) {
      // One byte is kept for the terminator: a room of 5 holds four characters.
      if (length + 1 >= room) {
        fits = false;
        break;
      }
      buffer[length++] = *s;
    }
    if (room > 0) buffer[length] = '\0';
    return *this;
  }
  Text& add(int n) {
    char digits[12];
    int count = 0;
    // Negating as unsigned also handles the smallest int, whose positive value does not fit an
    // int.
    unsigned value = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value > 0 && count < 11);
    char text[14];
    int at = 0;
    if (n < 0) text[at++] = '-';
    while (count > 0) text[at++] = digits[--count];
    text[at] = '\0';
    return add(text);
  }
};

// The reasons a place can refuse the file, as short texts (strerror may
// not be called from a signal handler).
void AddReason(Text& t, int error) {
  struct Reason {
    int error;
    const char* text;
  };
  static const Reason kReasons[] = {
      {EACCES, "permission denied"},    {EPERM, "operation not permitted"},
      {ENOENT, "no such directory"},    {ENOTDIR, "not a directory"},
      {EROFS, "read-only file system"}, {ENOSPC, "no space left on the device"},
      {EDQUOT, "disk quota exceeded"},  {EFBIG, "file too large"},
      {EIO, "input/output error"},      {ELOOP, "too many symbolic links"},
      {ENAMETOOLONG, "name too long"},  {EEXIST, "every name taken"},
      {EMFILE, "too many open files"},  {ENFILE, "too many open files"},
  };
  for (const Reason& r : kReasons) {
    if (r.error == error) {
      t.add(r.text);
      return;
    }
  }
  t.add("error ").add(error);
}

// Writes all of `data`; 0 or the errno.
int WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    // A signal before any byte was written is no failure; a short write simply carries on from
    // `done`.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  for (;;) {
    if (fsync(fd) == 0) return 0;
    if (errno != EINTR) return errno;
  }
}

// One place: 0 with the file's name in `path`, or the errno.
int WriteIn(const char* directory, const char* name, const char* data, size_t size, char* path,
            size_t pathRoom) {
  // The emptiness test also protects directory[dirLength - 1] below.
  if (!directory || directory[0] == '\0') return ENOENT;
  size_t dirLength = 0;
  while (directory[dirLength]) ++dirLength;
  // The first try has no number, so the names run .save, .save.1, .save.2 and so on.
  for (int n = 0; n <= kMaxSuffix; ++n) {
    Text p(path, pathRoom);
    p.add(directory);
    if (directory[dirLength - 1] != '/') p.add("/");
    p.add(name).add(".save");
    if (n > 0) p.add(".").add(n);
    // A cut-off path would name some other file, so it is never opened.
    if (!p.fits) return ENAMETOOLONG;
    int fd = -1;
    do {
      fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // taken, by a file or a link: the next name
      return errno;
    }
    // The descriptor is closed even after a failed write, and a failing close counts as a failed
    // save.
    const int error = WriteAll(fd, data, size);
    const int closed = close(fd);
    if (error == 0 && closed == 0) return 0;
    unlink(path);
    return error != 0 ? error : EIO;
  }
  return EEXIST;
}

}  // namespace

bool WriteEmergencyFile(const char* const* directories, int count, const char* name,
                        const char* data, size_t size, char* path, size_t pathRoom, char* notice,
                        size_t noticeRoom) {
  // A handler may interrupt code that is about to read errno, so both ways out put the old value
  // back.
  const int saved = errno;
  Text why(notice, noticeRoom);
  why.add("quelp: the unsaved description could not be written");
  if (count <= 0) why.add(": no place to write it");
  for (int i = 0; i < count; ++i) {
    const int error = WriteIn(directories[i], name, data, size, path, pathRoom);
    if (error == 0) {
      // A new Text on the same buffer starts at its beginning, so reasons gathered from earlier
      // places are dropped on success.
      Text(notice, noticeRoom).add("quelp: unsaved description written to ").add(path);
      errno = saved;
      return true;
    }
    why.add(i == 0 ? ": " : "; ").add(directories[i]).add(": ");
    AddReason(why, error);
  }
  // WriteIn leaves the last name it tried in `path`; clearing it keeps a failure from looking like
  // a result.
  if (pathRoom > 0) path[0] = '\0';
  errno = saved;
  return false;
}

}  // namespace quelp
