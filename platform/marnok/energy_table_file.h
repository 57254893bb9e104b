#pragma once
// The energy-table file (*.eng), text in the C locale:
//   KESPA ENERGY TABLE
//   122.060
//   ...                 20 lines, one energy in keV each, "%.3f"
// Lines end with "\n"; the reader also accepts "\r\n", blanks around a value
// and blank lines after the last one. An unused entry is 0.000.
// FileEngRead and FileEngWrite (marnok.h) use these.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace marnok {

constexpr int kEnergyTableSize = 20;
constexpr std::string_view kEnergyTableHeader = "KESPA ENERGY TABLE";
constexpr std::size_t kEnergyTableMaxBytes = 64 * 1024; // a longer file is not a table

// 0 with the energies filled, -12 not such a table, -13 another number of energies.
int32_t parseEnergyTable(std::string_view text, std::array<float, kEnergyTableSize>& energies);
// The file's text; empty when an energy is not finite.
std::string formatEnergyTable(const std::array<float, kEnergyTableSize>& energies);

} // namespace marnok
