#include "automation/trend_renderer.h"

#include "core/comdata.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kespa {

namespace {

constexpr QRgb kBlack = 0xFF000000, kMaroon = 0xFF800000, kGreen = 0xFF008000, kOlive = 0xFF808000,
               kNavy = 0xFF000080, kPurple = 0xFF800080, kTeal = 0xFF008080, kGray = 0xFF808080,
               kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00;

constexpr double kLinearTicks[9] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
// Close to the base-10 logarithms of 2 to 9, the places of the minor ticks within one decade.
constexpr double kLogTicks[8] = {0.3, 0.477, 0.6, 0.69, 0.778, 0.845, 0.903, 0.954};

constexpr int kTextX = 10, kTextY = 8, kNowX = 317, kNowY = 8, kNowY2 = 20;

} // namespace

TrendRenderer::TrendRenderer(const TComData& data, QImage& image, int32_t& redrawFlag, const uint8_t& windowShown)
    : data_(data), image_(image), canvas_(image), redraw_(redrawFlag), shown_(windowShown)
{
}

bool TrendRenderer::IsDarkColor(QRgb c)
{
    // The alpha bits are forced on so that a colour given without them still matches the opaque
    // constants.
    switch (c | 0xFF000000) {
    case kBlack: case kMaroon: case kRed: case kGreen: case kOlive:
    case kNavy: case kPurple: case kTeal: case kGray: case kBlue:
        return true;
    default:
        return false;
    }
}

long double TrendRenderer::LogScale(int32_t a, double b, double c, double d)
{
    // Zero and negative counts have no logarithm and a divisor of 0 is not allowed, so both give
    // 0. With b = 0 and c = ln 10 the result is log10(a) * d: 1000 counts at 50 pixels per decade
    // give 150.
    if (a <= 0 || c == 0)
        return 0;
    return (std::log((long double)a) / c - b) * d;
}

QRgb TrendRenderer::colour(const TrendSet& s, int entry) const
{
    // The cast makes a negative char a large number, so -1 becomes 255 and then 16, not 0.
    const int i = std::clamp<int>(uint8_t(s.Header.ColorIndex[entry]), 0, 16);
    return data_.Colors[i].rgb();
}

QRgb TrendRenderer::CurveColour(const TrendSet& s, int curve) const
{
    // Curves count from 0 but RoiColor from 1, so curve 0 takes RoiColor[1].
    const int i = std::clamp<int>(s.Header.RoiColor[std::clamp(curve, 0, mca::kTrendCurves - 1) + 1], 0, 16);
    return data_.Colors[i].rgb();
}

void TrendRenderer::InitScale(const TrendSet& s)
{
    // Code 99 stands for 6 divisions, and codes below 1 count as 1 to keep the division valid. An
    // image 302 pixels high with code 6 gives a VScale of 50.
    const int code = s.Header.VertScaleCode == 99 ? 6 : std::max<int>(1, s.Header.VertScaleCode);
    VScale = float(image_.height() - 2) / float(code);
}

void TrendRenderer::RecomputeVScale(const TrendSet& s, const TrendView& v)
{
    // Full scale is a number of counts in linear mode and a number of decades in log mode, so
    // VScale means pixels per count or pixels per decade. At a height of 302 and 5 decades it is
    // 60.
    FullScale = v.Linear ? data_.ScaleTable[std::clamp(v.ScaleIndex, kTrendMinScaleIndex, kTrendMaxScaleIndex)]
                         : double(std::clamp<int>(s.Header.LogDecades, kTrendMinDecades, kTrendMaxDecades));
    if (FullScale <= 0)
        FullScale = 1;
    VScale = float((image_.height() - 2) / FullScale);
}

void TrendRenderer::RedrawAll(const TrendSet& s, TrendView& v, int displaySet)
{
    if (image_.isNull())
        return;
    PixelCanvas::Scope scope(canvas_);
    // A pending rescale clears the plot before the grid is drawn, so the grid
    // stays under the curves. A curve that raises the scale asks for another
    // rescale: the whole plot is then drawn again at the new scale, so one
    // redraw always shows the grid and every curve at one scale. The scale
    // index only grows and stops at its top, so the passes are few.
    for (int pass = 0; pass <= kTrendMaxScaleIndex - kTrendMinScaleIndex + 1; ++pass) {
        if (redraw_ == 1 && shown_)
            Rescale(s, v, displaySet);
        canvas_.fill(Background(s, displaySet));
        if (v.Linear)
            DrawLinearGrid(s, displaySet, 5);
        else
            DrawLogGrid(s, displaySet, s.Header.LogDecades);
        // The live time stays on the plot at every full redraw, not only
        // after a rescale.
        DrawNowText(s, displaySet);
        drawShownCurves(s, v, displaySet);
        if (redraw_ != 1 || !shown_)
            break;
    }
    DrawCursor(s, v, displaySet);
    DrawFullScaleText(s, v, displaySet);
}

