// Kespamon's defaults: the unit records (Kespa's template defaults with
// Kespamon's own levels, port code, read time and link wait), the path
// records, the test ramps of the display spectra and the shared tables.

#include "controller/comdata.h"
#include "core/comdata.h"
#include "core/comdata_tables.h"
#include "core/settings_sanitize.h"
#include "core/spc_status_defaults.h"
#include "platform/seams/codepage.h"

#include <cmath>
#include <cstring>

namespace kespamon {

// Provides the default values of a unit and the tables shared by all units. One helper holds the
// record defaults: SetDefaults applies it over a unit's existing record, while DefaultRecord
// applies it to a zeroed one, which then serves as the fallback when settings are sanitized. The
// constructor does not set this pointer, so whoever creates the module has to assign it.
TComData* ComData = nullptr;

TComData::TComData(QObject* owner) : QObject(owner) {}

TComData::~TComData()
{
    // The pointer is cleared only by the instance it points to, so destroying another one leaves
    // it intact.
    if (ComData == this)
        ComData = nullptr;
}

namespace {

const char* const kModeNames[3] = {"PHA", "MCA", "ROIMCS"};
// The first two names contain a non-ASCII letter, which is why this table is converted with
// fromUtf8 and the mode names with fromLatin1.
const char* const kTimeUnitNames[12] = {"10\u03bcs", "100\u03bcs", "1ms",   "10ms",   "100ms",  "1sec",
                                        "10sec",     "EXT",        "1sec",  "10sec",  "100sec", "255sec"};

void applyKespamonDefaults(SpcStatus& s)
{
    // The template defaults must come first, since the lines below replace some of them.
    mca::defaults::applyTemplateDefaults(s);
    for (auto& c : s.RoiColor)
        c = 0;
    s.McsMode = 0;
    s.Lld = 300;
    s.Uld = 4000;
    s.Zero = 2770;
    // memcpy brings no terminating NUL with its seven characters, so the field is zeroed
    // beforehand.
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
    // The fallback is built on the first call and shared by all later ones.
    static const SpcStatus fallback = DefaultRecord();
    mca::SanitizeRules rules;
    rules.portCode = mca::PortCodeRule::DigitFunction;
    rules.digitValue = &TComData::HexDigitValue;
    mca::sanitizeSettings(s, fallback, rules);
}

void TComData::SetDefaults(int32_t u)
{
    // An invalid unit number skips only the two records; the tables and ramps below are still
    // filled.
    if (IsUnit(u)) {
        // ModuleType, ConfirmClear and StartDate keep what they hold.
        applyKespamonDefaults(UnitRec[u]);
        UnitPathRecord& p = PathRec[u];
        // The program directory is taken as it stands now, so it must be set before this call.
        mca::setFieldText(p.UnitDir, ProgramDir);
        mca::setFieldText(p.BaseName, QStringLiteral("PELDOR"));
        mca::setFieldText(p.UnitComment, QStringLiteral("vexo:"));
    }

    mca::defaults::fillJobCommandNames(JobCommandNames);
    for (int i = 0; i < 3; ++i)
        ModeNames[i] = QString::fromLatin1(kModeNames[i]);
    for (int i = 0; i < 12; ++i)
        TimeUnitNames[i] = QString::fromUtf8(kTimeUnitNames[i]);
    mca::defaults::fillColors(Colors);
    mca::defaults::fillScaleTable(ScaleTable);
    mca::defaults::fillScaleLabels(ScaleLabels);
    ModePrefixes[0] = QStringLiteral("    ");
    ModePrefixes[1] = QStringLiteral("PHA ");
    ModePrefixes[2] = QStringLiteral("MCS ");
    ModePrefixes[3] = QStringLiteral("RMCS ");
    StopModeNames[0] = QStringLiteral("Real");
    StopModeNames[1] = QStringLiteral("Live");
    McsModeNames[0] = QStringLiteral("MCSS");
    McsModeNames[1] = QStringLiteral("MCSR");
    Ln10 = std::log(10.0);

    // The ramps replace the display spectra of all units, whichever unit was asked for, so
    // displayed counts are lost; AcqBank is not touched.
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
    // A real '0' ends here together with every unknown character, so a caller cannot tell the two
    // apart by the result.
    return 0;
}

long double TComData::LogScale(int32_t a, double b, double c, double d)
{
    // The formula is kept in one place, so a change to the other module's LogScale changes this
    // scale as well.
    return kespa::TComData::LogScale(a, b, c, d);
}

} // namespace kespamon
