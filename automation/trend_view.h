#pragma once
// TrendView: the view state of the ROI trend plot (visible window of slices,
// cursor, vertical scale) and the steps that change it. Plain data and
// functions, so the window's buttons, keys and mouse map onto calls here and
// the results can be checked without a window.
//
// Limits every step keeps:
//   visible window  0 <= Start, 1 <= Width, Start + Width <= AxisCopy
//                   (the displayed set's slice axis, 1..16384)
//   cursor          0 .. AxisCopy - 1
//   linear scale    ScaleIndex 17..34 (full scales 50 .. 2e7)
//   log scale       LogDecades 1..11
//   selected curve  0..15

#include "core/trend_status.h"

#include <cstdint>

namespace kespa {

constexpr int kTrendMinScaleIndex = 17, kTrendMaxScaleIndex = 34;
constexpr int kTrendMinDecades = 1, kTrendMaxDecades = 11;
constexpr int kTrendMinZoomWidth = 16;

struct TrendView {
    int32_t SelectedCurve = 0;
    int32_t Start = 0;
    int32_t Width = 1024;
    int32_t Cursor = 512;
    int32_t AxisCopy = 1024;
    int32_t Linear = 1;
    int32_t ScaleIndex = kTrendMinScaleIndex;
    uint8_t Drag = 0;

    // The slice axis of a header, held to 1..16384.
    static int32_t AxisOf(const mca::TrendStatus& h);

    // Cursor to the middle, whole axis visible, linear unless the header's
    // vertical code is 99; the header's display toggle flips.
    void Reset(mca::TrendStatus& h);
    // The same view for a set just read from a file, without the toggle.
    void Restart(const mca::TrendStatus& h);
    // Takes the header's axis; a cursor outside the visible window goes to
    // its middle. Also brings a window from another axis back inside.
    void KeepCursorVisible(const mca::TrendStatus& h);
    // Halves the width while it stays at least 16 / doubles it while twice
    // the width fits the axis; the window is centred on the cursor.
    void ZoomIn();
    void ZoomOut();
    // Cursor moves; true when the window moved (its edge labels change).
    bool CursorLeftTo(int32_t n);
    bool CursorRightTo(int32_t n);
    // The scale steps of "up" (finer full scale, true) and "down".
    // Logarithmic: decades -1 / +1; linear: index -1 / +1. True when the
    // scale changed.
    bool ScaleStep(mca::TrendStatus& h, bool up);
    // Log/linear toggle.
    void ToggleLog(mca::TrendStatus& h);
    // The cursor slice under x of a paint box `boxWidth` wide, or -1 when x
    // lies outside the plot.
    int32_t SliceAt(int x, int boxWidth) const;
    // Centres the window on the cursor, inside the axis.
    void CentreOnCursor();
    // Keeps every field inside its limits (after a file or a header change).
    void Bound();
};

} // namespace kespa
