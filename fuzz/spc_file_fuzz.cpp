// The native spectrum file reader: any bytes are either read (current,
// trend-slice or older layout) or refused with the slot unchanged; a file
// read in the current layout writes back into one that reads again alike.
// The job step's reader gets the same bytes.
#include "fuzz/fuzz_support.h"

#include "automation/trend_files.h"
#include "core/comdata.h"
#include "core/trend_status_block.h"
#include "core/spc_file.h"
#include "platform/seams/codepage.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Counts = std::array<int32_t, mca::kChannels>;

const mca::SpcStatus& defaults()
{
    static const mca::SpcStatus s = [] {
        kespa::TComData d;
        d.SetDefaults();
        return d.Template;
    }();
    return s;
}

Counts& seedCounts()
{
    static Counts c = [] {
        Counts v{};
        for (int i = 0; i < mca::kChannels; ++i)
            v[std::size_t(i)] = (i * 131) % 5003;
        return v;
    }();
    return c;
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    mca::SpcStatus s = defaults();
    mca::setFieldText(s.Comment, QStringLiteral("seed"));
    s.RoiLow[1] = 100;
    s.RoiHigh[1] = 140;
    for (int n : {64, 1024, 8192}) {
        s.MeasMode = 1;
        s.PhaChannels = uint16_t(n);
        writeSeed(dir, QStringLiteral("pha_%1.dat").arg(n), mca::encodeSpcFile(s, seedCounts()));
    }
    s.MeasMode = 2;
    s.McsChannels = 512;
    writeSeed(dir, QStringLiteral("mcs_512.dat"), mca::encodeSpcFile(s, seedCounts()));
    s.MeasMode = 99;
    s.PhaChannels = 256;
    writeSeed(dir, QStringLiteral("mode99.dat"),
              mca::encodeSpcFile(s, seedCounts(), {.count = mca::SpcWriteOptions::Count::Pha}));
    s.MeasMode = 1;
    s.PhaChannels = 512;
    writeSeed(dir, QStringLiteral("job_write.dat"),
              mca::encodeSpcFile(s, seedCounts(), {.count = mca::SpcWriteOptions::Count::Pha, .vertScroll = false}));

    // A slice spectrum of the ROI trend window.
    mca::TrendStatus trend = mca::decodeTrendBlock(mca::encodeStatusBlock(s).data());
    trend.SliceAxis = 512;
    writeSeed(dir, QStringLiteral("slice.dat"), kespa::SliceSpectrumBytes(trend, s, seedCounts().data(), 512));

    // An older file: a foreign identifier and 2048 channels by its size.
    QByteArray legacy = mca::encodeSpcFile(s, seedCounts()).left(1024);
    std::memset(legacy.data(), 0, 50);
    std::memcpy(legacy.data(), "Vexo MCA", 8);
    legacy[54] = legacy[55] = 0;
    legacy += QByteArray(4 * 2048, '\x01');
    writeSeed(dir, QStringLiteral("legacy_2048.dat"), legacy);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray in = fuzzsupport::bytesOf(bytes, size);
    static auto counts = std::make_unique<Counts>();
    mca::SpcStatus record = defaults();
    const mca::SpcReadResult r = mca::decodeSpcFile(in, defaults().Identifier, record, *counts);
    if (r.ok()) {
        if (!mca::isSpcChannelCount(r.channels) || record.CurRoi < 1 || record.CurRoi > 99 ||
            record.LogDecades < 1 || record.LogDecades > 11)
            std::abort();
        for (std::size_t i = std::size_t(r.channels); i < counts->size(); ++i)
            if ((*counts)[i] != 0)
                std::abort();
        if (r.layout == mca::SpcLayout::Current) {
            const QByteArray again = mca::encodeSpcFile(record, *counts);
            mca::SpcStatus second = defaults();
            const mca::SpcReadResult r2 = mca::decodeSpcFile(again, defaults().Identifier, second, *counts);
            if (!r2.ok() || r2.channels != r.channels)
                std::abort();
        }
    } else {
        const mca::SpcStatusBytes a = mca::encodeStatusBlock(record), b = mca::encodeStatusBlock(defaults());
        if (a != b)
            std::abort(); // a refused file changed the slot
    }
    mca::SpcStatus job = defaults();
    mca::decodeJobSpcFile(in, job, *counts);
    return 0;
}
