// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

QString TComData::InfPath(const QString&, int32_t) const { return {}; }
int32_t TComData::ReadInf(const QString&, int32_t) { return 0; }
int32_t TComData::WriteInf(const QString&, int32_t) { return 0; }
int32_t TComData::NetTrafficIndex(int32_t) { return 0; }
int32_t TComData::CpuLinkWait() const { return 50; }
int32_t TComData::WaitOfCpuMhz(int32_t) { return 50; }
void TComData::SanitizeSettings(SpcStatus&) {}

} // namespace kespa
