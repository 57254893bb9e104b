#pragma once
// The calculation library's peak-search entry points as the calculation module
// calls them. A module holds one PeakLibrary; it starts with the real library,
// tests replace single entries to make a call fail or to look at what it got.

#include <cstdint>
#include <functional>

namespace kespa {

struct PeakLibrary {
    std::function<int32_t(const int32_t* spectrum, const uint8_t* params, const char* engPath, float* coeffs)>
        engCalib;
    std::function<int32_t(const int32_t* spectrum, uint8_t* record)> peakFind;
    std::function<int32_t(const char* path, float* energies, int32_t count)> engRead;
    std::function<int32_t(const char* path, const float* energies, int32_t count)> engWrite;

    // The real library.
    static PeakLibrary Marnok();
};

} // namespace kespa
