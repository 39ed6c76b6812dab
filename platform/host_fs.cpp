#include "platform/host_fs.h"

namespace quelp {

namespace {
class PosixFs : public HostFs {};
}  // namespace

std::unique_ptr<HostFs> MakePosixFs() { return std::make_unique<PosixFs>(); }

}  // namespace quelp
