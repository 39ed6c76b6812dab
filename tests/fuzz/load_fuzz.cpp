// Arbitrary bytes as a FILE_ID.DIZ: loaded through the drive/directory
// entry, re-wrapped by the editor's set-up as the editing step does it,
// then saved under the same name (a file that cannot be read is given up
// at the abort/retry prompt). The file written has at most ten lines,
// each of at most 45 characters and ended by CR LF, and holds no byte that
// was not in the file loaded, other than blanks, CR and LF.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "app/app_context.h"
#include "app/flow.h"
#include "editor/description_window.h"
#include "editor/editor.h"
#include "fuzz/fuzz_support.h"
#include "platform/keys.h"
#include "services/cursor.h"
#include "services/strings.h"

namespace quelp::fuzz {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct World {
  World() {
    UseScratchDrive(platform);
    platform.idleLimitTicks = 2;
    app.StartDirectory = "D:\\";
    app.CurrentColour = 7;
    app.editorState = DescriptionWindowState(23);
    app.DescriptionLines.assign(16, std::string());
    for (int i = 1; i <= 10; ++i) app.DescriptionLines[i] = std::string(45, ' ');
  }
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};
};

void Run(const std::string& input) {
  const std::string file = Scratch().file("FILE_ID.DIZ");
  WriteAll(file, input);
  World w;
  w.app.PathEntry = "D:\\";
  w.platform.pushKey(kEnterKey);   // the drive/directory as offered
  w.platform.pushKey(kEscapeKey);  // abort when the file cannot be read
  Screen next = Screen::MainMenu;
  try {
    next = DriveDirectoryEntry(w.app);
  } catch (const ScriptEnd&) {
    Fail("loading waited for a key", w.platform.screenLines()[2]);
  }
  // A line of more than 49 characters cannot be read: the load is aborted.
  if (next != Screen::Editing) {
    FUZZ_CHECK(next == Screen::MainMenu && w.platform.scriptUsedUp());
    return;
  }
  DrainKeys(w.platform);
  FUZZ_CHECK(w.app.FilePath == "D:\\FILE_ID.DIZ", w.app.FilePath);
  for (int i = 1; i <= 10; ++i) FUZZ_CHECK(StrLen(w.app.DescriptionLines[i]) <= 50);

  SetCursorPos(w.sv, 6, 16);
  w.app.EditorKey.clear();
  w.app.editorAction = EditorAction::SetUp;
  EditText(w.app.ed, w.app.DescriptionLines, w.app.EditorKey, w.app.editorAction,
           w.app.editorState);

  w.platform.pushKey(kEnterKey);  // save under the name offered
  auto result = static_cast<SaveResult>(-1);
  try {
    SaveDescription(w.app, w.app.DescriptionLines, w.app.FilePath, w.app.FileLoaded, result);
  } catch (const ScriptEnd&) {
    Fail("saving waited for a key", w.platform.screenLines()[2]);
  }
  FUZZ_CHECK(result == SaveResult::Written, "the save failed");

  const std::string saved = ReadAll(file);
  bool present[256] = {};
  for (unsigned char c : input) present[c] = true;
  for (unsigned char c : saved)
    FUZZ_CHECK(present[c] || c == ' ' || c == '\r' || c == '\n',
               "byte " + std::to_string(c) + " was not in the file");
  int lines = 0;
  size_t pos = 0;
  while (pos < saved.size()) {
    const size_t end = saved.find("\r\n", pos);
    FUZZ_CHECK(end != std::string::npos, "a line without CR LF");
    const std::string line = saved.substr(pos, end - pos);
    FUZZ_CHECK(line.size() <= 45, "a line of " + std::to_string(line.size()));
    FUZZ_CHECK(line.find('\r') == std::string::npos, "a CR inside a line");
    ++lines;
    pos = end + 2;
  }
  FUZZ_CHECK(lines <= 10, std::to_string(lines) + " lines");
}

}  // namespace
}  // namespace quelp::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quelp::fuzz::Run(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
