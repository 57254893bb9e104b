/*
 * Moves values between memory and a byte block, low byte first whatever the host's own order.
 * Writer and Reader mirror each other, and signed and float values pass through u16 and u32, where
 * the byte order is set. Neither knows the block's length: the caller keeps each offset plus the
 * value's size inside it, and keeps the block alive.
 */
#pragma once
// Little-endian stores and loads at byte offsets of a fixed-layout block, for
// the codecs that write and read a record field by field.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace mca::blockbytes {

class Writer {
public:
    explicit Writer(uint8_t* b) : b_(b) {}
    void u16(std::size_t at, uint16_t v)
    {
        b_[at] = uint8_t(v);
        b_[at + 1] = uint8_t(v >> 8);
    }
    void i16(std::size_t at, int16_t v) { u16(at, uint16_t(v)); }
    void u32(std::size_t at, uint32_t v)
    {
        // 0x11223344 is stored as 44 33 22 11.
        for (int i = 0; i < 4; ++i)
            b_[at + std::size_t(i)] = uint8_t(v >> (8 * i));
    }
    void i32(std::size_t at, int32_t v) { u32(at, uint32_t(v)); }
    void f32(std::size_t at, float v) { u32(at, std::bit_cast<uint32_t>(v)); }
    void ch(std::size_t at, char v) { b_[at] = uint8_t(v); }
    // Texts and reserved bytes as they stand.
    template <std::size_t N> void text(std::size_t at, const char (&v)[N]) { std::memcpy(b_ + at, v, N); }
    // An array of 16-bit values or of floats, one after the other.
    template <class T, std::size_t N> void many(std::size_t at, const T (&v)[N])
    {
        // Any type but float is stored in 16 bits, so a wider integer would lose its upper part.
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_same_v<T, float>)
                f32(at + 4 * i, v[i]);
            else
                u16(at + 2 * i, uint16_t(v[i]));
        }
    }

private:
    uint8_t* b_;
};

class Reader {
public:
    explicit Reader(const uint8_t* b) : b_(b) {}
    // The bytes 34 12 give 0x1234.
    uint16_t u16(std::size_t at) const { return uint16_t(b_[at] | (b_[at + 1] << 8)); }
    int16_t i16(std::size_t at) const { return int16_t(u16(at)); }
    uint32_t u32(std::size_t at) const
    {
        uint32_t v = 0;
        // Starts at the highest byte, so each shift makes room for the next lower one.
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | b_[at + std::size_t(i)];
        return v;
    }
    int32_t i32(std::size_t at) const { return int32_t(u32(at)); }
    float f32(std::size_t at) const { return std::bit_cast<float>(u32(at)); }
    char ch(std::size_t at) const { return char(b_[at]); }
    uint8_t u8(std::size_t at) const { return b_[at]; }
    // Copies exactly N bytes and adds no NUL, so a text that fills its field comes back
    // unterminated.
    template <std::size_t N> void text(std::size_t at, char (&v)[N]) const { std::memcpy(v, b_ + at, N); }
    template <class T, std::size_t N> void many(std::size_t at, T (&v)[N]) const
    {
        for (std::size_t i = 0; i < N; ++i) {
            if constexpr (std::is_same_v<T, float>)
                v[i] = f32(at + 4 * i);
            else
                v[i] = T(u16(at + 2 * i));
        }
    }

private:
    const uint8_t* b_;
};

} // namespace mca::blockbytes
