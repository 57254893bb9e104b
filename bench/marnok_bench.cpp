// The calculation library's costs on full-size spectra: smoothing, FWHM,
// the quadratic fit, the peak search with 30 peaks and the automatic energy
// calibration of a germanium-like std_mix spectrum.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "tests/platform/gamma_spectra.h"
#include "tests/platform/synthetic_spectra.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>

namespace {

// Times library calls on inputs made before each timing loop, so that synthesis and the writing of
// the energy file stay out of the figures. The peak search and the calibration start from the one
// parameter set built here, which is encoded to bytes before it is handed over; the calibration
// changes only the sensitivity. The other benchmarks pass plain arrays. The last peak count or
// return code becomes a counter, which shows beside the time whether the call did its work.
marnok::PeakFindRecord searchRecord()
{
    marnok::PeakFindRecord r;
    r.params.channelCount = 8192;
    r.params.startChannel = 20;
    r.params.stopChannel = 8185;
    r.params.sensitivity = 3.0f;
    r.params.estimatedFwhm = 6;
    r.params.filterWidth = 3;
    r.params.recognizedChannels = 2;
    r.params.maximumPeaks = 100;
    r.params.isotopeDifference = 0.5f;
    r.params.energyDifference = 2.0f;
    r.params.calibrationType = 1;
    return r;
}

// 30 lines over the germanium-like detector's range.
std::vector<int32_t> thirtyPeaks()
{
    std::vector<synth::Line> lines;
    // The first value runs from 60 to 1945 (60 + 65 * 29) and the second from 4000 to 12700, both
    // in even steps.
    for (int k = 0; k < 30; ++k)
        lines.push_back({60.0 + 65.0 * k, 4000.0 + 300.0 * k});
    return synth::spectrum(synth::germanium(), lines, 30);
}

void BM_CalcSmooth9(benchmark::State& state)
{
    std::vector<int32_t> s = thirtyPeaks();
    for (auto _ : state) {
        // The buffer is not refilled between iterations, so whatever one call leaves in it is the
        // input of the next.
        benchmark::DoNotOptimize(CalcSmooth(s.data(), 9, 8192));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalcSmooth9)->Unit(benchmark::kMicrosecond);

void BM_CalcFwhmCal8192(benchmark::State& state)
{
    const auto s = synth::counted(synth::gaussianOnLine(4096.3, 400.0, 5.0e7, 100.0, 0.0), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcFwhmCal(s.data(), 0, 8191));
}
BENCHMARK(BM_CalcFwhmCal8192)->Unit(benchmark::kMicrosecond);

void BM_CalcKaikiSquare20(benchmark::State& state)
{
    float x[20], y[20], c[3];
    for (int i = 0; i < 20; ++i) {
        x[i] = float(400 * i + 13);
        // The points lie on an exact quadratic, apart from float rounding, with x from 13 to 7613;
        // x = 13 gives y of about 3.55.
        y[i] = float((2e-6 * x[i] + 0.25) * x[i] + 0.3);
    }
    for (auto _ : state) {
        CalcKaikiSquare(x, y, 20, c);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(BM_CalcKaikiSquare20)->Unit(benchmark::kMicrosecond);

// Times Peak Find on one spectrum from a fresh copy of the record each round
// (the search fills it in); reports the peaks found.
void timePeakFind(benchmark::State& state, const int32_t* spectrum, const marnok::PeakFindRecord& r)
{
    const marnok::PeakFindBytes in = marnok::encodePeakFindRecord(r);
    int32_t found = 0;
    for (auto _ : state) {
        marnok::PeakFindBytes b = in;
        found = CalcControlPeakFind(spectrum, b.data());
        benchmark::DoNotOptimize(b);
    }
    state.counters["peaks"] = found;
}

void BM_CalcControlPeakFind30Peaks(benchmark::State& state)
{
    const auto s = thirtyPeaks();
    timePeakFind(state, s.data(), searchRecord());
}
BENCHMARK(BM_CalcControlPeakFind30Peaks)->Unit(benchmark::kMillisecond);

// The same with the detector's calibration in the record, as after Auto
// Calib: the strong lines' Compton edges are placed (none of these peaks is
// four times weaker than a line whose edge it sits at).
void BM_CalcControlPeakFind30PeaksCalibrated(benchmark::State& state)
{
    const auto s = thirtyPeaks();
    const synth::Detector d = synth::germanium();
    marnok::PeakFindRecord r = searchRecord();
    r.coefA = float(d.a);
    r.coefB = float(d.b);
    r.coefC = float(d.c);
    timePeakFind(state, s.data(), r);
}
BENCHMARK(BM_CalcControlPeakFind30PeaksCalibrated)->Unit(benchmark::kMillisecond);

// A 2048-channel scintillator's Th-232 spectrum, without (0) and with (1)
// its calibration: there the Compton maxima of 238.63 and 2614.51 keV are
// judged against breaks of the continuum.
void BM_CalcControlPeakFindScintillatorThorium(benchmark::State& state)
{
    gammasim::Detector d;
    d.kind = gammasim::Kind::Scintillation;
    d.channels = 2048;
    d.gain = 1.5;
    d.discriminator = 12;
    gammasim::Builder builder(d);
    builder.source(gammasim::th232(), 1e5);
    builder.background(80 * d.gain, 0.5 * d.gain);
    const gammasim::Spectrum s = builder.count(2);
    marnok::PeakFindRecord r = searchRecord();
    r.params.channelCount = 2048;
    r.params.startChannel = 5;
    r.params.stopChannel = 2042;
    r.params.estimatedFwhm = 5;
    if (state.range(0) != 0)
        r.coefB = float(d.gain);
    timePeakFind(state, s.counts.data(), r);
}
BENCHMARK(BM_CalcControlPeakFindScintillatorThorium)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalcEngCalibStdMix(benchmark::State& state)
{
    QTemporaryDir dir;
    // The byte array owns the characters behind constData(), so it has to live as long as the
    // calls that take the path.
    const QByteArray path = QFile::encodeName(dir.filePath("std_mix.eng"));
    // Eight energies are given; the other 12 of the 20 entries are zero and are passed to the
    // writer too.
    const std::array<float, 20> table = {122.06f, 136.47f, 165.86f, 661.66f, 898.04f, 1173.24f, 1332.5f, 1836.06f};
    FileEngWrite(path.constData(), table.data(), 20);
    const auto s = synth::spectrum(synth::germanium(), synth::stdMix(), 7);
    marnok::PeakFindRecord r = searchRecord();
    r.params.sensitivity = 10.0f;
    marnok::PeakFindParamBytes block{};
    marnok::encodePeakFindParams(r.params, block.data());
    float c[3];
    int32_t result = 0;
    for (auto _ : state) {
        result = CalcEngCalib(s.data(), block.data(), path.constData(), c);
        benchmark::DoNotOptimize(c);
    }
    state.counters["result"] = result;
}
BENCHMARK(BM_CalcEngCalibStdMix)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
