/*
 * Keeps the visible window, cursor and vertical scale consistent while zoom, cursor and scale
 * steps change them. AxisCopy limits the positions; Restart and KeepCursorVisible take it from the
 * header, so one of them has to run after the axis changes and before further steps. The log
 * decades and AutoScale live in the header, the linear scale index in the view.
 */
#include "automation/trend_view.h"

#include <algorithm>

namespace kespa {

int32_t TrendView::AxisOf(const mca::TrendStatus& h)
{
    return std::clamp<int32_t>(h.SliceAxis, 1, mca::kTrendSlices);
}

void TrendView::Bound()
{
    // The order matters: each limit below uses the axis or width already corrected above it, so no
    // clamp gets an upper bound under its lower one.
    AxisCopy = std::clamp(AxisCopy, 1, mca::kTrendSlices);
    Width = std::clamp(Width, 1, AxisCopy);
    Start = std::clamp(Start, 0, AxisCopy - Width);
    Cursor = std::clamp(Cursor, 0, AxisCopy - 1);
    ScaleIndex = std::clamp(ScaleIndex, kTrendMinScaleIndex, kTrendMaxScaleIndex);
    SelectedCurve = std::clamp(SelectedCurve, 0, mca::kTrendCurves - 1);
}

void TrendView::Reset(mca::TrendStatus& h)
{
    h.ShowToggle = h.ShowToggle == '0' ? '1' : '0';
    Restart(h);
}

void TrendView::Restart(const mca::TrendStatus& h)
{
    AxisCopy = AxisOf(h);
    Cursor = AxisCopy / 2;
    Start = 0;
    Width = AxisCopy;
    Linear = h.VertScaleCode != 99 ? 1 : 0;
    KeepCursorVisible(h);
}

void TrendView::KeepCursorVisible(const mca::TrendStatus& h)
{
    AxisCopy = AxisOf(h);
    Width = std::clamp(Width, 1, AxisCopy);
    Start = std::clamp(Start, 0, AxisCopy - Width);
    if (Cursor < Start || Cursor > Start + Width)
        Cursor = Start + Width / 2;
    Bound();
}

void TrendView::CentreOnCursor()
{
    Start = std::max(0, Cursor - Width / 2);
    // With axis 1024, width 256 and cursor 1000, the centred start 872 is pulled back to 768.
    Start = std::min(Start, AxisCopy - Width);
    Start = std::max(0, Start);
}

void TrendView::ZoomIn()
{
    if (Width > kTrendMinZoomWidth)
        Width = std::max(kTrendMinZoomWidth, Width / 2);
    CentreOnCursor();
}

void TrendView::ZoomOut()
{
    if (AxisCopy >= 2 * Width)
        Width *= 2;
    CentreOnCursor();
}

bool TrendView::CursorLeftTo(int32_t n)
{
    Cursor = std::clamp(n, 0, AxisCopy - 1);
    if (Cursor < Start) {
        // The new start lies below the old one, so the window's right end needs no check here.
        Start = std::max(0, Cursor - Width / 2);
        return true;
    }
    return false;
}

bool TrendView::CursorRightTo(int32_t n)
{
    Cursor = std::clamp(n, 0, AxisCopy - 1);
    if (Cursor > Start + Width - 1) {
        if (AxisCopy - 1 < Start + Width)
            Start = AxisCopy - 1 - Width;
        else
            Start = Cursor - Width / 2;
        // A window centred near the right end would overrun: axis 1024, width 256, cursor 960
        // gives start 832, held to 768.
        if (AxisCopy - 1 < Start + Width)
            Start = AxisCopy - Width;
        Start = std::max(0, Start);
        return true;
    }
    return false;
}

bool TrendView::ScaleStep(mca::TrendStatus& h, bool up)
{
    if (!Linear) {
        // Fewer decades spread the same height over a smaller range, so "up" subtracts; at a limit
        // nothing changes and the result is false.
        const int16_t d = int16_t(std::clamp<int>(h.LogDecades + (up ? -1 : 1), kTrendMinDecades, kTrendMaxDecades));
        const bool changed = d != h.LogDecades;
        h.LogDecades = d;
        return changed;
    }
    const int32_t i = std::clamp(ScaleIndex + (up ? -1 : 1), kTrendMinScaleIndex, kTrendMaxScaleIndex);
    const bool changed = i != ScaleIndex;
    ScaleIndex = i;
    return changed;
}

void TrendView::ToggleLog(mca::TrendStatus& h)
{
    if (Linear) {
        Linear = 0;
        h.LogDecades = 6;
        h.AutoScale = 0;
    } else {
        Linear = 1;
        h.AutoScale = 1;
    }
}

int32_t TrendView::SliceAt(int x, int boxWidth) const
{
    // A paint box narrower than the plot's margins has no slice positions.
    if (boxWidth <= 3 || x < 0 || x >= boxWidth - 2)
        return -1;
    // The plot is boxWidth - 3 pixels wide: for box 515, width 1024 and start 0, x = 100 gives
    // slice 200. The last accepted x, 512, gives 1024, which the clamp turns into 1023.
    const int32_t s = int32_t(double(Width) / double(boxWidth - 3) * x) + Start;
    return std::clamp(s, 0, AxisCopy - 1);
}

} // namespace kespa
