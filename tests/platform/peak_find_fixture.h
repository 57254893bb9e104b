#pragma once
// Running the peak search on a spectrum through its record, as the
// calculation module does: parameters in, record bytes to the library, results out.

#include "platform/marnok/marnok.h"
#include "platform/marnok/peak_find_record.h"

#include <cstdint>
#include <vector>

namespace peaktest {

struct Search {
    int channels = 8192;
    int start = 20;
    int stop = 8185;
    float sensitivity = 3.0f;
    int fwhm = 5;
    int filter = 3;
    int recognized = 2;
};

// Peak Find over a generated spectrum as the search tests run it: every
// channel from start to the sixth from the top, the other settings as above.
inline Search wholeSpectrum(int channels, int start = 5)
{
    Search q;
    q.channels = channels;
    q.start = start;
    q.stop = channels - 6;
    return q;
}

inline marnok::PeakFindRecord recordFor(const Search& s)
{
    marnok::PeakFindRecord r;
    r.params.channelCount = s.channels;
    r.params.startChannel = s.start;
    r.params.stopChannel = s.stop;
    r.params.sensitivity = s.sensitivity;
    r.params.estimatedFwhm = s.fwhm;
    r.params.filterWidth = s.filter;
    r.params.recognizedChannels = s.recognized;
    r.params.maximumPeaks = 100;
    r.params.isotopeDifference = 0.5f;
    r.params.energyDifference = 2.0f;
    r.params.calibrationType = 1;
    r.params.knownChannel = 1988.0f;
    r.params.knownEnergy = 1460.8f;
    return r;
}

// The calibration's parameters as the program sets them for Auto Calib on
// `channels` channels (sensitivity 10, estimated FWHM 5, energy difference
// 2 keV, type 1), the window from `start` to six channels before the end.
inline marnok::PeakFindParams calibrationParams(int channels, int start = 20)
{
    marnok::PeakFindParams p = marnok::PeakFindRecord{}.params;
    p.channelCount = channels;
    p.startChannel = start;
    p.stopChannel = channels - 6;
    p.sensitivity = 10.0f;
    p.estimatedFwhm = 5;
    p.filterWidth = 3;
    p.recognizedChannels = 2;
    p.maximumPeaks = 100;
    p.energyDifference = 2.0f;
    p.calibrationType = 1;
    return p;
}

// The record after CalcControlPeakFind; result receives its return value.
inline marnok::PeakFindRecord find(const std::vector<int32_t>& spectrum, const marnok::PeakFindRecord& in,
                                   int32_t* result = nullptr)
{
    marnok::PeakFindBytes bytes = marnok::encodePeakFindRecord(in);
    const int32_t r = CalcControlPeakFind(spectrum.data(), bytes.data());
    if (result)
        *result = r;
    return marnok::decodePeakFindRecord(bytes.data());
}

inline marnok::PeakFindRecord find(const std::vector<int32_t>& spectrum, const Search& s, int32_t* result = nullptr)
{
    return find(spectrum, recordFor(s), result);
}

// The peak channels found, entries 1..N.
inline std::vector<double> positions(const marnok::PeakFindRecord& r)
{
    std::vector<double> p;
    for (int i = 1; i <= r.peaksFound && i < marnok::kPeakEntries; ++i)
        p.push_back(r.peakChannel[std::size_t(i)]);
    return p;
}

} // namespace peaktest