void TrendRenderer::DrawCurves(const TrendSet& s, TrendView& v, int displaySet)
{
    // A rescale (pending, or asked for by a curve on the way) redraws the
    // whole plot; otherwise the curves go over what the image holds.
    if (redraw_ == 1 && shown_) {
        RedrawAll(s, v, displaySet);
        return;
    }
    drawShownCurves(s, v, displaySet);
    if (redraw_ == 1 && shown_)
        RedrawAll(s, v, displaySet);
}

void TrendRenderer::drawShownCurves(const TrendSet& s, TrendView& v, int displaySet)
{
    for (int i = 0; i < mca::kTrendCurves; ++i) {
        if (s.HasData[i] == 1 && s.Shown[i])
            DrawTrend(s, v, displaySet, i);
        if (redraw_ == 1)
            return; // the scale changed: the caller draws everything again
    }
}

void TrendRenderer::Rescale(const TrendSet& s, TrendView& v, int displaySet)
{
    PixelCanvas::Scope scope(canvas_);
    const int H = image_.height(), W = image_.width();
    redraw_ = 0;
    RecomputeVScale(s, v);
    Top = 1;
    Bottom = H - 3;
    HScale = v.Width > 0 ? float(W - 3) / float(v.Width) : 1.0f;
    if (HScale == 0)
        HScale = 1.0f;
    ClearPlot(s, displaySet);
    if (hooks.labelItems)
        hooks.labelItems();
    DrawFullScaleText(s, v, displaySet);
    DrawCursor(s, v, displaySet);
}

void TrendRenderer::DrawTrend(const TrendSet& s, TrendView& v, int displaySet, int curve)
{
    if (!shown_ || image_.isNull())
        return;
    PixelCanvas::Scope scope(canvas_);
    v.Bound();
    const int H = image_.height();
    if (redraw_ == 1)
        Rescale(s, v, displaySet);
    const TrendStatus& h = s.Header;
    const bool dots = h.LineStyle == '0';
    const bool dotted = h.LineStyle != '1';
    const bool big = v.Width < 512;
    const QRgb c = CurveColour(s, curve);
    const double ln10 = std::log(10.0);
    int px = 0, py = 0;
    for (int k = 0; k < v.Width; ++k) {
        const int slice = v.Start + k;
        if (slice < 0 || slice >= mca::kTrendSlices)
            break;
        const int x = int(k * HScale + 1);
        const int32_t val = s.At(std::clamp(curve, 0, mca::kTrendCurves - 1), slice);
        // The row is worked out in floating point and held to the plot
        // before it becomes a pixel row: a large value scaled up does not
        // fit an int.
        double y;
        if (v.Linear)
            y = double(H - 1) - std::trunc(double(val) * double(VScale));
        else if (val == 1)
            y = YOne;
        else
            y = double(H) - std::trunc(double(LogScale(val, 0, ln10, VScale)));
        if (!(y >= Top)) { // above the top (or not a number)
            if (h.AutoScale == 1 && v.Linear && v.ScaleIndex < kTrendMaxScaleIndex) {
                v.ScaleIndex = v.ScaleIndex + 1;
                redraw_ = 1;
                break;
            }
            y = Top;
        }
        if (y > Bottom)
            y = Bottom;
        const int yi = int(y);
        if (dots) {
            canvas_.dot(x + 2, yi + 1, c, big);
        } else if (k == 0) {
            canvas_.setPixel(x + 2, yi + 1, c);
        } else {
            canvas_.hline(px + 2, x + 2, py + 1, c, dotted);
            canvas_.vline(x + 2, py + 1, yi + 1, c, dotted);
        }
        px = x;
        py = yi;
    }
}

void TrendRenderer::ClearPlot(const TrendSet& s, int displaySet)
{
    PixelCanvas::Scope scope(canvas_);
    const QRgb bg = Background(s, displaySet);
    // The hook gets the background colour and whether it is dark before the image itself is
    // filled.
    if (hooks.clearPlot)
        hooks.clearPlot(QColor::fromRgb(bg), IsDarkColor(bg));
    canvas_.fill(bg);
    DrawNowText(s, displaySet);
}

