/*
 * Works out which channels and counts a spectrum plot shows, and changes only the display
 * parameters and scale state passed in; nothing is drawn here. Zoom and cursor moves adjust
 * ChCount, CursorCh and StartCh, mostly through CentreOnCursor, while pixel positions are mapped
 * back to channels or cursor steps. The scale functions set FullScale, from which ScrollRangeOf
 * and OffsetAtScrollPosition derive the vertical scrolling.
 */
#include "display/display_navigation.h"

#include "core/spc_file.h"

#include <algorithm>
#include <cmath>

namespace kespa {

namespace {

int scrollStepOf(const DispParams& p) { return p.ScrollStep > 0 ? p.ScrollStep : kScrollStep; }

int32_t countsPerStep(const DispParams& p)
{
    // At least 1, because ScrollRangeOf divides by it: a full scale of 4 over 10 steps would give
    // 0.
    return std::max<int32_t>(p.FullScale / scrollStepOf(p), 1);
}

// Both forms of the full scale are written together, since the step size is taken from the integer
// and the scroll length from the float.
void setFullScale(DispParams& p, double value)
{
    p.FullScale = int32_t(value);
    p.FullScaleReal = float(value);
}

} // namespace

int SlotChannels(const mca::SpcStatus& s)
{
    return std::clamp<int>(mca::spcChannelsOf(s), 0, mca::kChannels);
}

void CentreOnCursor(DispParams& p, int maxChannels)
{
    // With cursor 4000, 512 channels shown and 4096 in all, the start is first 3744; as 3744 + 512
    // passes the end, it becomes 3584. A window wider than the spectrum starts at 0.
    p.StartCh = std::max(p.CursorCh - p.ChCount / 2, 0);
    if (p.StartCh + p.ChCount > maxChannels)
        p.StartCh = std::max(maxChannels - p.ChCount, 0);
}

void ZoomIn(DispParams& p, int maxChannels)
{
    if (p.ChCount > kMinZoomChannels)
        p.ChCount /= 2;
    CentreOnCursor(p, maxChannels);
}

void ZoomOut(DispParams& p, int maxChannels)
{
    if (maxChannels >= 2 * p.ChCount)
        p.ChCount *= 2;
    CentreOnCursor(p, maxChannels);
}

void KeepCursorInWindow(DispParams& p)
{
    if (p.CursorCh < p.StartCh || p.CursorCh > p.StartCh + p.ChCount)
        p.CursorCh = p.StartCh + p.ChCount / 2;
}

// Returns true when the window had to move, false when only the cursor changed.
bool MoveCursorLeftTo(DispParams& p, int channel)
{
    p.CursorCh = std::max(channel, 0);
    if (p.CursorCh >= p.StartCh)
        return false;
    p.StartCh = std::max(p.CursorCh - p.ChCount / 2, 0);
    return true;
}

bool MoveCursorRightTo(DispParams& p, int channel, int maxChannels)
{
    // The outer max keeps the cursor at 0 when maxChannels is 0.
    p.CursorCh = std::max(std::min({channel, mca::kChannels, maxChannels - 1}), 0);
    if (p.CursorCh <= p.StartCh + p.ChCount - 1)
        return false;
    CentreOnCursor(p, maxChannels);
    return true;
}

std::optional<int> ChannelAtX(const DispParams& p, int x, int width, int maxChannels)
{
    // Also keeps the divisor width - 3 positive. With width 515 and 1024 channels each pixel
    // covers two, so x = 100 is StartCh + 200.
    if (width <= 3 || x < 0 || x >= width - 2)
        return std::nullopt;
    const int ch = int(std::trunc(double(p.ChCount) / (width - 3) * x)) + p.StartCh;
    return std::max(std::min(ch, maxChannels - 1), 0);
}

CursorStep CursorStepAt(const DispParams& p, int x, int width)
{
    // The outer five pixels on each side step outwards wherever the cursor is; further in, the
    // side of the cursor line decides.
    if (x < 5)
        return CursorStep::Left;
    if (x > width - 6)
        return CursorStep::Right;
    if (p.ChCount <= 0)
        return CursorStep::None;
    const int xc = int(std::trunc(double(p.CursorCh - p.StartCh) * (width - 2) / p.ChCount));
    if (x < xc)
        return CursorStep::Left;
    if (xc < x)
        return CursorStep::Right;
    return CursorStep::None;
}

void ScaleFiner(DispParams& p, ScaleState& s, const double* table)
{
    // A scale chosen by hand ends automatic scaling. In linear mode the index selects a table
    // entry; otherwise the number of decades is itself the full scale.
    s.autoScale = 0;
    if (p.Linear == 1) {
        s.linIndex = std::max(s.linIndex - 1, kLinIndexLow);
        setFullScale(p, table[s.linIndex]);
    } else {
        s.logDecades = int16_t(std::max(s.logDecades - 1, kLogDecadesLow));
        setFullScale(p, s.logDecades);
    }
}

void ScaleCoarser(DispParams& p, ScaleState& s, const double* table)
{
    s.autoScale = 0;
    if (p.Linear == 1) {
        s.linIndex = std::min(s.linIndex + 1, kLinIndexHigh);
        setFullScale(p, table[s.linIndex]);
    } else {
        s.logDecades = int16_t(std::min(s.logDecades + 1, kLogDecadesHigh));
        setFullScale(p, s.logDecades);
    }
}

int ScaleKeyStep(int value, bool linear, bool finer)
{
    const int next = finer ? value - 1 : value + 1;
    return linear ? std::clamp(next, kLinIndexLow, kLinIndexHigh) : std::clamp(next, kLogDecadesLow, kLogDecadesHigh);
}

int CursorKeyStep(char16_t character)
{
    switch (character) {
    case u',': return -1;
    case u'.': return 1;
    case u'<': return -8;
    case u'>': return 8;
    default: return 0;
    }
}

int PeakChannel(const int32_t* counts, int first, int n)
{
    int best = first;
    // The strict comparison keeps the lowest channel when several share the peak count.
    for (int i = first + 1; i < first + n; ++i)
        if (counts[i] > counts[best])
            best = i;
    return best;
}

void AutoLogScale(DispParams& p, ScaleState& s, const int32_t* counts, bool pha, const double* table)
{
    if (p.Linear != 1)
        return;
    int first = std::clamp(p.StartCh, 0, mca::kChannels);
    int n = std::clamp(p.ChCount, 0, mca::kChannels - first);
    // Channels 0 and 1 hold live and real time, as TextReport shows, and would distort the peak. A
    // window starting at 1 with 512 channels is searched from 2 over 511.
    if (pha && first < 2) {
        const int skip = std::min(2 - first, n);
        first += skip;
        n -= skip;
    }
    const int32_t m = n > 0 ? counts[PeakChannel(counts, first, n)] : 0;
    int i = kLinIndexLow;
    // Stops at the first entry strictly above the peak, or at the last index if none is. The table
    // therefore has to ascend and reach kLinIndexHigh.
    while (i < kLinIndexHigh && !(table[i] > m))
        ++i;
    s.linIndex = i;
    setFullScale(p, table[i]);
    p.VertOffset = 0;
}

void ToggleLogLinear(DispParams& p, ScaleState& s, const int32_t* counts, bool pha, const double* table)
{
    if (p.Linear == 1) {
        p.Linear = 0;
        s.logDecades = kLogDecadesOnSwitch;
        s.autoScale = 0;
    } else {
        // Must precede AutoLogScale, which returns at once unless Linear is 1.
        p.Linear = 1;
        s.autoScale = 1;
        AutoLogScale(p, s, counts, pha, table);
    }
}

ScrollRange ScrollRangeOf(DispParams& p)
{
    ScrollRange r;
    r.countsPerStep = countsPerStep(p);
    r.pageStep = scrollStepOf(p);
    const double steps = std::trunc(double(p.FullScaleReal) / r.countsPerStep);
    const int scrollMax = int(std::clamp(steps, 0.0, double(kScrollMaxLimit)));
    const int64_t b = r.countsPerStep;
    // Rounds the offset down to whole steps and writes it back to p. With full scale 1000, 10
    // steps and offset 250, a step is 100, the offset becomes 200 and the position 10 - 2 = 8, as
    // the bar's maximum stands for offset 0.
    int64_t offset = std::max<int64_t>(p.VertOffset, 0) / b * b;
    offset = std::min<int64_t>(offset, b * scrollMax);
    p.VertOffset = int32_t(offset);
    r.maximum = scrollMax;
    r.position = scrollMax - int(offset / b);
    return r;
}

int32_t OffsetAtScrollPosition(const DispParams& p, int scrollMax, int position)
{
    // Reverses that mapping: position 8 of 10 gives 100 * 2 = 200. The product is formed in 64
    // bits and limited before it is narrowed.
    const int64_t v = int64_t(countsPerStep(p)) * (int64_t(scrollMax) - position);
    return int32_t(std::clamp<int64_t>(v, 0, INT32_MAX));
}

} // namespace kespa
