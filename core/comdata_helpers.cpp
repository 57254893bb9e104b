// Kespa's TComData helpers: thin calls into the helpers both data modules
// share (station_helpers.h).

#include "core/comdata.h"
#include "core/station_helpers.h"

namespace kespa {

// Forwards time, file and program-launch calls to the shared functions and hands their results
// back unchanged; only StampStartTime adds a decision of its own, about which status blocks are
// stamped.
void TComData::NowText(QString& text, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour,
                       uint16_t& minute, uint16_t& second, uint16_t& msec) const
{
    mca::nowText(text, year, month, day, hour, minute, second, msec);
}

// The template is stamped on every call, even when the slot lies outside 0 to 7 and no slot status
// is touched. StartAcq calls this with slot 1 once the unit has accepted the start.
void TComData::StampStartTime(int16_t slot)
{
    if (slot >= 0 && slot < 8)
        mca::stampStartTime(Status[slot]);
    mca::stampStartTime(Template);
}

double TComData::NowTicks() { return mca::nowTicks(); }
void TComData::WaitTicks(float span) { mca::waitTicks(span); }
int32_t TComData::OpenFile(const QString& name, char mode) { return mca::openFile(name, mode); }
int32_t TComData::OpenRead(const QString& name) { return mca::openRead(name); }
int32_t TComData::OpenWrite(const QString& name, int32_t create) { return mca::openWrite(name, create); }

int32_t TComData::ShellOpen(const QString& directory, const QString& file, const QString& parameters,
                            const QString& failureMessage)
{
    return mca::shellOpen(directory, file, parameters, failureMessage);
}

int32_t TComData::RunProgram(const QString& file, int16_t wait, int16_t run)
{
    return mca::runProgram(file, wait, run);
}

} // namespace kespa
