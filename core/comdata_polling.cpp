// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

int32_t TComData::ReadBlock() { return 0; }
void TComData::ReadAll() {}
int32_t TComData::ReadStatus(int32_t) { return 0; }

} // namespace kespa
