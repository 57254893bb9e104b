/*
 * Converts the calibration grid's rows to and from Shift-JIS text and completes the file name they
 * are saved under. The first comma of a line ends the energy text, so later commas belong to the
 * channel.
 */
#include "analysis/energy_text_table.h"

#include "platform/seams/codepage.h"

#include <QFileInfo>

namespace kespa {

QByteArray EncodeEnergyTextTable(const std::vector<EnergyTextRow>& rows)
{
    QByteArray out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            out += '\n';
        out += mca::toSjis(rows[i].energy);
        out += ',';
        out += mca::toSjis(rows[i].channel);
    }
    return out;
}

std::vector<EnergyTextRow> DecodeEnergyTextTable(const QByteArray& bytes)
{
    std::vector<EnergyTextRow> rows;
    qsizetype pos = 0;
    // For the bytes "1,2\n" pos reaches 4, the size, after one row, so no blank row is added; an
    // empty line in the middle does add one.
    while (pos < bytes.size() && int(rows.size()) < kEnergyTableRows) {
        qsizetype end = bytes.indexOf('\n', pos);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        QByteArray line = bytes.mid(pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        pos = end + 1;
        // Bytes can be searched before decoding because a comma is never the second byte of a
        // Shift-JIS character.
        const qsizetype comma = line.indexOf(',');
        EnergyTextRow r;
        r.energy = mca::fromSjis(comma < 0 ? line : line.left(comma));
        if (comma >= 0)
            r.channel = mca::fromSjis(line.mid(comma + 1));
        rows.push_back(r);
        if (last)
            break;
    }
    return rows;
}

QString EnergyTextTablePath(const QString& chosen)
{
    if (QFileInfo(chosen).fileName().contains(QLatin1Char('.')))
        return chosen;
    return chosen + QStringLiteral(".txt");
}

} // namespace kespa
