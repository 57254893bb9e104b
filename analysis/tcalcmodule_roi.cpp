/*
 * Reports on the current region of interest, giving its width or its peak channel. Each request
 * copies the region's limits out of Header, computes over SpcA, shows the figure in a message box
 * and also returns it. With no region set, a warning appears instead and the result is -1.
 */
#include "analysis/tcalcmodule.h"

#include "analysis/peak_channel.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/prompts.h"

namespace kespa {

namespace {

struct CurrentRoi {
    int n = 0;
    int low = 0;
    int high = 0;
};

CurrentRoi currentRoi(const mca::SpcStatus& h)
{
    CurrentRoi r;
    r.n = h.CurRoi;
    // Index 0 is not looked up. A CurRoi of 0, or one past the table, leaves low and high at 0,
    // which both callers take as "not set".
    if (r.n >= 1 && r.n < mca::kRoiCount) {
        r.low = h.RoiLow[r.n];
        r.high = h.RoiHigh[r.n];
    }
    return r;
}

void showInfo(const QString& text)
{
    mca::ask({QStringLiteral("Information"), text, mca::MsgIcon::Information, mca::MsgButtons::Yes});
}

void showRoiNotSet(const QString& text)
{
    mca::ask({QStringLiteral("Warning"), text, mca::MsgIcon::Warning, mca::MsgButtons::Yes});
}

} // namespace

float TCalcModule::CalcRoiFwhm()
{
    const CurrentRoi r = currentRoi(Header);
    if (r.low == 0) {
        showRoiNotSet(MsgText[0]);
        return -1.0f;
    }
    const float fwhm = CalcFwhmCal(SpcA.data(), r.low, r.high);
    showInfo(QString::asprintf("** FWHM **\n\nROI No.  = %d\nFWHM(ch) = %-8.2f", r.n, double(fwhm)));
    return fwhm;
}

float TCalcModule::CalcRoiPeakCh()
{
    const CurrentRoi r = currentRoi(Header);
    if (r.low == 0) {
        showRoiNotSet(MsgText[0]);
        return -1.0f;
    }
    const double centroid = RoiCentroid(SpcA, r.low, r.high);
    showInfo(QStringLiteral("** Peak Ch **\n\n") + PeakChListing(SpcA, r.n, r.low, r.high, centroid));
    return float(centroid);
}

} // namespace kespa
