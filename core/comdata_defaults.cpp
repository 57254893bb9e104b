// Defaults of the data module: the settings template, the ROI tables, the test
// ramps of the spectrum slots and the name, scale and colour tables; and the
// small conversions between memory sizes, list indices and scales.

#include "core/comdata.h"
#include "core/comdata_tables.h"
#include "core/spc_status_defaults.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mca::defaults {

// Builds the data module's starting state and holds its small value conversions.
// applyTemplateDefaults writes the default constants into one status block; SetDefaults runs it on
// Template and then copies Template into the status of slots 0 to 6, so the template has to be
// filled first. Fields not assigned here, such as McsMode and ConfirmClear, keep what the passed
// block already held. The conversions work on their arguments alone, except SetQuickClear, which
// changes Template and the status of slot 1 together.
void applyTemplateDefaults(SpcStatus& s)
{
    // The length is that of the default constant, not of the field, so the field must be at least
    // as large.
    std::memcpy(s.Identifier, Identifier, sizeof Identifier); // with its NUL
    s.McaNo = McaNo;
    s.PhaChannels = PhaChannels;
    for (auto& r : s.Reserved56)
        r = 0;
    s.EngCoefA = EngCoefA;
    s.EngCoefB = EngCoefB;
    s.EngCoefC = EngCoefC;
    for (auto& r : s.Reserved76)
        r = 0;
    s.MeasMode = MeasMode;
    s.PhaTimeUnit = PhaTimeUnit;
    s.DwellTime = DwellTime;
    s.StopMode = StopMode;
    s.AcqState = 0;
    s.PresetTime = PresetTime;
    s.Reserved708 = 0;
    s.LiveTime = 0;
    s.RealTime = 0;
    std::memcpy(s.Reserved720, Reserved720, sizeof Reserved720);
    s.VertScaleCode = VertScaleCode;
    s.Reserved732 = Reserved732;
    for (auto& r : s.Reserved734)
        r = 0;
    std::memcpy(s.Reserved750, Reserved750, sizeof Reserved750);
    s.RoiDisplay = RoiDisplay;
    s.FrameDisplay = FrameDisplay;
    s.AutoScale = AutoScale;
    std::memcpy(s.EngUnit, EngUnit, sizeof EngUnit);
    std::memcpy(s.Comment, Comment, sizeof Comment);
    s.PeakSensitivity = PeakSensitivity;
    std::memcpy(s.PeakParams, PeakParams, sizeof PeakParams);
    s.FwhmCoefA = 0;
    s.FwhmCoefB = 0;
    s.Lld = Lld;
    s.Uld = Uld;
    s.Zero = Zero;
    // Zeroed first because the copy below covers only the length of the default, which may be
    // shorter than the field.
    std::memset(s.PortCode, 0, sizeof s.PortCode);
    std::memcpy(s.PortCode, PortCode, sizeof PortCode);
    s.McsChannels = McsChannels;
    s.McsTimeUnit = McsTimeUnit;
    s.PresetSweeps = PresetSweeps;
    s.JobPathOpt = 0;
    s.LineMode = 0;
    s.CurRoi = CurRoi;
    std::memcpy(s.StateChars, StateChars, sizeof StateChars);
    s.DataReadTime = 0;
    s.RefreshInterval = RefreshInterval;
    s.AdcStep = AdcStep;
    std::memcpy(s.ColorIndex, ColorIndex, sizeof ColorIndex);
    s.RefreshBeep = '0';
    s.RightButtonMode = '0';
    s.LogDecades = LogDecades;
    s.LinkWait = LinkWait;
    s.ImageWrite = '0';
    std::memcpy(s.Reserved1011, Reserved1011, sizeof Reserved1011);
    s.Reserved1013 = Reserved1013;
    s.SweepFactor = SweepFactor;
    s.Thresh = Thresh;
    s.VertScroll = '0';

    for (int n = 0; n < kRoiCount; ++n) {
        s.RoiLow[n] = 0;
        s.RoiHigh[n] = 0;
        s.RoiColor[n] = roiColor(n);
    }
}

} // namespace mca::defaults

