// The crash handler writes the last snapshot it was given, to the places
// given with it, whatever came before: the text and where it goes are kept
// apart, and where it goes is copied only when it changes.
#include "platform/terminal/terminal_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/temp_dir.h"

namespace quelp::term {
namespace {

using testing::ReadFile;
using testing::TempDir;

struct Step {
  int place;  // 0 or 1: which directory
  std::string text;
};

// Gives the snapshots in a child, which then crashes; returns its status.
int CrashAfter(const std::vector<Step>& steps, const std::string (&dirs)[2],
               const std::string& errPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    FILE* err = freopen(errPath.c_str(), "w", stderr);
    if (!err) _exit(90);
    InstallSignalHandlers(-1, termios{}, "");
    for (const Step& s : steps) SetCrashSnapshot({{dirs[s.place]}, "FILE_ID.DIZ", s.text});
    raise(SIGSEGV);
    _exit(91);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(CrashSnapshotStore, TheLastSnapshotGoesWhereItWasToGo) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int place;  // -1: nothing written
    const char* text;
  };
  const Case cases[] = {
      {"one", {{0, "A\r\n"}}, 0, "A\r\n"},
      {"two texts, one place", {{0, "A\r\n"}, {0, "B\r\n"}}, 0, "B\r\n"},
      {"three texts, one place", {{0, "A\r\n"}, {0, "B\r\n"}, {0, "C\r\n"}}, 0, "C\r\n"},
      {"a new place", {{0, "A\r\n"}, {1, "B\r\n"}}, 1, "B\r\n"},
      {"a new place, the same text", {{0, "A\r\n"}, {1, "A\r\n"}}, 1, "A\r\n"},
      {"there and back", {{0, "A\r\n"}, {1, "B\r\n"}, {0, "C\r\n"}}, 0, "C\r\n"},
      {"a new place, then new texts",
       {{0, "A\r\n"}, {1, "B\r\n"}, {1, "C\r\n"}, {1, "D\r\n"}},
       1,
       "D\r\n"},
      {"nothing left to lose", {{0, "A\r\n"}, {0, ""}}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir a("qs-a-"), b("qs-b-"), scratch("qs-err-");
    ASSERT_FALSE(a.path.empty() || b.path.empty() || scratch.path.empty());
    const std::string dirs[2] = {a.path, b.path};
    const int status = CrashAfter(c.steps, dirs, scratch / "stderr");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    for (int place : {0, 1}) {
      const std::string saved = dirs[place] + "/FILE_ID.DIZ.save";
      if (place == c.place) {
        EXPECT_EQ(ReadFile(saved), c.text);
        EXPECT_EQ(ReadFile(scratch / "stderr"),
                  "quelp: unsaved description written to " + saved + "\n");
      } else {
        EXPECT_FALSE(std::filesystem::exists(saved)) << saved;
      }
    }
    if (c.place < 0) {
      EXPECT_EQ(ReadFile(scratch / "stderr"), "");
    }
  }
}

}  // namespace
}  // namespace quelp::term
