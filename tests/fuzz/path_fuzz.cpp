// Arbitrary strings through PathValid and ValidatePath. PathValid is
// compared with a rule-by-rule reading of the well-formed path; a name
// that ValidatePath accepts must be the typed text trimmed, in upper case,
// without trailing backslashes and with FILE_ID.DIZ appended when absent,
// well formed, and mapped onto a host path inside its drive.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/app_context.h"
#include "app/flow.h"
#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "services/disk.h"
#include "services/disk_internal.h"
#include "services/strings.h"

namespace quelp::fuzz {
namespace {

// A drive-letter path of at most kMaxPathLength characters, without
// control characters or any of " / * ? | < >, a colon only after a drive
// letter at its start, not ending in a colon or backslash, and whose names
// between backslashes are neither empty (but for the root's), "." nor ".."
// and neither start nor end with a blank.
bool WellFormed(const std::string& p) {
  if (p.empty() || p.size() > static_cast<size_t>(kMaxPathLength)) return false;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 32 || std::strchr("\"/*?|<>", c)) return false;
    if (c == ':' && (i != 1 || !((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))))
      return false;
  }
  if (p.back() == ':' || p.back() == '\\') return false;
  std::string rest = p.size() >= 2 && p[1] == ':' ? p.substr(2) : p;
  if (!rest.empty() && rest[0] == '\\') rest.erase(0, 1);
  std::string name;
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i < rest.size() && rest[i] != '\\') {
      name += rest[i];
      continue;
    }
    if (name.empty() || name == "." || name == ".." || name[0] == ' ' || name.back() == ' ')
      return false;
    name.clear();
  }
  return true;
}

// The text steps: trim, upper case, no trailing backslashes, the file name.
std::string TextSteps(const std::string& typed) {
  std::string text = TrimBlanks(typed);
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  while (!text.empty() && text.back() == '\\') text.pop_back();
  if (text.find("FILE_ID.DIZ") == std::string::npos) text += "\\FILE_ID.DIZ";
  return text;
}

struct World {
  World() {
    UseScratchDrive(platform);
    platform.idleLimitTicks = 2;
    app.CurrentColour = 7;
  }
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};
};

void CheckValidate(World& w, const std::string& typed, int readCheck) {
  DrainKeys(w.platform);
  w.platform.pushKey(kEscapeKey);  // abort at once when the prompt is shown
  std::string name = typed;
  Answer result = Answer::GoOn;
  try {
    ValidatePath(w.app, name, readCheck, result);
  } catch (const ScriptEnd&) {
    Fail("ValidatePath waited for more keys", typed);
  }
  FUZZ_CHECK(result == Answer::GoOn || result == Answer::Abort, typed);
  if (result == Answer::Abort) {
    FUZZ_CHECK(name == typed, "a refused name was changed");
    FUZZ_CHECK(w.platform.scriptUsedUp(), "the prompt did not read the Escape");
    return;
  }
  FUZZ_CHECK(!w.platform.scriptUsedUp(), "a prompt was shown for an accepted name");
  FUZZ_CHECK(name == TextSteps(typed), name);
  FUZZ_CHECK(PathValid(name) == kTrue, name);
  FUZZ_CHECK(name.size() >= 3 && name[0] == 'D' && name[1] == ':' && name[2] == '\\', name);
  disk::HostName host;
  if (disk::ResolveName(w.sv, name, host) == 0) {
    const std::string& root = Scratch().path;
    FUZZ_CHECK(host.path.compare(0, root.size(), root) == 0, host.path);
  }
}

}  // namespace
}  // namespace quelp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quelp;
  using namespace quelp::fuzz;
  static World world;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int valid = PathValid(text);
  FUZZ_CHECK(valid == kTrue || valid == kFalse);
  FUZZ_CHECK((valid == kTrue) == WellFormed(text), text);
  CheckValidate(world, text, kTrue);
  CheckValidate(world, text, kFalse);
  return 0;
}
