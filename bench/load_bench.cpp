// Loading reads at most ten lines, so a huge FILE_ID.DIZ costs what a small
// one does. The drive/directory entry and the load run on the headless
// platform against a file of 1 KiB and a sparse one of 1 GiB with the same
// first kilobyte; the bytes read from the host are counted.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/flow.h"
#include "platform/testing/faulty_fs.h"
#include "platform/testing/headless_platform.h"

namespace quelp::bench {
namespace {

using Clock = std::chrono::steady_clock;

class CountingFs : public FaultyFs {
 public:
  CountingFs() : FaultyFs(MakePosixFs()) {}
  ssize_t read(int fd, void* buf, size_t count) override {
    const ssize_t n = FaultyFs::read(fd, buf, count);
    if (n > 0) bytesRead += n;
    return n;
  }
  int64_t bytesRead = 0;
};

// A directory holding FILE_ID.DIZ of `size` bytes: text lines for the first
// kilobyte, then a hole. Removed with its content at the end.
struct DizDirectory {
  std::string path;
  explicit DizDirectory(int64_t size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quelp-load-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
    std::string head;
    for (int i = 1; head.size() < 1024; ++i)
      head += "Line " + std::to_string(i) + " of a description, with some words in it.\r\n";
    head.resize(static_cast<size_t>(std::min<int64_t>(size, 1024)));
    const int fd = ::open((path + "/FILE_ID.DIZ").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, head.data(), head.size()) != static_cast<ssize_t>(head.size()) ||
        ::ftruncate(fd, size) != 0)
      std::abort();
    ::close(fd);
  }
  ~DizDirectory() { std::filesystem::remove_all(path); }
};

void BM_LoadDescription(benchmark::State& state) {
  const int64_t size = state.range(0);
  DizDirectory dir(size);
  int64_t bytesRead = 0;
  for (auto _ : state) {
    HeadlessPlatform platform;
    platform.throwAtScriptEnd = false;
    auto fs = std::make_unique<CountingFs>();
    CountingFs* counting = fs.get();
    platform.hostFs = std::move(fs);
    AddDrive(platform.driveTable, 'D', dir.path);
    Services sv{platform};
    AppContext app{sv};
    app.PathEntry = "D:\\";
    platform.pushKey("\r");
    const auto start = Clock::now();
    const Screen next = DriveDirectoryEntry(app);
    const auto stop = Clock::now();
    if (next != Screen::Editing || app.DescriptionLines[1].rfind("Line 1 ", 0) != 0) {
      state.SkipWithError("the description was not loaded");
      break;
    }
    bytesRead = counting->bytesRead;
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  state.counters["file_bytes"] = static_cast<double>(size);
  state.counters["bytes_read"] = static_cast<double>(bytesRead);
}
BENCHMARK(BM_LoadDescription)->Arg(1024)->Arg(int64_t{1} << 30)->UseManualTime();

}  // namespace
}  // namespace quelp::bench
