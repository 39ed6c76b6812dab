// A start directory the system cannot name: the program says so on
// standard error and does not start, rather than working somewhere else.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Drain(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs the program in a directory that is removed before it starts.
Result RunInARemovedDirectory() {
  quelp::testing::TempDir dir("quelp-gone-");
  if (dir.path.empty()) return {};
  const std::string& base = dir.path;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    if (chdir(base.c_str()) != 0 || rmdir(base.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    execl(QUELP_BINARY, QUELP_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Result r;
  r.out = Drain(out[0]);
  r.err = Drain(err[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(StartDirectory, ARemovedStartDirectoryIsSaidAndStopsTheStart) {
  const Result r = RunInARemovedDirectory();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quelp: cannot tell the current directory: No such file or directory\n");
  EXPECT_EQ(r.out, "");  // the terminal was never touched
}

}  // namespace
