// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

void TComData::NowText(QString&, uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&, uint16_t&) const {}
void TComData::StampStartTime(int16_t) {}
double TComData::NowTicks() { return -1; }
void TComData::WaitTicks(float) {}
int32_t TComData::OpenFile(const QString&, char) { return -1; }
int32_t TComData::OpenRead(const QString&) { return -1; }
int32_t TComData::OpenWrite(const QString&, int32_t) { return -1; }
int32_t TComData::ShellOpen(const QString&, const QString&, const QString&, const QString&) { return -1; }
int32_t TComData::RunProgram(const QString&, int16_t, int16_t) { return 0; }

} // namespace kespa
