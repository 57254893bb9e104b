// The calculation module's spectrum file reader: any bytes give a header and
// either the file's counts (zeros beyond them) or counts left untouched.
#include "fuzz/fuzz_support.h"

#include "analysis/module_spc_reader.h"
#include "core/comdata.h"
#include "core/spc_file.h"

#include <array>
#include <cstdlib>
#include <vector>

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TComData d;
    d.SetDefaults();
    mca::SpcStatus s = d.Template;
    s.PhaChannels = 1024;
    std::vector<int32_t> counts(1024);
    for (int i = 0; i < 1024; ++i)
        counts[std::size_t(i)] = i * 3;
    writeSeed(dir, QStringLiteral("pha1024.dat"), mca::encodeSpcFile(s, counts));
    // PhaChannels stays 1024 and the same 1024 counts are passed, so this seed's header holds
    // different PHA and MCS sizes.
    s.MeasMode = 2;
    s.McsMode = 2;
    s.McsChannels = 64;
    writeSeed(dir, QStringLiteral("mcs64.dat"), mca::encodeSpcFile(s, counts));
    s.McsMode = 49;
    writeSeed(dir, QStringLiteral("oldmode.dat"), mca::encodeSpcFile(s, counts));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzsupport::bytesOf(data, size);
    mca::SpcStatus header{};
    std::array<int32_t, mca::kChannels> counts;
    // A non-zero pattern lets the checks below tell a count the reader cleared from one it never
    // wrote.
    counts.fill(0x5A5A5A5A);
    const kespa::ModuleSpcRead r = kespa::DecodeModuleSpcFile(bytes, header, counts);
    if (r.ok()) {
        // An accepted file must hold the 1024 bytes before the counts plus four per channel: 64
        // channels need at least 1280 bytes.
        if (!mca::isSpcChannelCount(r.channels) || std::size_t(size) < 1024 + 4 * std::size_t(r.channels))
            std::abort();
        for (int i = r.channels; i < mca::kChannels; ++i)
            if (counts[std::size_t(i)] != 0)
                std::abort();
    } else {
        // One count stored before the refusal is enough to abort here.
        for (int32_t c : counts)
            if (c != 0x5A5A5A5A)
                std::abort();
    }
    // Tested for accepted and refused input alike; header starts zeroed, so 4096 can only come
    // from the reader.
    if (r.headerReset && header.McsChannels != 4096)
        std::abort();
    return 0;
}
