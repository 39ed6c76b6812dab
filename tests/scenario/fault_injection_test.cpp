// Every host call of a load, a save and a delete made to fail in turn, with
// each of the errors a disk gives (full, I/O error, access denied,
// write-protected, not found), while the whole program runs from a script
// of keys. Whatever fails, the program goes on to the end of the script,
// the file on disk is the old one or the complete new one and nothing else
// is left beside it, and an operation that did not happen was reported
// with the abort/retry prompt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/app_context.h"
#include "platform/keys.h"
#include "platform/testing/faulty_fs.h"
#include "platform/testing/headless_platform.h"
#include "services/disk.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

constexpr const char* kPromptLine = "Press <esc> to abort; press <enter> to retry.";
const int kErrors[] = {ENOSPC, EIO, EACCES, EROFS, ENOENT};

// The headless platform that arms a fault when the script reaches a chosen
// key, and notes the message of every abort/retry prompt that reads a key.
class FaultPlatform : public HeadlessPlatform {
 public:
  FaultPlatform() {
    auto faulty = std::make_unique<FaultyFs>(MakePosixFs());
    fs_ = faulty.get();
    hostFs = std::move(faulty);
  }
  FaultyFs& faulty() { return *fs_; }

  size_t armAtKey = 0;  // 1 = the first key taken
  std::function<void(FaultyFs&)> arm;
  std::vector<std::string> prompts;

  bool takeKey(KeyEvent& out) override {
    if (!HeadlessPlatform::takeKey(out)) return false;
    ++taken_;
    if (Row(4).find(kPromptLine) != std::string::npos) prompts.push_back(Trimmed(Row(3)));
    if (taken_ == armAtKey && arm) arm(*fs_);
    return true;
  }

 private:
  std::string Row(int r) const {
    std::string text;
    for (int c = 1; c <= kScreenCols; ++c) text += static_cast<char>(page.at(r, c).ch);
    return text;
  }
  static std::string Trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \xb3\xba");
    const size_t last = s.find_last_not_of(" \xb3\xba");
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
  }
  FaultyFs* fs_ = nullptr;
  size_t taken_ = 0;
};

// One run of the program on drive D:, a temporary directory that holds
// FILE_ID.DIZ with `old` in it.
struct ProgramRun {
  explicit ProgramRun(const std::string& old) {
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
    WriteFile(dir.file("FILE_ID.DIZ"), old);
  }
  // The keys of a text of key names.
  void script(std::string_view keys) { platform.pushKeys(keys); }
  // Runs to the end of the script; false when the program threw anything
  // but the script's end.
  bool go() {
    try {
      RunProgram(app);
    } catch (const ScriptEnd&) {
    }
    return platform.scriptUsedUp();
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
      names.push_back(e.path().filename().string());
    return names;
  }
  std::string diz() const { return ReadFile(dir.file("FILE_ID.DIZ")); }
  bool dizThere() const { return FileThere(dir.file("FILE_ID.DIZ")); }

  TempDir dir;
  FaultPlatform platform;
  Services sv{platform};
  AppContext app{sv};
};

// The calls made from the trigger key on in a run without faults, each
// with its position among the calls of its name: ("write", 2) is the
// second write; `outcome` is the file the run leaves ("" when none).
std::vector<std::pair<std::string, int>> CallsFrom(const std::string& old, std::string_view keys,
                                                   size_t trigger, std::string& outcome) {
  ProgramRun run(old);
  run.script(keys);
  run.platform.armAtKey = trigger;
  run.platform.arm = [](FaultyFs& fs) { fs.clearLog(); };
  EXPECT_TRUE(run.go());
  EXPECT_TRUE(run.platform.prompts.empty()) << run.platform.prompts.front();
  outcome = run.dizThere() ? run.diz() : "";
  std::map<std::string, int> seen;
  std::vector<std::pair<std::string, int>> calls;
  for (const auto& name : run.platform.faulty().log) calls.emplace_back(name, ++seen[name]);
  return calls;
}

