#pragma once
// The range checks applied to a status record read from a settings file:
// values that would index, size or divide outside their range go back to the
// value of a fallback record (the reading program's defaults). Both data
// modules use them; they differ only in how a port code is read.

#include "core/spc_status.h"

#include <cstdint>

namespace mca {

enum class PortCodeRule {
    // Five upper-case hexadecimal digits, each within its list's range.
    StrictHex,
    // Each of the five characters read with the given digit function (which
    // gives 0 for anything it does not know) must lie within its list's range.
    DigitFunction,
};

struct SanitizeRules {
    PortCodeRule portCode = PortCodeRule::StrictHex;
    int32_t (*digitValue)(char) = nullptr; // for DigitFunction
};

void sanitizeSettings(SpcStatus& s, const SpcStatus& fallback, const SanitizeRules& rules = {});

} // namespace mca
