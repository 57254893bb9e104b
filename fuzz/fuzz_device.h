#pragma once
// A device driver whose every answer comes from the fuzzer's bytes, installed
// behind vintrel.h in place of the simulated units: results, byte counts,
// counts, times, dead time, version text and device exceptions are whatever
// the bytes say, and nothing is written beyond the buffer each call is given.
//
// Each call takes one shape byte and what its answer needs:
//   int16 results      shape % 8: 0-4 success (0; a status: shape & 1 is the
//                      state), 5-6 a negative result, 7 any 16-bit value (two
//                      more bytes); shape 255 throws DeviceException
//   status             live and real time (4 bytes each), dead time (2)
//   block reads        shape % 8: 0-4 the whole buffer, result its byte
//                      count; 5 a short read (one byte: its count), honest
//                      result; 6 a short read with any 32-bit result; 7
//                      nothing delivered, result 0, -1 or any value. The
//                      counts delivered are base + i * step (8 bytes).
// The buffer of a block read holds 256 counts; after dataBlock(unit, 16),
// block 1 holds the whole memory: the channel count of the unit's last PHA
// preset (at most 8192). When the bytes run out every call fails (-1) and
// reads deliver nothing, so a caller that keeps asking still comes to an end.
// Every block read is logged for the targets' checks.

#include "platform/vintrel/driver.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace fuzzdevice {

class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : p_(data), n_(size) {}
    bool empty() const { return n_ == 0; }
    uint8_t u8()
    {
        if (n_ == 0)
            return 0;
        --n_;
        return *p_++;
    }
    uint16_t u16() { return uint16_t(u8() | (uint16_t(u8()) << 8)); }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }

private:
    const uint8_t* p_;
    size_t n_;
};

struct BlockRead {
    int16_t unit = 0;
    int16_t block = 0;
    int32_t delivered = 0; // counts written into the buffer
    int32_t result = 0;
    bool threw = false;
};

class FuzzDriver : public vintrel::Driver {
public:
    static constexpr int kUnits = 19;
    static constexpr int32_t kBlockCounts = 256;
    static constexpr int32_t kMaxCounts = 8192;

    FuzzDriver(const uint8_t* data, size_t size) : bytes_(data, size) {}

    std::vector<BlockRead> reads;
    long calls = 0;

