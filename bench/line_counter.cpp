// Reads a valgrind lackey trace (--trace-mem=yes) on standard input and
// counts, for each key, the distinct cache lines (64 bytes) and pages
// (4 KiB) of code and of data the program touched. A key starts where the
// instruction at the start address runs and, with a stop address, ends
// where the instruction there runs (the rest until the next key is not
// counted). Prints one line per key, then the medians after the first
// `skip` keys.
//
// Usage: line_counter START_HEX [STOP_HEX] [SKIP]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace {

struct KeyCount {
  size_t codeLines, codePages, dataLines, dataPages;
};

struct Touched {
  std::unordered_set<uint64_t> codeLines, codePages, dataLines, dataPages;
  void add(bool code, uint64_t address, unsigned size) {
    auto& lines = code ? codeLines : dataLines;
    for (uint64_t line = address >> 6; line <= (address + std::max(size, 1u) - 1) >> 6; ++line)
      lines.insert(line);
    (code ? codePages : dataPages).insert(address >> 12);
  }
  KeyCount take() {
    KeyCount c{codeLines.size(), codePages.size(), dataLines.size(), dataPages.size()};
    codeLines.clear();
    codePages.clear();
    dataLines.clear();
    dataPages.clear();
    return c;
  }
};

size_t Median(std::vector<size_t> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: line_counter START_HEX [STOP_HEX] [SKIP]\n");
    return 2;
  }
  const uint64_t start = std::strtoull(argv[1], nullptr, 16);
  const uint64_t stop = argc > 2 ? std::strtoull(argv[2], nullptr, 16) : 0;
  const size_t skip = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 20;
  Touched touched;
  std::vector<KeyCount> keys;
  bool counting = false, started = false;
  char buf[256];
  while (std::fgets(buf, sizeof buf, stdin)) {
    // "I  addr,size" for an instruction; " L", " S" or " M addr,size" for data.
    const bool code = buf[0] == 'I';
    if (!code && !(buf[0] == ' ' && (buf[1] == 'L' || buf[1] == 'S' || buf[1] == 'M'))) continue;
    unsigned long long address = 0;
    unsigned size = 0;
    if (std::sscanf(buf + 2, "%llx,%u", &address, &size) != 2) continue;
    if (code && address == start) {
      if (started) keys.push_back(touched.take());
      started = counting = true;
    } else if (code && stop != 0 && address == stop) {
      counting = false;
    }
    if (counting) touched.add(code, address, size);
  }
  std::vector<size_t> cl, cp, dl, dp, total;
  for (size_t i = 0; i < keys.size(); ++i) {
    std::printf("key %zu: code %zu lines %zu pages, data %zu lines %zu pages\n", i,
                keys[i].codeLines, keys[i].codePages, keys[i].dataLines, keys[i].dataPages);
    if (i < skip) continue;
    cl.push_back(keys[i].codeLines);
    cp.push_back(keys[i].codePages);
    dl.push_back(keys[i].dataLines);
    dp.push_back(keys[i].dataPages);
    total.push_back(keys[i].codeLines + keys[i].dataLines);
  }
  if (cl.empty()) {
    std::fprintf(stderr, "line_counter: the start address ran %zu times\n", keys.size());
    return 1;
  }
  std::printf("median of %zu keys: code %zu lines %zu pages, data %zu lines %zu pages, %zu lines\n",
              cl.size(), Median(cl), Median(cp), Median(dl), Median(dp), Median(total));
  return 0;
}
