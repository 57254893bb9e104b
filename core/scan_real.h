#pragma once
// Reading a real number as the "%f" format reads it, in the C locale whatever
// the user's locale: leading blanks, an optional sign, digits with an optional
// '.', an optional exponent, up to the first other character.

#include <QString>
#include <optional>

namespace kespa {

// std::nullopt when no number starts the text (after blanks), or the number
// is not finite.
std::optional<double> scanReal(const QString& text);

} // namespace kespa
