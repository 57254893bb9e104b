#include "core/scan_number.h"

#include <QByteArray>
#include <algorithm>
#include <cctype>
#include <cstdint>

namespace mca {

namespace {

// The "%d" digits as a 64-bit value; a value of eleven digits or more stays
// above the 32-bit range without overflowing.
std::optional<long long> scanDigits(const QString& text)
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
        if (v < 10000000000LL)
            v = v * 10 + (b[i] - '0');
        ++digits;
        ++i;
    }
    if (digits == 0)
        return std::nullopt;
    return negative ? -v : v;
}

} // namespace

std::optional<int> scanInt(const QString& text)
{
    const std::optional<long long> v = scanDigits(text);
    if (!v)
        return std::nullopt;
    return int(std::clamp<long long>(*v, INT32_MIN, INT32_MAX));
}

std::optional<int32_t> scanIntInRange(const QString& text)
{
    const std::optional<long long> v = scanDigits(text);
    if (!v || *v < INT32_MIN || *v > INT32_MAX)
        return std::nullopt;
    return int32_t(*v);
}

} // namespace mca
