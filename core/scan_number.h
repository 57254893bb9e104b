#pragma once
// Reading a number as the "%d" format reads it: leading blanks, an optional
// sign, then digits up to the first other character.

#include <QString>
#include <optional>

namespace mca {

// std::nullopt when no digit follows; values beyond the int range are held at its ends.
std::optional<int> scanInt(const QString& text);

} // namespace mca
