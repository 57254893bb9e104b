// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

void TComData::SetDefaults() {}
int16_t TComData::MemSizeIndex(int16_t) { return -1; }
int16_t TComData::SmallSizeIndex(int16_t) { return -1; }
int16_t TComData::RoundChannels(int16_t n) { return n; }
long double TComData::LogScale(int32_t, double, double, double) { return 0; }
int32_t TComData::HexDigitValue(char c) { return c - '0'; }
bool TComData::SetQuickClear(char) { return false; }

} // namespace kespa
