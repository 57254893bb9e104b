#pragma once
// The Vintrel device library: the functions a station calls to reach a Tarvex
// unit, with the maker's names, argument orders and result widths. Results are
// 16-bit signed and negative on failure unless noted. Each call is forwarded to
// the installed driver (driver.h); without one, the simulated units answer.
// Any call may throw vintrel::DeviceException.

#include <cstdint>

int16_t VexoRS_Init();
int16_t VexoRS_End();
// port 1-16; baud, data-bit, parity and stop-bit indices as in the port code; link wait.
int16_t Vexo_Pexolda_Open(int16_t unit, int16_t port, int16_t baud, int16_t dataBits, int16_t parity,
                          int16_t stopBits, int32_t linkWait);
int16_t Vexo_Pexolda_Close(int16_t unit);
// Fills buf (256 bytes) with a NUL-terminated version text.
int16_t Vintrel_Dll_Ver(char* buf);
int16_t DllWait(int32_t wait);
// Transfer size of the block reads: 4 (the default) reads blocks of 256
// counts; after 16 a read of block 1 delivers the whole memory (4 x channels
// bytes) at once, as the ROI trend measurement reads a slice. 4 restores
// 256-count blocks.
int32_t Vexo_Data_Block(int16_t unit, int16_t size);
// mode: 2 PHA, 1 MCS.
int16_t Vexo_Meas_Mode(int16_t unit, int16_t mode);
// factor 1/10/100/255; stopMode 0 real, 1 live; last argument 1.
int16_t Vexo_Pha_Pset(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode,
                      int16_t flag);
int16_t Vexo_Pha_Pset_Sub(int16_t unit, uint16_t channels, int32_t preset, int16_t factor, int16_t stopMode,
                          int16_t flag);
// timeUnit is the time-unit index + 1; mcsMode 0 MCSS, 1 MCSR, 2 RMCS; last argument 1.
int16_t Vexo_Mcs_Pset(int16_t unit, uint16_t channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                      int16_t timeUnit, int16_t mcsMode, int16_t flag);
int16_t Vexo_Mcs_Pset_Sub(int16_t unit, uint16_t channels, int32_t sweepFactor, int32_t sweeps, int16_t dwell,
                          int16_t timeUnit, int16_t mcsMode, int16_t flag);
int16_t Vexo_Pha_Start(int16_t unit);
int16_t Vexo_Pha_Stop(int16_t unit);
// State: negative error, 0 stopped, otherwise acquiring. Times in seconds, dead time in percent.
int16_t Vexo_Mca_Status(int16_t unit, int32_t* liveTime, int32_t* realTime, int16_t* deadPercent);
int16_t Vexo_Mcs_Status(int16_t unit, int32_t* sweeps);
// Reads block `block` (1-based) of 256 counts into buf; returns the byte count, 1024 for a full block
// (with data block 16, block 1 is the whole memory: buf must hold the unit's channel count).
int32_t Vexo_PHA_Read(int16_t unit, int16_t block, int32_t* buf);
// Called on the live spectrum (8192 counts) after reading.
int16_t Vexo_Zero_Gain(int16_t unit, int32_t* spectrum);
int16_t Vexo_Mem_Clr(int16_t unit);
// mode 0 clear at start, 1 keep.
int16_t Vexo_Mem_Clr_Mode(int16_t unit, int16_t mode);
int16_t Vexo_RtLt_Clr_Mode(int16_t unit, int16_t mode);
int16_t Vexo_Set_LLD(int16_t unit, int16_t value);
int16_t Vexo_Set_ULD(int16_t unit, int16_t value);
int16_t Vexo_Set_ZERO(int16_t unit, int16_t value);
int16_t Vexo_Set_THRESH(int16_t unit, int16_t value);
