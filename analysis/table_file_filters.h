#pragma once
// The file-dialog filters of the energy-table (.eng) and isotope-table (.iso)
// files, both cases of the extension, as every dialog that picks one offers.

#include <QString>

namespace kespa {

inline QString EngTableFilter() { return QStringLiteral("Eng data (*.eng *.ENG);;All (*)"); }
inline QString IsoTableFilter() { return QStringLiteral("ISO data (*.iso *.ISO);;All (*)"); }

} // namespace kespa
