/*
 * Formats printf text with the calling thread switched to the C locale, then restores the locale
 * the thread had before.
 */
#include "analysis/c_format.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace kespa {

namespace {

locale_t cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

QString CFormat(const char* format, ...)
{
    const locale_t old = uselocale(cLocale());
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf leaves args indeterminate, so the second pass needs its own copy.
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    QString out;
    if (n >= 0 && std::size_t(n) < sizeof small) {
        out = QString::fromUtf8(small, n);
    } else if (n >= 0) {
        // n excludes the terminating zero: 300 characters need 301 bytes.
        std::vector<char> big(std::size_t(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        out = QString::fromUtf8(big.data(), n);
    }
    va_end(again);
    uselocale(old);
    return out;
}

} // namespace kespa
