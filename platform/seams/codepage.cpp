/*
 * Converts between Unicode text and fixed-width Shift-JIS fields. Reading stops at the first NUL
 * or the field's end and then decodes; writing cuts the text to the bytes that fit, encodes it and
 * copies it over a zeroed field. Both directions try the same codec names in the same order, with
 * Latin-1 as the last resort.
 */
#include "platform/seams/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>

namespace mca {

QByteArray fieldBytes(const char* field, std::size_t width)
{
    std::size_t n = 0;
    while (n < width && field[n] != '\0')
        ++n;
    return QByteArray(field, qsizetype(n));
}

QByteArray toSjis(const QString& text)
{
    QStringEncoder enc("windows-31j");
    if (!enc.isValid())
        enc = QStringEncoder("Shift_JIS");
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QString fromSjis(const QByteArray& bytes)
{
    QStringDecoder dec("windows-31j");
    if (!dec.isValid())
        dec = QStringDecoder("Shift_JIS");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

QString fieldText(const char* field, std::size_t width) { return fromSjis(fieldBytes(field, width)); }

QString cutToSjisBytes(const QString& text, int maxBytes)
{
    if (toSjis(text).size() <= maxBytes)
        return text;
    // Grow by whole characters (surrogate pairs kept together) while it fits.
    QString out;
    int i = 0;
    while (i < text.size()) {
        int len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QString next = out + text.mid(i, len);
        // Stops at the first character that doesn't fit, even if a shorter one follows, so the
        // result stays a prefix.
        if (toSjis(next).size() > maxBytes)
            break;
        out = next;
        i += len;
    }
    return out;
}

void setFieldText(char* field, std::size_t width, const QString& text)
{
    std::memset(field, 0, width);
    if (width == 0)
        return;
    // With width 5 the limit is 4 bytes: three double-byte characters are cut to two, and the last
    // byte stays 0.
    QByteArray b = toSjis(cutToSjisBytes(text, int(width) - 1));
    std::memcpy(field, b.constData(), std::size_t(b.size()));
}

} // namespace mca
