/*
 * Fills the four call slots with the calculation library's own functions and returns them by
 * value.
 */
#include "analysis/peak_library.h"

#include "platform/marnok/marnok.h"

namespace kespa {

PeakLibrary PeakLibrary::Marnok()
{
    PeakLibrary l;
    l.engCalib = CalcEngCalib;
    l.peakFind = CalcControlPeakFind;
    l.engRead = FileEngRead;
    l.engWrite = FileEngWrite;
    return l;
}

} // namespace kespa
