/*
 * Formats acquisition data into the texts, colours and bar widths that the window shows, without
 * touching a widget. Most functions look up the displayed slot and then branch on MeasMode,
 * because PHA and MCS keep their channel count and preset in different fields. The preset travels
 * as text: PresetText writes it, and PresetBarOf parses a caption back into a number to scale the
 * elapsed value. InitDispParam is the one function that writes to the shared data; the others only
 * read it.
 */
#include "display/info_items.h"

#include "display/display_state.h"
#include "platform/seams/codepage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kespa {

namespace {

const SpcStatus& displayedStatus(const TComData& d) { return d.Status[DisplayedSlot(d)]; }
const DispParams& displayedDisp(const TComData& d) { return d.Disp[DisplayedSlot(d)]; }

bool isPha(const SpcStatus& s) { return s.MeasMode == 1; }

// Truncates an area to an integer without undefined conversions.
int64_t truncated(float v)
{
    if (!std::isfinite(v))
        return 0;
    const double t = std::trunc(double(v));
    // The limit sits just below 2^63 (about 9.22e18), since converting a double outside the
    // int64_t range is undefined.
    if (t >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (t <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(t);
}

// A full-scale value: decimal below 1000, else thousands or millions with
// three significant digits and "K" or "M".
QString scaledValue(int64_t v)
{
    // Negative values of any size also take this branch and print in full.
    if (v < 1000)
        return NumberToText(v);
    if (v < 1000000)
        return GeneralFormat3(double(v) * 0.001) + QLatin1Char('K');
    return GeneralFormat3(double(v) * 0.000001) + QLatin1Char('M');
}

} // namespace

QString NumberToText(int64_t value) { return QString::number(value); }

QString GeneralFormat3(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // With three digits 'G' switches to an exponent from 1000 up, so 1234 becomes "1.23E+03" and
    // the sign and zeros are then trimmed.
    QByteArray t = QByteArray::number(value, 'G', 3); // C locale
    // "1.23E+03" -> "1.23E3", "1.5E-05" -> "1.5E-5"
    const int e = t.indexOf('E');
    if (e >= 0) {
        QByteArray mant = t.left(e);
        QByteArray exp = t.mid(e + 1);
        bool neg = exp.startsWith('-');
        if (exp.startsWith('+') || neg)
            exp.remove(0, 1);
        // Stops at the last digit, so an exponent never becomes empty.
        while (exp.size() > 1 && exp.startsWith('0'))
            exp.remove(0, 1);
        t = mant + 'E' + (neg ? "-" : "") + exp;
    }
    return QString::fromLatin1(t);
}

ChannelRangeTexts ChannelRangeItem(const TComData& d)
{
    const DispParams& p = displayedDisp(d);
    // The end channel is inclusive: start 0 with 1024 channels ends at 1023. Widening first keeps
    // the sum from overflowing.
    return {NumberToText(p.StartCh), NumberToText(int64_t(p.StartCh) + p.ChCount - 1)};
}

CursorTexts CursorItem(const TComData& d)
{
    const int slot = DisplayedSlot(d);
    const SpcStatus& s = d.Status[slot];
    const int ch = d.Disp[slot].CursorCh;
    const double x = ch;
    const double e = double(s.EngCoefA) * x * x + double(s.EngCoefB) * x + double(s.EngCoefC);
    // SlotCount gives 0 for a cursor outside the spectrum, so a bad CursorCh cannot read past the
    // slot.
    return {NumberToText(ch), NumberToText(SlotCount(d, slot, ch)) + QStringLiteral(" Cnt"),
            QString::asprintf("%8.2f", e)};
}

QString FullScaleText(const TComData& d)
{
    const DispParams& p = displayedDisp(d);
    if (p.Linear != 1)
        return QStringLiteral("VFS : LOG");
    // The full scale is divided as an integer and loses its fraction, while the range limits keep
    // theirs: full scale 2500 at offset 1500 reads "VFS: 2K (1.5K-4K)".
    if (d.Template.VertScroll == '1') {
        const int64_t f = p.FullScale, o = p.VertOffset;
        QString fs;
        if (f < 1000)
            fs = NumberToText(f);
        else if (f < 1000000)
            fs = GeneralFormat3(double(f / 1000)) + QLatin1Char('K');
        else
            fs = GeneralFormat3(double(f / 1000000)) + QLatin1Char('M');
        return QStringLiteral("VFS: ") + fs + QStringLiteral(" (") + scaledValue(o) + QLatin1Char('-') +
               scaledValue(o + f) + QLatin1Char(')');
    }
    const int index = LinearIndex(d);
    // The labels start at scale index 17, so the bounded index 17..34 maps to labels 0..17.
    QString text = QStringLiteral("VFS : ") + mca::fieldText(d.ScaleLabels[index - 17], 6);
    if (d.Template.AutoScale == 1)
        text += QStringLiteral("(AUTO)");
    return text;
}

QString EnergyUnitText(const TComData& d) { return mca::fieldText(d.Template.EngUnit); }

TimesTexts TimesItem(const TComData& d, bool darkBackground)
{
    const SpcStatus& s = displayedStatus(d);
    // A nonzero StopMode gives the preset colour to the first line; zero gives it to the RT line,
    // which exists only in PHA.
    const bool livePreset = s.StopMode != 0;
    const QColor presetColor = QColor::fromRgb(darkBackground ? cl::Yellow : cl::Maroon);
    const QColor otherColor = QColor::fromRgb(darkBackground ? cl::White : cl::Black);

    TimesTexts t;
    t.clearFirst = !livePreset;
    TimesLine& live = t.lines[0];
    live.label = isPha(s) ? QStringLiteral("LT:") : QStringLiteral("Swp:");
    live.value = QString::asprintf("%8ld   ", long(s.LiveTime));
    live.color = livePreset ? presetColor : otherColor;
    live.y = kTimesLine1Y;
    t.lineCount = 1;
    if (isPha(s)) {
        TimesLine& real = t.lines[1];
        real.label = QStringLiteral("RT:");
        real.value = QString::asprintf("%8ld   ", long(s.RealTime));
        real.color = livePreset ? otherColor : presetColor;
        real.y = kTimesLine2Y;
        t.lineCount = 2;
    }
    return t;
}

RoiAreaTexts RoiAreaItem(const TComData& d, AreaFunction area)
{
    const int slot = DisplayedSlot(d);
    const SpcStatus& s = d.Status[slot];
    const int roi = s.CurRoi;
    // The range test must come before RoiLow[roi], because CurRoi is not bounded anywhere else
    // here. ROI 0 is rejected along with numbers past the end.
    if (roi < 1 || roi >= mca::kRoiCount || s.RoiLow[roi] == 0 || !area)
        return {QStringLiteral("0"), QStringLiteral("0")};
    float gross = 0, net = 0, spread = 0;
    // Results come back through the pointers; the return value and the spread are not used.
    area(d.Slots[slot].data(), s.RoiLow[roi], s.RoiHigh[roi], &gross, &net, &spread);
    return {NumberToText(truncated(net)), NumberToText(truncated(gross))};
}

std::optional<QString> AcqModeText(const TComData& d)
{
    const SpcStatus& s = displayedStatus(d);
    if (isPha(s))
        return QStringLiteral("PHA");
    switch (s.McsMode) {
    case 0: return QStringLiteral("MCSS");
    case 1: return QStringLiteral("MCSR");
    case 2: return QStringLiteral("RMCS");
    default: return std::nullopt;
    }
}

MemSizeTexts MemSizeItem(const TComData& d)
{
    const SpcStatus& s = displayedStatus(d);
    MemSizeTexts t;
    if (isPha(s)) {
        t.channels = NumberToText(s.PhaChannels);
        // A unit without a case, such as 5, leaves the text empty.
        switch (s.PhaTimeUnit) {
        case 0: t.timeUnit = QStringLiteral("1s"); break;
        case 1: t.timeUnit = QStringLiteral("10s"); break;
        case 2: t.timeUnit = QStringLiteral("100s"); break;
        case 3: t.timeUnit = QStringLiteral("255s"); break;
        case 4: t.timeUnit = QStringLiteral("10ms"); break;
        case 6: t.timeUnit = QStringLiteral("1sec"); break;
        default: break;
        }
    } else {
        t.channels = NumberToText(s.McsChannels);
        static const char* const units[9] = {"1us",   "10us", "100us", "1ms", "10ms",
                                             "100ms", "1s",   "10s",   "EXT."};
        // McsTimeUnit starts at -1: -1 gives "1us", 0 gives "10us" and 7 gives "EXT.". Other
        // values leave the text empty.
        const int i = s.McsTimeUnit + 1;
        if (i >= 0 && i < 9)
            t.timeUnit = QString::fromLatin1(units[i]);
    }
    return t;
}

int TimeUnitFactor(int16_t phaTimeUnit)
{
    switch (phaTimeUnit) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 255;
    default: return 1;
    }
}

int64_t PresetValue(const TComData& d, const TrendRun& trend)
{
    if (trend.measuringShown) {
        // Held in 64 bits before multiplying. In clear mode '0' the preset covers all slices: 30
        // with 4 slices and time unit 1 gives 30 x 4 x 10 = 1200.
        int64_t p = trend.preset;
        if (trend.clearMode == '0')
            p *= trend.slices;
        return p * TimeUnitFactor(trend.phaTimeUnit);
    }
    const SpcStatus& s = displayedStatus(d);
    if (isPha(s))
        return int64_t(s.PresetTime) * TimeUnitFactor(s.PhaTimeUnit);
    return int64_t(s.PresetSweeps) * s.SweepFactor;
}

QString PresetText(const TComData& d, const TrendRun& trend) { return NumberToText(PresetValue(d, trend)); }

QString StartTimeText(const TComData& d, int slot)
{
    const int16_t* t = d.Status[std::clamp(slot, 0, 7)].StartDate;
    // Element 3 of StartDate is skipped: the date uses 0 to 2 and the time 4 to 6.
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", t[0], t[1], t[2], t[4], t[5], t[6]);
}

DeadTimeBar DeadTimeBarOf(const TComData& d, int32_t percent, int panelWidth, bool trendMeasuring)
{
    const SpcStatus& s = displayedStatus(d);
    const bool shown = trendMeasuring || (s.AcqState == 1 && isPha(s));
    DeadTimeBar bar;
    if (shown && percent > 0) {
        const int p = std::min(percent, 100);
        // At 50 percent a 200-pixel panel gives 100 - 1 = 99. The outer max keeps small results,
        // such as 1 percent of 50 pixels, from going to -1.
        bar.shapeWidth = std::max(int(int64_t(p) * std::max(panelWidth, 0) / 100) - 1, 0);
        bar.text = NumberToText(p) + QLatin1Char('%');
    } else {
        bar.shapeWidth = 1;
        bar.text = QStringLiteral("0%");
    }
    return bar;
}

std::optional<int64_t> PresetBarElapsed(const TComData& d)
{
    const int slot = DisplayedSlot(d);
    const SpcStatus& s = d.Status[slot];
    // A zero count in PHA is returned as 0, which empties the bar; only MCS answers nullopt.
    if (isPha(s))
        return SlotCount(d, slot, s.StopMode == 0 ? 1 : 0);
    if (s.LiveTime == 0)
        return std::nullopt;
    return s.LiveTime;
}

PresetBar PresetBarOf(const TComData& d, int64_t elapsed, const QString& presetCaption, int panelWidth)
{
    // "%ld": leading blanks, a sign and digits; anything else is no preset.
    const QByteArray text = presetCaption.toLatin1();
    char* end = nullptr;
    const long long preset = std::strtoll(text.constData(), &end, 10);
    // strtoll leaves end at the start of the text when it finds no digits, which tells an
    // unreadable caption from a real 0. Text after the digits is ignored.
    const bool parsed = end && end != text.constData();

    PresetBar bar;
    const int w = std::max(panelWidth, 0);
    int64_t width = 0;
    if (parsed && preset > 0)
        width = int64_t(std::trunc(double(w) / double(preset) * double(elapsed)));
    // Panel 200, preset 100 and elapsed 25 give 50 - 1 = 49. An elapsed value past the preset
    // stops at 199, so the bar stays inside its panel.
    bar.shapeWidth = int(std::clamp<int64_t>(width - 1, 0, std::max(w - 1, 0)));

    const bool live = DisplayedSlot(d) == 1 && d.Connected && d.Status[1].AcqState == 1;
    bar.fontColor = QColor::fromRgb(live ? cl::Red : cl::Black);
    bar.shapeColor = QColor::fromRgb(live ? cl::Lime : cl::Green);
    return bar;
}

void InitDispParam(TComData& d, int slot)
{
    slot = std::clamp(slot, 0, 7);
    const SpcStatus& s = d.Status[slot];
    // Capped at the spectrum's length, so the window set below cannot reach past the last stored
    // channel.
    const int n = std::min<int>(isPha(s) ? s.PhaChannels : s.McsChannels, mca::kChannels);
    d.DisplayChanged = true;
    const int32_t linear = d.Template.VertScaleCode == 99 ? 0 : 1;
    const double table = LinearTableValue(d);
    auto window = [&](DispParams& p) {
        p.CursorCh = n / 2;
        p.StartCh = 0;
        p.ChCount = n;
        p.Linear = linear;
    };
    // Matters only for slot 7, as the loop below sets the same window on slots 0 to 6.
    window(d.Disp[slot]);
    for (int k = 0; k <= 6; ++k) {
        DispParams& p = d.Disp[k];
        window(p);
        // The real full scale is taken from the truncated integer, not from the table value, so
        // both fields start out in step.
        p.FullScale = int32_t(table);
        p.FullScaleReal = float(p.FullScale);
        p.ScrollStep = 5;
    }
    // Matches the CursorCh just given to each slot; change the two together.
    d.CurCursor = n / 2;
}

} // namespace kespa
