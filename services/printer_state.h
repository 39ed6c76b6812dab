#pragma once

namespace quelp {

// What the printer services keep between calls.
struct PrinterState {};

}  // namespace quelp
