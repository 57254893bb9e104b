/*
 * Turns parameter text into fields and hexadecimal numbers. Both functions scan once from left to
 * right and leave the input unchanged.
 */
#include "automation/job_params.h"

namespace mca {

QStringList splitJobFields(const QString& text, const QString& separators)
{
    QStringList fields;
    QString field;
    for (const QChar c : text) {
        if (separators.contains(c)) {
            if (!field.isEmpty())
                fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it, so it is added here; text that ends in a separator
    // adds nothing.
    if (!field.isEmpty())
        fields << field;
    return fields;
}

std::optional<int32_t> scanHex(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Gives -1 past the end as well as for a non-digit, so callers can look ahead without a bounds
    // check.
    auto digit = [&](int at) -> int {
        if (at >= n)
            return -1;
        const char16_t c = text[at].unicode();
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    };
    // The prefix is skipped only when a digit follows it. For "0xg" the scan stays on the 0 and
    // returns 0 instead of nullopt.
    if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') && digit(i + 2) >= 0)
        i += 2;
    if (digit(i) < 0)
        return std::nullopt;
    uint32_t v = 0;
    // Unsigned arithmetic drops the high bits: "123456789" gives 0x23456789.
    for (int d = digit(i); d >= 0; d = digit(++i))
        v = v * 16u + uint32_t(d);
    return int32_t(negative ? 0u - v : v);
}

} // namespace mca