namespace kespa {

namespace {

const char* const kTimeUnitNames[10] = {"10\u03bcs", "100\u03bcs", "1ms",  "10ms",   "100ms",
                                        "1sec",      "10sec",      "EXT",  "100sec", "255sec"};

} // namespace

void TComData::SetDefaults()
{
    DisplayChanged = false;
    CurSlot = 1;
    Ln10 = std::log(10.0);

    mca::defaults::applyTemplateDefaults(Template);

    // Slot 1 (the live spectrum) starts empty; the others show a test ramp
    // until a spectrum is read or computed into them.
    for (int k = 0; k <= 6; ++k) {
        // In slot 3, for example, channel 10 holds 13, so each ramp shows which slot it belongs
        // to.
        for (int j = 0; j < mca::kChannels; ++j)
            Slots[k][std::size_t(j)] = (k == 1) ? 0 : j + k;
        Status[k] = Template;
    }

    mca::defaults::fillJobCommandNames(JobCommandNames);
    for (int i = 0; i < 10; ++i)
        TimeUnitNames[i] = QString::fromUtf8(kTimeUnitNames[i]);

    mca::defaults::fillScaleTable(ScaleTable);
    mca::defaults::fillScaleLabels(ScaleLabels);

    mca::defaults::fillColors(Colors);
}

// Converts both ways, told apart by range: 0 to 4 is an index and gives a size (2 gives 2048), a
// listed size gives its index (2048 gives 2), and anything else gives -1.
int16_t TComData::MemSizeIndex(int16_t v)
{
    static const int16_t sizes[5] = {512, 1024, 2048, 4096, 8192};
    if (v >= 0 && v <= 4)
        return sizes[v];
    for (int16_t i = 0; i < 5; ++i)
        if (sizes[i] == v)
            return i;
    return -1;
}

int16_t TComData::SmallSizeIndex(int16_t v)
{
    static const int16_t sizes[4] = {64, 128, 256, 512};
    if (v >= 0 && v <= 3)
        return sizes[v];
    for (int16_t i = 0; i < 4; ++i)
        if (sizes[i] == v)
            return i;
    return -1;
}

// Rounds up to a power of two between 64 and 16384: 1000 gives 1024, 20000 gives 16384. Stopping
// at 16384 also keeps the doubling within int16_t.
int16_t TComData::RoundChannels(int16_t n)
{
    int16_t size = 64;
    while (size < n && size < 16384)
        size = int16_t(size * 2);
    return size;
}

long double TComData::LogScale(int32_t a, double b, double c, double d)
{
    // Zero and negative counts have no logarithm; they return 0 directly, without the offset b or
    // the factor d.
    if (a <= 0)
        return 0;
    // Decimal decades are asked for by passing ln 10 as c; log10 keeps exact
    // powers of ten exact (1000 is 3 decades, not 2.999...).
    const double l = (c == std::log(10.0)) ? std::log10(double(a)) : std::log(double(a)) / c;
    // With a = 1000, c = ln 10, b = 1 and d = 50 this is (3 - 1) * 50 = 100.
    return ((long double)l - b) * d;
}

// Expects '0' to '9' or 'A' to 'F' and does not reject other characters; 'B' gives 11. Connect
// decodes PortCode with it.
int32_t TComData::HexDigitValue(char c)
{
    const int code = static_cast<unsigned char>(c);
    if (code >= 'A' && code <= 'F')
        return code - 'A' + 10;
    return code - '0';
}

// Flips the flag from the state passed in, not from the stored one: '0' stores '1' and returns
// false, any other character stores '0' and returns true.
bool TComData::SetQuickClear(char current)
{
    const bool quick = current != '0';
    const char next = quick ? '0' : '1';
    Template.ConfirmClear = next;
    Status[1].ConfirmClear = next;
    return quick;
}

} // namespace kespa
