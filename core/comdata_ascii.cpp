// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

int32_t TComData::WriteAsciiFile(const QString&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
int32_t TComData::ReadAsciiFile(const QString&, int32_t) { return -1; }

} // namespace kespa
