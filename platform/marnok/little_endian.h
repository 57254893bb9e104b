#pragma once
// Little-endian 32-bit fields of the library's binary records (the peak
// search record, the isotope table): one reader and writer for all of them.

#include <cstdint>
#include <cstring>

namespace marnok {

inline int32_t getI32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

inline void putI32(uint8_t* p, int32_t v)
{
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u);
    p[1] = uint8_t(u >> 8);
    p[2] = uint8_t(u >> 16);
    p[3] = uint8_t(u >> 24);
}

inline float getF32(const uint8_t* p)
{
    const uint32_t u = uint32_t(getI32(p));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline void putF32(uint8_t* p, float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    putI32(p, int32_t(u));
}

} // namespace marnok
