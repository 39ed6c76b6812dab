// Symbolic links: followed only where the kernel's own protection of
// shared directories (fs.protected_symlinks) would follow them, so that a
// link another user plants in a directory such as /tmp never leads a load
// or a save to a file of that user's choosing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "services/disk.h"
#include "services/disk_internal.h"

namespace quelp::disk {

namespace {

constexpr int kMaxLinks = 40;

}  // namespace

int LinkRefused(HostFs& fs, const std::string& linkPath, const struct stat& link) {
  struct stat dir {};
  if (fs.stat(HostDirName(linkPath), dir) != 0) return errno;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  if (!shared) return 0;
  const uid_t user = ::geteuid();
  return link.st_uid == user || link.st_uid == dir.st_uid ? 0 : EACCES;
}

int FollowLinks(HostFs& fs, const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st {};
    if (fs.lstat(target, st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (LinkRefused(fs, target, st) != 0) return kLinkRefused;
    std::string link;
    if (fs.readlink(target, link) != 0) return errno;
    target = !link.empty() && link[0] == '/' ? link : JoinHost(HostDirName(target), link);
  }
  return ELOOP;
}

int LinkCode(HostFs& fs, const std::string& path, int& noFollow) {
  struct stat st {};
  noFollow = fs.lstat(path, st) == 0 && !S_ISLNK(st.st_mode) ? O_NOFOLLOW : 0;
  std::string target;
  return FollowLinks(fs, path, target) == kLinkRefused ? kAccessDenied : 0;
}

}  // namespace quelp::disk