void TrendRenderer::grid(const TrendSet& s, int displaySet, int divisions, const double* fractions, int count,
                         bool log)
{
    if (s.Header.FrameDisplay == 0 || image_.isNull())
        return;
    PixelCanvas::Scope scope(canvas_);
    const int n = std::max(1, divisions);
    const int H = image_.height(), W = image_.width();
    // Whole pixels only: a height of 302 with 5 divisions gives 60 each, and the 2 left over stay
    // at the top.
    const int d = H / n;
    const QRgb c = GridColour(s, displaySet);
    canvas_.hline(0, W, H - 1, c);
    for (int j = 0; j < n; ++j) {
        const int b = H - j * d;
        // The line for j = 0 is the base line, already drawn solid above.
        if (j > 0)
            canvas_.hline(0, W, b, c, true);
        for (int t = 0; t < count; ++t) {
            const int y = b - int(d * fractions[t]);
            canvas_.hline(0, 8, y, c, true);
        }
    }
    // Half way between the bottom and the tick for 2 counts. With H = 302 and d = 60 that tick is
    // 18 pixels up, so YOne is 302 - 9 = 293.
    if (log)
        YOne = H - (H - int(H - 0.3 * d)) / 2;
}

void TrendRenderer::DrawLinearGrid(const TrendSet& s, int displaySet, int divisions)
{
    grid(s, displaySet, divisions, kLinearTicks, 9, false);
}

void TrendRenderer::DrawLogGrid(const TrendSet& s, int displaySet, int divisions)
{
    grid(s, displaySet, divisions, kLogTicks, 8, true);
}

void TrendRenderer::DrawCursor(const TrendSet& s, const TrendView& v, int displaySet)
{
    if (!shown_ || image_.isNull())
        return;
    PixelCanvas::Scope scope(canvas_);
    const int H = image_.height(), W = image_.width();
    // Uses the same 3-pixel margin as HScale. In an image 515 wide with 1024 slices in view, a
    // cursor 512 slices from the start lands at 256.
    const int x = int(double(v.Cursor - v.Start) * (W - 3) / std::max(1, v.Width));
    // The old column is painted over before the new one is drawn; the other way round, a cursor
    // that has not moved would erase itself. Grid and curve pixels in the old column are lost
    // until they are drawn again.
    canvas_.vline(CursorX + 3, 2, H - 3, Background(s, displaySet));
    canvas_.vline(x + 3, 2, H - 3, CursorColour(s, displaySet));
    CursorX = x;
}

void TrendRenderer::drawText(int x, int y, const QString& text, QRgb ink, QRgb bg, bool blanks)
{
    if (image_.isNull())
        return;
    // QPainter works on the same image, so the canvas is flushed before it starts.
    canvas_.flush();
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    const QFontMetrics fm(font);
    // In blanks mode the text is ignored and an area 18 spaces wide is filled, which erases an
    // earlier text.
    const int w = fm.horizontalAdvance(blanks ? QString(18, QLatin1Char(' ')) : text);
    p.fillRect(QRect(x, y, w, fm.height()), QColor::fromRgb(bg));
    if (!blanks) {
        p.setPen(QColor::fromRgb(ink));
        // QPainter places text by its base line, so the ascent is added to make y the top edge.
        p.drawText(QPoint(x, y + fm.ascent()), text);
    }
}

void TrendRenderer::DrawFullScaleText(const TrendSet& s, const TrendView& v, int displaySet)
{
    const QRgb bg = Background(s, displaySet);
    const QRgb ink = IsDarkColor(bg) ? kWhite : kBlack;
    // The old text is erased first because the new one can be shorter, as when "(AUTO)" goes away.
    drawText(kTextX, kTextY, {}, ink, bg, true);
    QString t;
    if (!v.Linear) {
        t = QStringLiteral("VFS : LOG");
    } else {
        const int i = std::clamp(v.ScaleIndex, kTrendMinScaleIndex, kTrendMaxScaleIndex) - kTrendMinScaleIndex;
        // A label may fill all 6 characters without a terminator, so its length is limited here.
        const QString name = QString::fromLatin1(data_.ScaleLabels[i], int(qstrnlen(data_.ScaleLabels[i], 6)));
        t = s.Header.AutoScale == 1 ? QStringLiteral("VFS : %1(AUTO)").arg(name) : QStringLiteral("VFS : %1").arg(name);
    }
    drawText(kTextX, kTextY, t, ink, bg, false);
}

void TrendRenderer::DrawNowText(const TrendSet& s, int displaySet)
{
    const QRgb bg = Background(s, displaySet);
    const bool dark = IsDarkColor(bg);
    QRgb ink;
    // A style other than 0 blanks two text lines and writes in white or black; style 0 writes in
    // yellow or maroon without blanking.
    if (s.Header.NowStyle != 0) {
        drawText(kNowX, kNowY, {}, 0, bg, true);
        drawText(kNowX, kNowY2, {}, 0, bg, true);
        ink = dark ? kWhite : kBlack;
    } else {
        ink = dark ? kYellow : kMaroon;
    }
    // The fixed field of 8 and the trailing blanks let a shorter number cover a longer one.
    drawText(kNowX, kNowY, QString::asprintf("Now:%8ld   ", long(s.Header.LiveTime)), ink, bg, false);
}

} // namespace kespa
