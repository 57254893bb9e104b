#pragma once
// A data module and a renderer with a known display state, for the plot
// tests, the benchmark and the sample image. Colours by the default indices:
// MCA spectrum lime on black, frame and cursor red, overlap aqua.

#include "core/comdata.h"
#include "display/info_items.h"
#include "display/spectrum_renderer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

namespace rendertest {

using kespa::SpectrumRenderer;
using kespa::TComData;

struct Scene {
    std::unique_ptr<TComData> data = std::make_unique<TComData>();
    std::unique_ptr<SpectrumRenderer> renderer;

    // Slot 1 displayed, PHA with `channels` channels from `start`, linear or
    // logarithmic (6 decades), dots, ROI shading and frame on, all counts 0.
    Scene(int width, int height, int channels = 256, bool linear = false, int start = 0)
    {
        TComData& d = *data;
        d.SetDefaults();
        static const QRgb colors[17] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
                                        0xFFFFFF, 0x000000, 0x000080, 0x800000, 0x800080, 0x008000,
                                        0x008080, 0x808000, 0x808080, 0xC0C0C0, 0x808080};
        static const double scale[35] = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                         0.1,    0.2,    0.5,    1,     2,     5,     10,   20,   50,
                                         100,    200,    500,    1e3,   2e3,   5e3,   1e4,  2e4,  5e4,
                                         1e5,    2e5,    5e5,    1e6,   2e6,   5e6,   1e7,  2e7};
        static const char* const labels[18] = {"50",   "100",  "200",  "500", "1K", "2K", "5K",
                                               "10K",  "20K",  "50K",  "100K", "200K", "500K", "1M",
                                               "2M",   "5M",   "10M",  "20M"};
        for (int i = 0; i < 17; ++i)
            d.Colors[i] = QColor::fromRgb(colors[i]);
        for (int i = 0; i < 35; ++i)
            d.ScaleTable[i] = scale[i];
        for (int i = 0; i < 18; ++i) {
            std::memset(d.ScaleLabels[i], 0, 6);
            std::strcpy(d.ScaleLabels[i], labels[i]);
        }
        d.CurSlot = 1;
        d.LinScaleIndex = 17;
        auto& t = d.Template;
        const int16_t colorIndex[10] = {3, 7, 1, 1, 4, 3, 6, 1, 1, 4};
        std::memcpy(t.ColorIndex, colorIndex, sizeof colorIndex);
        t.LogDecades = 6;
        t.LineMode = 0;
        t.AutoScale = 1;
        t.RightButtonMode = '0';
        t.RefreshBeep = '0';
        t.VertScroll = '0';
        t.VertScaleCode = linear ? 0 : 99;
        t.MeasMode = 1;
        t.StopMode = 1;
        t.PhaChannels = uint16_t(channels);
        t.RoiDisplay = 1;
        t.FrameDisplay = 1;
        t.CurRoi = 1;
        for (int n = 0; n < mca::kRoiCount; ++n) {
            t.RoiLow[n] = t.RoiHigh[n] = 0;
            t.RoiColor[n] = n == 0 ? 0 : uint16_t((n - 1) % 7);
        }
        for (int k = 0; k < 8; ++k) {
            d.Status[k] = t;
            d.Slots[k].fill(0);
        }
        kespa::InitDispParam(d, 1);
        for (int k = 0; k < 8; ++k) {
            d.Disp[k].StartCh = start;
            d.Disp[k].ChCount = channels;
            d.Disp[k].CursorCh = start + channels / 2;
            d.Disp[k].Linear = linear ? 1 : 0;
            d.Disp[k].FullScale = 50;
            d.Disp[k].VertOffset = 0;
        }
        renderer = std::make_unique<SpectrumRenderer>(d);
        renderer->Resize(QSize(width, height));
        renderer->skipNextPlot = false;
        d.DisplayChanged = true;
    }

    TComData& d() { return *data; }
    SpectrumRenderer& r() { return *renderer; }
    int32_t* counts(int slot = 1) { return data->Slots[slot].data(); }
    QRgb px(int x, int y) const { return renderer->image().pixel(x, y); }
    void setFullScale(int index, int32_t offset = 0, int slot = 1)
    {
        data->LinScaleIndex = index;
        data->Disp[slot].FullScale = int32_t(data->ScaleTable[index]);
        data->Disp[slot].FullScaleReal = float(data->ScaleTable[index]);
        data->Disp[slot].VertOffset = offset;
    }
    // ROI n of the displayed slot.
    void setRoi(int n, int low, int high, int slot = 1)
    {
        data->Status[slot].RoiLow[n] = uint16_t(low);
        data->Status[slot].RoiHigh[n] = uint16_t(high);
    }
};

// A plausible germanium-detector spectrum at `kevPerChannel`: an exponential
// continuum with Compton shoulders and Gaussian photopeaks (Am-241, Cs-137,
// Co-60, K-40; FWHM sqrt(0.8 + 0.002 E) keV), a lower-discriminator edge near
// 10 keV, with Poisson noise from a fixed seed.
inline void FillGammaSpectrum(int32_t* counts, int channels, double kevPerChannel, double liveSeconds = 600,
                              unsigned seed = 7)
{
    struct Line {
        double kev, intensity;
    };
    const Line lines[] = {{59.5, 9000}, {661.7, 6000}, {1173.2, 2200}, {1332.5, 2000}, {1460.8, 600}};
    std::mt19937 rng(seed);
    const double scale = liveSeconds / 600.0;
    for (int ch = 0; ch < channels; ++ch) {
        const double e = (ch + 0.5) * kevPerChannel;
        double mean = 1800 * std::exp(-e / 180.0) + 60 * std::exp(-e / 900.0);
        for (const Line& l : lines) {
            // Compton continuum up to the edge, then the photopeak.
            const double edge = l.kev * (1 - 1 / (1 + 2 * l.kev / 511.0));
            if (e < edge)
                mean += l.intensity * 0.004 * (0.6 + 0.4 * e / edge);
            const double fwhm = std::sqrt(0.8 + 0.002 * l.kev);
            const double sigma = fwhm / 2.3548;
            const double z = (e - l.kev) / sigma;
            mean += l.intensity * kevPerChannel / (sigma * 2.5066) * std::exp(-0.5 * z * z);
        }
        // The lower discriminator cuts the noise edge off near 10 keV.
        mean *= scale / (1 + std::exp(-(e - 12.0) / 1.5));
        counts[ch] = mean > 0 ? int32_t(std::poisson_distribution<int>(mean)(rng)) : 0;
    }
}

} // namespace rendertest
