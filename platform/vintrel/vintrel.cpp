// The library's functions: each forwards to the installed driver.
#include "platform/vintrel/vintrel.h"
#include "platform/vintrel/driver.h"

#include <cstring>

using vintrel::driver;

// Gives the station plain functions over a driver object. Each one fetches driver() at the moment
// of the call and hands its arguments straight on, so no state is kept here between calls. The
// preset functions add one argument of their own, and the version call copies a text into the
// caller's buffer; elsewhere the result is what the driver returned.
int16_t VexoRS_Init() { return driver().initLink(); }
int16_t VexoRS_End() { return driver().endLink(); }

int16_t Vexo_Pexolda_Open(int16_t unit, int16_t port, int16_t baud, int16_t dataBits, int16_t parity,
                          int16_t stopBits, int32_t linkWait)
{
    return driver().open(unit, port, baud, dataBits, parity, stopBits, linkWait);
}

int16_t Vexo_Pexolda_Close(int16_t unit) { return driver().close(unit); }

int16_t Vintrel_Dll_Ver(char* buf)
{
    // Works on a local copy, which can be shortened without touching the driver's text.
    std::string v = driver().version();
    // 255 characters and the terminator fill the caller's 256 bytes exactly; a 300-character
    // version loses its last 45.
    if (v.size() > 255)
        v.resize(255);
    // The extra byte is the terminator that c_str() supplies, so an empty version still writes one
    // zero byte.
    std::memcpy(buf, v.c_str(), v.size() + 1);
    return 0;
}

int16_t DllWait(int32_t wait) { return driver().setWait(wait); }
int32_t Vexo_Data_Block(int16_t unit, int16_t size) { return driver().dataBlock(unit, size); }
int16_t Vexo_Meas_Mode(int16_t unit, int16_t mode) { return driver().measMode(unit, mode); }

int16_t Vexo_Pha_Pset(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode,
                      int16_t flag)
{
    // The last argument is all that separates this call from its _Sub twin: true here, false
    // there.
    return driver().phaPreset(unit, channels, preset, factor, stopMode, flag, true);
}

int16_t Vexo_Pha_Pset_Sub(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode,
                          int16_t flag)
{
    return driver().phaPreset(unit, channels, preset, factor, stopMode, flag, false);
}

int16_t Vexo_Mcs_Pset(int16_t unit, uint16_t channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                      int16_t timeUnit, int16_t mcsMode, int16_t flag)
{
    // As with the PHA presets, true marks the main call and false the _Sub form.
    return driver().mcsPreset(unit, channels, sweepFactor, sweeps, dwell, timeUnit, mcsMode, flag, true);
}

int16_t Vexo_Mcs_Pset_Sub(int16_t unit, uint16_t channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                          int16_t timeUnit, int16_t mcsMode, int16_t flag)
{
    return driver().mcsPreset(unit, channels, sweepFactor, sweeps, dwell, timeUnit, mcsMode, flag, false);
}

int16_t Vexo_Pha_Start(int16_t unit) { return driver().start(unit); }
int16_t Vexo_Pha_Stop(int16_t unit) { return driver().stop(unit); }

int16_t Vexo_Mca_Status(int16_t unit, int32_t* liveTime, int32_t* realTime, int16_t* deadPercent)
{
    return driver().mcaStatus(unit, liveTime, realTime, deadPercent);
}

int16_t Vexo_Mcs_Status(int16_t unit, int32_t* sweeps) { return driver().mcsStatus(unit, sweeps); }
// The result needs 32 bits: a whole memory of 8192 counts is 32768 bytes, one more than int16_t
// can hold.
int32_t Vexo_PHA_Read(int16_t unit, int16_t block, int32_t* buf) { return driver().readBlock(unit, block, buf); }
int16_t Vexo_Zero_Gain(int16_t unit, int32_t* spectrum) { return driver().zeroGain(unit, spectrum); }
int16_t Vexo_Mem_Clr(int16_t unit) { return driver().memClear(unit); }
int16_t Vexo_Mem_Clr_Mode(int16_t unit, int16_t mode) { return driver().memClearMode(unit, mode); }
int16_t Vexo_RtLt_Clr_Mode(int16_t unit, int16_t mode) { return driver().timeClearMode(unit, mode); }
int16_t Vexo_Set_LLD(int16_t unit, int16_t value) { return driver().setLld(unit, value); }
int16_t Vexo_Set_ULD(int16_t unit, int16_t value) { return driver().setUld(unit, value); }
int16_t Vexo_Set_ZERO(int16_t unit, int16_t value) { return driver().setZero(unit, value); }
int16_t Vexo_Set_THRESH(int16_t unit, int16_t value) { return driver().setThresh(unit, value); }
