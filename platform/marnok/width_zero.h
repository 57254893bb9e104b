#pragma once
// Where the detector's resolution puts zero energy, for the automatic
// energy calibration's tie-break between scales that the peaks and the
// continuum do not tell apart (marnok.h step 4).
//
// A scintillator's FWHM adds in quadrature the electronics' noise, the
// light's counting statistics (FWHM^2 in proportion to E) and non-uniform
// light collection (in proportion to E^2): its FWHM^2 is a non-negative
// constant plus terms that vanish at E = 0, and it never vanishes above zero
// energy. With the channel an affine function of the energy, the strong
// lines' fitted widths (FWHM^2 as a straight line in the channel, least
// squares) reach zero at one channel, whatever the scale; a scale puts an
// energy there. Over the strong lines of a low-energy source the E^2 term
// bends the chord little (it lifts that energy by a few keV), so the right
// scale puts it near zero: on the realistic scintillator Ba-133 spectra
// (seeds 1-400 of 1024 and 2048 channels, every table; 1645 right
// calibrations) -49 to +33 keV, 99 % below 25 keV. The scale about 50 keV
// higher that puts Ba-133's 81 and 356.01 keV on the 31 keV X-ray and the
// 302.85 keV peak puts it 55-65 keV up: that detector's width would vanish
// at 50 keV or more, which no detector's does. A scale is denied by the
// widths when it puts kWidthZeroDeniedKeV or more there, and held when it
// puts kWidthZeroHeldKeV or less, and only where every strong line lies
// below kWidthZeroTopKeV under each scale judged: over lines far up the E^2
// term bends the chord and lifts the right scale's energy there by tens to
// hundreds of keV (realistic Co-60, Eu-152, Th-232, the room's background
// and the standard mix: medians 97-237 keV), and the widths tell nothing
// about the zero. On a germanium crystal the noise dominates
// and the widths reach zero far below zero energy under every scale: none
// is denied. Electronic noise lowers the energy there under every scale
// alike (8 keV of it, in quadrature with a scintillator's widths, by about
// 23 keV): a noisy detector's widths deny less, never more.
//
// Where the continuum decided between the best and its rivals (every
// realistic scintillator case, seeds 1-1000: 228 times), the widths held
// the same line 160 times, none 68 times, and never another.

#include "platform/marnok/peak_search.h"

#include <optional>

namespace marnok::detail {

constexpr double kWidthZeroDeniedKeV = 40.0, kWidthZeroHeldKeV = 30.0, kWidthZeroTopKeV = 450.0;

struct WidthZero {
    double channel; // where the strong lines' FWHM^2 reaches zero
    double top;     // the highest strong line's channel
};

// Where the strong lines' (edge_tie_break.h strongLine) fitted FWHM^2, as a
// straight line in the channel, reaches zero; none with fewer than two
// strong lines or where it does not grow with the channel.
std::optional<WidthZero> widthZero(const SearchResult& found);

} // namespace marnok::detail
