/*
 * Creates a uniquely named directory and removes its whole tree on destruction. The destructor
 * uses error codes throughout, so a failed cleanup does not throw.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <system_error>

namespace quelp::testing {

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
  const std::filesystem::path base =
      parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so `pattern` then holds the real name.
  if (mkdtemp(pattern.data()))
    path = pattern;
  else
    ADD_FAILURE() << "mkdtemp failed for " << pattern;
}

TempDir::~TempDir() {
  if (path.empty()) return;
  std::error_code ec;
  // Everything removable again, whatever a test did to the modes.
  for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Permissions on a link would change its target, perhaps outside the tree. A directory gets
    // its rights before the increment descends into it.
    if (!it->is_symlink(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

}  // namespace quelp::testing
