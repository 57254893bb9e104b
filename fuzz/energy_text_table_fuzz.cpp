// The manual energy table text file (*.txt) as the multi-point calibration
// window reads it: at most 20 rows, and the rows written back read as as many.
#include "fuzz/fuzz_support.h"

#include "analysis/energy_text_table.h"

#include <cstdlib>

void fuzzsupport::writeSeeds(const QString& dir)
{
    writeSeed(dir, QStringLiteral("three.txt"),
              kespa::EncodeEnergyTextTable({{"122.06", "244"}, {"661.66", "1323"}, {"1332.5", "2665"}}));
    writeSeed(dir, QStringLiteral("markers.txt"),
              kespa::EncodeEnergyTextTable({{"   75.00", " 150"}, {"  450.00", " 900"}, {" 1000.00", "2000"}}));
    writeSeed(dir, QStringLiteral("empty-cells.txt"), kespa::EncodeEnergyTextTable({{"", ""}, {"59.5", ""}}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<kespa::EnergyTextRow> rows = kespa::DecodeEnergyTextTable(fuzzsupport::bytesOf(data, size));
    if (rows.size() > std::size_t(kespa::kEnergyTableRows))
        std::abort();
    if (kespa::DecodeEnergyTextTable(kespa::EncodeEnergyTextTable(rows)).size() != rows.size())
        std::abort();
    return 0;
}
