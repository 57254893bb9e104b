/*
 * Draws a channel spectrum with its scale, ROI shading, cursor, markers and texts into one QImage
 * that the window copies out. DrawSpectrum fills the image and paints layer over layer, so later
 * calls lie on top. Channels and counts become pixels through geo_, which PlotSpectrum has rebuilt
 * first when DisplayChanged is set; resizing, clearing the cache and automatic scaling ask for
 * that by raising the flag. Pixels go through canvas_, which is flushed before a QPainter or a
 * window hook touches the image.
 */
#include "display/spectrum_renderer.h"

#include "display/display_state.h"
#include "display/info_items.h"
#include "platform/seams/beep.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

namespace kespa {

namespace {

constexpr QRgb kNegativeColor = 0xFF0000FF; // red 0, green 0, blue 255
constexpr int kMarkLength = 16;

// A pixel coordinate from a real value, truncated toward zero; values far
// outside any image are held where the int conversion stays defined.
int toPixel(double v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here
    // instead of reaching the int conversion.
    if (!(v > -1e9))
        return -1000000000;
    if (v > 1e9)
        return 1000000000;
    return int(v);
}

// Half the int range leaves room for the small pixel offsets added to the result later, which then
// cannot overflow.
int toInt(int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

// Consecutive vertical steps in one column and colour, drawn as one line with
// exactly the pixels the single lines would paint. Each step goes from the
// previous step's end and paints its start but not its end, so every row
// strictly between the lowest and highest point reached is painted (the walk
// crosses it on its way between them); an extreme is painted only when a
// step started from it.
struct StepColumn {
    bool active = false;
    int x = 0;
    QRgb color = 0;
    int lo = 0, hi = 0;
    bool loPainted = false, hiPainted = false;

    // Example: a step from row 10 to 5 and one from 5 to 12 leave lo 5 and hi 12. Row 5 counts as
    // painted because the second step started there, row 12 does not, so flush fills rows 5 to 11.
    void step(PixelCanvas& r, int cx, int from, int to, QRgb c)
    {
        if (active && (cx != x || c != color))
            flush(r);
        if (!active) {
            active = true;
            x = cx;
            color = c;
            lo = hi = from;
            loPainted = hiPainted = false;
        }
        // A column that has seen nothing but steps without height ends with top = lo + 1 and
        // bottom = lo - 1, so flush draws nothing for it.
        if (from == to)
            return;
        // The start is tested against the old extremes before they move; a newly reached extreme
        // stays unpainted until another step leaves from it.
        if (from == lo)
            loPainted = true;
        if (from == hi)
            hiPainted = true;
        if (to < lo) {
            lo = to;
            loPainted = false;
        } else if (to > hi) {
            hi = to;
            hiPainted = false;
        }
    }

    void flush(PixelCanvas& r)
    {
        if (!active)
            return;
        active = false;
        const int top = loPainted ? lo : lo + 1;
        const int bottom = hiPainted ? hi : hi - 1;
        if (top <= bottom)
            r.fillRect(x, top, x + 1, bottom + 1, color);
    }
};

} // namespace

// image_ is a reference to the caller's image or to ownImage_, so a later assignment to it
// replaces the content of that same QImage object and pointers to the object stay valid.
SpectrumRenderer::SpectrumRenderer(TComData& data, QImage* target)
    : d_(data), image_(target ? *target : ownImage_), canvas_(image_),
      cacheX_(std::size_t(kCacheSlots) * kCacheSize, 0), cacheY_(std::size_t(kCacheSlots) * kCacheSize, 0),
      logTable_(kLogTableSize, kUnmapped)
{
    QFont f;
    f.setPixelSize(11);
    setFont(f);
    // A target already in Format_RGB32 keeps its pixels. Otherwise a black image of the same size
    // takes its place, at least 1 x 1 because a QImage without area is null.
    if (image_.isNull() || image_.format() != QImage::Format_RGB32) {
        const QSize size(std::max(image_.width(), 1), std::max(image_.height(), 1));
        image_ = QImage(size, QImage::Format_RGB32);
        image_.fill(Qt::black);
    }
    // canvas_ was built on image_ before the possible replacement above, so the reset has to come
    // after it.
    canvas_.reset();
}

// Besides the font this keeps the metrics drawTexts relies on: the ascent leads from a cell's top
// to the baseline, the height is the cell's height, and the width of the blanks is the least width
// of a clearing cell. Changing font_ without this method would leave them stale.
void SpectrumRenderer::setFont(const QFont& font)
{
    font_ = font;
    font_.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(font_);
    fontAscent_ = fm.ascent();
    fontHeight_ = fm.height();
    blanksWidth_ = fm.horizontalAdvance(QString(kClearBlanks, QLatin1Char(' ')));
}

// --- colours and counts -------------------------------------------------------

QColor SpectrumRenderer::backgroundColor() const { return DisplayColor(d_, DisplayRole::Background); }
QColor SpectrumRenderer::spectrumColor() const { return DisplayColor(d_, DisplayRole::Spectrum); }
QColor SpectrumRenderer::frameColor() const { return DisplayColor(d_, DisplayRole::Frame); }
QColor SpectrumRenderer::cursorColor() const { return DisplayColor(d_, DisplayRole::Cursor); }
QColor SpectrumRenderer::overlapColor() const { return DisplayColor(d_, DisplayRole::Overlap); }

int32_t SpectrumRenderer::GetCount(int slot, int channel) const { return SlotCount(d_, slot, channel); }

QPoint SpectrumRenderer::cachedPoint(int slot, int index) const
{
    // As unsigned numbers negative values become huge, so one comparison covers both ends of the
    // range.
    if (unsigned(slot) >= unsigned(kCacheSlots) || unsigned(index) >= unsigned(kCacheSize))
        return {};
    const std::size_t k = std::size_t(slot) * kCacheSize + std::size_t(index);
    return {cacheX_[k], cacheY_[k]};
}

int SpectrumRenderer::timesLeft() const
{
    // A negative timesLeft_ means not set. An image 640 pixels wide then gives 500, and one
    // narrower than 140 gives 0.
    return timesLeft_ >= 0 ? timesLeft_ : std::max(image_.width() - 140, 0);
}

// --- mapping ---------------------------------------------------------------------

int SpectrumRenderer::mapY(int slot, int32_t count, int plotOffset) const
{
    const int h = image_.height();
    // The displayed slot decides between linear and logarithmic, while offset and full scale below
    // come from the slot being mapped.
    const DispParams& p = d_.Disp[DisplayedSlot(d_)];
    if (p.Linear == 1) {
        const DispParams& s = d_.Disp[std::clamp(slot, 0, 7)];
        // 64 bits: (count - offset) x H overflows 32 bits above ~2^31 / H; a
        // full scale below 1 would divide by zero.
        const int64_t fs = std::max<int64_t>(s.FullScale, 1);
        // With H 400, full scale 1000 and offset 0, a count of 250 gives 400 - 100 = 300, or 299
        // with plotOffset 1.
        return toInt(int64_t(h) - plotOffset - (int64_t(count) - s.VertOffset) * h / fs);
    }
    // log10(1) is 0, which would put a single count at the same height as an empty channel, so it
    // has a height of its own.
    if (count == 1)
        return geo_.yCountOne;
    if (count <= 0)
        return h;
    return logY(count);
}

int SpectrumRenderer::logY(int32_t count) const
{
    // log10 keeps exact decades exact (ln c / ln 10 falls a hair short at
    // 1000). The mappings of small counts are kept for the geometry in force.
    const int h = image_.height();
    // An entry holds for one pair of height and pixels per decade, so a change of either empties
    // the whole table.
    if (logTableHeight_ != h || logTablePxPerDecade_ != geo_.pxPerDecade) {
        std::fill(logTable_.begin(), logTable_.end(), kUnmapped);
        logTableHeight_ = h;
        logTablePxPerDecade_ = geo_.pxPerDecade;
    }
    if (unsigned(count) < unsigned(kLogTableSize)) {
        int32_t& y = logTable_[std::size_t(count)];
        // kUnmapped cannot be mistaken for a stored result, because toPixel stays within a
        // thousand million either way.
        if (y == kUnmapped)
            y = h - toPixel(std::log10(double(count)) * geo_.pxPerDecade);
        return y;
    }
    // With H 400 and 99.5 pixels per decade, 1000 counts give 3 x 99.5 = 298.5, cut to 298, so y
    // is 102.
    return h - toPixel(std::log10(double(count)) * geo_.pxPerDecade);
}

int SpectrumRenderer::clampY(int y) const
{
    if (y < geo_.yTop)
        return geo_.yTop;
    if (y > geo_.yBottom)
        return geo_.yBottom;
    return y;
}

int SpectrumRenderer::countOneY(int decades) const
{
    // Half-way between the bottom and the tick of 2 of the lowest decade.
    const int h = image_.height();
    const int step = h / std::max(decades, 1);
    const double tick = step * 0.3;
    // With H 400 and 4 decades the step is 100 and the tick of 2 lies 30 pixels up, so a count of
    // 1 is drawn at 400 - 15 = 385.
    return h - (h - toPixel(h - tick)) / 2;
}

void SpectrumRenderer::recomputeGeometry()
{
    // Cleared first, so that a request raised again further down, for instance by a hook, survives
    // until the next PlotSpectrum.
    d_.DisplayChanged = false;
    const QColor bg = backgroundColor();
    callHook(hooks_.setPanelColors, bg);

    const int w = image_.width(), h = image_.height();
    const DispParams& p = d_.Disp[DisplayedSlot(d_)];
    d_.VertFullScale = p.Linear == 1 ? LinearTableValue(d_) : double(LogDecades(d_));
    geo_.pxPerDecade = (h - 2) / (d_.VertFullScale > 0 ? d_.VertFullScale : 1.0);
    geo_.yTop = 1;
    // Plotted points are painted at y + 1, so the lowest one lands on row H - 2, just above the
    // frame line on row H - 1.
    geo_.yBottom = h - 3;
    const int n = std::clamp(p.ChCount, 0, mca::kChannels);
    // The 3 pixels taken off leave room for the offsets added when drawing, which keeps the last
    // channel inside the image. A width of 1027 and 512 channels give 1024 / 512 = 2 pixels per
    // channel.
    float xs = n > 0 ? float(double(w - 3) / n) : 0.0f;
    // Catches an empty channel range as well as images of 3 pixels or less in width; later code
    // divides by this scale.
    if (!(xs > 0))
        xs = 1.0f;
    geo_.xScale = xs;
    geo_.chPerPixel = std::max(1.0f / xs, 1.0f);
    // Also known before the first logarithmic scale is drawn.
    geo_.yCountOne = countOneY(LogDecades(d_));

    callHook(hooks_.showRoiRange);
    // This fills the whole image, so the texts and the cursor drawn below have to follow it.
    SetDispColors();
    item(0);
    DrawFullScaleText();
    item(4);
    DrawTimes();
    item(7);
    item(8);
    item(9);
    DrawCursor();
    item(1);
}

void SpectrumRenderer::item(int n)
{
    callHook(hooks_.infoItem, n);
}

// --- the full redraw ---------------------------------------------------------------

void SpectrumRenderer::DispTimerTick()
{
    DrawTimes();
    DrawSpectrum();
}

void SpectrumRenderer::DrawSpectrum()
{
    callHook(hooks_.checkJobLock);
    // Everything up to the texts is drawn in one pass over the image.
    PixelCanvas::Scope scope(canvas_);
    canvas_.fill(backgroundColor().rgb());
    // The fill has erased the old full-scale text, so there is no earlier width left to clear.
    fullScaleWidth_ = 0;

    const int cur = DisplayedSlot(d_);
    if (d_.Disp[cur].Linear == 1)
        DrawLinearScale(5);
    else
        DrawLogScale(LogDecades(d_));

    PlotSpectrum(cur);
    // The overlap goes over the displayed spectrum with the same channel range and the same kind
    // of scale, but with slot 7's own offset and full scale.
    if (overlapShown)
        PlotSpectrum(7);

    DrawRoi(cur);
    item(6);
    if (currentRoiMark)
        DrawCurrentRoi();
    DrawCursor();

    if (d_.Template.RightButtonMode == '1') {
        const MarkerSet& set = markers[cur == 1 ? 1 : 0];
        for (const MarkerEntry& e : set.entries)
            if (e.used == '1')
                DrawMarker(e.channel);
    }

    item(1);
    DrawFullScaleText();
    DrawTimes();

    if (d_.Template.RefreshBeep == '1')
        mca::messageBeep(0);
    callHook(hooks_.copyToPaintBox);
    callHook(hooks_.deferredBitmapAction);
    if (d_.Connected)
        callHook(hooks_.updateBars);
}

// --- the spectrum ------------------------------------------------------------------

void SpectrumRenderer::PlotSpectrum(int slot)
{
    // Done before the skip test below, so after a Resize the geometry is refreshed even though the
    // plot itself is left out.
    if (d_.DisplayChanged)
        recomputeGeometry();
    if (unsigned(slot) >= unsigned(kCacheSlots))
        return;
    if (skipNextPlot) {
        skipNextPlot = false;
        return;
    }

    // Channel range and kind of scale belong to the displayed slot; counts, offset and full scale
    // are read from the plotted slot.
    const int cur = DisplayedSlot(d_);
    const DispParams& p = d_.Disp[cur];
    const int n = std::clamp(p.ChCount, 0, mca::kChannels);
    const int64_t start = p.StartCh;
    const bool linear = p.Linear == 1;
    const bool lines = d_.Template.LineMode == 1;
    const bool bigDots = p.ChCount < 512;
    const QRgb color = (overlapShown && slot == 7) ? overlapColor().rgb() : spectrumColor().rgb();
    const double xs = geo_.xScale;
    const double perPixel = geo_.chPerPixel;
    const int yTop = geo_.yTop, yBottom = geo_.yBottom;
    const int h = image_.height();

    const DispParams& own = d_.Disp[slot];
    const int64_t fs = std::max<int64_t>(own.FullScale, 1);
    const int64_t offset = own.VertOffset;
    const int32_t* counts = d_.Slots[slot].data();
    int32_t* cx = cacheX_.data() + std::size_t(slot) * kCacheSize;
    int32_t* cy = cacheY_.data() + std::size_t(slot) * kCacheSize;

    PixelCanvas::Scope scope(canvas_);
    PixelCanvas& r = canvas_;

    // Line mode keeps each channel's point for the chPerPixel cache entries
    // from it on; later channels overwrite their own entries, so only the
    // last plotted channel's tail survives, and that is written at the end.
    const int cacheRun = lines ? std::max(1, int(std::ceil(perPixel))) : 1;
    int lastPlotted = -1;
    auto finishCache = [&] {
        if (lastPlotted < 0)
            return;
        for (int k = lastPlotted + 1; k < kCacheSize && k < lastPlotted + cacheRun; ++k) {
            cx[k] = cx[lastPlotted];
            cy[k] = cy[lastPlotted];
        }
    };
    // The vertical steps of consecutive channels in one column, as one line.
    StepColumn column;

    for (int i = 0; i < n; ++i) {
        // At half a pixel per channel, indices 0, 1 and 2 give x 1, 1 and 2, so neighbouring
        // channels can share a column.
        const int x = toPixel(i * xs + 1.0);
        const int64_t ch = start + i;
        // Channels of the range that lie outside the spectrum are plotted as zero counts instead
        // of being read.
        const int32_t c = (ch >= 0 && ch < mca::kChannels) ? counts[ch] : 0;

        int y;
        QRgb col = color;
        // yBottom + 1 is H - 2, and the 1 added when drawing puts the point on row H - 1, where
        // the scales draw their frame line.
        if (c < 0) {
            // Negative counts (after spectrum arithmetic) go blue onto the bottom frame line.
            y = yBottom + 1;
            col = kNegativeColor;
        } else {
            if (linear) {
                // With H 400, full scale 1000 and offset 0, a count of 250 gives 399 - 100 = 299
                // and is painted on row 300.
                y = toInt(int64_t(h) - 1 - (int64_t(c) - offset) * h / fs);
            } else {
                y = c == 1 ? geo_.yCountOne : (c == 0 ? h : logY(c));
            }
            if (y < yTop) {
                y = yTop;
                // Only the linear scale can step up; at its top (index 34) and
                // on the logarithmic scale the point stays clamped to the top.
                if (linear && d_.Template.AutoScale == 1 && LinearIndex(d_) < 34) {
                    // Steps still held in the column and the cache tail are written out before the
                    // early return, and before the hook, which expects a complete image.
                    column.flush(r);
                    finishCache();
                    // One plot raises the scale by one index and stops. DisplayChanged makes the
                    // next PlotSpectrum recompute the geometry, and if a point is still too high
                    // that plot steps up again.
                    d_.LinScaleIndex = LinearIndex(d_) + 1;
                    d_.DisplayChanged = true;
                    d_.VertFullScale = LinearTableValue(d_);
                    // The new full scale is stored before setScrollRange is called, so the
                    // window's handler already finds the new values.
                    DispParams& grow = d_.Disp[slot];
                    grow.FullScale = int32_t(d_.VertFullScale);
                    grow.FullScaleReal = float(d_.VertFullScale);
                    callHook(hooks_.setScrollRange);
                    return;
                }
            } else if (y > yBottom) {
                y = yBottom;
            }
        }

        if (!lines) {
            r.dot(x + 2, y + 1, col, bigDots);
        } else if (i == 0) {
            r.setPixel(x + 2, y + 1, col);
        } else {
            // Step from the previous point: across at its height, then up or down.
            const int px = cx[i - 1], py = cy[i - 1];
            // The column is flushed before the horizontal line to keep the painting in channel
            // order, which shows where a blue line meets one in the spectrum's colour.
            if (x != px) {
                column.flush(r);
                r.hline(px + 2, x + 2, py + 1, col);
            }
            // The end point is left unpainted here; the following channel paints it as the start
            // of its own line.
            column.step(r, x + 2, py + 1, y + 1, col);
        }
        // In line mode the next pass reads its starting point from these entries, so they have to
        // be written for a clamped or negative channel too.
        cx[i] = x;
        cy[i] = y;
        lastPlotted = i;
    }
    // The last column has no following channel to push it out.
    column.flush(r);
    finishCache();
}

void SpectrumRenderer::ClearPlotCache(int slot)
{
    if (unsigned(slot) < unsigned(kCacheSlots)) {
        std::fill_n(cacheX_.begin() + std::ptrdiff_t(slot) * kCacheSize, kCacheSize, 0);
        std::fill_n(cacheY_.begin() + std::ptrdiff_t(slot) * kCacheSize, kCacheSize, 0);
    }
    // An invalid slot number skips the clearing, but the redraw still takes place. With the flag
    // set, PlotSpectrum first recomputes the geometry, which also fills the image.
    d_.DisplayChanged = true;
    PlotSpectrum(DisplayedSlot(d_));
    callHook(hooks_.copyToPaintBox);
}

// --- scales ---------------------------------------------------------------------------

void SpectrumRenderer::DrawLinearScale(int divisions)
{
    PixelCanvas::Scope scope(canvas_);
    PixelCanvas& r = canvas_;
    const int w = image_.width(), h = image_.height();
    const QRgb frame = frameColor().rgb();
    // The bottom frame line is drawn even when the rest of the frame is switched off.
    r.hline(0, w, h - 1, frame);
    if (d_.Status[DisplayedSlot(d_)].FrameDisplay == 0 || divisions < 1)
        return;
    // With H 400 and 5 divisions the step is 80, giving lines at 320, 240, 160 and 80 and the
    // first tick at 392. Rows left over by the integer division end up above the top division.
    const int step = h / divisions;
    static const double kTicks[9] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    for (int i = 0; i < divisions; ++i) {
        const int y = h - i * step;
        // For i = 0 the line would lie on row H, below the image.
        if (i > 0)
            r.hline(0, w, y, frame, true);
        for (double f : kTicks) {
            const int ty = y - toPixel(step * f);
            r.hline(0, 8, ty, frame, true);
        }
    }
}

void SpectrumRenderer::DrawLogScale(int decades)
{
    // Keeps the division below from failing on zero or negative decades.
    decades = std::clamp(decades, 1, 11);
    PixelCanvas::Scope scope(canvas_);
    PixelCanvas& r = canvas_;
    const int w = image_.width(), h = image_.height();
    const QRgb frame = frameColor().rgb();
    r.hline(0, w, h - 1, frame);
    // Set before the early return, because plotting needs the height of a single count even when
    // the frame is hidden.
    geo_.yCountOne = countOneY(decades);
    if (d_.Status[DisplayedSlot(d_)].FrameDisplay == 0)
        return;
    const int step = h / decades;
    // Positions of 2 to 9 within a decade: log10 of them.
    static const double kTicks[8] = {0.3, 0.477, 0.6, 0.69, 0.778, 0.845, 0.903, 0.954};
    for (int i = 0; i < decades; ++i) {
        const int m = h - step * i;
        if (i > 0)
            r.hline(0, w, m, frame, true);
        for (double f : kTicks)
            r.hline(0, 8, toPixel(m - step * f), frame, true);
    }
}

// --- ROIs, cursor, markers -----------------------------------------------------------

void SpectrumRenderer::DrawRoi(int slot)
{
    slot = std::clamp(slot, 0, 7);
    const SpcStatus& s = d_.Status[slot];
    if (s.RoiDisplay == 0)
        return;
    // The ROI limits and the vertical scale come from `slot`, but the horizontal position and the
    // counts come from the displayed slot.
    const int cur = DisplayedSlot(d_);
    const int64_t start = d_.Disp[cur].StartCh;
    const double xs = geo_.xScale;
    const bool wide = xs * 2 > 2;
    const int w = image_.width(), h = image_.height();
    PixelCanvas::Scope scope(canvas_);
    PixelCanvas& r = canvas_;

    // Channels that can land on the image: x = trunc((j - start) xs + 1) >= 0
    // and x + 2 < W.
    const int64_t firstVisible = start - int64_t(std::ceil(2.0 / xs)) - 1;
    const int64_t lastVisible = start + int64_t(std::ceil(double(w) / xs)) + 1;

    for (int roi = 1; roi < mca::kRoiCount; ++roi) {
        int64_t lo = s.RoiLow[roi], hi = s.RoiHigh[roi];
        if (hi <= 0)
            continue;
        if (lo > hi)
            continue; // a reversed pair has no channels to shade
        // Limiting the range to the visible channels keeps the loop short when a wide ROI is seen
        // through a narrow display range.
        lo = std::max(lo, firstVisible);
        hi = std::min({hi, lastVisible, int64_t(mca::kChannels - 1)});
        const QRgb col = RoiColor(d_, slot, roi).rgb();

        // Narrow bars: one vertical line per channel down to H - 2. Channels
        // sharing a column are merged into the longest of their lines.
        int runX = INT_MIN, runTop = 0;
        bool runBottomPixel = false;
        auto flush = [&] {
            if (runX == INT_MIN)
                return;
            r.vline(runX + 2, runTop + 2, h - 2, col);
            if (runBottomPixel)
                r.setPixel(runX + 2, h - 1, col); // a line from H-1 up to H-2 paints H-1
        };

        for (int64_t j = lo; j <= hi; ++j) {
            const int x = toPixel(double(j - start) * xs + 1.0);
            if (x < 0)
                continue;
            const int y = clampY(mapY(slot, GetCount(cur, int(j))));
            if (wide) {
                // The extra pixel of width closes the gaps that truncation would leave. At 2.5
                // pixels per channel, x 3 fills columns 5 to 7 and the next channel, at x 6,
                // starts at column 8.
                r.fillRect(x + 2, y + 2, toPixel(x + 3 + xs), h - 2, col);
                continue;
            }
            if (x != runX) {
                flush();
                runX = x;
                runTop = y;
                runBottomPixel = false;
            } else {
                // A smaller y is higher up, so the minimum keeps the tallest bar of the column.
                runTop = std::min(runTop, y);
            }
            // Remembered apart from runTop, because a taller channel in the same column would
            // otherwise hide that this one paints the bottom row.
            if (y + 2 == h - 1)
                runBottomPixel = true;
        }
        // Draws the last column. With wide bars runX is still INT_MIN and nothing happens.
        flush();
    }
}

void SpectrumRenderer::DrawCurrentRoi()
{
    const int cur = DisplayedSlot(d_);
    const SpcStatus& s = d_.Status[cur];
    // Entry 0 is not used as a ROI, matching the loop in DrawRoi, which starts at 1.
    if (s.CurRoi < 1 || s.CurRoi >= mca::kRoiCount)
        return;
    const int low = s.RoiLow[s.CurRoi];
    if (low == 0)
        return;
    const int x = toPixel(double(int64_t(low) - d_.Disp[cur].StartCh) * geo_.xScale + 1.0);
    int y = mapY(cur, GetCount(cur, low));
    if (y < geo_.yTop)
        y = geo_.yTop;
    const QRgb col = backgroundColor().rgb() != cl::Black ? cl::Gray : cl::Silver;
    PixelCanvas::Scope scope(canvas_);
    PixelCanvas& r = canvas_;
    // The line stops before row H - 3, which is yBottom, so a channel whose count maps to the
    // bottom gets no mark.
    r.vline(x + 2, std::min(y, geo_.yBottom), image_.height() - 3, col);
}

void SpectrumRenderer::drawMark(int x, int y, QRgb color)
{
    PixelCanvas::Scope scope(canvas_);
    PixelCanvas& r = canvas_;
    // The mark normally stands above the point: y 100 paints rows 99 down to 85. Where 16 pixels
    // do not fit below yTop it hangs from the top instead, so y 10 paints rows 1 to 16.
    if (y - kMarkLength < geo_.yTop) {
        r.vline(x, geo_.yTop, geo_.yTop + kMarkLength, color);
        prevMarkY = geo_.yTop + kMarkLength;
    } else {
        r.vline(x, y - 1, y - kMarkLength, color);
        // Kept for DrawCursor, which starts there when it paints over the previous mark.
        prevMarkY = y;
    }
}

void SpectrumRenderer::DrawCursor()
{
    const int cur = DisplayedSlot(d_);
    const DispParams& p = d_.Disp[cur];
    // Truncated without the 1 that PlotSpectrum adds, and made up for by adding 3 instead of 2: a
    // product of 5.7 gives 5 + 3 = 8 here and 6 + 2 = 8 there, the same column.
    const int x = toPixel(double(int64_t(p.CursorCh) - p.StartCh) * geo_.xScale);
    const int y = clampY(mapY(cur, GetCount(cur, p.CursorCh)));
    PixelCanvas::Scope scope(canvas_);
    // This has to come before the new mark, since both can share a column. prevCursorX is stored
    // without the 3 pixels, so they are added in both places.
    canvas_.vline(prevCursorX + 3, prevMarkY, prevMarkY - kMarkLength, backgroundColor().rgb());
    prevCursorX = x;
    drawMark(x + 3, y, cursorColor().rgb());
}

void SpectrumRenderer::DrawMarker(int channel)
{
    // Marker channels outside the spectrum are ignored.
    if (channel < 0 || channel >= mca::kChannels)
        return;
    const int cur = DisplayedSlot(d_);
    const int x = toPixel(double(int64_t(channel) - d_.Disp[cur].StartCh) * geo_.xScale) + 3;
    const int y = clampY(mapY(cur, GetCount(cur, channel)));
    drawMark(x, y, overlapColor().rgb());
}

// --- colours and texts ------------------------------------------------------------------

void SpectrumRenderer::SetDispColors()
{
    const QColor bg = backgroundColor();
    callHook(hooks_.setDispColors, bg, IsDarkColor(bg));
    {
        // The inner block ends the canvas scope before DrawTimes opens a painter on the same
        // image.
        PixelCanvas::Scope scope(canvas_);
        canvas_.fill(bg.rgb());
    }
    fullScaleWidth_ = 0;
    DrawTimes();
}

void SpectrumRenderer::drawTexts(std::initializer_list<Text> texts)
{
    drawTexts(texts.begin(), int(texts.size()));
}

void SpectrumRenderer::drawTexts(const Text* texts, int count)
{
    if (image_.isNull() || count == 0)
        return;
    canvas_.flush(); // the pixels drawn so far lie under the texts
    const QColor bg = backgroundColor();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font_);
    const QFontMetrics fm(font_);
    for (int i = 0; i < count; ++i) {
        const Text& t = texts[i];
        // Text out paints its cell's background opaquely.
        const int width = t.blanks ? std::max(blanksWidth_, t.clearWidth) : fm.horizontalAdvance(t.text);
        // The cell is filled for real texts as well, so a new text fully replaces what lay under
        // it within its own width.
        painter.fillRect(QRect(t.x, t.y, width, fontHeight_), bg);
        if (!t.blanks) {
            painter.setPen(t.color);
            // drawText takes the baseline, while t.y is the top of the cell.
            painter.drawText(QPoint(t.x, t.y + fontAscent_), t.text);
        }
    }
}

void SpectrumRenderer::DrawFullScaleText()
{
    const QColor ink = QColor::fromRgb(IsDarkColor(backgroundColor()) ? cl::White : cl::Black);
    const QString text = FullScaleText(d_);
    // The width before this update is what the blanks must cover. If a text 120 pixels wide is
    // followed by one of 90, the full 120 are cleared first.
    const int cleared = fullScaleWidth_;
    fullScaleWidth_ = std::max(fullScaleWidth_, QFontMetrics(font_).horizontalAdvance(text));
    drawTexts({{kFullScaleTextX, kFullScaleTextY, {}, ink, true, cleared},
               {kFullScaleTextX, kFullScaleTextY, text, ink, false}});
}

void SpectrumRenderer::DrawTimes()
{
    // In a narrow image the times move right of the full-scale text (and are
    // clipped at the image's edge) rather than being drawn over it.
    const int fullScaleEnd = kFullScaleTextX + QFontMetrics(font_).horizontalAdvance(FullScaleText(d_)) + 8;
    // With a full-scale text 100 pixels wide starting at 10, the times begin no further left than
    // 118. In an image 200 pixels wide with no edge set, that wins over 200 - 140 = 60.
    const int x0 = std::max(timesLeft(), fullScaleEnd);
    const TimesTexts t = TimesItem(d_, IsDarkColor(backgroundColor()));
    // Room for two clearing cells and two lines of label and value. A third line would need a
    // larger array.
    Text items[6];
    int n = 0;
    if (t.clearFirst) {
        items[n++] = {x0, kTimesLine1Y, {}, {}, true};
        items[n++] = {x0, kTimesLine2Y, {}, {}, true};
    }
    for (int i = 0; i < t.lineCount; ++i) {
        const TimesLine& line = t.lines[i];
        items[n++] = {x0, line.y, line.label, line.color, false};
        items[n++] = {x0 + kTimesValueOffset, line.y, line.value, line.color, false};
    }
    drawTexts(items, n);
}

// --- size ----------------------------------------------------------------------------------

void SpectrumRenderer::Resize(const QSize& size, bool closingConfirmed)
{
    // Pending pixels belong to the old image and have to be written before it is replaced.
    canvas_.flush();
    const QSize s(std::clamp(size.width(), 1, kMaxImageSide), std::clamp(size.height(), 1, kMaxImageSide));
    if (s != image_.size() || image_.format() != QImage::Format_RGB32) {
        image_ = QImage(s, QImage::Format_RGB32);
        image_.setDevicePixelRatio(1);
        // canvas_ has to be reset after the replacement, as in the constructor, before anything is
        // drawn through it.
        canvas_.reset();
    }
    // A new QImage has undefined pixels and an unchanged one still holds the old drawing, so the
    // fill is needed in both cases.
    image_.fill(backgroundColor().rgb());
    fullScaleWidth_ = 0;
    if (!closingConfirmed)
        d_.DisplayChanged = true;
    skipNextPlot = true;
}

void AddMarkerAt(MarkerSet& set, int32_t channel)
{
    constexpr int kLast = 14;
    // The clamp keeps a stored count that is negative or too large from indexing outside the
    // entries.
    const int n = std::clamp<int>(set.count, 0, kLast);
    set.entries[std::size_t(n)] = MarkerEntry{'1', channel};
    // At entry 14 the count stops growing, so later calls overwrite that same entry. A count of 13
    // fills entry 13 and becomes 14.
    if (n == kLast)
        mca::messageBeep(0);
    else
        set.count = int16_t(n + 1);
}

} // namespace kespa
