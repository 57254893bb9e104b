#pragma once
// Marnok, the calculation library: real numerics with the maker's names.
// A spectrum is the start of an 8192-entry array of signed 32-bit counts.

#include <cstdint>

// Fills buf (128 bytes) with the library's NUL-terminated version text.
void Marnok_Ver(char* buf);

// Areas of the channels low..high (both included) of an 8192-channel spectrum:
//   gross    the sum of the counts (summed in 64-bit integers);
//   net      gross less the background under a straight line joining the
//            counts of the two edge channels, (n[low] + n[high]) / 2 x width;
//   netSigma the net area's standard deviation under Poisson statistics,
//            sqrt(gross + (N^2/4 - N)(n[low] + n[high])) with N = width: the
//            gross variance plus the background's (N/2)^2 (n[low] + n[high])
//            less twice their covariance, since the edge channels belong to
//            both sums; 0 for a single channel or a negative estimate.
// A reversed pair is swapped; channels beyond either end are cut off; a pair
// wholly outside 0..8191 or a null spectrum gives zeros. Any output pointer
// may be null. Returns the net area.
float CalcAreaNet(const int32_t* spectrum, int32_t low, int32_t high, float* gross, float* net,
                  float* netSigma);
