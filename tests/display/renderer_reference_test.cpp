// The renderer merges what it can (steps in one column, ROI lines sharing a
// column) and draws band by band; its images must equal those of a plain
// one-line-at-a-time painter with the old GDI's rules, for noisy spectra with
// zeros, ones, negative counts and counts above the top decade.

#include "tests/display/renderer_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace rendertest;

namespace {

// Checks the renderer's spectrum plot and ROI shading pixel by pixel against a reference painted
// here from the same random counts. Each test fills a scene's counts, has the renderer draw on a
// blackened image, then runs the channels in order through a log mapping and a clipping painter to
// build the expected picture. That order matters, because later dots and lines cover earlier ones.
// The reference must keep its own arithmetic, or a mistake shared with the renderer would go
// unnoticed.
constexpr QRgb kBlack = 0xFF000000, kLime = 0xFF00FF00, kBlue = 0xFF0000FF;

// One line at a time: a line paints its start, not its end.
struct PlainPainter {
    QImage img;
    explicit PlainPainter(int w, int h) : img(w, h, QImage::Format_RGB32) { img.fill(kBlack); }
    void dot(int x, int y, QRgb c)
    {
        if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
            img.setPixel(x, y, c);
    }
    void line(int x0, int y0, int x1, int y1, QRgb c) // horizontal or vertical
    {
        // A line from y 10 to y 7 paints 10, 9 and 8, and one of no length paints nothing. Both
        // steps keep running until both ends match, so a slanted line other than 45 degrees would
        // never stop.
        const int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
        for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy)
            dot(x, y, c);
    }
};

// The documented logarithmic mapping, written out independently.
struct LogMap {
    int h;
    double pxPerDecade;
    int yCountOne;
    explicit LogMap(int height, int decades = 6)
        : h(height), pxPerDecade((height - 2) / double(decades))
    {
        const int step = height / decades;
        // Count 1 has a logarithm of 0 and would land on h like a zero, so it gets its own row.
        // For height 206 the step is 34, 206 - 10.2 truncates to 195, and 206 - 11 / 2 gives 201.
        yCountOne = height - (height - int(std::trunc(height - step * 0.3))) / 2;
    }
    int y(int32_t c) const
    {
        if (c == 1)
            return yCountOne;
        if (c <= 0)
            return h;
        return h - int(std::trunc(std::log10(double(c)) * pxPerDecade));
    }
    // At height 206 a zero moves from 206 to 203, and a count of 2000000 from -8 to 1.
    int clamped(int32_t c) const { return std::clamp(y(c), 1, h - 3); }
};

void noisyCounts(int32_t* counts, int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> kind(0, 9);
    for (int ch = 0; ch < n; ++ch) {
        switch (kind(rng)) {
        case 0: counts[ch] = 0; break;
        case 1: counts[ch] = 1; break;
        case 2: counts[ch] = -int32_t(rng() % 50) - 1; break;
        case 3: counts[ch] = 2000000 + int32_t(rng() % 1000); break;
        default: counts[ch] = int32_t(rng() % 5000); break;
        }
    }
}

QImage plotOnly(Scene& s)
{
    s.r().PlotSpectrum(1); // geometry, labels, cursor
    s.r().image().fill(kBlack);
    s.r().PlotSpectrum(1);
    return s.r().image();
}

// Returns y * width + x of the first differing pixel in reading order, or -1 when equal. Only a's
// bounds are walked, so both images must have the same size.
int firstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return y * a.width() + x;
    return -1;
}

} // namespace

TEST(RendererReference, PlotEqualsOneLineAtATime)
{
    const int w = 259, h = 206;
    const struct {
        int channels;
        bool lines;
    } views[] = {{1024, true}, {4096, true}, {100, true}, {8192, true}, {1024, false}, {300, false}};
    for (const auto& v : views) {
        for (unsigned seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << v.channels << (v.lines ? " lines" : " dots") << " seed " << seed);
            Scene s(w, h, v.channels);
            s.d().Template.LineMode = v.lines ? 1 : 0;
            noisyCounts(s.counts(), v.channels, seed);

            PlainPainter ref(w, h);
            const LogMap map(h);
            // Keep the narrowing to float: it can decide on which side of a whole pixel the
            // product below truncates.
            const float xs = float(double(w - 3) / v.channels);
            int px = 0, py = 0;
            for (int i = 0; i < v.channels; ++i) {
                const int32_t c = s.counts()[i];
                const int x = int(i * double(xs) + 1.0);
                const int y = c < 0 ? h - 2 : map.clamped(c);
                const QRgb col = c < 0 ? kBlue : kLime;
                if (!v.lines) {
                    ref.dot(x + 2, y + 1, col);
                    if (v.channels < 512) {
                        ref.dot(x + 3, y + 1, col);
                        ref.dot(x + 2, y + 2, col);
                        ref.dot(x + 3, y + 2, col);
                    }
                } else if (i == 0) {
                    ref.dot(x + 2, y + 1, col);
                } else {
                    // The step takes the new channel's colour, first across at the old height,
                    // then up or down. Its end pixel is left to the next channel, so the last
                    // channel's own point stays unpainted.
                    ref.line(px + 2, py + 1, x + 2, py + 1, col);
                    ref.line(x + 2, py + 1, x + 2, y + 1, col);
                }
                px = x;
                py = y;
            }
            const QImage got = plotOnly(s);
            EXPECT_EQ(firstDifference(got, ref.img), -1);
        }
    }
}

TEST(RendererReference, RoiShadingEqualsOneLineAtATime)
{
    const int w = 259, h = 206;
    for (int channels : {1024, 64}) { // narrow lines, wide bars
        SCOPED_TRACE(channels);
        Scene s(w, h, channels);
        noisyCounts(s.counts(), channels, 11);
        for (int r = 1; r <= 99; ++r)
            s.setRoi(r, (r * 37) % channels, (r * 37) % channels + r % 9); // overlapping ROIs
        s.r().PlotSpectrum(1);
        s.r().image().fill(kBlack);
        s.r().DrawRoi(1);

        PlainPainter ref(w, h);
        const LogMap map(h);
        const float xs = float(double(w - 3) / channels);
        for (int r = 1; r <= 99; ++r) {
            const QRgb col = s.d().Colors[s.d().Status[1].RoiColor[r]].rgb();
            for (int j = s.d().Status[1].RoiLow[r]; j <= s.d().Status[1].RoiHigh[r] && j < 8192; ++j) {
                const int x = int(j * double(xs) + 1.0);
                const int y = map.clamped(s.counts()[j]);
                if (xs * 2 > 2) {
                    const int right = int(x + 3 + double(xs));
                    for (int yy = y + 2; yy < h - 2; ++yy)
                        ref.line(x + 2, yy, right, yy, col);
                } else {
                    // A count of zero or less gives y 203, so this line runs upwards from 205 to
                    // 204 and still paints row 205. The wide bars above paint nothing for it.
                    ref.line(x + 2, y + 2, x + 2, h - 2, col);
                }
            }
        }
        EXPECT_EQ(firstDifference(s.r().image(), ref.img), -1);
    }
}
