// The 1024-byte SpcStatusBlock, byte by byte.
#include "core/comdata.h"
#include "core/spc_status_block.h"

#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <random>

namespace {

using mca::SpcStatusBytes;

// Assembles the value low byte first by shifting, so the expected numbers depend neither on the
// host's byte order nor on alignment at odd offsets.
uint16_t u16(const SpcStatusBytes& b, std::size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
int32_t i32(const SpcStatusBytes& b, std::size_t at)
{
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}
float f32(const SpcStatusBytes& b, std::size_t at)
{
    uint32_t v = uint32_t(i32(b, at));
    float f;
    // Copies the bit pattern; a pointer cast from uint32_t to float would break the aliasing
    // rules.
    std::memcpy(&f, &v, 4);
    return f;
}

SpcStatusBytes defaultBlock()
{
    auto d = std::make_unique<kespa::TComData>();
    d->SetDefaults();
    return mca::encodeStatusBlock(d->Template);
}

TEST(StatusBlock, DefaultsAtTheirOffsets)
{
    const SpcStatusBytes b = defaultBlock();
    // The name has 10 characters, so the eleventh compared byte is its NUL. The loop then wants
    // zeros up to offset 49, just before the first word at 50.
    EXPECT_EQ(0, std::memcmp(b.data(), "Vexane Co.\0", 11));
    for (std::size_t i = 11; i < 50; ++i)
        EXPECT_EQ(b[i], 0) << i;
    // Offsets are absolute within the block. The sums starting at 494 address entries 7 and 8 of
    // an array of 16-bit words, i.e. offsets 508 and 510.
    const struct { std::size_t at; uint16_t v; } words[] = {
        {50, 1},    {54, 4096}, {94, 0},    {494 + 2 * 7, 6}, {494 + 2 * 8, 0}, {694, 1},  {698, 100},
        {700, 1},   {720, 8},   {722, 300}, {728, 2},         {730, 99},        {732, 100}, {756, 4096},
        {760, 1},   {762, 1},   {764, 1},   {842, 5},         {844, 20},        {846, 4090}, {850, 100},
        {854, 3},   {866, 66},  {868, 4000}, {870, 267},      {888, 4096},      {890, 6},  {964, 1},
        {978, 1},   {980, 3},   {982, 7},   {998, 4},         {1003, 6},        {1013, 110}, {1019, 1000},
    };
    for (const auto& w : words)
        EXPECT_EQ(u16(b, w.at), w.v) << "offset " << w.at;
    EXPECT_EQ(i32(b, 704), 1000);
    EXPECT_EQ(i32(b, 892), 100);
    EXPECT_EQ(i32(b, 974), 800);
    EXPECT_EQ(i32(b, 1005), 16); // odd offsets from here on
    EXPECT_EQ(i32(b, 1015), 1);
    EXPECT_FLOAT_EQ(f32(b, 68), 0.5f);
    EXPECT_FLOAT_EQ(f32(b, 838), 3.0f);
    EXPECT_EQ(0, std::memcmp(b.data() + 766, "keV\0", 4));
    EXPECT_EQ(0, std::memcmp(b.data() + 774, "Vexo:\0", 6));
    EXPECT_EQ(0, std::memcmp(b.data() + 872, "0A300\0", 6));
    EXPECT_EQ(0, std::memcmp(b.data() + 966, "0000", 4));
    const struct { std::size_t at; char c; } chars[] = {{1000, '0'}, {1001, '0'}, {1002, '\0'}, {1009, '\0'},
                                                       {1010, '0'}, {1011, '1'}, {1012, '0'},  {1021, '0'},
                                                       {1022, '\0'}, {1023, '\0'}};
    for (const auto& c : chars)
        EXPECT_EQ(char(b[c.at]), c.c) << "offset " << c.at;
}

TEST(StatusBlock, SignedAndUnsignedFieldsLittleEndian)
{
    mca::SpcStatus s{};
    s.McsTimeUnit = -1;
    // Above 32767, so a signed conversion on the way back would show up as a negative number.
    s.PhaChannels = 0xFEDC;
    s.LinkWait = -2;
    // Four different bytes make the order visible: 04 has to land at 1015 and 01 at 1018.
    s.SweepFactor = 0x01020304;
    // The last of the 16-bit entries that start at 294: 294 + 2 * 99 = 492.
    s.RoiHigh[99] = 0xABCD;
    const SpcStatusBytes b = mca::encodeStatusBlock(s);
    EXPECT_EQ(b[890], 0xFF);
    EXPECT_EQ(b[891], 0xFF);
    EXPECT_EQ(b[54], 0xDC);
    EXPECT_EQ(b[55], 0xFE);
    EXPECT_EQ(i32(b, 1005), -2);
    EXPECT_EQ(b[1015], 0x04);
    EXPECT_EQ(b[1018], 0x01);
    EXPECT_EQ(u16(b, 294 + 198), 0xABCD);
    const mca::SpcStatus back = mca::decodeStatusBlock(b);
    EXPECT_EQ(back.McsTimeUnit, -1);
    EXPECT_EQ(back.PhaChannels, 0xFEDC);
    EXPECT_EQ(back.LinkWait, -2);
    EXPECT_EQ(back.SweepFactor, 0x01020304);
}

TEST(StatusBlock, AnyBlockComesBackByteForByte)
{
    // The fixed seed yields the same blocks on every run, so a reported round and offset can be
    // reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        SpcStatusBytes in;
        for (auto& byte : in)
            byte = uint8_t(rng());
        const SpcStatusBytes out = mca::encodeStatusBlock(mca::decodeStatusBlock(in));
        // The comparison ends at Padding because the final bytes are not carried over: they come
        // out as 0 whatever random values went in.
        for (std::size_t i = 0; i < mca::block::Padding; ++i)
            ASSERT_EQ(out[i], in[i]) << "round " << round << " offset " << i;
        EXPECT_EQ(out[1022], 0);
        EXPECT_EQ(out[1023], 0);
    }
}

TEST(StatusBlock, TextsKeepTheBytesAfterTheirNul)
{
    mca::SpcStatus s{};
    // Eleven bytes are two letters, the NUL and the eight of "old tail". A copy that stopped at
    // the NUL would lose the tail and fail the comparison at 774.
    std::memcpy(s.Comment, "ab\0old tail", 11);
    const SpcStatusBytes b = mca::encodeStatusBlock(s);
    EXPECT_EQ(0, std::memcmp(b.data() + 774, "ab\0old tail", 11));
}

} // namespace
