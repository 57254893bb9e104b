// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

void TComData::InitLink() {}
void TComData::EndLink() {}
int32_t TComData::Connect() { return -1; }
int32_t TComData::Disconnect() { return 0; }
void TComData::LinkWait() {}
void TComData::SetMeasMode() {}
void TComData::SetAdc(int32_t) {}
void TComData::SetClearMode(int32_t) {}
void TComData::StartAcq(int32_t) {}
void TComData::StopAcq() {}
void TComData::ClearBuffer(int32_t) {}
void TComData::HandleDeviceError() {}

} // namespace kespa
