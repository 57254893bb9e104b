#pragma once
// TrendRenderer: draws the ROI trend plot of one data set into the window's
// hidden image (Format_RGB32, the paint box's size), which the window copies
// into its paint box in one drawImage. Pixels are counted as on the old GDI
// canvas (display/pixel_canvas.h): a line's end point is not painted, a
// filled rectangle excludes its right and bottom edges, texts paint an opaque
// background in the background colour.
//
// Geometry (W, H = image size, n = visible width in slices):
//   vertical scale   vs = (H - 2) / full scale; full scale = ScaleTable[index]
//                    linear, LogDecades logarithmic
//   horizontal       hs = (W - 3) / n (1.0 when that is 0)
//   curve point k    x = trunc(k * hs + 1), value v = table[start + k]
//                    linear  y = H - 1 - trunc(v * vs)
//                    log     y = yOne for v = 1, else H - trunc(log10(v) * vs)
//                            (v <= 0 gives H); then y kept inside 1 .. H - 3
//   dots             pixel (x + 2, y + 1), plus (x+2,y+2),(x+3,y+1),(x+3,y+2)
//                    below 512 visible slices
//   lines            steps from (px, py): (px+2, py+1) -> (x+2, py+1) -> (x+2, y+1)
//   grid             d = H div divisions; solid line at y = H - 1; dotted lines
//                    at y = H - j*d (j > 0) and 8-pixel ticks at b - trunc(d*f)
//   log value 1      yOne = H - (H - trunc(H - 0.3 * d)) div 2
//   cursor           x = trunc((cursor - start) * (W - 3) / n), line at x + 3
//                    from y 2 to H - 3
//
// Rows are worked out in floating point and held to 1 .. H - 3 before they
// become pixel rows. A curve that reaches the top with AutoScale 1 raises the
// linear scale index by one (at most 34) and ends there; the redraw then
// starts again at the larger scale (grid and every curve), so no drawing
// leaves curves of two scales or a plot without its grid. At index 34 the
// curve is drawn on at the top.
//
// The window's methods map onto it:
//   RedrawAll()    -> RedrawAll(set, view)           then label items, copy
//   RedrawTrends() -> redraw flag := 1, DrawCurves(set, view): a whole redraw
//   DrawTrend(i)   -> DrawTrend(set, view, i)
//   ClearPlot, DrawLinearGrid, DrawLogGrid, DrawCursor -> the same names
//   DrawInfoText 2, 5 -> DrawFullScaleText, DrawNowText (the other items are
//   labels, set by the window through the labelItems hook)

#include "automation/trend_set.h"
#include "automation/trend_view.h"
#include "display/pixel_canvas.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <functional>

namespace kespa {

class TComData;

class TrendRenderer {
public:
    struct Hooks {
        // DrawTrend's rescale: the window's labels and pnlDispChn take the
        // background (dark tells the label text colour).
        std::function<void(QColor background, bool dark)> clearPlot;
        // Label items (0, 6..10) after a rescale.
        std::function<void()> labelItems;
    };

    TrendRenderer(const TComData& data, QImage& image, int32_t& redrawFlag, const uint8_t& windowShown);

    Hooks hooks;
    QFont font;

    // Scales of the last rescale.
    double FullScale = 50;
    float VScale = 1, HScale = 1;
    int32_t YOne = 0, Top = 1, Bottom = 0, CursorX = 0;

    static bool IsDarkColor(QRgb c);
    static long double LogScale(int32_t a, double b, double c, double d);

    QRgb Background(const TrendSet& s, int displaySet) const { return colour(s, displaySet == 1 ? 6 : 1); }
    QRgb GridColour(const TrendSet& s, int displaySet) const { return colour(s, displaySet == 1 ? 7 : 2); }
    QRgb CursorColour(const TrendSet& s, int displaySet) const { return colour(s, displaySet == 1 ? 8 : 3); }
    QRgb CurveColour(const TrendSet& s, int curve) const;

    // The vertical scale of the set-up: (H - 2) / (6 for code 99, else the
    // code; a stored 0 counts as 1).
    void InitScale(const TrendSet& s);
    void RecomputeVScale(const TrendSet& s, const TrendView& v);

    // The rescale of a pending redraw: scales, ClearPlot, labels, texts, cursor.
    void Rescale(const TrendSet& s, TrendView& v, int displaySet);
    void RedrawAll(const TrendSet& s, TrendView& v, int displaySet);
    // The shown curves; a rescale pending or asked for on the way redraws the
    // whole plot instead.
    void DrawCurves(const TrendSet& s, TrendView& v, int displaySet);
    void DrawTrend(const TrendSet& s, TrendView& v, int displaySet, int curve);
    void ClearPlot(const TrendSet& s, int displaySet);
    void DrawLinearGrid(const TrendSet& s, int displaySet, int divisions);
    void DrawLogGrid(const TrendSet& s, int displaySet, int divisions);
    void DrawCursor(const TrendSet& s, const TrendView& v, int displaySet);
    void DrawFullScaleText(const TrendSet& s, const TrendView& v, int displaySet);
    void DrawNowText(const TrendSet& s, int displaySet);

private:
    QRgb colour(const TrendSet& s, int entry) const;
    // The shown curves, up to the first that asks for a rescale.
    void drawShownCurves(const TrendSet& s, TrendView& v, int displaySet);
    void drawText(int x, int y, const QString& text, QRgb ink, QRgb bg, bool blanks);
    void grid(const TrendSet& s, int displaySet, int divisions, const double* fractions, int count, bool log);

    const TComData& data_;
    QImage& image_;
    PixelCanvas canvas_;
    int32_t& redraw_;
    const uint8_t& shown_;
};

} // namespace kespa
