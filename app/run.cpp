#include "app/app.h"

namespace quelp {

int RunQuelp(Platform&) {
  return 0;
}

}  // namespace quelp
