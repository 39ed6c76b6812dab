// Printer services: the readiness test and the character writer.
#pragma once

#include <string>

#include "services/services.h"

namespace quelp {

// -1 when the printer accepts a space and then a backspace with a good status.
int PrinterReady(Services& sv, int printer);
// Sends text; result kAllAccepted when every character was accepted, else
// the number accepted before the first one refused twice.
inline constexpr int kAllAccepted = -1;
void PrinterWrite(Services& sv, int printer, const std::string& text, int& result);
// In place of the BIOS printer time-out byte.
int PrinterTimeout(Services& sv, int printer);
void SetPrinterTimeout(Services& sv, int printer, int value);
// A status byte is good when, with bit 7 set and bit 6 clear, it is 90h.
bool PrinterStatusGood(int status);

}  // namespace quelp
