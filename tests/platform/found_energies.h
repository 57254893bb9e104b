#pragma once
// The energies, by a generated spectrum's own truth, of the peaks Peak Find
// reports over the whole spectrum: with no calibration in the record, or
// with the detector's own scale there (as after Auto Calib).

#include "tests/platform/gamma_spectra.h"
#include "tests/platform/peak_find_fixture.h"

#include <algorithm>
#include <vector>

namespace peaktest {

inline std::vector<double> energiesFound(const gammasim::Detector& d, const gammasim::Spectrum& s,
                                         bool calibrated = false)
{
    marnok::PeakFindRecord r = recordFor(wholeSpectrum(d.channels));
    if (calibrated) {
        r.coefB = float(d.gain);
        r.coefC = float(d.offset);
    }
    std::vector<double> e;
    for (double p : positions(find(s.counts, r)))
        e.push_back(d.energyAt(p));
    return e;
}

// Whether any of the energies lies in from..to.
inline bool anyWithin(const std::vector<double>& found, double from, double to)
{
    return std::any_of(found.begin(), found.end(), [&](double e) { return e >= from && e <= to; });
}

} // namespace peaktest
