#pragma once
// The main window's information items, the dead-time and preset bars and the
// initial display window, as plain functions of the data module. They return
// the texts, widths and colours; the window puts them on its labels and
// shapes (TMainForm::DispInfoItem, SetDeadTimeBar, SetPresetBar, UpdateBars,
// InitDispParam are thin calls into these). Items 2 and 5 are drawn into the
// off-screen image by SpectrumRenderer, from the texts computed here.
//
// Item numbers: 0 channel range, 1 cursor, 2 full scale (image), 3 nothing,
// 4 energy unit, 5 times (image), 6 ROI areas, 7 acquisition mode, 8 memory
// size and time unit, 9 preset, 10 start time of the displayed slot, 11 start
// time of slot 1, 12-14 nothing.

#include "core/comdata.h"
#include "platform/marnok/marnok.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

namespace kespa {

// The value's decimal text.
QString NumberToText(int64_t value);

// A number in the general format with three significant digits ("1.5", "12.3",
// "2", "1.23E3"), as the full-scale text writes it.
QString GeneralFormat3(double value);

// Item 0: StrtChnLbl and EndChnLbl.
struct ChannelRangeTexts {
    QString start, end;
};
ChannelRangeTexts ChannelRangeItem(const TComData& d);

// Item 1: ChnLbl, CntLbl ("<count> Cnt") and EgnLbl (energy at the cursor,
// A ch^2 + B ch + C written "%8.2f").
struct CursorTexts {
    QString channel, count, energy;
};
CursorTexts CursorItem(const TComData& d);

// Item 2: "VFS : LOG", "VFS: 2K (1.5K-3.5K)" (scroll panel shown) or
// "VFS : 2K(AUTO)".
QString FullScaleText(const TComData& d);
// The item-2 text is drawn at (10, 8) after 18 blanks.
constexpr int kFullScaleTextX = 10, kFullScaleTextY = 8, kClearBlanks = 18;

// Item 4: KEV, the template's energy unit.
QString EnergyUnitText(const TComData& d);

// Item 5: the live/sweep and real times drawn at the right of the image.
struct TimesLine {
    QString label;     // "LT:", "Swp:" or "RT:", drawn at x0
    QString value;     // "%8ld   ", drawn at x0 + kTimesValueOffset
    QColor color;      // yellow/maroon for the preset's line, else white/black
    int y = 0;
};
struct TimesTexts {
    bool clearFirst = false; // real-time preset: 18 blanks at (x0, 8) and (x0, 20) first
    int lineCount = 0;       // 2 for PHA, 1 for MCS
    TimesLine lines[2];
};
constexpr int kTimesValueOffset = 28, kTimesLine1Y = 8, kTimesLine2Y = 20;
TimesTexts TimesItem(const TComData& d, bool darkBackground);

// Item 6: NETLbl and GRSLbl of the current ROI. A ROI whose low channel is 0
// shows "0" in both without calling the area function.
using AreaFunction = float (*)(const int32_t*, int32_t, int32_t, float*, float*, float*);
struct RoiAreaTexts {
    QString net, gross;
};
RoiAreaTexts RoiAreaItem(const TComData& d, AreaFunction area = &CalcAreaNet);

// Item 7: Label8 ("PHA", "MCSS", "MCSR", "RMCS"); nullopt leaves the label.
std::optional<QString> AcqModeText(const TComData& d);

// Item 8: Label9 (memory size) and lblTUnit (time unit).
struct MemSizeTexts {
    QString channels, timeUnit;
};
MemSizeTexts MemSizeItem(const TComData& d);

// What the ROI trend window reports while it measures and is shown.
struct TrendRun {
    bool measuringShown = false;
    int32_t preset = 0;
    int32_t slices = 0;
    char clearMode = '0'; // '0' continue
    int16_t phaTimeUnit = 0;
};

// Factor of a PHA time unit: 0 -> 1, 1 -> 10, 2 -> 100, 3 -> 255, else 1.
int TimeUnitFactor(int16_t phaTimeUnit);

// Item 9: the preset (PHA time x factor, MCS sweeps x sweep factor, or the ROI
// trend's preset), in 64 bits, and Label17's text.
int64_t PresetValue(const TComData& d, const TrendRun& trend = {});
QString PresetText(const TComData& d, const TrendRun& trend = {});

// Items 10 and 11: "%04d/%02d/%02d %02d:%02d:%02d" of a slot's StartDate
// (10: the displayed slot, 11: slot 1).
QString StartTimeText(const TComData& d, int slot);

// SetDeadTimeBar: width of the red shape Shape1 and lblDead's text. The bar
// shows p (bounded to 0..100) as p x panelWidth / 100 - 1 pixels while the
// displayed slot acquires in PHA (or the ROI trend measures) and p > 0;
// otherwise width 1 and "0%".
struct DeadTimeBar {
    int shapeWidth = 1;
    QString text;
};
DeadTimeBar DeadTimeBarOf(const TComData& d, int32_t percent, int panelWidth,
                          bool trendMeasuring = false);

// UpdateBars' elapsed value: PHA the displayed slot's channel 1 (real time,
// StopMode 0) or channel 0 (live time); MCS its LiveTime (sweeps), nullopt
// when none is counted yet (the preset bar then keeps its width).
std::optional<int64_t> PresetBarElapsed(const TComData& d);

// SetPresetBar: the preset is read back from Label17's caption; the lime
// shape Shape2 gets trunc(panelWidth / preset x elapsed) - 1, bounded to
// 0..panelWidth - 1 (0 when the caption holds no positive number). Colours
// black/green, or red/lime while slot 1 is displayed and acquiring on a
// connected unit.
struct PresetBar {
    int shapeWidth = 0;
    QColor fontColor, shapeColor;
};
PresetBar PresetBarOf(const TComData& d, int64_t elapsed, const QString& presetCaption,
                      int panelWidth);

// InitDispParam: the display window of slot s and of slots 0-6 from slot s's
// channel count (PhaChannels in PHA, else McsChannels, at most 8192): cursor
// in the middle, start 0, the whole memory, linear unless the template's
// VertScaleCode is 99; slots 0-6 also get the current linear full scale and
// scroll step 5. Slot 7 keeps its record (unless it is s). Sets
// DisplayChanged and CurCursor. The window then runs CheckCursorRange.
void InitDispParam(TComData& d, int slot);

} // namespace kespa
