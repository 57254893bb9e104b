// Placeholder: replaced by its owner.
#include "core/comdata.h"

namespace kespa {

int32_t TComData::DetectOS() { return 0; }
int32_t TComData::AskYesNoCancel(const QString&, const QString&, char) { return 0; }
bool TComData::AskYesNo(const QString&, const QString&, char) { return false; }
void TComData::ShowMsg(const QString&, const QString&, char) {}

} // namespace kespa
