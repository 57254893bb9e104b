#pragma once
// PeakFindRecord: the 5136-byte parameter and result block of a peak search,
// little-endian, 32-bit integers and floats, texts NUL-terminated in fixed
// fields. One codec for every user (the calculation library, the calculation
// module, its reports): decode reads each field at its offset, encode writes
// each field back, so encode(decode(bytes)) gives the same bytes, reserved
// ranges included.
//
// The parameter block that CalcEngCalib receives is the 80 bytes of the
// record from offset 68 to 147, with the same field order; its offsets are
// the record's less 68 (param::).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace marnok {

constexpr int kPeakEntries = 100; // entry 0 is never a ROI: peaks are entries 1..99

namespace pfr {
constexpr std::size_t Size = 5136;
constexpr std::size_t Reserved0 = 0;         // 68 bytes
constexpr std::size_t ChannelCount = 68;
constexpr std::size_t StartChannel = 72;
constexpr std::size_t StopChannel = 76;
constexpr std::size_t Sensitivity = 80;      // float
constexpr std::size_t EstimatedFwhm = 84;
constexpr std::size_t FilterWidth = 88;
constexpr std::size_t RecognizedChannels = 92;
constexpr std::size_t MaximumPeaks = 96;
constexpr std::size_t IsotopeDifference = 100; // float, keV
constexpr std::size_t EnergyDifference = 104;  // float, keV
constexpr std::size_t CalibrationType = 108;
constexpr std::size_t KnownChannel = 112;      // float
constexpr std::size_t KnownEnergy = 116;       // float, keV
constexpr std::size_t Reserved120 = 120;       // 28 bytes
constexpr std::size_t DataFileName = 148;      // 64 bytes
constexpr std::size_t IsotopePath = 212;       // 64 bytes
constexpr std::size_t EnergyPath = 276;        // 128 bytes
constexpr std::size_t PeaksFound = 404;
constexpr std::size_t CalibrationResult = 408;
constexpr std::size_t Reserved412 = 412;       // 8 bytes
constexpr std::size_t CoefA = 420;             // floats
constexpr std::size_t CoefB = 424;
constexpr std::size_t CoefC = 428;
constexpr std::size_t FwhmA = 432;
constexpr std::size_t FwhmB = 436;
constexpr std::size_t Reserved440 = 440;       // 96 bytes
constexpr std::size_t LeftChannel = 536;       // 100 x int32
constexpr std::size_t RightChannel = 936;
constexpr std::size_t Attribute = 1336;
constexpr std::size_t IsotopeIndex = 1736;
constexpr std::size_t PeakChannel = 2136;      // 100 x float
constexpr std::size_t NetArea = 2536;
constexpr std::size_t Background = 2936;
constexpr std::size_t Error = 3336;
constexpr std::size_t Fwhm = 3736;
constexpr std::size_t Flag = 4136;             // 100 x int32
constexpr std::size_t Comment = 4536;          // 64 bytes
constexpr std::size_t StartDate = 4600;        // 7 x int32
constexpr std::size_t LiveTime = 4628;
constexpr std::size_t RealTime = 4632;
constexpr std::size_t Reserved4636 = 4636;     // 500 bytes
} // namespace pfr

namespace param {
constexpr std::size_t Offset = pfr::ChannelCount; // where the block starts in the record
constexpr std::size_t Size = 80;
constexpr std::size_t ChannelCount = pfr::ChannelCount - Offset;
constexpr std::size_t StartChannel = pfr::StartChannel - Offset;
constexpr std::size_t StopChannel = pfr::StopChannel - Offset;
constexpr std::size_t Sensitivity = pfr::Sensitivity - Offset;
constexpr std::size_t EstimatedFwhm = pfr::EstimatedFwhm - Offset;
constexpr std::size_t FilterWidth = pfr::FilterWidth - Offset;
constexpr std::size_t RecognizedChannels = pfr::RecognizedChannels - Offset;
constexpr std::size_t MaximumPeaks = pfr::MaximumPeaks - Offset;
constexpr std::size_t IsotopeDifference = pfr::IsotopeDifference - Offset;
constexpr std::size_t EnergyDifference = pfr::EnergyDifference - Offset;
constexpr std::size_t CalibrationType = pfr::CalibrationType - Offset;
constexpr std::size_t KnownChannel = pfr::KnownChannel - Offset;
constexpr std::size_t KnownEnergy = pfr::KnownEnergy - Offset;
constexpr std::size_t Reserved = pfr::Reserved120 - Offset; // 28 bytes
static_assert(KnownEnergy == 48 && Reserved + 28 == Size);
} // namespace param

