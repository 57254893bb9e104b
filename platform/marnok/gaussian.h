#pragma once
// The one conversion between a Gaussian's standard deviation and its full
// width at half maximum, 2 sqrt(2 ln 2), for the whole library.

namespace marnok {

constexpr double kFwhmPerSigma = 2.3548200450309493;

} // namespace marnok
