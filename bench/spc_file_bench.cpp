// The native spectrum file of 8192 channels: the codec to bytes and back, and
// the main window's writer and reader through a temporary directory (the
// reader includes the redraw it triggers).

#include "core/comdata.h"
#include "core/spc_file.h"
#include "mainwindow/tmainform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Counts = std::array<int32_t, mca::kChannels>;

// Feeds the same record and count pattern to two levels of file handling. The codec benchmarks
// stay in memory, and their round trip can be set against the sum of the separate encode and
// decode times. The writer and reader work through the MainForm and ComData globals, which Window
// creates, fills and removes around each benchmark. The application object in main must exist
// before that, because a Qt widget cannot be made without one.
mca::SpcStatus record8192()
{
    // The module is needed only for its template; s is a copy and stays valid when the module
    // goes.
    kespa::TComData d;
    d.SetDefaults();
    mca::SpcStatus s = d.Template;
    s.MeasMode = 1;
    s.PhaChannels = 8192;
    return s;
}

// The array is kept on the heap because it holds four bytes for every channel. The counts repeat
// exactly from run to run and stay below 100003.
std::unique_ptr<Counts> counts8192()
{
    auto c = std::make_unique<Counts>();
    for (int i = 0; i < mca::kChannels; ++i)
        (*c)[std::size_t(i)] = (i * 7919) % 100003;
    return c;
}

void BM_EncodeSpcFile(benchmark::State& state)
{
    const mca::SpcStatus s = record8192();
    const auto counts = counts8192();
    for (auto _ : state) {
        QByteArray b = mca::encodeSpcFile(s, *counts);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_EncodeSpcFile)->Unit(benchmark::kMicrosecond);

void BM_DecodeSpcFile(benchmark::State& state)
{
    const mca::SpcStatus s = record8192();
    const auto counts = counts8192();
    const QByteArray file = mca::encodeSpcFile(s, *counts);
    // One target array serves all iterations, so its allocation is not timed.
    auto slot = std::make_unique<Counts>();
    for (auto _ : state) {
        // Each decode starts from the same header record, not from what the previous one left in
        // r.
        mca::SpcStatus r = s;
        benchmark::DoNotOptimize(mca::decodeSpcFile(file, s.Identifier, r, *slot).channels);
    }
}
BENCHMARK(BM_DecodeSpcFile)->Unit(benchmark::kMicrosecond);

void BM_SpcFileRoundTrip(benchmark::State& state)
{
    const mca::SpcStatus s = record8192();
    const auto counts = counts8192();
    auto slot = std::make_unique<Counts>();
    for (auto _ : state) {
        const QByteArray file = mca::encodeSpcFile(s, *counts);
        mca::SpcStatus r = s;
        benchmark::DoNotOptimize(mca::decodeSpcFile(file, s.Identifier, r, *slot).channels);
    }
}
BENCHMARK(BM_SpcFileRoundTrip)->Unit(benchmark::kMicrosecond);

// A main window with an 8192-channel spectrum in MCA#1, shown.
struct Window {
    // Only one Window may exist at a time: a second would overwrite the global pointers, and the
    // first form and module would be lost.
    Window()
    {
        kespa::MainForm = new kespa::TMainForm;
        kespa::ComData = new kespa::TComData;
        kespa::ComData->SetDefaults();
        kespa::TComData& cd = *kespa::ComData;
        for (int k = 0; k < 8; ++k)
            cd.Status[k] = cd.Template;
        // Unit 1 gets its own record after the loop has given all eight the template; the other
        // way round, the template would replace it.
        cd.Status[1] = record8192();
        cd.Slots[1] = *counts8192();
        cd.CurSlot = 1;
        cd.Disp[1].ChCount = 8192;
        kespa::MainForm->resize(1280, 720);
        // The first drawing comes after the counts, channel count and window size are set, and
        // outside any timing loop.
        kespa::MainForm->DrawSpectrum();
    }
    ~Window()
    {
        // The form goes first, so that the data module is still there while the form is being
        // destroyed. The pointers are then cleared so that none is left dangling.
        delete kespa::MainForm;
        delete kespa::ComData;
        kespa::MainForm = nullptr;
        kespa::ComData = nullptr;
    }
    // As a member, the directory is removed after the destructor's body, when the form and the
    // module are already gone.
    QTemporaryDir dir;
};

void BM_WriteSpcFile(benchmark::State& state)
{
    Window w;
    const QString path = w.dir.filePath(QStringLiteral("bench.dat"));
    for (auto _ : state)
        benchmark::DoNotOptimize(kespa::MainForm->WriteSpcFile(path, 1));
}
BENCHMARK(BM_WriteSpcFile)->Unit(benchmark::kMicrosecond);

void BM_ReadSpcFile(benchmark::State& state)
{
    Window w;
    const QString path = w.dir.filePath(QStringLiteral("bench.dat"));
    // The file to be read is written once before the loop, so the reading time does not include
    // it.
    kespa::MainForm->WriteSpcFile(path, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(kespa::MainForm->ReadSpcFile(0, path));
}
BENCHMARK(BM_ReadSpcFile)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
