/*
 * Skips blanks and a plus sign, checks that a digit starts the number, then lets std::from_chars,
 * which ignores the locale, convert the longest prefix that fits.
 */
#include "core/scan_real.h"

#include <QByteArray>
#include <charconv>
#include <cctype>
#include <cmath>

namespace kespa {

std::optional<double> scanReal(const QString& text)
{
    const QByteArray b = text.toLatin1();
    const char* p = b.constData();
    const char* end = p + b.size();
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // from_chars accepts a minus sign but no plus.
    if (p < end && *p == '+')
        ++p;
    // Only the forms "%f" produces from digits: no "inf", "nan" or hex floats.
    const char* q = p;
    if (q < end && *q == '-')
        ++q;
    // ".5" and "-.5" pass, a lone "." does not.
    if (q >= end || !(std::isdigit(static_cast<unsigned char>(*q)) ||
                      (*q == '.' && q + 1 < end && std::isdigit(static_cast<unsigned char>(q[1])))))
        return std::nullopt;
    double v = 0;
    // r.ptr is not looked at, so 1.5e3abc gives 1500.
    const auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        return std::nullopt;
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace kespa
