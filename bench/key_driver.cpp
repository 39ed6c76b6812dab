// Sends the same keys to several programs, each in a pseudo-terminal of
// 80x24 of its own, and measures each one's CPU per key and the time from
// a key to the last byte of its answer. Written in C++ so that the driver
// itself adds as little as it can to the times: a key is written, then the
// answer read until `QUIET_MS` pass without output, and the next program
// gets the key; which program goes first turns with every key. Every round
// starts each program afresh (for quelp: the banner, then "1" at the main
// menu), so rounds are alike.
//
// The keys file has one key a line: "up", "down", "left" or "right" (sent
// as the terminal's keypad mode asks), "phase NAME" (the keys after it are
// counted under NAME), or a key's bytes in hex ("61" is "a", "0d" Enter).
// Prints, each round, per program and phase the CPU per key (from
// /proc/PID/schedstat), and over all keys the latency median and p95 and
// the bytes per key; then the medians of the rounds and the medians of the
// ratios to the last program.
//
// Usage: key_driver KEYS_FILE ROUNDS QUIET_MS PROGRAM...
//   (PROGRAM is one argument, split at blanks: "mg -n")
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/median.h"

namespace {

struct Key {
  std::string phase;  // the phase it counts under
  std::string bytes;  // empty for an arrow
  char arrow = 0;     // 'A' up, 'B' down, 'C' right, 'D' left
};

double NowUs() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

double CpuUs(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long ns = 0;
  f >> ns;
  return static_cast<double>(ns) / 1e3;
}

std::vector<Key> ReadKeys(const char* path) {
  std::vector<Key> keys;
  std::ifstream f(path);
  std::string line, phase = "keys";
  const std::map<std::string, char> arrows{
      {"up", 'A'}, {"down", 'B'}, {"right", 'C'}, {"left", 'D'}};
  while (std::getline(f, line)) {
    if (line.empty()) continue;
    if (line.rfind("phase ", 0) == 0) {
      phase = line.substr(6);
      continue;
    }
    Key key{phase, {}, 0};
    if (auto it = arrows.find(line); it != arrows.end()) {
      key.arrow = it->second;
    } else {
      for (size_t i = 0; i + 1 < line.size(); i += 2)
        key.bytes += static_cast<char>(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16));
    }
    keys.push_back(key);
  }
  return keys;
}

struct Program {
  explicit Program(std::string c) : command(std::move(c)) {}
  std::string command;
  pid_t pid = -1;
  int fd = -1;
  std::string output;
  bool keypad = false;
  std::string home;

