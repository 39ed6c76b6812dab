/*
 * Finds the host's printers once, on the first request, and hands them out by number from 1.
 * Parallel ports come first, then USB printers, then the default print queue if it is wanted and a
 * place is left.
 */
#include "platform/printers/printer_probe.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>

#include "platform/printers/printer_device.h"
#include "platform/printers/printer_queue.h"

namespace quelp {

namespace {

constexpr size_t kMaxPrinters = 3;

// The numbers N of the entries lpN of a sysfs class directory, in order.
std::vector<int> LpNumbers(const std::string& dir) {
  std::vector<int> numbers;
  DIR* d = opendir(dir.c_str());
  if (!d) return numbers;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    // At least one digit must follow "lp".
    if (name.size() < 3 || name.compare(0, 2, "lp") != 0) continue;
    if (name.find_first_not_of("0123456789", 2) != std::string::npos) continue;
    numbers.push_back(std::atoi(name.c_str() + 2));
  }
  closedir(d);
  // readdir gives no fixed order; sorting as numbers puts lp2 before lp10.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

HostPrinters::HostPrinters(PrinterProbeOptions options) : options_(std::move(options)) {}

HostPrinters::~HostPrinters() = default;

void HostPrinters::probe() {
  if (probed_) return;
  // Set before the search, so that finding nothing also counts as done and is not tried again.
  probed_ = true;
  struct Class {
    const char* sysDir;
    const char* devDir;
    PrinterDeviceKind kind;
  };
  const Class classes[] = {{"/class/printer", "/", PrinterDeviceKind::Parallel},
                           {"/class/usbmisc", "/usb/", PrinterDeviceKind::Usb}};
  for (const Class& c : classes) {
    for (int n : LpNumbers(options_.sysRoot + c.sysDir)) {
      if (ports_.size() >= kMaxPrinters) return;
      std::string path = options_.devRoot + c.devDir + "lp" + std::to_string(n);
      // A device that cannot be opened takes no place: if lp0 fails and lp1 opens, lp1 becomes
      // printer 1.
      if (auto port = OpenDevicePrinter(path, c.kind)) ports_.push_back(std::move(port));
    }
  }
  if (options_.printQueue && ports_.size() < kMaxPrinters) {
    if (auto port = OpenDefaultQueuePrinter()) ports_.push_back(std::move(port));
  }
}

int HostPrinters::count() {
  probe();
  return static_cast<int>(ports_.size());
}

// The port stays owned by this object, so the caller must not delete it.
PrinterPort* HostPrinters::printer(int n) {
  probe();
  if (n < 1 || n > static_cast<int>(ports_.size())) return nullptr;
  return ports_[n - 1].get();
}

}  // namespace quelp
