// A crash in a real terminal while the text holds changes that were not
// saved: the terminal comes back as it was, the text is left in a new
// "<name>.save" file and standard error names it; with nothing to lose,
// nothing is written.
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace quelp {
namespace {

using testing::PressExpect;
using testing::ReadFile;
using testing::TempDir;
using testing::TmuxOptions;
using testing::TmuxSession;
using testing::TypeExpect;
using testing::WriteFile;

const std::string kMainStatus = "<esc> = Exit program ";
const std::string kEditorStatus = "<esc> = Exit text editor";
const std::string kNotice = "quelp: unsaved description written to ";

int Mode(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 0777);
}

// The editor applies a key on the call after the one that read it, and
// the program notes what a crash would lose when that call returns: a key
// sent after the last one, and seen to have moved the cursor, shows that
// the text typed before it is all noted.
bool Settle(TmuxSession& t) {
  const auto before = t.cursor();
  t.sendKeys({"Left"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (t.cursor() != before) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void ExpectTerminalRestored(TmuxSession& t, int sig) {
  EXPECT_EQ(t.exitStatus(), 128 + sig);
  EXPECT_FALSE(t.sttyBefore().empty());
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
  EXPECT_TRUE(t.cursorVisible());
}

TEST(CrashSave, ANewTextIsLeftInTheStartDirectory) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxSession t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor(kMainStatus));
    ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
    t.sendText("HELLO - WORLD");
    t.sendKeys({"Enter", "Enter"});
    ASSERT_TRUE(TypeExpect(t, "THIRD LINE  ", "THIRD LINE"));
    ASSERT_TRUE(Settle(t));
    ASSERT_TRUE(t.kill(sig));
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    ExpectTerminalRestored(t, sig);

    const std::string saved = t.directory() + "/FILE_ID.DIZ.save";
    EXPECT_EQ(ReadFile(saved), "HELLO - WORLD\r\n\r\nTHIRD LINE\r\n");
    EXPECT_EQ(Mode(saved), 0600);
    EXPECT_TRUE(t.standardError().starts_with(kNotice + saved + "\n")) << t.standardError();
  }
}

TEST(CrashSave, ALoadedTextGoesBesideItsFileUnderAFreeName) {
  TempDir dir("qc-");
  ASSERT_FALSE(dir.path.empty());
  const std::string file = dir / "FILE_ID.DIZ";
  WriteFile(file, "OLD - TEXT\r\n");
  WriteFile(file + ".save", "older");
  ASSERT_EQ(symlink(file.c_str(), (file + ".save.1").c_str()), 0);

  TmuxOptions o;
  o.workingDirectory = dir.path;
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus));
  ASSERT_TRUE(PressExpect(t, {"2"}, "Enter the FILE_ID.DIZ drive/directory:"));
  ASSERT_TRUE(PressExpect(t, {"Enter"}, kEditorStatus));
  t.sendKeys({"End"});
  ASSERT_TRUE(TypeExpect(t, "NEW", "OLD - TEXT NEW"));
  ASSERT_TRUE(Settle(t));
  ASSERT_TRUE(t.kill(SIGSEGV));
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  ExpectTerminalRestored(t, SIGSEGV);

  // The taken name and the link are left alone; the file itself too.
  const std::string saved = file + ".save.2";
  EXPECT_EQ(ReadFile(saved), "OLD - TEXT NEW\r\n");
  EXPECT_EQ(Mode(saved), 0600);
  EXPECT_EQ(ReadFile(file + ".save"), "older");
  EXPECT_EQ(ReadFile(file), "OLD - TEXT\r\n");
  EXPECT_TRUE(t.standardError().starts_with(kNotice + saved + "\n")) << t.standardError();
}

// The editor before any change; and back at the main menu after a text
// was given up with "Confirm exit".
TEST(CrashSave, NothingIsWrittenWhenNothingWouldBeLost) {
  for (bool givenUp : {false, true}) {
    SCOPED_TRACE(givenUp ? "given up" : "unchanged");
    TmuxSession t;
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor(kMainStatus));
    ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
    if (givenUp) {
      ASSERT_TRUE(TypeExpect(t, "A - B", "A - B"));
      ASSERT_TRUE(PressExpect(t, {"Escape"}, "1  Save file"));
      ASSERT_TRUE(PressExpect(t, {"3"}, "3  Confirm exit"));
      ASSERT_TRUE(PressExpect(t, {"3"}, "1  Create file"));
    }
    ASSERT_TRUE(t.kill(SIGSEGV));
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    ExpectTerminalRestored(t, SIGSEGV);
    EXPECT_FALSE(std::filesystem::exists(t.directory() + "/FILE_ID.DIZ.save"));
    EXPECT_EQ(t.standardError().find("quelp:"), std::string::npos) << t.standardError();
  }
}

// No place takes the text (the start directory has gone, the home and
// temporary directories do not exist): standard error says so, and why,
// whether the end came by a signal the program acts on or by a crash.
TEST(CrashSave, NoPlaceToWriteIsReported) {
  for (int sig : {SIGTERM, SIGHUP, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    TempDir dir("qc-");
    ASSERT_FALSE(dir.path.empty());
    TmuxOptions o;
    o.workingDirectory = dir.path;
    o.environment = {"HOME=/nonexistent-quelp-home", "TMPDIR=/nonexistent-quelp-tmp"};
    TmuxSession t(o);
    ASSERT_TRUE(t.started());
    ASSERT_TRUE(t.waitFor(kMainStatus));
    ASSERT_TRUE(PressExpect(t, {"1"}, kEditorStatus));
    ASSERT_TRUE(TypeExpect(t, "LOST - TEXT", "LOST - TEXT"));
    ASSERT_TRUE(Settle(t));
    std::filesystem::remove_all(dir.path);  // the start directory goes
    ASSERT_TRUE(t.kill(sig));
    ASSERT_TRUE(t.waitForExit()) << t.capture();
    ExpectTerminalRestored(t, sig);
    const std::string notice = "quelp: the unsaved description could not be written: " + dir.path +
                               ": no such directory; /nonexistent-quelp-home: no such "
                               "directory; /nonexistent-quelp-tmp: no such directory\n";
    EXPECT_TRUE(t.standardError().starts_with(notice)) << t.standardError();
  }
}

}  // namespace
}  // namespace quelp
