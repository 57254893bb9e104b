#pragma once
// The station's number readers. Four rules, each written once:
//  - "%d": leading blanks, an optional sign, then digits up to the first other
//    character (scanInt, scanIntInRange, here);
//  - "%f": the same for a real number in the C locale (scanReal,
//    core/scan_real.h);
//  - a whole text that is an integer, blanks around it allowed
//    (NumericEdit::readInteger, core/numeric_edit.h);
//  - a whole text that is a finite real number in the C locale, blanks around
//    it allowed (CellNumber, analysis/calib_points.h).

#include <QString>
#include <cstdint>
#include <optional>

namespace mca {

// "%d". std::nullopt when no digit follows; values beyond the int range are held at its ends.
std::optional<int> scanInt(const QString& text);
// "%d", refusing (std::nullopt) a value beyond the 32-bit range instead of holding it.
std::optional<int32_t> scanIntInRange(const QString& text);

} // namespace mca
