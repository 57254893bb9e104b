// The library's functions: each forwards to the installed driver.
#include "platform/selvik/selvik.h"
#include "platform/selvik/driver.h"

using selvik::driver;

// The driver is looked up afresh on each call, so a newly installed one answers from the next call
// on; exceptions it throws reach the caller.
int32_t Vexo_DIO_Open(int32_t board) { return driver().open(board); }
int32_t Vexo_DIO_Input(int32_t board, int32_t* value) { return driver().input(board, value); }
int32_t Vexo_DIO_Output(int32_t board, int32_t bits, int32_t time) { return driver().output(board, bits, time); }
int32_t Vexo_DIO_Reset_Output(int32_t board, int32_t bits) { return driver().resetOutput(board, bits); }
