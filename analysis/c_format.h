#pragma once
// printf formatting in the C locale, whatever locale the program runs in:
// the reports' and dialogs' numbers always have a '.' and round as printf
// does (20.25 with "%.1f" is "20.2").
#include <QString>

namespace kespa {

QString CFormat(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

} // namespace kespa
