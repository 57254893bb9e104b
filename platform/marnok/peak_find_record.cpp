/*
 * Translates the peak search's parameter block and whole record between raw little-endian bytes
 * and the structs, one field at a time at the header's offsets. Byte ranges and texts are copied
 * whole, while integers and floats go through the little-endian helpers, singly or in arrays. The
 * record's codec hands its embedded parameters to the block's codec, so both forms share one field
 * list. Nothing checks a buffer's length: callers must supply the full record or block. A field
 * added to a decoder needs its counterpart in the encoder, or the round trip loses it.
 */
#include "platform/marnok/peak_find_record.h"
#include "platform/marnok/little_endian.h"

#include <cstring>

namespace marnok {

namespace {

// The array helpers step 4 bytes per element, and the offsets leave 4 bytes for each number.
static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4);

// The length comes from the destination array, not from the offsets, so a struct member's size
// must equal its field's width or the copy runs into the next field.
template <class T, std::size_t N> void getBytes(const uint8_t* p, std::array<T, N>& a)
{
    // N counts elements but serves as memcpy's byte count, which agree only for one-byte types.
    static_assert(sizeof(T) == 1);
    std::memcpy(a.data(), p, N);
}

// Writes all N bytes, including whatever follows a text's NUL, so leftover bytes in a field
// survive the round trip.
template <class T, std::size_t N> void putBytes(uint8_t* p, const std::array<T, N>& a)
{
    static_assert(sizeof(T) == 1);
    std::memcpy(p, a.data(), N);
}

// Element i sits at p + 4 * i: entry 1 of the left channels is read at 536 + 4 = 540.
template <std::size_t N> void getInts(const uint8_t* p, std::array<int32_t, N>& a)
{
    for (std::size_t i = 0; i < N; ++i)
        a[i] = getI32(p + 4 * i);
}

template <std::size_t N> void putInts(uint8_t* p, const std::array<int32_t, N>& a)
{
    for (std::size_t i = 0; i < N; ++i)
        putI32(p + 4 * i, a[i]);
}

template <std::size_t N> void getFloats(const uint8_t* p, std::array<float, N>& a)
{
    for (std::size_t i = 0; i < N; ++i)
        a[i] = getF32(p + 4 * i);
}

template <std::size_t N> void putFloats(uint8_t* p, const std::array<float, N>& a)
{
    for (std::size_t i = 0; i < N; ++i)
        putF32(p + 4 * i, a[i]);
}

// Field widths follow from the offsets: each field ends where the next begins.
static_assert(pfr::DataFileName - pfr::Reserved120 == 28);
static_assert(pfr::IsotopePath - pfr::DataFileName == 64);
static_assert(pfr::EnergyPath - pfr::IsotopePath == 64);
static_assert(pfr::PeaksFound - pfr::EnergyPath == 128);
static_assert(pfr::CoefA - pfr::Reserved412 == 8);
static_assert(pfr::LeftChannel - pfr::Reserved440 == 96);
// One full array of entries: 936 - 536 = 400 = 4 * 100. Changing kPeakEntries without moving the
// offsets stops the build here.
static_assert(pfr::RightChannel - pfr::LeftChannel == 4 * kPeakEntries);
static_assert(pfr::Comment - pfr::Flag == 4 * kPeakEntries);
static_assert(pfr::StartDate - pfr::Comment == 64);
static_assert(pfr::LiveTime - pfr::StartDate == 4 * 7);
// The last field closes the record: 5136 - 4636 = 500.
static_assert(pfr::Size - pfr::Reserved4636 == 500);

} // namespace

// Here b is the start of the parameter block, not of the record. Values are taken as stored, with
// no range check.
PeakFindParams decodePeakFindParams(const uint8_t* b)
{
    PeakFindParams p;
    p.channelCount = getI32(b + param::ChannelCount);
    p.startChannel = getI32(b + param::StartChannel);
    p.stopChannel = getI32(b + param::StopChannel);
    p.sensitivity = getF32(b + param::Sensitivity);
    p.estimatedFwhm = getI32(b + param::EstimatedFwhm);
    p.filterWidth = getI32(b + param::FilterWidth);
    p.recognizedChannels = getI32(b + param::RecognizedChannels);
    p.maximumPeaks = getI32(b + param::MaximumPeaks);
    p.isotopeDifference = getF32(b + param::IsotopeDifference);
    p.energyDifference = getF32(b + param::EnergyDifference);
    p.calibrationType = getI32(b + param::CalibrationType);
    p.knownChannel = getF32(b + param::KnownChannel);
    p.knownEnergy = getF32(b + param::KnownEnergy);
    getBytes(b + param::Reserved, p.reserved);
    return p;
}

