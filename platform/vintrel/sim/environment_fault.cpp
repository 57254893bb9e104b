/*
 * Turns the text of an environment variable into one fault, cutting off the optional parts in
 * turn: the delay after '@', the kind after ':', then the unit before '/'. What remains is the
 * function name. A malformed part rejects the whole text instead of falling back to that part's
 * default.
 */
#include "platform/vintrel/sim/environment_fault.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vintrel::sim {

std::optional<EnvironmentFault> parseEnvironmentFault(const char* text, int64_t nowMs)
{
    if (!text || !*text)
        return std::nullopt;
    std::string s(text);
    EnvironmentFault f;
    if (const auto at = s.find('@'); at != std::string::npos) {
        const std::string secs = s.substr(at + 1);
        double v = 0;
        const auto [ptr, ec] = std::from_chars(secs.data(), secs.data() + secs.size(), v);
        if (ec != std::errc() || ptr != secs.data() + secs.size() || v < 0 || v > 1e6)
            return std::nullopt;
        // With nowMs 1000, "@2.5" gives 1000 + 2500 = 3500. Trailing characters, as in "@2s", were
        // refused above.
        f.fromMs = nowMs + int64_t(v * 1000.0);
        s.resize(at);
    } else {
        f.fromMs = nowMs;
    }
    if (const auto colon = s.find(':'); colon != std::string::npos) {
        const std::string kind = s.substr(colon + 1);
        if (kind == "exception")
            f.kind = FaultKind::Exception;
        else if (kind == "negative")
            f.kind = FaultKind::NegativeResult;
        else if (kind == "short")
            f.kind = FaultKind::ShortRead;
        else
            return std::nullopt;
        s.resize(colon);
    }
    if (const auto slash = s.find('/'); slash != std::string::npos) {
        int unit = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + slash, unit);
        if (ec != std::errc() || ptr != s.data() + slash || unit < 1 || unit > 18)
            return std::nullopt;
        f.unit = int16_t(unit);
        s.erase(0, slash + 1);
    }
    // Text such as "3/" or ":short" names no function and so gives no fault.
    if (s.empty())
        return std::nullopt;
    f.function = s;
    return f;
}

std::optional<EnvironmentFault> environmentFault(int64_t nowMs)
{
    return parseEnvironmentFault(std::getenv("VINTREL_SIM_FAULT"), nowMs);
}

} // namespace vintrel::sim
