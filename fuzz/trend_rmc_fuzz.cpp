// A ROI trend result file (.RMC) as "File Read..." takes it into the MEM
// set: any bytes either leave the set as it was or give a set whose header
// and tables stay inside their limits, with data flags only for the curves
// the file named.
#include "fuzz/fuzz_support.h"

#include "automation/trend_files.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, ".RMC: %s\n", what);
        std::abort();
    }
}

kespa::TrendSet sampleSet(int curves, int slices, int16_t roiMode)
{
    kespa::TrendSet s;
    mca::TrendStatus& h = s.Header;
    const int16_t date[7] = {2005, 3, 7, 0, 9, 5, 4};
    std::memcpy(h.StartDate, date, sizeof date);
    h.Preset = 10;
    h.SliceCount = uint16_t(slices);
    h.RoiMode = roiMode;
    for (int c = 0; c < curves; ++c) {
        h.RoiLow[c + 1] = uint16_t(100 + 200 * c);
        h.RoiHigh[c + 1] = uint16_t(150 + 200 * c);
        for (int k = 0; k < slices; ++k)
            s.At(c, k) = (c + 1) * 1000 + k - 3;
    }
    return s;
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    writeSeed(dir, QStringLiteral("three.RMC"), kespa::TrendResultText(sampleSet(3, 5, 0)));
    writeSeed(dir, QStringLiteral("sixteen.RMC"), kespa::TrendResultText(sampleSet(16, 40, 1)));
    QByteArray crlf = kespa::TrendResultText(sampleSet(2, 3, 0));
    crlf.replace("\n", "\r\n");
    writeSeed(dir, QStringLiteral("crlf.RMC"), crlf);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto mem = std::make_unique<kespa::TrendSet>();
    const QByteArray text = fuzzsupport::bytesOf(data, size);
    const kespa::TrendSet before = *mem;
    const int rois = kespa::ParseTrendResult(text, *mem);
    if (rois < 0) {
        check(std::memcmp(&before.Header, &mem->Header, sizeof before.Header) == 0 && before.Table == mem->Table,
              "a refused file changed the set");
        return 0;
    }
    const mca::TrendStatus& h = mem->Header;
    check(rois <= mca::kTrendCurves, "ROI lines");
    check(h.SliceCount <= mca::kTrendMaxSliceCount && h.SliceAxis <= mca::kTrendSlices, "slices");
    for (int i = 0; i < mca::kRoiCount; ++i)
        check(h.RoiLow[i] < mca::kChannels && h.RoiHigh[i] < mca::kChannels, "ROI channels");
    for (int c = rois; c < mca::kTrendCurves; ++c)
        check(mem->HasData[c] == 0 && mem->Shown[c] == 0, "flags beyond the ROI lines");
    return 0;
}
