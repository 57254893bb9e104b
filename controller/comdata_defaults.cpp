// Kespamon's defaults: the unit records (Kespa's template defaults with
// Kespamon's own levels, port code, read time and link wait), the path
// records, the test ramps of the display spectra and the shared tables.

#include "controller/comdata.h"
#include "core/comdata.h"
#include "core/settings_sanitize.h"
#include "core/spc_status_defaults.h"
#include "platform/seams/codepage.h"

#include <cmath>
#include <cstring>

namespace kespamon {

TComData* ComData = nullptr;

TComData::TComData(QObject* owner) : QObject(owner) {}

TComData::~TComData()
{
    if (ComData == this)
        ComData = nullptr;
}

namespace {

const char* const kModeNames[3] = {"PHA", "MCA", "ROIMCS"};
const char* const kTimeUnitNames[12] = {"10\u03bcs", "100\u03bcs", "1ms",   "10ms",   "100ms",  "1sec",
                                        "10sec",     "EXT",        "1sec",  "10sec",  "100sec", "255sec"};
const double kScaleTable[35] = {0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05,
                                0.1,    0.2,    0.5,    1,     2,     5,     10,   20,   50,
                                100,    200,    500,    1e3,   2e3,   5e3,   1e4,  2e4,  5e4,
                                1e5,    2e5,    5e5,    1e6,   2e6,   5e6,   1e7,  2e7};
const char* const kScaleLabels[18] = {"50",   "100",  "200",  "500",  "1K", "2K", "5K",  "10K", "20K",
                                      "50K",  "100K", "200K", "500K", "1M", "2M", "5M",  "10M", "20M"};
const char* const kJobCommandNames[22] = {
    "ACQUIRE", "STOP",     "WAIT",        "WRITE",      "READ",        "PROGRAM",    "LOOP",  "CLEAR",
    "NEXT",    "HCOPY",    "PRINTROI",    "WAKEUP",     "LOOP2",       "NEXT2",      "INBIT", "OUTBIT",
    "RESETBIT", "MEM,RLT Clr", "MEM no Clr", "R,LT no Clr", "MEM,RLT no", "END"};
const QRgb kColors[17] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
                          0xFFFFFF, 0x000000, 0x000080, 0x800000, 0x800080, 0x008000,
                          0x008080, 0x808000, 0x808080, 0xC0C0C0, 0x808080};

template <std::size_t N> void putName(char (&slot)[N], const char* name)
{
    std::memset(slot, 0, N);
    std::memcpy(slot, name, std::min(std::strlen(name), N - 1));
}

void applyKespamonDefaults(SpcStatus& s)
{
    mca::defaults::applyTemplateDefaults(s);
    for (auto& c : s.RoiColor)
        c = 0;
    s.McsMode = 0;
    s.Lld = 300;
    s.Uld = 4000;
    s.Zero = 2770;
    std::memset(s.PortCode, 0, sizeof s.PortCode);
    std::memcpy(s.PortCode, "0.0.0.0", 7);
    s.DataReadTime = 48;
    s.LinkWait = 110;
    s.ConnectFlag = '0';
}

} // namespace

SpcStatus TComData::DefaultRecord()
{
    SpcStatus s{};
    applyKespamonDefaults(s);
    return s;
}

void TComData::SanitizeUnitRecord(SpcStatus& s)
{
    static const SpcStatus fallback = DefaultRecord();
    mca::SanitizeRules rules;
    rules.portCode = mca::PortCodeRule::DigitFunction;
    rules.digitValue = &TComData::HexDigitValue;
    mca::sanitizeSettings(s, fallback, rules);
}

void TComData::SetDefaults(int32_t u)
{
    if (IsUnit(u)) {
        // ModuleType, ConfirmClear and StartDate keep what they hold.
        applyKespamonDefaults(UnitRec[u]);
        UnitPathRecord& p = PathRec[u];
        mca::setFieldText(p.UnitDir, ProgramDir);
        mca::setFieldText(p.BaseName, QStringLiteral("PELDOR"));
        mca::setFieldText(p.UnitComment, QStringLiteral("vexo:"));
    }

    for (int i = 0; i < 22; ++i)
        putName(JobCommandNames[i], kJobCommandNames[i]);
    for (int i = 0; i < 3; ++i)
        ModeNames[i] = QString::fromLatin1(kModeNames[i]);
    for (int i = 0; i < 12; ++i)
        TimeUnitNames[i] = QString::fromUtf8(kTimeUnitNames[i]);
    for (int i = 0; i < 17; ++i)
        Colors[i] = QColor::fromRgb(kColors[i]);
    for (int i = 0; i < 35; ++i)
        ScaleTable[i] = kScaleTable[i];
    for (int i = 0; i < 18; ++i)
        putName(ScaleLabels[i], kScaleLabels[i]);
    ModePrefixes[0] = QStringLiteral("    ");
    ModePrefixes[1] = QStringLiteral("PHA ");
    ModePrefixes[2] = QStringLiteral("MCS ");
    ModePrefixes[3] = QStringLiteral("RMCS ");
    StopModeNames[0] = QStringLiteral("Real");
    StopModeNames[1] = QStringLiteral("Live");
    McsModeNames[0] = QStringLiteral("MCSS");
    McsModeNames[1] = QStringLiteral("MCSR");
    Ln10 = std::log(10.0);

    for (int v = 0; v < kUnits; ++v)
        for (int i = 0; i < mca::kChannels; ++i)
            DispBank[v][std::size_t(i)] = i + v;
}

int32_t TComData::HexDigitValue(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

long double TComData::LogScale(int32_t a, double b, double c, double d)
{
    return kespa::TComData::LogScale(a, b, c, d);
}

} // namespace kespamon
