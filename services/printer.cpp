#include "services/printer.h"

#include "platform/printers/printer_port.h"
#include "services/strings.h"

namespace quelp {

namespace {

constexpr uint8_t kNoPrinterStatus = kPrinterTimedOut | kPrinterIoError;

bool ValidPrinter(int printer) {
  return printer >= 1 && printer <= 3;
}

// Sends one character to a printer with its time-out in force and returns
// the status byte; a printer that does not exist answers with a time-out.
uint8_t SendToPrinter(Services& sv, int printer, uint8_t ch) {
  if (!ValidPrinter(printer)) return kNoPrinterStatus;
  PrinterPort* port = sv.platform.printer(printer);
  if (!port) return kNoPrinterStatus;
  port->timeout = sv.printer.timeout[printer - 1];
  return port->send(ch);
}

}  // namespace

bool PrinterStatusGood(int status) {
  return PortStatusGood(static_cast<uint8_t>(status));
}

int PrinterReady(Services& sv, int printer) {
  // A backspace is sent only after an accepted space, so that it never
  // steps back over something printed before.
  if (!PrinterStatusGood(SendToPrinter(sv, printer, ' '))) return kFalse;
  if (!PrinterStatusGood(SendToPrinter(sv, printer, 8))) return kFalse;
  return kTrue;
}

void PrinterWrite(Services& sv, int printer, const std::string& text, int& result) {
  result = kAllAccepted;
  for (size_t i = 0; i < text.size(); ++i) {
    auto ch = static_cast<uint8_t>(text[i]);
    if (PrinterStatusGood(SendToPrinter(sv, printer, ch))) continue;
    if (PrinterStatusGood(SendToPrinter(sv, printer, ch))) continue;
    result = static_cast<int>(i);
    return;
  }
}

int PrinterTimeout(Services& sv, int printer) {
  return ValidPrinter(printer) ? sv.printer.timeout[printer - 1] : 0;
}

void SetPrinterTimeout(Services& sv, int printer, int value) {
  if (!ValidPrinter(printer)) return;
  sv.printer.timeout[printer - 1] = value & 0xFF;  // the BIOS kept it in a byte
}

}  // namespace quelp
