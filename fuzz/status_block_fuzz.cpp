// The status block codec: any 1024 bytes decode to a record, and the record
// encodes to the same bytes 0..1021; the two padding bytes are written as 0.
#include "fuzz/fuzz_support.h"

#include "core/comdata.h"
#include "core/spc_status_block.h"
#include "platform/seams/codepage.h"

#include <cstdlib>
#include <cstring>

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TComData d;
    d.SetDefaults();
    const mca::SpcStatusBytes defaults = mca::encodeStatusBlock(d.Template);
    writeSeed(dir, QStringLiteral("defaults.inf"), QByteArray(reinterpret_cast<const char*>(defaults.data()), 1024));

    // The second seed moves integer, float, character and text fields away from their defaults, so
    // mutations start from more than one kind of content.
    mca::SpcStatus s = d.Template;
    s.MeasMode = 2;
    s.McsChannels = 1024;
    s.EngCoefB = -1.25e-3f;
    s.RoiLow[1] = 100;
    s.RoiHigh[1] = 200;
    s.ConnectFlag = '1';
    mca::setFieldText(s.Comment, QStringLiteral("Cs-137 check source"));
    const mca::SpcStatusBytes mcs = mca::encodeStatusBlock(s);
    writeSeed(dir, QStringLiteral("mcs.inf"), QByteArray(reinterpret_cast<const char*>(mcs.data()), 1024));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Zero filling completes an input shorter than the block, and the copy below drops what
    // exceeds it.
    mca::SpcStatusBytes in{};
    std::memcpy(in.data(), data, std::min(size, in.size()));
    const mca::SpcStatusBytes out = mca::encodeStatusBlock(mca::decodeStatusBlock(in));
    // The comparison is on bytes, not values, so even a NaN in a float field must keep its exact
    // bit pattern. The last two bytes are compared with 0 because the input may hold anything
    // there.
    if (std::memcmp(in.data(), out.data(), mca::block::Padding) != 0 || out[1022] != 0 || out[1023] != 0) {
        // Lists each differing byte with its offset before the abort, which leads to the field
        // concerned.
        for (std::size_t i = 0; i < in.size(); ++i)
            if (in[i] != out[i] && i < mca::block::Padding)
                std::fprintf(stderr, "byte %zu: read %02x, written %02x\n", i, in[i], out[i]);
        std::abort();
    }
    return 0;
}
