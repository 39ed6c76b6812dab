#pragma once

namespace quelp {

// What the disk services keep between calls.
struct DiskState {
  int errorCode = 0;  // the shared disk error code, 0 = success
};

}  // namespace quelp
