// --check and --fix from the command line: the options checked, then the
// mode run on the real filesystem, standard output and standard error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <streambuf>

#include "app/check_mode.h"

namespace quelp {

namespace {

// Writes everything straight to a file descriptor, in chunks of its buffer.
// The check mode's streams are made only when the mode runs, so the editor
// never pays for the standard streams' set-up at start.
class FdStreamBuf : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  ~FdStreamBuf() override { sync(); }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* from = pbase();
    while (from < pptr()) {
      const ssize_t n = ::write(fd_, from, static_cast<size_t>(pptr() - from));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        setp(buffer_, buffer_ + sizeof buffer_);
        return -1;
      }
      from += n;
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return 0;
  }

 private:
  int fd_;
  char buffer_[8192];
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
  FdStreamBuf outBuf(STDOUT_FILENO), errBuf(STDERR_FILENO);
  std::ostream out(&outBuf), err(&errBuf);
  // As the standard streams: errors at once, after what was written before them.
  err.setf(std::ios::unitbuf);
  err.tie(&out);
  return RunCheckMode(options, *fs, out, err);
}

}  // namespace quelp
