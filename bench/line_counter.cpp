// Reads a valgrind lackey trace (--trace-mem=yes) on standard input and
// counts, for each key, the distinct cache lines (64 bytes) and pages
// (4 KiB) of code and of data the program touched. A key starts where the
// instruction at the start address runs and, with a stop address (0: none), ends
// where the instruction there runs (the rest until the next key is not
// counted). Prints one line per key, then the medians after the first
// `skip` keys. With a symbol file (lines of "START_HEX SIZE_HEX NAME", the
// addresses as loaded), it also prints, for each function, the mean lines
// of code it ran and of data its instructions touched per counted key
// (inlined code counts with the function it was inlined into).
//
// Usage: line_counter START_HEX [STOP_HEX] [SKIP] [SYMBOLS]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bench/median.h"

namespace {

struct KeyCount {
  size_t codeLines, codePages, dataLines, dataPages;
};

// The cache lines an access of `size` bytes at `address` covers.
void AddLines(std::unordered_set<uint64_t>& lines, uint64_t address, unsigned size) {
  for (uint64_t line = address >> 6; line <= (address + std::max(size, 1u) - 1) >> 6; ++line)
    lines.insert(line);
}

struct Touched {
  std::unordered_set<uint64_t> codeLines, codePages, dataLines, dataPages;
  void add(bool code, uint64_t address, unsigned size) {
    AddLines(code ? codeLines : dataLines, address, size);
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

struct Symbol {
  uint64_t start, end;
  std::string name;
};

std::vector<Symbol> ReadSymbols(const char* path) {
  std::vector<Symbol> symbols;
  FILE* f = std::fopen(path, "r");
  if (!f) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    unsigned long long start = 0, size = 0;
    int used = 0;
    if (std::sscanf(line, "%llx %llx %n", &start, &size, &used) < 2) continue;
    std::string name(line + used);
    while (!name.empty() && name.back() == '\n') name.pop_back();
    symbols.push_back({start, start + size, name});
  }
  std::fclose(f);
  std::sort(symbols.begin(), symbols.end(),
            [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
  return symbols;
}

// The symbol that holds `address`, or symbols.size().
size_t Find(const std::vector<Symbol>& symbols, uint64_t address) {
  auto it = std::upper_bound(symbols.begin(), symbols.end(), address,
                             [](uint64_t a, const Symbol& s) { return a < s.start; });
  if (it == symbols.begin()) return symbols.size();
  --it;
  return address < it->end ? static_cast<size_t>(it - symbols.begin()) : symbols.size();
}

// Each function's distinct lines within one key, added up over the keys.
struct ByFunction {
  std::unordered_map<size_t, std::unordered_set<uint64_t>> code, data;
  std::unordered_map<size_t, std::pair<size_t, size_t>> sums;
  void add(size_t function, bool isCode, uint64_t address, unsigned size) {
    AddLines((isCode ? code : data)[function], address, size);
  }
  void endKey(bool counted) {
    if (counted) {
      for (auto& [f, lines] : code) sums[f].first += lines.size();
      for (auto& [f, lines] : data) sums[f].second += lines.size();
    }
    code.clear();
    data.clear();
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: line_counter START_HEX [STOP_HEX] [SKIP] [SYMBOLS]\n");
    return 2;
  }
  const uint64_t start = std::strtoull(argv[1], nullptr, 16);
  const uint64_t stop = argc > 2 ? std::strtoull(argv[2], nullptr, 16) : 0;
  const size_t skip = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 20;
  const std::vector<Symbol> symbols = argc > 4 ? ReadSymbols(argv[4]) : std::vector<Symbol>{};
  size_t function = symbols.size();
  ByFunction byFunction;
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
      if (started) {
        keys.push_back(touched.take());
        byFunction.endKey(keys.size() > skip);
      }
      started = counting = true;
    } else if (code && stop != 0 && address == stop) {
      counting = false;
    }
    if (!counting) continue;
    touched.add(code, address, size);
    if (symbols.empty()) continue;
    if (code) function = Find(symbols, address);
    byFunction.add(function, code, address, size);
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
  if (!symbols.empty()) {
    std::vector<std::pair<size_t, std::pair<size_t, size_t>>> rows(byFunction.sums.begin(),
                                                                   byFunction.sums.end());
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
      return a.second.first + a.second.second > b.second.first + b.second.second;
    });
    const double n = static_cast<double>(cl.size());
    for (const auto& [f, sum] : rows)
      std::printf("%7.1f code %7.1f data  %s\n", sum.first / n, sum.second / n,
                  f < symbols.size() ? symbols[f].name.c_str() : "(no symbol)");
  }
  std::printf("median of %zu keys: code %zu lines %zu pages, data %zu lines %zu pages, %zu lines\n",
              cl.size(), Median(cl), Median(cp), Median(dl), Median(dp), Median(total));
  return 0;
}
