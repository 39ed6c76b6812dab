// The command line: --help and --version answer without touching the
// terminal; anything else is refused with the usage.
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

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
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    std::freopen("/dev/null", "r", stdin);
    unsetenv("TERM");
    std::vector<char*> argv = {const_cast<char*>(QUELP_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUELP_BINARY, argv.data());
    _exit(127);
  }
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
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(CommandLine, VersionAndHelp) {
  Result v = RunQuelp({"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, "quelp 1.0.0\n");
  EXPECT_EQ(v.err, "");

  Result h = RunQuelp({"--help"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.err, "");
  EXPECT_TRUE(h.out.starts_with("Usage: quelp [--help | --version]\n")) << h.out;
  for (const char* part : {"FILE_ID.DIZ", "drive C: is the root of the filesystem",
                           "directory quelp was started in", "Escape", "F1"})
    EXPECT_NE(h.out.find(part), std::string::npos) << part;
}

TEST(CommandLine, AnythingElseIsRefusedWithTheUsage) {
  const std::vector<std::vector<std::string>> bad = {
      {"FILE_ID.DIZ"}, {"-h"}, {"--help", "extra"}, {"--versions"}, {""}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    Result r = RunQuelp(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: quelp [--help | --version]"), std::string::npos) << r.err;
  }
}

TEST(CommandLine, NoTerminalIsReported) {
  Result r = RunQuelp({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quelp: cannot use this terminal\n");
}

}  // namespace
