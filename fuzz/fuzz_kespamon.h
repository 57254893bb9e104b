#pragma once
// Kespamon's data module as the Kespamon targets start from it: every unit's
// defaults, no unit connected, its program directory the given one.

#include "controller/comdata.h"

#include <QString>

#include <memory>

namespace fuzzsupport {

inline std::unique_ptr<kespamon::TComData> kespamonDataModule(const QString& programDir)
{
    auto d = std::make_unique<kespamon::TComData>();
    d->ProgramDir = programDir;
    for (int u = 0; u < kespamon::kUnits; ++u) {
        d->SetDefaults(u);
        d->UnitRec[u].ConnectFlag = '0';
    }
    return d;
}

} // namespace fuzzsupport
