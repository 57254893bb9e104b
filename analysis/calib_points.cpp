/*
 * Counts the usable leading rows of the calibration grid and parses its cells as numbers.
 */
#include "analysis/calib_points.h"

#include <cmath>

namespace kespa {

int CountFilledRows(const std::vector<EnergyTextRow>& rows)
{
    const int total = std::min<int>(int(rows.size()), kEnergyTableRows);
    int r = total + 1;
    for (int i = 0; i < total; ++i)
        if (rows[std::size_t(i)].energy.isEmpty()) {
            r = i + 1;
            break;
        }
    // Energies in rows 1 to 3 only give r = 4; an empty channel in row 2 then returns 1.
    for (int i = 0; i < r - 1; ++i)
        if (rows[std::size_t(i)].channel.isEmpty())
            return i;
    return r - 1;
}

std::optional<double> CellNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok); // QString::toDouble reads the C locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace kespa
