#pragma once
// Fixed-width text fields of binary records are byte strings in code page 932
// (Shift-JIS), so files exchange with existing stations.

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace mca {

// Bytes of a fixed field up to its first NUL, or the whole field when it holds none.
QByteArray fieldBytes(const char* field, std::size_t width);
// Decodes a fixed field from Shift-JIS.
QString fieldText(const char* field, std::size_t width);
// Writes text into a fixed field as Shift-JIS, cut on a character boundary so
// that a NUL still fits (width - 1 bytes at most), the rest of the field zeroed.
void setFieldText(char* field, std::size_t width, const QString& text);
// Shift-JIS conversions of whole texts.
QByteArray toSjis(const QString& text);
QString fromSjis(const QByteArray& bytes);
// The longest prefix of text whose Shift-JIS form has at most maxBytes bytes.
QString cutToSjisBytes(const QString& text, int maxBytes);

template <std::size_t N> QString fieldText(const char (&field)[N]) { return fieldText(field, N); }
template <std::size_t N> void setFieldText(char (&field)[N], const QString& text) { setFieldText(field, N, text); }

} // namespace mca
