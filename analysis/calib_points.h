#pragma once
// The points of the multi-point calibration grid and their fit.

#include "analysis/energy_text_table.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kespa {

// The filled rows of rows 1..20 (rows[0] is row 1): r is the first row whose
// energy is empty (21 when none is); the count is the number of rows before
// the first row above r whose channel is empty, r - 1 when all have one.
int CountFilledRows(const std::vector<EnergyTextRow>& rows);

// A cell as a number: the whole text (blanks around it allowed) read in the C
// locale; std::nullopt when it is not a finite number.
std::optional<double> CellNumber(const QString& text);

} // namespace kespa