    int16_t initLink() override { return result16(); }
    int16_t endLink() override { return result16(); }
    int16_t open(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int32_t) override { return result16(); }
    int16_t close(int16_t) override { return result16(); }
    std::string version() override
    {
        shape();
        std::string v;
        const int n = bytes_.u8();
        for (int i = 0; i < n && !bytes_.empty(); ++i)
            v.push_back(char(bytes_.u8()));
        return v;
    }
    int16_t setWait(int32_t) override { return result16(); }
    int32_t dataBlock(int16_t unit, int16_t size) override
    {
        if (valid(unit))
            wholeMemory_[unit] = size == 16;
        return result16();
    }
    int16_t measMode(int16_t, int16_t) override { return result16(); }
    int16_t phaPreset(int16_t unit, uint16_t channels, int32_t, int16_t, int16_t, int16_t, bool) override
    {
        if (valid(unit))
            channels_[unit] = std::clamp<int32_t>(channels, 0, kMaxCounts);
        return result16();
    }
    int16_t mcsPreset(int16_t unit, uint16_t channels, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t,
                      bool) override
    {
        if (valid(unit))
            channels_[unit] = std::clamp<int32_t>(channels, 0, kMaxCounts);
        return result16();
    }
    int16_t start(int16_t) override { return result16(); }
    int16_t stop(int16_t) override { return result16(); }
    int16_t mcaStatus(int16_t, int32_t* liveTime, int32_t* realTime, int16_t* deadPercent) override
    {
        const int s = shape();
        const int32_t live = int32_t(bytes_.u32()), real = int32_t(bytes_.u32());
        const int16_t dead = int16_t(bytes_.u16());
        if (liveTime)
            *liveTime = live;
        if (realTime)
            *realTime = real;
        if (deadPercent)
            *deadPercent = dead;
        return answer(s, int16_t(s & 1));
    }
    int16_t mcsStatus(int16_t, int32_t* sweeps) override
    {
        const int s = shape();
        const int32_t v = int32_t(bytes_.u32());
        if (sweeps)
            *sweeps = v;
        return answer(s, 0);
    }
    int32_t readBlock(int16_t unit, int16_t block, int32_t* buf) override
    {
        BlockRead r;
        r.unit = unit;
        r.block = block;
        const int s = shape();
        if (s == 255) {
            r.threw = true;
            reads.push_back(r);
            throw vintrel::DeviceException("fuzzed device exception");
        }
        const int32_t capacity = capacityOf(unit, block);
        int32_t n = 0, result = 0;
        if (s < 0) {
            result = 0; // the bytes ran out: nothing comes
        } else {
            switch (s % 8) {
            case 5:
                n = std::min<int32_t>(bytes_.u8(), capacity);
                result = 4 * n;
                break;
            case 6:
                n = std::min<int32_t>(bytes_.u8(), capacity);
                result = int32_t(bytes_.u32());
                break;
            case 7: {
                const int k = bytes_.u8() % 3;
                result = k == 0 ? 0 : k == 1 ? -1 : int32_t(bytes_.u32());
                break;
            }
            default:
                n = capacity;
                result = 4 * n;
                break;
            }
            if (n > 0 && buf) {
                const uint32_t base = bytes_.u32(), step = bytes_.u32();
                for (int32_t i = 0; i < n; ++i)
                    buf[i] = int32_t(base + uint32_t(i) * step);
            }
        }
        r.delivered = n;
        r.result = result;
        reads.push_back(r);
        return result;
    }
    int16_t zeroGain(int16_t, int32_t*) override { return result16(); }
    int16_t memClear(int16_t) override { return result16(); }
    int16_t memClearMode(int16_t, int16_t) override { return result16(); }
    int16_t timeClearMode(int16_t, int16_t) override { return result16(); }
    int16_t setLld(int16_t, int16_t) override { return result16(); }
    int16_t setUld(int16_t, int16_t) override { return result16(); }
    int16_t setZero(int16_t, int16_t) override { return result16(); }
    int16_t setThresh(int16_t, int16_t) override { return result16(); }

    // The buffer size a block read of this unit and block is given, in counts.
    int32_t capacityOf(int16_t unit, int16_t block) const
    {
        if (valid(unit) && wholeMemory_[unit] && block == 1 && channels_[unit] > 0)
            return channels_[unit];
        return kBlockCounts;
    }

private:
    static bool valid(int16_t unit) { return unit >= 0 && unit < kUnits; }

    // -1 when the bytes have run out; throws for shape 255.
    int shape()
    {
        ++calls;
        if (bytes_.empty())
            return -1;
        return bytes_.u8();
    }
    int16_t result16() { return answer(shape(), 0); }
    int16_t answer(int s, int16_t success)
    {
        if (s < 0)
            return -1;
        if (s == 255)
            throw vintrel::DeviceException("fuzzed device exception");
        switch (s % 8) {
        case 5:
        case 6:
            return int16_t(-1 - (s >> 3) % 4);
        case 7:
            return int16_t(bytes_.u16());
        default:
            return success;
        }
    }

    Bytes bytes_;
    bool wholeMemory_[kUnits] = {};
    int32_t channels_[kUnits] = {};
};

// A seed for the targets whose input is a script and then the answers: one
// byte n, the n script bytes, then `answers` bytes of `fill`.
inline QByteArray scriptSeed(std::initializer_list<uint8_t> script, int answers, uint8_t fill)
{
    QByteArray b;
    b.append(char(script.size()));
    for (uint8_t s : script)
        b.append(char(s));
    b.append(QByteArray(answers, char(fill)));
    return b;
}

} // namespace fuzzdevice
