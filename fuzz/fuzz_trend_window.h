#pragma once
// The ROI trend window of the targets that read its files without a main
// window: Kespa's data module with its defaults in the run's work directory,
// and the trend window on it, each made once per run.

#include "fuzz/fuzz_support.h"

#include "automation/tfrmtrend.h"
#include "core/comdata.h"

namespace fuzzsupport {

inline kespa::TComData& trendData()
{
    static kespa::TComData* cd = [] {
        auto* d = new kespa::TComData;
        d->SetDefaults();
        d->DataDir = workDir().path();
        kespa::ComData = d;
        return d;
    }();
    return *cd;
}

inline kespa::TfrmTrend& trendWindow()
{
    trendData();
    static kespa::TfrmTrend* w = new kespa::TfrmTrend;
    return *w;
}

} // namespace fuzzsupport
