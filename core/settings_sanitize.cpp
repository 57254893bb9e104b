#include "core/settings_sanitize.h"

#include <cstring>

namespace mca {

namespace {

// Serial-port code: the highest list index each of the five digits may name
// (port 0-F, baud 0-C, data bits 0-3, parity 0-4, stop bits 0-2).
constexpr int kPortDigitMax[5] = {15, 12, 3, 4, 2};

int32_t strictHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool portCodeValid(const char (&code)[16], const SanitizeRules& rules)
{
    for (int i = 0; i < 5; ++i) {
        const int32_t v = rules.portCode == PortCodeRule::DigitFunction && rules.digitValue
                              ? rules.digitValue(code[i])
                              : strictHexValue(code[i]);
        if (v < 0 || v > kPortDigitMax[i])
            return false;
    }
    return true;
}

} // namespace

void sanitizeSettings(SpcStatus& s, const SpcStatus& d, const SanitizeRules& rules)
{
    // The status dialog offers 64 to 8192 channels for slot 1, and an MCS
    // set-up stores its size in PhaChannels as well.
    const auto isMemorySize = [](uint16_t n) { return n >= 64 && n <= kChannels && (n & (n - 1)) == 0; };
    if (!isMemorySize(s.PhaChannels))
        s.PhaChannels = d.PhaChannels;
    // The MCS read cycle serves 512 to 8192 channels in whole blocks; a
    // smaller size would be turned into 4096 there and refused by the unit.
    if (s.McsChannels < 512 || s.McsChannels > kChannels || s.McsChannels % 256 != 0)
        s.McsChannels = d.McsChannels;
    // The module dialog's two choices: the plain unit and the unit with MCS.
    if (s.ModuleType != 0 && s.ModuleType != 1)
        s.ModuleType = 0;
    if (s.PhaTimeUnit < 0 || s.PhaTimeUnit > 3)
        s.PhaTimeUnit = d.PhaTimeUnit;
    if (s.McsTimeUnit < -1 || s.McsTimeUnit > 7)
        s.McsTimeUnit = d.McsTimeUnit;
    if (s.MeasMode != 1 && s.MeasMode != 2)
        s.MeasMode = d.MeasMode;
    if (s.StopMode != 0 && s.StopMode != 1)
        s.StopMode = d.StopMode;
    if (s.McsMode < 0 || s.McsMode > 2)
        s.McsMode = 0;
    if (s.LogDecades < 1 || s.LogDecades > 11)
        s.LogDecades = d.LogDecades;
    if (s.CurRoi < 1 || s.CurRoi >= kRoiCount)
        s.CurRoi = d.CurRoi;
    // The display timer's interval: nothing that would spin the UI thread.
    if (s.RefreshInterval < 50 || s.RefreshInterval > 86400000)
        s.RefreshInterval = d.RefreshInterval;
    if (s.LinkWait <= 0)
        s.LinkWait = d.LinkWait;
    // 99 is the logarithmic axis, 0 to 17 a linear full scale (index - 17).
    if (s.VertScaleCode != 99 && (s.VertScaleCode < 0 || s.VertScaleCode > 17))
        s.VertScaleCode = d.VertScaleCode;

    for (int i = 0; i < 10; ++i)
        if (s.ColorIndex[i] < 0 || s.ColorIndex[i] > 16)
            s.ColorIndex[i] = d.ColorIndex[i];
    for (int n = 0; n < kRoiCount; ++n) {
        if (s.RoiColor[n] > 16)
            s.RoiColor[n] = d.RoiColor[n];
        const uint16_t lo = s.RoiLow[n], hi = s.RoiHigh[n];
        // A ROI with only its first edge set has a high channel of 0. The
        // peak search ends a ROI at channel 8192 at most (one past the
        // last), and the areas stop at the spectrum's end.
        const bool ordered = lo <= hi || hi == 0;
        if (lo >= kChannels || hi > kChannels || !ordered) {
            s.RoiLow[n] = 0;
            s.RoiHigh[n] = 0;
        }
    }

    if (!portCodeValid(s.PortCode, rules)) {
        std::memcpy(s.PortCode, d.PortCode, sizeof s.PortCode);
    } else if (!std::memchr(s.PortCode, 0, sizeof s.PortCode)) {
        std::memset(s.PortCode + 5, 0, sizeof s.PortCode - 5);
    }
    // Texts without a NUL are kept as they stand: every reader takes such a
    // text as ending at its field's end (fieldText).
}

} // namespace mca
