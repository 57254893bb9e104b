#pragma once
// The Selvik digital I/O library: the functions a station calls to reach a
// digital I/O board, with the maker's names and argument orders. Every
// function returns a signed 32-bit status, negative on failure. Each call is
// forwarded to the installed driver (driver.h); without one, the simulated
// boards answer. Any call may throw selvik::BoardException.
//
// The job interpreter opens a board once with its first digital I/O row and
// keeps it open until the program ends; there is no close function.

#include <cstdint>

// 0: the board is open (opening an open board again succeeds); any other
// value: it is not.
int32_t Vexo_DIO_Open(int32_t board);
// Negative: failure; otherwise *value holds the board's input bits.
int32_t Vexo_DIO_Input(int32_t board, int32_t* value);
// Sets the output bits named by `bits` (the others keep their state). With a
// time above 0 those bits reset themselves after that many milliseconds; with
// 0 they stay set. A negative time is refused.
int32_t Vexo_DIO_Output(int32_t board, int32_t bits, int32_t time);
// Resets the output bits named by `bits` (and cancels their timed reset).
int32_t Vexo_DIO_Reset_Output(int32_t board, int32_t bits);
