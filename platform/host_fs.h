// The thin host-filesystem interface through which every host call of the
// disk layer goes, so that a test can make a chosen call fail with a chosen
// errno on real files.
#pragma once

#include <memory>

namespace quelp {

class HostFs {
 public:
  virtual ~HostFs() = default;
};

// The real filesystem.
std::unique_ptr<HostFs> MakePosixFs();

}  // namespace quelp
