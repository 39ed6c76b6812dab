// Arbitrary keys through the whole program, from start-up on, on a drive
// D: that holds one FILE_ID.DIZ: menus, prompts, the editor, the checks,
// saving and printing (no printer). The program never crashes or hangs,
// and whatever it leaves in the drive is a description of at most ten
// lines of at most 45 characters, each ended by CR LF, under a name the
// user gave, and nothing else.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app.h"
#include "app/app_context.h"
#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "services/disk.h"

namespace quelp::fuzz {
namespace {

constexpr int kScanCodes[] = {scan::kShiftTab, scan::kAltR,     scan::kAltC,     scan::kF1,
                              scan::kHome,     scan::kUp,       scan::kPgUp,     scan::kLeft,
                              scan::kRight,    scan::kEnd,      scan::kDown,     scan::kPgDn,
                              scan::kIns,      scan::kDel,      scan::kCtrlLeft, scan::kCtrlRight,
                              scan::kCtrlEnd,  scan::kCtrlPgDn, scan::kCtrlHome, scan::kCtrlPgUp};
// The answers of the menus and prompts, and the keys of a path.
constexpr char kAnswers[] = {
    '1',          '2', '3', '4',  '5', '6', 'Y', 'N',          'O',           'R',
    'C',          'P', 'E', 'D',  'T', 'y', 'n', ctrl::kEnter, ctrl::kEscape, ctrl::kBackspace,
    ctrl::kCtrlY, '-', ':', '\\', '.', 'd', 'D', ' '};

void Reset(const std::string& dir) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    std::filesystem::remove_all(entry.path(), ec);
  std::ofstream(dir + "/FILE_ID.DIZ", std::ios::binary) << "OLD - text\r\nsecond line\r\n";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckDescription(const std::string& bytes) {
  int lines = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find("\r\n", pos);
    FUZZ_CHECK(end != std::string::npos, "a line without CR LF");
    FUZZ_CHECK(end - pos <= 45, "a line of " + std::to_string(end - pos));
    ++lines;
    pos = end + 2;
  }
  FUZZ_CHECK(lines <= 10, std::to_string(lines) + " lines");
}

}  // namespace
}  // namespace quelp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelp;
  using namespace quelp::fuzz;
  const std::string& dir = Scratch().path;
  Reset(dir);
  HeadlessPlatform platform;
  UseScratchDrive(platform);
  platform.idleLimitTicks = 40;  // past the banner's pause
  FuzzedDataProvider in(data, size);
  int keys = 0;
  while (in.remaining_bytes() > 0 && keys < 3000) {
    const uint8_t kind = in.ConsumeIntegral<uint8_t>();
    const uint8_t value = in.ConsumeIntegral<uint8_t>();
    const bool shift = (kind & 0x30) == 0x30;
    switch (kind % 4) {
      case 0:
        platform.pushKey(ExtendedKey(kScanCodes[value % std::size(kScanCodes)]), shift);
        break;
      case 1:
      case 2:
        platform.pushKey(KeyString(1, kAnswers[value % std::size(kAnswers)]), shift);
        break;
      default:
        platform.pushKey(KeyString(1, static_cast<char>(value)), shift);
    }
    ++keys;
  }
  {
    Services sv(platform);
    AppContext app(sv);
    try {
      RunProgram(app);
    } catch (const ScriptEnd&) {
    }
    platform.emergencySave = nullptr;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    // A file under a name the user typed is a description; no scratch or
    // half-written replacement file (a hidden name) is left.
    const std::string name = entry.path().filename().string();
    FUZZ_CHECK(!name.empty() && name[0] != '.' && name != kScratchFileName,
               "left in the drive: " + name);
    if (entry.is_regular_file()) CheckDescription(ReadAll(entry.path().string()));
  }
  return 0;
}
