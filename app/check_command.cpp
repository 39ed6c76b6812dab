// --check and --fix from the command line: the options checked, then the
// mode run on the real filesystem, standard output and standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "app/check_mode.h"

namespace quelp {

namespace {

// Standard output or error: what is written is gathered in a buffer (none
// for an unbuffered one) and goes out with write(2) when it is full, at a
// flush and at the end.
class FdOut : public TextOut {
 public:
  FdOut(int fd, bool buffered) : fd_(fd), buffered_(buffered) {}
  ~FdOut() override { flush(); }

  void write(std::string_view text) override {
    if (!buffered_) return WriteAll(text);
    if (buffer_.size() + text.size() > kBufferSize) flush();
    if (text.size() >= kBufferSize) return WriteAll(text);
    buffer_ += text;
  }
  void flush() override {
    WriteAll(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kBufferSize = 8192;

  void WriteAll(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t n = ::write(fd_, text.data(), text.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      text.remove_prefix(static_cast<size_t>(n));
    }
  }

  int fd_;
  bool buffered_;
  std::string buffer_;
};

int Refuse(const std::string& error) {
  std::fprintf(stderr, "quelp: %s (see quelp --help)\n", error.c_str());
  return kCheckUnreadable;
}

}  // namespace

bool IsCheckCommand(const CommandLine& cl) {
  return cl.check || cl.fix || cl.recursive || cl.dryRun;
}

int CheckCommand(const CommandLine& cl) {
  if (cl.check && cl.fix) return Refuse("--check and --fix cannot be given together");
  if (!cl.check && !cl.fix) return Refuse("-r and --dry-run go with --check or --fix");
  if (cl.dryRun && !cl.fix) return Refuse("--dry-run goes with --fix");
  if (cl.operands.empty())
    return Refuse(std::string(cl.fix ? "--fix" : "--check") + " needs at least one PATH");
  CheckOptions options;
  options.fix = cl.fix;
  options.recursive = cl.recursive;
  options.dryRun = cl.dryRun;
  options.paths = cl.operands;
  options.progress = cl.recursive && isatty(STDERR_FILENO);
  options.now = std::time(nullptr);
  auto fs = MakePosixFs();
  FdOut out(STDOUT_FILENO, true), err(STDERR_FILENO, false);
  return RunCheckMode(options, *fs, out, err);
}

}  // namespace quelp
