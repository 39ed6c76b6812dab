// The printers of the host, found by one probe made when they are first
// needed: the printer devices the user can open for writing (parallel ports,
// then USB printers), then the default queue of the system print service.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/printers/printer_port.h"

namespace quelp {

struct PrinterProbeOptions {
  std::string sysRoot = "/sys";  // where class/printer and class/usbmisc are
  std::string devRoot = "/dev";  // where lpN and usb/lpN are
  bool printQueue = true;        // whether the print service is asked
};

class HostPrinters {
 public:
  explicit HostPrinters(PrinterProbeOptions options = {});
  ~HostPrinters();

  // The number of printers found (0 to 3); probes on first use.
  int count();
  // Printer 1 to count(), or nullptr; probes on first use.
  PrinterPort* printer(int n);

 private:
  void probe();
  PrinterProbeOptions options_;
  bool probed_ = false;
  std::vector<std::unique_ptr<PrinterPort>> ports_;
};

}  // namespace quelp
