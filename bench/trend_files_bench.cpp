// The ROI trend window's files and its slice step: the .RMC of 16 curves by
// 8192 slices, the native (.dat) and ASCII (.asc) slice spectrum of 8192
// channels, each beside a raw write of the same bytes into the same
// directory; and the computation of one slice step (16 ROI areas and the
// slice line).

#include "automation/trend_files.h"
#include "core/ascii_report.h"
#include "core/spc_status.h"
#include "core/whole_file.h"
#include "platform/marnok/marnok.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace kespa;

namespace {

// Sets writers that format their data against raw writes of ready-made bytes, so that the
// difference shows what the formatting costs. The raw writes and the formatted ones that build a
// byte array all go through save, and thus carry the same file overhead. Curves and spectra come
// from generators with fixed seeds, which makes the data equal in every run. The slice step
// touches no file: it updates a trend set in memory and formats one line of it.
QTemporaryDir& dir()
{
    // The directory is made on first use and removed, with all files in it, when the program
    // exits.
    static QTemporaryDir d;
    return d;
}

QString path(const char* name) { return dir().filePath(QString::fromLatin1(name)); }

bool save(const QString& name, const QByteArray& bytes) { return mca::writeWholeFile(name, bytes); }

TrendSet fullSet()
{
    TrendSet s;
    s.Header.SliceCount = 8192;
    s.Header.Preset = 10;
    std::mt19937 rng(5);
    for (int c = 0; c < 16; ++c) {
        // Header entries for ROIs start at 1 while curves start at 0, hence c + 1. Curve 0 gets
        // channels 100 to 150 and curve 15 gets 6100 to 6150, all inside the 8192 channels.
        s.Header.RoiLow[c + 1] = uint16_t(100 + c * 400);
        s.Header.RoiHigh[c + 1] = uint16_t(150 + c * 400);
        for (int k = 0; k < 8192; ++k)
            s.At(c, k) = int32_t(rng() % 200000) - 1000;
    }
    return s;
}

std::vector<int32_t> spectrum()
{
    // Only the lower 8192 channels are filled; the upper half stays zero.
    std::vector<int32_t> v(16384);
    std::mt19937 rng(9);
    for (int i = 0; i < 8192; ++i)
        v[size_t(i)] = int32_t(rng() % 5000000);
    return v;
}

void BM_RmcWrite(benchmark::State& state)
{
    const TrendSet s = fullSet();
    for (auto _ : state)
        benchmark::DoNotOptimize(save(path("bench.RMC"), TrendResultText(s)));
    // The text is built once more to learn its size, after the loop, where it no longer counts
    // towards the time.
    state.SetBytesProcessed(int64_t(state.iterations()) * TrendResultText(s).size());
}
BENCHMARK(BM_RmcWrite)->Unit(benchmark::kMillisecond);

void BM_RmcText(benchmark::State& state)
{
    const TrendSet s = fullSet();
    for (auto _ : state)
        benchmark::DoNotOptimize(TrendResultText(s));
}
BENCHMARK(BM_RmcText)->Unit(benchmark::kMillisecond);

void BM_RmcRawWrite(benchmark::State& state)
{
    const QByteArray bytes = TrendResultText(fullSet());
    for (auto _ : state)
        benchmark::DoNotOptimize(save(path("raw.RMC"), bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_RmcRawWrite)->Unit(benchmark::kMillisecond);

void BM_SliceDatWrite(benchmark::State& state)
{
    const std::vector<int32_t> buf = spectrum();
    TrendStatus t{};
    mca::SpcStatus m{};
    m.PhaChannels = 8192;
    for (auto _ : state)
        benchmark::DoNotOptimize(save(path("run0001.dat"), SliceSpectrumBytes(t, m, buf.data(), 8192)));
}
BENCHMARK(BM_SliceDatWrite)->Unit(benchmark::kMicrosecond);

void BM_SliceDatRawWrite(benchmark::State& state)
{
    const std::vector<int32_t> buf = spectrum();
    const QByteArray bytes = SliceSpectrumBytes(TrendStatus{}, mca::SpcStatus{}, buf.data(), 8192);
    for (auto _ : state)
        benchmark::DoNotOptimize(save(path("raw.dat"), bytes));
}
BENCHMARK(BM_SliceDatRawWrite)->Unit(benchmark::kMicrosecond);

void BM_SliceAscWrite(benchmark::State& state)
{
    const std::vector<int32_t> buf = spectrum();
    mca::SpcStatus r{};
    r.MeasMode = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(mca::writeAsciiReport(path("run0001.asc"), r, buf.data(), 0, 1, 1, 1, 0, 8192));
}
BENCHMARK(BM_SliceAscWrite)->Unit(benchmark::kMicrosecond);

void BM_SliceAscRawWrite(benchmark::State& state)
{
    const std::vector<int32_t> buf = spectrum();
    mca::SpcStatus r{};
    r.MeasMode = 1;
    // The reference file comes from the report writer itself, with the same arguments as in the
    // formatted benchmark, so the raw write stores the layout that writer really produces.
    mca::writeAsciiReport(path("ref.asc"), r, buf.data(), 0, 1, 1, 1, 0, 8192);
    QFile f(path("ref.asc"));
    // Without the Text flag the line ends are read unchanged, so the byte count matches the file.
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(save(path("raw.asc"), bytes));
}
BENCHMARK(BM_SliceAscRawWrite)->Unit(benchmark::kMicrosecond);

// One slice's work without the device: 16 ROI areas of an 8192-channel
// spectrum, their differences, and the slice line.
void BM_SliceStep(benchmark::State& state)
{
    TrendSet s = fullSet();
    const std::vector<int32_t> buf = spectrum();
    // With zero as the previous area, the first slice stores the whole net area. The spectrum
    // never changes, so the later slices store a difference of 0.
    int64_t previous[16] = {};
    int slice = 0;
    for (auto _ : state) {
        for (int c = 0; c < 16; ++c) {
            float g = 0, n = 0, sd = 0;
            CalcAreaNet(buf.data(), s.Header.RoiLow[c + 1], s.Header.RoiHigh[c + 1], &g, &n, &sd);
            // The area is cut to a whole number before the subtraction, so the stored differences
            // add up exactly to the latest total: areas of 100.7 and then 205.2 give 100 and 105,
            // together 205.
            const int64_t a = int64_t(n);
            s.At(c, slice) = int32_t(a - previous[c]);
            previous[c] = a;
        }
        benchmark::DoNotOptimize(TrendSliceLine(s, slice));
        // The number of iterations is chosen by the benchmark library and may exceed the slices,
        // so the index goes from 8191 back to 0 to stay inside the set.
        slice = (slice + 1) % 8192;
    }
}
BENCHMARK(BM_SliceStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
