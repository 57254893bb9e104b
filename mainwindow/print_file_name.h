#pragma once
// Where a print that asks for no printer goes when the printer is a file:
// never over an earlier output. The name the last print used is taken when
// no file has it; otherwise the first free numbered name beside it:
// "mcasetup.pdf" -> "mcasetup-2.pdf", "-3", ...; a name that already ends in
// such a number counts on from its stem ("mcasetup-2.pdf" -> "mcasetup-3.pdf").

#include <QString>

namespace kespa {

QString FreshPrintFileName(const QString& last);

} // namespace kespa