  void start() {
    char dir[] = "/tmp/quelp-keydriver-XXXXXX";
    home = mkdtemp(dir) ? dir : "/tmp";
    winsize size{24, 80, 0, 0};
    pid = forkpty(&fd, nullptr, nullptr, &size);
    if (pid == 0) {
      if (chdir(home.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("COLUMNS", "80", 1);
      setenv("LINES", "24", 1);
      setenv("HOME", home.c_str(), 1);
      unsetenv("NO_COLOR");
      std::istringstream words(command);
      std::vector<std::string> argv;
      for (std::string w; words >> w;) argv.push_back(w);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    output.clear();
    keypad = false;
  }

  // Reads until `quietMs` pass without output once some came (at most
  // `firstMs` for the first byte); the bytes read, and when the last came.
  size_t drain(int firstMs, int quietMs, double& last) {
    size_t got = 0;
    char buf[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, got ? quietMs : firstMs) <= 0) break;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      last = NowUs();
      output.append(buf, static_cast<size_t>(n));
    }
    const size_t on = output.rfind("\x1b[?1h"), off = output.rfind("\x1b[?1l");
    if (on != std::string::npos && (off == std::string::npos || on > off)) keypad = true;
    if (off != std::string::npos && (on == std::string::npos || off > on)) keypad = false;
    if (output.size() > 4096) output.erase(0, output.size() - 4096);
    return got;
  }

  void send(const Key& key) {
    const std::string bytes =
        key.arrow ? std::string(keypad ? "\x1bO" : "\x1b[") + key.arrow : key.bytes;
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::perror("write");
  }

  void stop() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: key_driver KEYS_FILE ROUNDS QUIET_MS PROGRAM...\n");
    return 2;
  }
  const std::vector<Key> keys = ReadKeys(argv[1]);
  const int rounds = std::atoi(argv[2]);
  const int quietMs = std::atoi(argv[3]);
  std::vector<Program> programs;
  for (int i = 4; i < argc; ++i) programs.emplace_back(argv[i]);
  const size_t n = programs.size();
  std::vector<std::string> phases;
  for (const Key& k : keys)
    if (std::find(phases.begin(), phases.end(), k.phase) == phases.end()) phases.push_back(k.phase);
  // figures[round][program]: the CPU per key of each phase, then latency
  // median, p95 and bytes per key.
  std::vector<std::vector<std::vector<double>>> figures;
  for (int round = 0; round < rounds; ++round) {
    double last = 0;
    for (Program& p : programs) {
      p.start();
      p.drain(10000, 300, last);
      if (p.command.find("quelp") != std::string::npos) {
        for (int tries = 0; tries < 20 && p.output.find("Create file") == std::string::npos;
             ++tries)
          p.drain(1000, 300, last);
        p.send(Key{"", "1", 0});
      }
      p.drain(3000, 300, last);
    }
    std::vector<std::map<std::string, double>> cpu(n);
    std::vector<std::map<std::string, size_t>> counted(n);
    std::vector<std::vector<double>> latency(n);
    std::vector<size_t> bytes(n, 0);
    std::string phase;
    std::vector<double> phaseStart(n);
    for (size_t k = 0; k <= keys.size(); ++k) {
      if (k == keys.size() || keys[k].phase != phase) {
        for (size_t i = 0; i < n; ++i) {
          const double now = CpuUs(programs[i].pid);
          if (!phase.empty()) cpu[i][phase] += now - phaseStart[i];
          phaseStart[i] = now;
        }
        if (k == keys.size()) break;
        phase = keys[k].phase;
      }
      for (size_t j = 0; j < n; ++j) {
        const size_t i = (j + k) % n;
        Program& p = programs[i];
        const double sent = NowUs();
        last = 0;
        p.send(keys[k]);
        bytes[i] += p.drain(1000, quietMs, last);
        if (last > 0) latency[i].push_back(last - sent);
        ++counted[i][phase];
      }
    }
    std::vector<std::vector<double>> row(n);
    std::printf("round %d\n", round + 1);
    for (size_t i = 0; i < n; ++i) {
      std::vector<double>& lat = latency[i];
      std::sort(lat.begin(), lat.end());
      for (const std::string& ph : phases)
        row[i].push_back(counted[i][ph] ? cpu[i][ph] / static_cast<double>(counted[i][ph]) : 0);
      row[i].push_back(Median(lat));
      row[i].push_back(lat.empty() ? 0 : lat[(lat.size() - 1) * 95 / 100]);
      row[i].push_back(static_cast<double>(bytes[i]) / static_cast<double>(keys.size()));
      std::printf("  %-30s", programs[i].command.c_str());
      for (size_t f = 0; f < phases.size(); ++f)
        std::printf(" cpu/%s %6.1f us", phases[f].c_str(), row[i][f]);
      std::printf("  latency median %6.1f us p95 %7.1f us  bytes %5.1f\n", row[i][phases.size()],
                  row[i][phases.size() + 1], row[i][phases.size() + 2]);
      std::fflush(stdout);
    }
    figures.push_back(row);
    for (Program& p : programs) p.stop();
  }
  std::printf("medians of %d rounds (in brackets: the median of the rounds' ratios to %s)\n",
              rounds, programs.back().command.c_str());
  for (size_t i = 0; i < n; ++i) {
    std::printf("  %-30s", programs[i].command.c_str());
    const size_t count = phases.size() + 3;
    for (size_t f = 0; f < count; ++f) {
      std::vector<double> values, ratios;
      for (const auto& row : figures) {
        values.push_back(row[i][f]);
        if (row[n - 1][f] > 0) ratios.push_back(row[i][f] / row[n - 1][f]);
      }
      const char* name = f < phases.size()        ? phases[f].c_str()
                         : f == phases.size()     ? "lat-median"
                         : f == phases.size() + 1 ? "lat-p95"
                                                  : "bytes";
      std::printf(" %s %.1f (%.2f)", name, Median(values), Median(ratios));
    }
    std::printf("\n");
  }
  return 0;
}
