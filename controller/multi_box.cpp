/*
 * Draws a unit's spectrum as single pixels into a shared box image and works out where the eight
 * boxes lie. DrawSpectrumBox fills the background, adds the scale lines and then sets one pixel
 * per channel, with BoxY giving the row. Colours and scale come from the global record and the
 * shared display settings, so the boxes look alike whichever unit they show.
 */
#include "controller/multi_box.h"

#include "display/pixel_canvas.h"

#include <algorithm>
#include <cmath>

namespace kespamon {

namespace {

QRgb globalColor(const TComData& d, int entry)
{
    // Both the entry and the colour number are clamped, so a record with odd values cannot index
    // outside either table.
    const int index = std::clamp<int>(d.UnitRec[0].ColorIndex[std::clamp(entry, 0, 9)], 0, 16);
    return d.Colors[index].rgb();
}

int toPixel(double v)
{
    // Written as a negated test so that NaN is caught too; converting NaN or an out-of-range
    // double to int is undefined.
    if (!(v > -1e9))
        return -1000000000;
    return v > 1e9 ? 1000000000 : int(v);
}

void drawLines(QImage& image, const TComData& d, int divisions, const double* ticks, int tickCount)
{
    kespa::PixelCanvas r(image);
    const int w = image.width(), h = image.height();
    const QRgb frame = globalColor(d, 2);
    r.hline(0, w, h - 1, frame);
    // The base line is still drawn; leaving here avoids a division by zero below.
    if (divisions < 1)
        return r.flush();
    const int step = h / divisions;
    for (int i = 0; i < divisions; ++i) {
        const int y = h - step * i;
        if (i > 0)
            r.hline(0, w, y, frame, true);
        for (int t = 0; t < tickCount; ++t)
            r.hline(0, 8, toPixel(y - step * ticks[t]), frame, true);
    }
    r.flush();
}

double verticalScale(const TComData& d, int height)
{
    const double divisor = d.VertDivisor > 0 ? d.VertDivisor : 1.0;
    return (height - 2) / divisor;
}

} // namespace

void DrawLogLines(QImage& image, const TComData& d, int decades)
{
    // The rounded log10 of 2 to 9, the places of these counts within a decade.
    static const double kTicks[8] = {0.3, 0.477, 0.6, 0.69, 0.778, 0.845, 0.903, 0.954};
    drawLines(image, d, std::clamp(decades, 1, 11), kTicks, 8);
}

void DrawLinearLines(QImage& image, const TComData& d, int divisions)
{
    static const double kTicks[9] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    drawLines(image, d, divisions, kTicks, 9);
}

int BoxY(const TComData& d, int32_t count, int height)
{
    const int ymax = height - 2;
    const double ys = verticalScale(d, height);
    int y;
    if (d.LinearMode == 0) {
        // The log of 1 is 0, so a count of 1 would fall on the row of an empty channel. With
        // height 102 it is put on row 99, while 0 gives 103 and is held to 100.
        y = count == 1 ? ymax - 1 : ymax + 3 - toPixel(double(TComData::LogScale(count, 0, d.Ln10, ys)));
    } else {
        y = ymax + 2 - toPixel(double(count) * ys);
    }
    // The inner max keeps the upper bound from falling below 1 in a very low image, which
    // std::clamp does not allow.
    return std::clamp(y, 1, std::max(ymax, 1));
}

void DrawSpectrumBox(QImage& image, const TComData& d, int u)
{
    if (image.isNull())
        return;
    const int w = image.width(), h = image.height();
    image.fill(globalColor(d, 1));
    const mca::SpcStatus& g = d.UnitRec[0];
    if (g.FrameDisplay == 1) {
        if (d.LinearMode == 0)
            DrawLogLines(image, d, g.LogDecades);
        else
            DrawLinearLines(image, d, 5);
    }
    // The background and scale are already drawn, so a number that is no unit leaves an empty box.
    if (!TComData::IsUnit(u))
        return;
    const int n = std::clamp<int>(d.DispChannels[u], 0, mca::kChannels);
    float xs = n > 0 ? float(w - 1 - 1) / float(n) : 0.0f;
    if (xs == 0.0f)
        xs = 1.0f;
    const QRgb ink = globalColor(d, 0);
    const int32_t* counts = d.DispBank[u].data();
    // Pixels are addressed as 4-byte values, so the image must have a 32-bit format.
    const int stride = int(image.bytesPerLine() / 4);
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    for (int i = 0; i < n; ++i) {
        // With w = 258 and 1024 channels xs is 0.25, so channels 0 to 3 all fall on column 1.
        const int x = toPixel(double(float(i) * xs + 1.0f));
        const int y = BoxY(d, counts[i], h);
        if (unsigned(x) < unsigned(w) && unsigned(y) < unsigned(h))
            bits[y * stride + x] = ink;
    }
}

BoxLayout ArrangeBoxes(int clientWidth, int clientHeight, QPoint first)
{
    BoxLayout l;
    // A client area of 837 x 612 gives panels of 200 x 300; box 6 then lies 207 right of and 300
    // below the first.
    const int w = (clientWidth - 37) / 4;
    const int h = (clientHeight - 12) / 2;
    for (int k = 0; k < 8; ++k) {
        const int col = k % 4, row = k / 4;
        l.panels[std::size_t(k)] = QRect(first.x() + col * (w + 7), first.y() + row * h, w, h);
    }
    l.paintBox = QSize(w, h - 24);
    return l;
}

int BoxOfUnit(int unit, int first)
{
    // With first = 9, unit 12 is in box 4 and unit 17 gives 9, which becomes 0.
    const int k = unit - first + 1;
    return k >= 1 && k <= 8 ? k : 0;
}

} // namespace kespamon
