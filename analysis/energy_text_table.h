#pragma once
// The manual energy table text file (*.txt) of the multi-point calibration:
// one line per point, the energy text, ",", the channel text, exactly as the
// grid cells hold them; lines separated by "\n", none after the last.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace kespa {

struct EnergyTextRow {
    QString energy;
    QString channel;
    bool operator==(const EnergyTextRow&) const = default;
};

constexpr int kEnergyTableRows = 20;

// The file's bytes for these rows (Shift-JIS, as the station's texts are).
QByteArray EncodeEnergyTextTable(const std::vector<EnergyTextRow>& rows);

// The rows of a file, one per line, at most 20 (further lines are ignored).
// A line ends at "\n" (a "\r" before it is dropped); its energy is the text
// before the first ",", its channel the rest (empty without a ","). An empty
// final line, as a trailing line end leaves, is no row.
std::vector<EnergyTextRow> DecodeEnergyTextTable(const QByteArray& bytes);

// The name a table is written to: ".txt" appended when the file name has no
// "." (a dot in a directory name does not count).
QString EnergyTextTablePath(const QString& chosen);

} // namespace kespa
