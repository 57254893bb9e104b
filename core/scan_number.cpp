/*
 * Turns the number at the start of a text into an int and ignores what follows the digits, so "12
 * ch" gives 12.
 */
#include "core/scan_number.h"

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cstdint>

namespace mca {

std::optional<int> scanInt(const QString& text)
{
    const QByteArray b = text.toLatin1();
    int i = 0;
    while (i < b.size() && std::isspace(static_cast<unsigned char>(b[i])))
        ++i;
    bool negative = false;
    if (i < b.size() && (b[i] == '+' || b[i] == '-'))
        negative = b[i++] == '-';
    long long v = 0;
    int digits = 0;
    while (i < b.size() && std::isdigit(static_cast<unsigned char>(b[i]))) {
        // Further digits are dropped once v reaches 10000000000: it cannot overflow, yet is still
        // large enough to be clamped.
        if (v < 10000000000LL)
            v = v * 10 + (b[i] - '0');
        ++digits;
        ++i;
    }
    if (digits == 0)
        return std::nullopt;
    if (negative)
        v = -v;
    return int(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

} // namespace mca
