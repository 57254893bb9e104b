#pragma once
// Display navigation on one slot's display state: the channel window (zoom,
// centring, the cursor's moves), the mouse-to-channel mapping, the vertical
// scale steps (linear full-scale index, logarithmic decades, the automatic
// linear scale) and the vertical scroll range. Plain functions on DispParams
// and a small scale state, so every spectrum view (Kespa's main window,
// Kespamon's one-unit viewer) moves the same way.
//
// Window rules (max = the slot's channel count, at most 8192):
//  - centring on the cursor: start := cursor - count / 2, at least 0; a window
//    that would pass the last channel ends at it (start := max - count);
//  - zoom in halves a count above 64, zoom out doubles it while max >= 2 x
//    count; both then centre; so widths run from 64 to the slot's count;
//  - the cursor moving left to c: cursor := c, at least 0; leaving the window,
//    the window centres on it;
//  - the cursor moving right to c: cursor := c, at most max - 1; leaving the
//    window, the window centres on it and ends at the last channel at most.
//
// Mouse: x in pixels over a paint box W pixels wide maps to
// trunc(count / (W - 3) x x) + start, at most max - 1, for 0 <= x < W - 2;
// a paint box of 3 pixels or less maps nothing.
//
// Vertical scale: the linear index runs 17..34 in the 1-2-5 table (50 to
// 20000000 counts), the logarithmic decades 1..11.

#include "core/disp_params.h"
#include "core/spc_status.h"

#include <cstdint>
#include <optional>

namespace kespa {

using mca::DispParams;

constexpr int kMinZoomChannels = 64;
constexpr int kLinIndexLow = 17, kLinIndexHigh = 34;
constexpr int kLogDecadesLow = 1, kLogDecadesHigh = 11;
constexpr int kLogDecadesOnSwitch = 6;
constexpr int kScrollStep = 5;
constexpr int kScrollMaxLimit = 32000;

// A slot's channel count, limited to 0..8192: mca::spcChannelsOf, the one
// rule every command uses (PhaChannels when MeasMode is 1, else McsChannels).
int SlotChannels(const mca::SpcStatus& s);

// Centres the window on the cursor (the rule above).
void CentreOnCursor(DispParams& p, int maxChannels);
void ZoomIn(DispParams& p, int maxChannels);
void ZoomOut(DispParams& p, int maxChannels);

// A cursor left of the start or right of start + count moves to the middle
// of the window.
void KeepCursorInWindow(DispParams& p);

// The cursor's moves; true when the window moved with it.
bool MoveCursorLeftTo(DispParams& p, int channel);
bool MoveCursorRightTo(DispParams& p, int channel, int maxChannels);

// The channel under x, or nothing (x outside 0..W-3, or W <= 3).
std::optional<int> ChannelAtX(const DispParams& p, int x, int width, int maxChannels);

// Cursor-step mode: which way a right click at x moves the cursor by one
// channel. Within 5 pixels of an edge the edge decides; elsewhere the side
// of the cursor line the click is on; a click on the line does nothing.
enum class CursorStep { None, Left, Right };
CursorStep CursorStepAt(const DispParams& p, int x, int width);

// The shared vertical scale of the view (the linear index and the decades
// are shared by all slots; AutoScale is the template's).
struct ScaleState {
    int32_t linIndex = kLinIndexLow;
    int16_t logDecades = kLogDecadesOnSwitch;
    int16_t autoScale = 0;
};

// Up (finer) and down (coarser): AutoScale off; the linear index or the
// decades one step within their limits; the slot's full scale follows.
// table: the 35-entry scale table.
void ScaleFiner(DispParams& p, ScaleState& s, const double* table);
void ScaleCoarser(DispParams& p, ScaleState& s, const double* table);

// One step of a scale key from `value`: the linear index or the decades one
// finer (lower) or coarser, kept within their limits.
int ScaleKeyStep(int value, bool linear, bool finer);

// The cursor keys typed as characters: "," and "." move the cursor one
// channel left and right, "<" and ">" eight; 0 for any other character.
int CursorKeyStep(char16_t character);

// The first index of the largest value among n values from `first` (first
// when n <= 0).
int PeakChannel(const int32_t* counts, int first, int n);

// The automatic linear full scale (linear display only): the smallest table
// value above the highest count in view, channels 0 and 1 excluded in PHA
// (they hold live and real time); offset 0.
void AutoLogScale(DispParams& p, ScaleState& s, const int32_t* counts, bool pha, const double* table);

// Log/Linear: linear -> logarithmic with 6 decades and AutoScale off;
// logarithmic -> linear with AutoScale on and the automatic full scale.
void ToggleLogLinear(DispParams& p, ScaleState& s, const int32_t* counts, bool pha, const double* table);

// The vertical scroll bar of a linear display: b = full scale / scroll step
// counts per position (at least 1), scrollMax = trunc(real full scale / b)
// positions, the offset rounded down to a multiple of b and limited to
// b x scrollMax; the bar's position is scrollMax - offset / b.
struct ScrollRange {
    int maximum = 0;  // scrollMax, at most 32000
    int position = 0;
    int pageStep = kScrollStep;
    int32_t countsPerStep = 1;
};
ScrollRange ScrollRangeOf(DispParams& p);
// The offset a bar position gives: b x (scrollMax - position), at least 0.
int32_t OffsetAtScrollPosition(const DispParams& p, int scrollMax, int position);

} // namespace kespa