// Runs the script once for each call from the trigger key on and each
// error, that call failing (once, or from then on); `check` looks at the
// outcome, given the file that the run without faults leaves. `expected`
// names calls the operation must make.
void ForEachFault(const std::string& old, std::string_view keys, size_t trigger,
                  const std::vector<std::string>& expected,
                  const std::function<void(ProgramRun&, int error, const std::string&)>& check) {
  std::string outcome;
  const auto calls = CallsFrom(old, keys, trigger, outcome);
  for (const auto& name : expected)
    ASSERT_TRUE(std::find(calls.begin(), calls.end(), std::make_pair(name, 1)) != calls.end())
        << "no " << name;
  for (const auto& [call, nth] : calls) {
    for (int error : kErrors) {
      for (bool sticky : {false, true}) {
        SCOPED_TRACE(call + " #" + std::to_string(nth) + (sticky ? " and every later one" : "") +
                     " failing with " + strerror(error));
        ProgramRun run(old);
        run.script(keys);
        run.platform.armAtKey = trigger;
        run.platform.arm = [call = call, nth = nth, error, sticky](FaultyFs& fs) {
          fs.failCall(call, nth, error, sticky);
        };
        ASSERT_TRUE(run.go()) << "the program stopped before the end of the script";
        check(run, error, outcome);
        // Only a failed removal of the drive write test's scratch file may
        // leave that file behind.
        for (const auto& name : run.files()) {
          if (!(call == "unlink" && name == kScratchFileName)) {
            EXPECT_EQ(name, "FILE_ID.DIZ") << "left beside the description file";
          }
        }
      }
    }
  }
}

const std::string kOld = "OLD - the description\r\nsecond line\r\n";

TEST(FaultInjection, LoadLeavesTheFileAndReportsWhatItCouldNotRead) {
  // Load from the directory offered (D:\), then leave the editor: a text
  // that loaded goes on to the Save/Print menu, a failure is aborted.
  const std::string keys = "2<Enter><Esc><Esc>";
  ForEachFault(
      kOld, keys, 2, {"open", "read", "close"}, [](ProgramRun& run, int error, const std::string&) {
        EXPECT_EQ(run.diz(), kOld);
        if (!run.platform.prompts.empty()) return;
        // Not reported: the text is the file's, or (the file gone between the
        // search and the opening) the empty text of a new file.
        const std::string first =
            run.app.DescriptionLines.size() > 1 ? run.app.DescriptionLines[1] : "";
        if (error == ENOENT && run.app.FileLoaded == kFalse) return;
        EXPECT_EQ(first, "OLD - the description") << "a text that did not load was not reported";
        EXPECT_EQ(run.app.DescriptionLines[2], "second line");
      });
}

TEST(FaultInjection, SaveLeavesTheOldFileOrTheCompleteNewOne) {
  // Create a text, leave the editor, Save, keep the name offered,
  // overwrite; a failure is aborted.
  const std::string keys = "1NEW - text<Esc>1<Enter>1<Esc>";
  const size_t trigger = 14;  // the Enter of the Save-as field
  ForEachFault(kOld, keys, trigger, {"createUnnamed", "write", "fsync", "replaceWithUnnamed"},
               [](ProgramRun& run, int, const std::string& saved) {
                 ASSERT_TRUE(saved.starts_with("NEW - text")) << saved;
                 ASSERT_TRUE(run.dizThere()) << "the old file is gone";
                 const std::string now = run.diz();
                 if (now == saved) return;
                 EXPECT_EQ(now, kOld) << "neither the old file nor the new one";
                 EXPECT_FALSE(run.platform.prompts.empty())
                     << "a save that did not happen was not reported";
               });
}

TEST(FaultInjection, DeleteRemovesTheFileOrReportsThatItCouldNot) {
  // Load, delete the two lines of text, leave the editor, answer Y to the
  // question whether to delete the file; a failure is aborted.
  const std::string keys = "2<Enter><C-y><C-y><Esc>Y<Esc>";
  ForEachFault(kOld, keys, 6, {"unlink"}, [](ProgramRun& run, int, const std::string& left) {
    ASSERT_EQ(left, "") << "the run without faults did not delete the file";
    if (!run.dizThere()) return;
    EXPECT_EQ(run.diz(), kOld);
    EXPECT_FALSE(run.platform.prompts.empty()) << "a delete that did not happen was not reported";
  });
}

}  // namespace
}  // namespace quelp::testing