// The search parameters, as the parameter block holds them.
struct PeakFindParams {
    int32_t channelCount = 0;
    int32_t startChannel = 0;
    int32_t stopChannel = 0;
    float sensitivity = 0;
    int32_t estimatedFwhm = 0;
    int32_t filterWidth = 0;
    int32_t recognizedChannels = 0;
    int32_t maximumPeaks = 0;
    float isotopeDifference = 0;
    float energyDifference = 0;
    int32_t calibrationType = 0;
    float knownChannel = 0;
    float knownEnergy = 0;
    std::array<uint8_t, 28> reserved{};
};

struct PeakFindRecord {
    std::array<uint8_t, 68> reserved0{};
    PeakFindParams params;
    std::array<char, 64> dataFileName{};
    std::array<char, 64> isotopePath{};
    std::array<char, 128> energyPath{};
    int32_t peaksFound = 0;
    int32_t calibrationResult = 0;
    std::array<uint8_t, 8> reserved412{};
    float coefA = 0, coefB = 0, coefC = 0;
    float fwhmA = 0, fwhmB = 0;
    std::array<uint8_t, 96> reserved440{};
    std::array<int32_t, kPeakEntries> leftChannel{};
    std::array<int32_t, kPeakEntries> rightChannel{};
    std::array<int32_t, kPeakEntries> attribute{};
    std::array<int32_t, kPeakEntries> isotopeIndex{};
    std::array<float, kPeakEntries> peakChannel{};
    std::array<float, kPeakEntries> netArea{};
    std::array<float, kPeakEntries> background{};
    std::array<float, kPeakEntries> error{};
    std::array<float, kPeakEntries> fwhm{};
    std::array<int32_t, kPeakEntries> flag{};
    std::array<char, 64> comment{};
    std::array<int32_t, 7> startDate{}; // year, month, day, (not set), hour, minute, second
    int32_t liveTime = 0;
    int32_t realTime = 0;
    std::array<uint8_t, 500> reserved4636{};
};

using PeakFindBytes = std::array<uint8_t, pfr::Size>;
using PeakFindParamBytes = std::array<uint8_t, param::Size>;

PeakFindRecord decodePeakFindRecord(const uint8_t* bytes);   // pfr::Size bytes
void encodePeakFindRecord(const PeakFindRecord& record, uint8_t* bytes);
inline PeakFindBytes encodePeakFindRecord(const PeakFindRecord& record)
{
    PeakFindBytes b{};
    encodePeakFindRecord(record, b.data());
    return b;
}

PeakFindParams decodePeakFindParams(const uint8_t* block); // param::Size bytes
void encodePeakFindParams(const PeakFindParams& params, uint8_t* block);

// A fixed text field: the bytes up to the first NUL, or the whole field.
template <std::size_t N> std::string fieldText(const std::array<char, N>& field)
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return std::string(field.data(), n);
}
// Puts text into a fixed field, cut to N - 1 bytes so a NUL follows, the rest
// zeroed. (Callers holding Shift-JIS text cut it on a character boundary first.)
template <std::size_t N> void setFieldText(std::array<char, N>& field, std::string_view text)
{
    field.fill('\0');
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < n; ++i)
        field[i] = text[i];
}

} // namespace marnok
