// The display tick's full redraw of an 8192-channel gamma spectrum in
// logarithmic scale into a 1280 x 720 image (grids, spectrum in dot mode -
// the default LineMode 0 - and in line mode, 99 ROIs of 20 channels, cursor,
// 32 markers, the full-scale text and the times), beside a bare fill of the
// same image.
//
//   render_bench [benchmark flags] [--write_sample=PATH]
//
// --write_sample writes a sample display (a 4096-channel spectrum with ROIs
// on its photopeaks) to PATH as PNG and exits.

#include "tests/display/renderer_fixture.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

using namespace rendertest;

namespace {

constexpr int kWidth = 1280, kHeight = 720;

std::unique_ptr<Scene> benchScene(int lineMode)
{
    auto s = std::make_unique<Scene>(kWidth, kHeight, 8192, false);
    TComData& d = s->d();
    FillGammaSpectrum(s->counts(), 8192, 0.5);
    d.Template.LineMode = int16_t(lineMode);
    d.Template.RightButtonMode = '1';
    for (int r = 1; r <= 99; ++r)
        s->setRoi(r, 60 + r * 80, 60 + r * 80 + 19);
    d.Status[1].CurRoi = 12;
    d.Disp[1].CursorCh = 4096;
    for (int set = 0; set < 2; ++set)
        for (int m = 0; m < 16; ++m)
            s->r().markers[std::size_t(set)].entries[std::size_t(m)] = {'1', 200 + m * 500 + set * 37};
    s->r().currentRoiMark = true;
    d.Status[1].LiveTime = 600;
    d.Status[1].RealTime = 612;
    s->r().DrawSpectrum(); // geometry and labels once, as after start-up
    return s;
}

void BM_FullRedraw(benchmark::State& state)
{
    auto s = benchScene(int(state.range(0)));
    for (auto _ : state) {
        s->r().DrawSpectrum();
        benchmark::DoNotOptimize(s->r().image().constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "dots (default)" : "lines");
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BareFill(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(0xFF000000u);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_BareFill)->Unit(benchmark::kMicrosecond);

int writeSample(const char* path)
{
    Scene s(kWidth, kHeight, 4096, false);
    TComData& d = s.d();
    FillGammaSpectrum(s.counts(), 4096, 0.5, 3600);
    d.Template.LineMode = 1;
    // ROIs on the photopeaks (0.5 keV per channel).
    const double peaks[] = {59.5, 661.7, 1173.2, 1332.5, 1460.8};
    int r = 1;
    for (double kev : peaks) {
        const int centre = int(kev / 0.5);
        s.setRoi(r++, centre - 6, centre + 6);
    }
    d.Status[1].CurRoi = 2;
    d.Disp[1].CursorCh = 954; // the Cs-137 Compton edge
    d.Status[1].LiveTime = 3600;
    d.Status[1].RealTime = 3712;
    s.r().DrawSpectrum();
    s.r().DrawSpectrum();
    return s.r().image().save(QString::fromLocal8Bit(path), "PNG") ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* sample = nullptr;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write_sample=", 15) == 0)
            sample = argv[i] + 15;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    QGuiApplication app(n, args.data());
    if (sample)
        return writeSample(sample);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
