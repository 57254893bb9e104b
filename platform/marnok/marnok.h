#pragma once
// Marnok, the calculation library: real numerics with the maker's names.

#include <cstdint>

// Copies the library's version text (NUL-terminated, at most size - 1 bytes) into buf.
int16_t Marnok_Ver(char* buf, int32_t size);
