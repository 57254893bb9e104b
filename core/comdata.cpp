/*
 * Holds the module pointer and slot 1's cycle length; the destructor clears ComData only if it
 * still points at this instance.
 */
#include "core/comdata.h"

namespace kespa {

QString McaNoText;
TComData* ComData = nullptr;

TComData::TComData(QObject* owner) : QObject(owner) {}

TComData::~TComData()
{
    if (ComData == this)
        ComData = nullptr;
}

int32_t TComData::CycleChannels() const
{
    const SpcStatus& s = Status[1];
    if (s.MeasMode == 1)
        return 4096;
    int32_t n = s.McsChannels;
    if (n < 256 || n > mca::kChannels)
        n = 4096;
    // Rounds down to a multiple of 256: 1000 gives 768.
    return n - n % 256;
}

} // namespace kespa
