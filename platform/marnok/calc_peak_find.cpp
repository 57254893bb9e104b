// CalcControlPeakFind: the peak search over a PeakFindRecord.

#include "platform/marnok/isotope_table.h"
#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/peak_search.h"

#include <cmath>
#include <vector>

using namespace marnok;

// Decodes the caller's record, runs the peak search with its settings, refills the per-peak tables
// and encodes the record back into the same bytes. Peak positions pass through the record's
// quadratic calibration to give energies for the isotope lookup and the width fit. A null pointer
// or rejected settings return a negative code before the bytes are written; otherwise the result
// is the number of peaks.
int32_t CalcControlPeakFind(const int32_t* spectrum, uint8_t* bytes)
{
    if (!spectrum || !bytes)
        return -1;
    PeakFindRecord r = decodePeakFindRecord(bytes);
    const PeakFindParams& p = r.params;
    if (const int32_t bad = detail::checkSearchParams(p); bad < 0)
        return bad;

    const detail::SearchResult found =
        detail::searchPeaks(spectrum, p, true, detail::EnergyScale{r.coefA, r.coefB, r.coefC});
    const std::vector<detail::FoundPeak>& peaks = found.peaks;

    IsotopeTable table;
    const std::string isoPath = fieldText(r.isotopePath);
    // An offset alone (coefC) gives every channel the same energy, so it does not count as a
    // calibration.
    const bool calibrated = r.coefA != 0 || r.coefB != 0;
    const bool haveTable = calibrated && readIsotopeTable(isoPath.c_str(), table) == IsotopeReadStatus::Ok;
    auto energyAt = [&r](double ch) { return (double(r.coefA) * ch + r.coefB) * ch + r.coefC; };

    r.peaksFound = int32_t(peaks.size());
    for (int i = 0; i < kPeakEntries; ++i) {
        const auto e = std::size_t(i);
        r.leftChannel[e] = r.rightChannel[e] = 0;
        // Attributes cycle through 0 to 6 from entry 1: entry 7 gets 6, entry 8 gets 0 again.
        r.attribute[e] = i == 0 ? 0 : (i - 1) % 7;
        r.isotopeIndex[e] = -1;
        r.peakChannel[e] = r.netArea[e] = r.background[e] = r.error[e] = r.fwhm[e] = 0;
        r.flag[e] = 0;
    }
    std::vector<double> sqrtE, fwhmOut;
    for (std::size_t n = 0; n < peaks.size(); ++n) {
        const detail::FoundPeak& pk = peaks[n];
        // Entry 0 keeps its reset values; the first peak goes to entry 1.
        const std::size_t e = n + 1;
        r.leftChannel[e] = pk.left;
        r.rightChannel[e] = pk.right;
        r.peakChannel[e] = float(pk.position);
        r.netArea[e] = float(pk.net);
        r.background[e] = float(pk.background);
        r.error[e] = pk.net > 0 ? float(pk.netSigma / pk.net) : 0.0f;
        r.fwhm[e] = float(pk.fwhm);
        // A multiplet number takes precedence over the weak-peak mark: a single peak of net 50
        // with sigma 20 is below 60 and gets -1.
        r.flag[e] = pk.multiplet > 0 ? pk.multiplet : (pk.net < 3 * pk.netSigma ? -1 : 0);
        const double energy = energyAt(pk.position);
        if (haveTable)
            r.isotopeIndex[e] = nearestIsotope(table, energy, r.params.isotopeDifference);
        // FWHM against energy in keV, or against the channel without a calibration.
        const double dEdCh = 2.0 * r.coefA * pk.position + r.coefB;
        if (!calibrated) {
            sqrtE.push_back(std::sqrt(std::max(pk.position, 0.0)));
            fwhmOut.push_back(pk.fwhm);
        } else if (energy > 0 && dEdCh > 0) {
            sqrtE.push_back(std::sqrt(energy));
            // The local slope turns channels into keV: 4 channels at 0.5 keV per channel are 2
            // keV.
            fwhmOut.push_back(pk.fwhm * dEdCh);
        }
    }

    // FWHM = a sqrt(E) + b: least squares through every fitted peak.
    r.fwhmA = r.fwhmB = 0;
    if (sqrtE.size() >= 2) {
        double sx = 0, sy = 0;
        for (std::size_t n = 0; n < sqrtE.size(); ++n) {
            sx += sqrtE[n];
            sy += fwhmOut[n];
        }
        const double mx = sx / double(sqrtE.size()), my = sy / double(sqrtE.size());
        double sxx = 0, sxy = 0;
        for (std::size_t n = 0; n < sqrtE.size(); ++n) {
            sxx += (sqrtE[n] - mx) * (sqrtE[n] - mx);
            sxy += (sqrtE[n] - mx) * (fwhmOut[n] - my);
        }
        // Points (10, 1) and (20, 1.5) give sxy 2.5 over sxx 50, so a = 0.05 and b = 0.5. Equal
        // abscissas leave a at 0 and b at the mean width.
        const double slope = sxx > 0 ? sxy / sxx : 0.0;
        r.fwhmA = float(slope);
        r.fwhmB = float(my - slope * mx);
    }

    encodePeakFindRecord(r, bytes);
    return r.peaksFound;
}
