// Arbitrary bytes as a ZIP archive: its FILE_ID.DIZ read, checked and
// fixed, and the archive rewritten with a new description. Whatever the
// bytes, nothing crashes; a fix gives a description the check passes; and
// an archive that could be rewritten holds exactly the bytes written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/diz_check.h"
#include "fuzz/fuzz_support.h"
#include "services/zip_member.h"

namespace quelp::fuzz {
namespace {

const std::string kNewText = "New - text\r\n";

void Run(const std::string& archive) {
  const ZipMember member = ReadDizMember(archive);
  if (member.status == ZipStatus::Ok) {
    CheckDiz(member.bytes);
    const DizFix fix = FixDiz(member.bytes);
    if (fix.outcome == DizFix::Outcome::Fixed) FUZZ_CHECK(CheckDiz(fix.bytes).empty(), fix.changes);
    if (fix.outcome == DizFix::Outcome::Conforms) FUZZ_CHECK(CheckDiz(member.bytes).empty());
  }
  if (member.status != ZipStatus::Ok && member.status != ZipStatus::NoMember) return;
  std::string rebuilt, detail;
  if (ReplaceDizMember(archive, kNewText, 1700000000, rebuilt, detail) != ZipStatus::Ok) return;
  const ZipMember again = ReadDizMember(rebuilt);
  FUZZ_CHECK(again.status == ZipStatus::Ok, again.detail);
  FUZZ_CHECK(again.bytes == kNewText);
}

}  // namespace
}  // namespace quelp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quelp::fuzz::Run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
