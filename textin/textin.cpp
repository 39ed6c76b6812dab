#include "textin/textin.h"

namespace quelp {

void TEXTIN(Services&, std::string&, int, int, int, int& exitcode, int) { exitcode = 2; }

}  // namespace quelp