// Thirteen 4-byte fields fill bytes 0 to 51 and the reserved range bytes 52 to 79, so the block
// needs no clearing beforehand.
void encodePeakFindParams(const PeakFindParams& p, uint8_t* b)
{
    putI32(b + param::ChannelCount, p.channelCount);
    putI32(b + param::StartChannel, p.startChannel);
    putI32(b + param::StopChannel, p.stopChannel);
    putF32(b + param::Sensitivity, p.sensitivity);
    putI32(b + param::EstimatedFwhm, p.estimatedFwhm);
    putI32(b + param::FilterWidth, p.filterWidth);
    putI32(b + param::RecognizedChannels, p.recognizedChannels);
    putI32(b + param::MaximumPeaks, p.maximumPeaks);
    putF32(b + param::IsotopeDifference, p.isotopeDifference);
    putF32(b + param::EnergyDifference, p.energyDifference);
    putI32(b + param::CalibrationType, p.calibrationType);
    putF32(b + param::KnownChannel, p.knownChannel);
    putF32(b + param::KnownEnergy, p.knownEnergy);
    putBytes(b + param::Reserved, p.reserved);
}

PeakFindRecord decodePeakFindRecord(const uint8_t* b)
{
    PeakFindRecord r;
    getBytes(b + pfr::Reserved0, r.reserved0);
    // Moving the base by 68 turns block offsets into record offsets: the known energy at 48 is
    // read at 116.
    r.params = decodePeakFindParams(b + param::Offset);
    getBytes(b + pfr::DataFileName, r.dataFileName);
    getBytes(b + pfr::IsotopePath, r.isotopePath);
    getBytes(b + pfr::EnergyPath, r.energyPath);
    // The count does not limit the arrays below: all 100 entries are read whatever it says.
    r.peaksFound = getI32(b + pfr::PeaksFound);
    r.calibrationResult = getI32(b + pfr::CalibrationResult);
    getBytes(b + pfr::Reserved412, r.reserved412);
    r.coefA = getF32(b + pfr::CoefA);
    r.coefB = getF32(b + pfr::CoefB);
    r.coefC = getF32(b + pfr::CoefC);
    r.fwhmA = getF32(b + pfr::FwhmA);
    r.fwhmB = getF32(b + pfr::FwhmB);
    getBytes(b + pfr::Reserved440, r.reserved440);
    getInts(b + pfr::LeftChannel, r.leftChannel);
    getInts(b + pfr::RightChannel, r.rightChannel);
    getInts(b + pfr::Attribute, r.attribute);
    getInts(b + pfr::IsotopeIndex, r.isotopeIndex);
    getFloats(b + pfr::PeakChannel, r.peakChannel);
    getFloats(b + pfr::NetArea, r.netArea);
    getFloats(b + pfr::Background, r.background);
    getFloats(b + pfr::Error, r.error);
    getFloats(b + pfr::Fwhm, r.fwhm);
    getInts(b + pfr::Flag, r.flag);
    getBytes(b + pfr::Comment, r.comment);
    getInts(b + pfr::StartDate, r.startDate);
    r.liveTime = getI32(b + pfr::LiveTime);
    r.realTime = getI32(b + pfr::RealTime);
    getBytes(b + pfr::Reserved4636, r.reserved4636);
    return r;
}

// The fields adjoin without gaps from byte 0 to 5135, so every byte of the output is overwritten
// and its former content does not matter.
void encodePeakFindRecord(const PeakFindRecord& r, uint8_t* b)
{
    putBytes(b + pfr::Reserved0, r.reserved0);
    // Fills bytes 68 to 147, exactly the space between the first reserved range and the data file
    // name.
    encodePeakFindParams(r.params, b + param::Offset);
    putBytes(b + pfr::DataFileName, r.dataFileName);
    putBytes(b + pfr::IsotopePath, r.isotopePath);
    putBytes(b + pfr::EnergyPath, r.energyPath);
    putI32(b + pfr::PeaksFound, r.peaksFound);
    putI32(b + pfr::CalibrationResult, r.calibrationResult);
    putBytes(b + pfr::Reserved412, r.reserved412);
    putF32(b + pfr::CoefA, r.coefA);
    putF32(b + pfr::CoefB, r.coefB);
    putF32(b + pfr::CoefC, r.coefC);
    putF32(b + pfr::FwhmA, r.fwhmA);
    putF32(b + pfr::FwhmB, r.fwhmB);
    putBytes(b + pfr::Reserved440, r.reserved440);
    putInts(b + pfr::LeftChannel, r.leftChannel);
    putInts(b + pfr::RightChannel, r.rightChannel);
    putInts(b + pfr::Attribute, r.attribute);
    putInts(b + pfr::IsotopeIndex, r.isotopeIndex);
    putFloats(b + pfr::PeakChannel, r.peakChannel);
    putFloats(b + pfr::NetArea, r.netArea);
    putFloats(b + pfr::Background, r.background);
    putFloats(b + pfr::Error, r.error);
    putFloats(b + pfr::Fwhm, r.fwhm);
    putInts(b + pfr::Flag, r.flag);
    putBytes(b + pfr::Comment, r.comment);
    putInts(b + pfr::StartDate, r.startDate);
    putI32(b + pfr::LiveTime, r.liveTime);
    putI32(b + pfr::RealTime, r.realTime);
    putBytes(b + pfr::Reserved4636, r.reserved4636);
}

} // namespace marnok
