// The calculation module's peak search without its dialogs (the record filled
// from the header, the search over 8192 germanium channels, the results back
// into the header) and the clipboard report of 99 peaks.

#include "analysis/peak_report.h"
#include "analysis/tcalcmodule.h"
#include "tests/platform/synthetic_spectra.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Times the search on one module object that lives through the whole loop, and the report on a
// result record written by hand, so that no search is needed for it. Each search iteration goes
// from an empty record through FillPeakRecord to RunPeakFind, with the counts and header set once
// beforehand. The report loop only reads its data, and the text is built anew each time.
void BM_PeakFindWithoutDialogs(benchmark::State& state)
{
    kespa::TCalcModule m;
    const std::vector<int32_t> counts = synth::spectrum(synth::germanium(), synth::stdMix(), 3);
    // std::copy does not check the target, so SpcA must be at least as long as the synthetic
    // spectrum.
    std::copy(counts.begin(), counts.end(), m.SpcA.begin());
    m.Header.PhaChannels = 8192;
    m.Header.PeakParams[0] = 8;
    m.Header.PeakParams[1] = 100;
    m.Header.PeakParams[2] = 8100;
    m.Header.PeakParams[3] = 3;
    m.Header.PeakParams[4] = 100;
    m.Header.PeakParams[6] = 2;
    m.Header.PeakSensitivity = 5.0f;
    m.Header.EngCoefB = 0.25f;
    int found = 0;
    for (auto _ : state) {
        // A zeroed record for each pass keeps the peaks of the previous search out of this one.
        marnok::PeakFindRecord rec{};
        m.FillPeakRecord(rec);
        // This has to follow FillPeakRecord, so that the limit is 100 whatever the fill has put
        // there.
        rec.params.maximumPeaks = 100;
        if (m.RunPeakFind(rec, 0, 0) != 0)
            state.SkipWithError("search failed");
        found = rec.peaksFound;
        benchmark::DoNotOptimize(m.Header.RoiLow);
    }
    state.counters["peaks"] = found;
}
BENCHMARK(BM_PeakFindWithoutDialogs)->Unit(benchmark::kMillisecond);

void BM_CopiedReport99Peaks(benchmark::State& state)
{
    kespa::PeakReportData d;
    marnok::PeakFindRecord& r = d.record;
    r.params.maximumPeaks = 100;
    r.coefB = 0.25f;
    r.peaksFound = 99;
    marnok::IsotopeTable table;
    for (int i = 0; i < 40; ++i)
        table.entries.push_back({float(50 + 40 * i), {}, "Xx-" + std::to_string(i)});
    // Peaks are stored from index 1, so 99 peaks take entries 1 to 99 and entry 0 stays unused, in
    // line with peaksFound.
    for (int i = 1; i < 100; ++i) {
        const std::size_t k = std::size_t(i);
        r.peakChannel[k] = float(200 + 160 * (i - 1));
        // The remainder keeps the index within the 40 table entries; peaks 40 and 80 wrap round to
        // entry 0.
        r.isotopeIndex[k] = i % 40;
        r.netArea[k] = 1234.5f * float(i);
        r.background[k] = 321.0f;
        r.error[k] = 0.05f;
        r.fwhm[k] = 6.5f;
        r.flag[k] = i % 5 == 0 ? -1 : 0;
    }
    d.fileName = "run.dat";
    d.comment = "benchmark";
    d.now = QDateTime::currentDateTime();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString text = kespa::CopiedPeakReport(d, table);
        size = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["chars"] = double(size);
}
BENCHMARK(BM_CopiedReport99Peaks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is made, so it must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
