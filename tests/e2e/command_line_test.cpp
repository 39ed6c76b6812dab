// The command line of the built program: each form with its exit status and
// what reaches standard error; refused forms leave the terminal alone, and
// a PATH shows its screen after the banner in a real terminal.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/e2e.h"
#include "support/files.h"
#include "support/terminal_setups.h"
#include "support/tmux.h"

namespace {

using quelp::testing::DizDirectory;
using quelp::testing::ExpectCleanExit;
using quelp::testing::PressExpect;
using quelp::testing::ReadFile;
using quelp::testing::SaveAsOfferedAndLeave;
using quelp::testing::TmuxOptions;
using quelp::testing::TmuxSession;

// Runs the built program as a shell would and checks its exit status, its output and its screens.
// Forms that need no screen go through RunQuelp, with pipes and no terminal, so an accepted PATH
// ends in status 1 at the missing terminal and a refused one in 2 before that. The forms that open
// a screen run in a TmuxSession, where a test waits for a status line before it sends keys.
// DosForm turns a host path into the form expected on those screens.
const std::string kMainStatus = "<esc> = Exit program";
const std::string kEditorStatus = "<esc> = Exit text editor";

// status stays -1 when the pipes cannot be made, and is -1 as well when the program was ended by a
// signal; no real exit status has that value.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with no terminal at all: no TERM, stdin from /dev/null,
// output into pipes.
Result RunQuelp(const std::vector<std::string>& args) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    // The copies on descriptors 1 and 2 are enough; the originals are closed so the program does
    // not inherit them.
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    std::freopen("/dev/null", "r", stdin);
    // Done after the fork, so the TERM of the test process itself is untouched.
    unsetenv("TERM");
    // execv wants an array of char pointers that ends in a null pointer, with the program's own
    // name first. The pointers refer to the strings in args, which live until the exec.
    std::vector<char*> argv = {const_cast<char*>(QUELP_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUELP_BINARY, argv.data());
    // Reached when execv fails. _exit leaves at once, without running the exit handlers the child
    // has copied from the test process; 127 is what a shell gives for a command not found.
    _exit(127);
  }
  // The parent has to give up its write ends, or the reads below would never see the end of the
  // output.
  close(out[1]);
  close(err[1]);
  Result r;
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  while ((n = read(err[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
  close(out[0]);
  close(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  // A program killed by a signal has no exit status.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// A host directory as the program shows it on drive C:.
std::string DosForm(const std::string& hostDir) {
  std::string dos = "C:";
  // Changes slashes and the letters a to z and nothing else: /tmp/ab-1 becomes C:\TMP\AB-1.
  for (char c : hostDir) dos += c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return dos;
}

// Both texts were asked for, so they go to standard output with status 0 and leave standard error
// empty.
TEST(CommandLine, HelpAndVersion) {
  for (const char* v : {"--version", "-V"}) {
    Result r = RunQuelp({v});
    EXPECT_EQ(r.status, 0) << v;
    EXPECT_EQ(r.out, "quelp 1.0.0\n") << v;
    EXPECT_EQ(r.err, "") << v;
  }
  for (const char* h : {"--help", "-h"}) {
    Result r = RunQuelp({h});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The usage lines are compared exactly, the text after them just for the phrases it must
    // contain.
    EXPECT_TRUE(
        r.out.starts_with("Usage: quelp [PATH]\n       quelp --check [-r] PATH...\n"
                          "       quelp --fix [-r] [--dry-run] PATH...\n"
                          "       quelp -h | --help | -V | --version\n"))
        << r.out;
    for (const char* part : {"FILE_ID.DIZ", "drive C: is the root of the filesystem",
                             "quelp was started in", "PATH is a directory to start in", "Escape",
                             "F1", "Exit status", "ZIP archive", "quelp --check -r", "--dry-run"})
      EXPECT_NE(r.out.find(part), std::string::npos) << part;
  }
}

// One command line and its outcome. Standard output is left out: it must be empty for status 2,
// and is not compared for the others.
struct Form {
  std::vector<std::string> args;
  int status;
  std::string err;  // what reaches standard error, exactly
};

TEST(CommandLine, EachFormItsStatusAndItsStandardError) {
  DizDirectory d("x\r\n");
  ASSERT_FALSE(d.path.empty());
  std::ofstream(d.path + "/notes.txt") << "x";
  const std::string kNoTerminal =
      "quelp: cannot use this terminal: standard input and output must be a terminal\n";
  // Status 1 with kNoTerminal proves that the arguments were accepted. For gone/FILE_ID.DIZ the
  // message names the directory: a missing FILE_ID.DIZ alone is allowed and starts a new
  // description, a missing directory is not.
  const std::vector<Form> forms = {
      // Accepted: the program goes on to the terminal, which is not there.
      {{}, 1, kNoTerminal},
      {{d.path}, 1, kNoTerminal},
      {{d.file}, 1, kNoTerminal},
      {{d.path + "/file_id.diz"}, 1, kNoTerminal},  // the same file, in another case
      {{d.path + "/sub/.."}, 1, kNoTerminal},
      {{d.path, "--help"}, 0, ""},  // help wins wherever it stands
      // Refused, each with one line.
      {{d.path, d.path}, 2, "quelp: give one PATH at most, not 2 (see quelp --help)\n"},
      {{d.path + "/gone"}, 2, "quelp: " + d.path + "/gone: No such file or directory\n"},
      {{d.path + "/gone/FILE_ID.DIZ"},
       2,
       "quelp: " + d.path + "/gone: No such file or directory\n"},
      {{d.path + "/notes.txt"},
       2,
       "quelp: " + d.path +
           "/notes.txt: neither a directory, a ZIP archive nor a file named FILE_ID.DIZ\n"},
      {{""}, 2, "quelp: '': No such file or directory\n"},
      {{"--versions"}, 2, "quelp: unknown option '--versions' (see quelp --help)\n"},
      {{"-x"}, 2, "quelp: unknown option '-x' (see quelp --help)\n"},
      {{"--help=all"}, 2, "quelp: option '--help' takes no argument (see quelp --help)\n"},
      {{"--check"}, 2, "quelp: --check needs at least one PATH (see quelp --help)\n"},
      {{"--check", "--fix", d.path},
       2,
       "quelp: --check and --fix cannot be given together (see quelp --help)\n"},
      {{"-r", d.path}, 2, "quelp: -r and --dry-run go with --check or --fix (see quelp --help)\n"},
      {{"--check", "--dry-run", d.path},
       2,
       "quelp: --dry-run goes with --fix (see quelp --help)\n"},
  };
  // Has to exist before the loop, since the form with "/sub/.." is resolved through it.
  std::filesystem::create_directory(d.path + "/sub");
  for (const auto& f : forms) {
    // The brackets make the empty argument visible, as [], and show where one argument ends and
    // the next begins.
    std::string trace;
    for (const auto& a : f.args) trace += "[" + a + "]";
    SCOPED_TRACE(trace);
    Result r = RunQuelp(f.args);
    EXPECT_EQ(r.status, f.status);
    EXPECT_EQ(r.err, f.err);
    if (f.status == 2) {
      EXPECT_EQ(r.out, "");
    }
  }
}

// Two PATHs are refused before the screen is touched: the message reaches standard error and the
// terminal settings afterwards equal those before.
TEST(CommandLine, ARefusedFormLeavesTheTerminalAlone) {
  TmuxOptions o;
  o.command = {QUELP_BINARY, "one", "two"};
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitForExit()) << t.capture();
  EXPECT_EQ(t.exitStatus(), 2);
  EXPECT_EQ(t.standardError(), "quelp: give one PATH at most, not 2 (see quelp --help)\n");
  EXPECT_EQ(t.sttyAfter(), t.sttyBefore());
}

TEST(CommandLine, ADirectoryBecomesTheStartDirectory) {
  DizDirectory d("");
  ASSERT_FALSE(d.path.empty());
  TmuxOptions o;
  o.command = {QUELP_BINARY, d.path};
  TmuxSession t(o);  // started in a directory of its own, not d
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kMainStatus)) << t.capture();
  // The second screen row would hold the heading of a loaded file; a directory sets where to start
  // and loads nothing.
  EXPECT_EQ(t.captureLines()[1].find("Working on"), std::string::npos) << t.capture();
  ASSERT_TRUE(PressExpect(t, {"2"}, "Enter the FILE_ID.DIZ drive/directory:"));
  // The field offers the directory from the command line, not the one the session was started in.
  ASSERT_TRUE(t.waitFor(DosForm(d.path))) << t.capture();
  // The first Escape leaves the field, the second the program.
  t.sendKeys({"Escape", "Escape"});
  ExpectCleanExit(t);
}

// The name is given in lower case and the file is still found. The text is edited, saved under the
// offered name and read back from the same file.
TEST(CommandLine, AFileIdDizIsLoadedAfterTheBannerAndSavedBack) {
  DizDirectory d("Quelp - from the command line\r\nsecond line\r\n");
  ASSERT_FALSE(d.path.empty());
  TmuxOptions o;
  o.command = {QUELP_BINARY, d.path + "/file_id.diz"};
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kEditorStatus)) << t.capture();
  ASSERT_TRUE(t.waitFor("second line")) << t.capture();
  // Taken once both waits have passed, so the rows checked below come from one finished screen.
  const auto lines = t.captureLines();
  EXPECT_NE(lines[1].find("│   Working on " + DosForm(d.path) + "\\FILE_ID.DIZ."),
            std::string::npos)
      << t.capture();
  EXPECT_NE(lines[6].find("Quelp - from the command line"), std::string::npos) << t.capture();
  // The menu box stays empty: no menu has been shown yet.
  EXPECT_EQ(lines[18], "│" + std::string(78, ' ') + "│");

  // As with the archive, End leaves a blank after the text, so the word typed next stands apart
  // from "line".
  t.sendKeys({"Down", "End"});
  t.sendText("changed");
  ASSERT_TRUE(SaveAsOfferedAndLeave(t));
  ExpectCleanExit(t);
  EXPECT_EQ(ReadFile(d.file), "Quelp - from the command line\r\nsecond line changed\r\n");
}

TEST(CommandLine, AFileIdDizNotThereYetStartsANewDescription) {
  DizDirectory d("");
  ASSERT_FALSE(d.path.empty());
  // The directory comes with a FILE_ID.DIZ; removing it leaves a valid directory without the file,
  // which is the case wanted here.
  std::filesystem::remove(d.file);
  TmuxOptions o;
  o.workingDirectory = d.path;
  o.command = {QUELP_BINARY, "FILE_ID.DIZ"};  // relative to where it starts
  TmuxSession t(o);
  ASSERT_TRUE(t.started());
  ASSERT_TRUE(t.waitFor(kEditorStatus)) << t.capture();
  // The relative argument is shown as a full path, completed from the directory the program was
  // started in.
  ASSERT_TRUE(t.waitFor("Working on " + DosForm(d.path) + "\\FILE_ID.DIZ.")) << t.capture();
  t.sendText("New - typed at once");
  ASSERT_TRUE(SaveAsOfferedAndLeave(t));
  // The new file holds the one typed line with its CR LF and none of the empty lines below it.
  EXPECT_EQ(ReadFile(d.file), "New - typed at once\r\n");
}

}  // namespace
