#pragma once
// Reading a job row's parameter text: fields split at separator characters
// (runs of separators count as one, as strtok splits), decimal numbers read
// as "%d" reads them and hexadecimal ones as "%x" does.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace mca {

// The non-empty fields of text between any of the separator characters.
QStringList splitJobFields(const QString& text, const QString& separators);
// Leading blanks, an optional sign, an optional "0x", then hexadecimal digits
// up to the first other character; the low 32 bits. nullopt without a digit.
std::optional<int32_t> scanHex(const QString& text);

} // namespace mca
