// Whether a fitted peak hides a companion within a FWHM (rules in
// peak_blend.h).

#include "platform/marnok/peak_blend.h"
#include "platform/marnok/gaussian.h"
#include "platform/marnok/peak_search.h"

#include <cmath>

namespace marnok::detail {

// Fits the peak's surroundings once with the found peaks alone, then twice with one more Gaussian,
// started below and then above the peak. Both trials share the first fit's region, so their drops
// in deviance compare directly, and the larger accepted one sets the pull. Unusable input or a
// failed first fit returns 0, the same value as no companion.
double blendPull(const int32_t* spectrum, int lo, int hi, const std::vector<BlendPeak>& peaks, std::size_t index,
                 const FwhmCurve& curve)
{
    if (!spectrum || index >= peaks.size())
        return 0;
    const BlendPeak& peak = peaks[index];
    const double f = peak.fwhm, s = f / kFwhmPerSigma;
    // Written as a negation so that a NaN width is turned away too.
    if (!(f > 0) || !std::isfinite(peak.position))
        return 0;
    FitSpec spec = regionAround(peak.position - kRegionSigmas * s - kBlendReach * f,
                                peak.position + kRegionSigmas * s + kBlendReach * f, lo, hi, s);
    if (spec.to - spec.from < 8)
        return 0;
    spec.kMin = kRegionScaleMin;
    spec.kMax = kRegionScaleMax;
    auto sigmaAt = [&](double x) { return curve.at(x) / kFwhmPerSigma; };

    std::vector<FitComponent> start;
    std::size_t me = 0;
    for (std::size_t j = 0; j < peaks.size(); ++j) {
        const double sj = peaks[j].fwhm / kFwhmPerSigma;
        if (peaks[j].position > spec.from - 3 * sj && peaks[j].position < spec.to + 3 * sj) {
            // Peaks out of reach are skipped, so the place in start can differ from index: with
            // peaks 0 and 1 skipped, index 2 gives me = 0.
            if (j == index)
                me = start.size();
            start.push_back({peaks[j].position, peaks[j].area, sigmaAt(peaks[j].position)});
        }
    }
    const FitResult alone = fitPeaks(spectrum, spec, start);
    if (!alone.ok)
        return 0;

    double pull = 0, gain = 0;
    for (double side : {-1.0, 1.0}) {
        std::vector<FitComponent> with = start;
        const double at = peak.position + side * kBlendStart * f;
        // Appended last, so me still holds for the peak.
        with.push_back({at, 0, sigmaAt(at)});
        const FitResult b = fitPeaks(spectrum, spec, with);
        if (!b.ok || b.components.size() != with.size())
            continue;
        const FitComponent &main = b.components[me], &companion = b.components.back();
        const double apart = std::fabs(companion.position - main.position);
        const double g = alone.deviance - b.deviance;
        // On equal gains the lower side, tried first, stays.
        if (!(companion.area > 0) || !(main.area > 0) || b.significance(b.components.size() - 1) < kAddSignificance ||
            g < kAddDeviance || std::fabs(companion.position - peak.position) > kBlendReach * f ||
            std::fabs(main.position - peak.position) > 0.5 * f || !(g > gain))
            continue;
        gain = g;
        // Areas of 100 and 300 lying 8 channels apart give 100 / 400 * 8 = 2 channels.
        pull = companion.area / (companion.area + main.area) * apart;
    }
    return pull;
}

} // namespace marnok::detail
