// The editor's ErrorCode by name in test failures.
#pragma once

#include <ostream>

#include "editor/editor_state.h"

namespace quelp {

inline void PrintTo(EditorError error, std::ostream* os) {
  switch (error) {
    case EditorError::None:
      *os << "None";
      return;
    case EditorError::NotEnoughMemory:
      *os << "NotEnoughMemory";
      return;
    case EditorError::LineBeyondMaxLines:
      *os << "LineBeyondMaxLines";
      return;
  }
  *os << "EditorError " << static_cast<int>(error);
}

}  // namespace quelp
