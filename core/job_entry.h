#pragma once
// A job row: a 16-bit command code and a 256-byte parameter text.

#include <cstdint>

namespace mca {

constexpr int kJobRows = 100;

struct JobEntry {
    int16_t Code = 0;
    char Param[256] = {};
};

} // namespace mca
