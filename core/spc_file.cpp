// SpcFile codec: the writer's header forms and the reader's three layouts.
// Every value is stored and loaded byte by byte, little-endian, at the named
// offsets of spc_file.h; the current header is SpcStatusBlock's codec.

#include "core/spc_file.h"

#include "core/block_bytes.h"
#include "core/spc_status_defaults.h"
#include "core/whole_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>

namespace mca {

namespace {

// Loads from a header of at least 1024 bytes.
using Bytes = blockbytes::Reader;

// N counts, little-endian, from `at` (a plain copy on little-endian hosts).
void storeCounts(char* at, const int32_t* counts, std::size_t n)
{
    if (n == 0)
        return;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, counts, n * spcfile::kCountSize);
    } else {
        for (std::size_t i = 0; i < n; ++i, at += spcfile::kCountSize) {
            const auto v = uint32_t(counts[i]);
            for (int k = 0; k < 4; ++k)
                at[k] = char(uint8_t(v >> (8 * k)));
        }
    }
}

void loadCounts(int32_t* counts, const uint8_t* at, std::size_t n)
{
    if (n == 0)
        return;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(counts, at, n * spcfile::kCountSize);
    } else {
        for (std::size_t i = 0; i < n; ++i, at += spcfile::kCountSize)
            counts[i] = int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
    }
}

// The identifier and the fields of bytes 50..837 (McaNo through Comment), at
// the same place in all three layouts.
void takeHeadThroughComment(SpcStatus& to, const SpcStatus& from)
{
    std::memcpy(to.Identifier, from.Identifier, sizeof to.Identifier);
    to.McaNo = from.McaNo;
    to.ModuleType = from.ModuleType;
    to.PhaChannels = from.PhaChannels;
    std::memcpy(to.Reserved56, from.Reserved56, sizeof to.Reserved56);
    to.EngCoefA = from.EngCoefA;
    to.EngCoefB = from.EngCoefB;
    to.EngCoefC = from.EngCoefC;
    std::memcpy(to.Reserved76, from.Reserved76, sizeof to.Reserved76);
    std::memcpy(to.StartDate, from.StartDate, sizeof to.StartDate);
    std::memcpy(to.RoiLow, from.RoiLow, sizeof to.RoiLow);
    std::memcpy(to.RoiHigh, from.RoiHigh, sizeof to.RoiHigh);
    std::memcpy(to.RoiColor, from.RoiColor, sizeof to.RoiColor);
    to.MeasMode = from.MeasMode;
    to.PhaTimeUnit = from.PhaTimeUnit;
    to.DwellTime = from.DwellTime;
    to.StopMode = from.StopMode;
    to.AcqState = from.AcqState;
    to.PresetTime = from.PresetTime;
    to.Reserved708 = from.Reserved708;
    to.LiveTime = from.LiveTime;
    to.RealTime = from.RealTime;
    std::memcpy(to.Reserved720, from.Reserved720, sizeof to.Reserved720);
    to.VertScaleCode = from.VertScaleCode;
    to.Reserved732 = from.Reserved732;
    std::memcpy(to.Reserved734, from.Reserved734, sizeof to.Reserved734);
    std::memcpy(to.Reserved750, from.Reserved750, sizeof to.Reserved750);
    to.RoiDisplay = from.RoiDisplay;
    to.FrameDisplay = from.FrameDisplay;
    to.AutoScale = from.AutoScale;
    std::memcpy(to.EngUnit, from.EngUnit, sizeof to.EngUnit);
    std::memcpy(to.Comment, from.Comment, sizeof to.Comment);
}

// Bytes 0..863 (Identifier through FwhmCoefB), which the current and the
// trend-slice layouts share.
void takeSharedHead(SpcStatus& to, const SpcStatus& from)
{
    takeHeadThroughComment(to, from);
    to.PeakSensitivity = from.PeakSensitivity;
    std::memcpy(to.PeakParams, from.PeakParams, sizeof to.PeakParams);
    to.FwhmCoefA = from.FwhmCoefA;
    to.FwhmCoefB = from.FwhmCoefB;
}

// A trend slice's fields from byte 864 on; what it does not carry stays.
void takeTrendTail(SpcStatus& s, const Bytes& b)
{
    namespace t = spcfile::trend;
    s.Lld = b.i16(t::Lld);
    s.Uld = b.i16(t::Uld);
    s.Zero = b.i16(t::Zero);
    b.text(t::PortCode, s.PortCode);
    s.McsChannels = b.u16(t::McsChannels);
    s.McsTimeUnit = b.i16(t::McsTimeUnit);
    s.PresetSweeps = b.i32(t::PresetSweeps);
    b.text(t::ReservedText, s.Reserved898);
    s.CurRoi = b.i16(t::CurRoi);
    b.text(t::StateChars, s.StateChars);
    s.DataReadTime = b.i32(t::DataReadTime);
    s.RefreshInterval = b.i32(t::RefreshInterval);
    s.AdcStep = b.i16(t::AdcStep);
    s.RefreshBeep = b.ch(t::RefreshBeep);
    s.RightButtonMode = b.ch(t::RightButtonMode);
    s.ConfirmClear = b.ch(t::ConfirmClear);
    s.LogDecades = b.i16(t::LogDecades);
    s.ConnectFlag = b.ch(t::ConnectFlag);
    s.ImageWrite = b.ch(t::ImageWrite);
}

// The older raw record. FwhmCoefB, CurRoi, AdcStep, LogDecades and LinkWait
// are not in it, and Zero only by its low byte.
void takeLegacy(SpcStatus& s, const SpcStatus& head, const Bytes& b)
{
    namespace l = spcfile::legacy;
    takeHeadThroughComment(s, head);
    s.PeakSensitivity = b.f32(l::PeakSensitivity);
    b.many(l::PeakParams, s.PeakParams);
    s.FwhmCoefA = b.f32(l::FwhmCoefA);
    s.McsMode = b.i16(l::McsMode);
    s.Lld = b.i16(l::Lld);
    s.Uld = b.i16(l::Uld);
    s.Zero = int16_t((uint16_t(s.Zero) & 0xFF00u) | b.u8(l::ZeroLow));
    b.text(l::PortCode, s.PortCode);
    s.McsChannels = b.u16(l::McsChannels);
    s.McsTimeUnit = b.i16(l::McsTimeUnit);
    s.PresetSweeps = b.i32(l::PresetSweeps);
    s.JobPathOpt = b.i16(l::JobPathOpt);
    b.text(l::ReservedText, s.Reserved898);
    s.LineMode = b.i16(l::LineMode);
    b.text(l::StateChars, s.StateChars);
    s.DataReadTime = b.i32(l::DataReadTime);
    s.RefreshInterval = b.i32(l::RefreshInterval);
    b.many(l::ColorIndex, s.ColorIndex);
    s.RefreshBeep = b.ch(l::RefreshBeep);
    s.RightButtonMode = b.ch(l::RightButtonMode);
    s.ConfirmClear = b.ch(l::ConfirmClear);
    s.ConnectFlag = b.ch(l::ConnectFlag);
    s.ImageWrite = b.ch(l::ImageWrite);
    b.text(l::Reserved1011, s.Reserved1011);
    s.Reserved1013 = b.i16(l::Reserved1013);
    s.SweepFactor = b.i32(l::SweepFactor);
    s.Thresh = b.i16(l::Thresh);
    s.VertScroll = b.ch(l::VertScroll);
}

// The counts of N that a file of `have` bytes holds whole. A file cut short
// (the last copy of a measurement, perhaps) is read as far as it goes: the
// counts missing at the end are 0, and a part of a count is none.
int wholeCounts(std::size_t have, int n)
{
    const std::size_t held = have > spcfile::kCountsAt ? (have - spcfile::kCountsAt) / spcfile::kCountSize : 0;
    return int(std::min<std::size_t>(std::size_t(n), held));
}

// How both readers end, once the header gave the record `s` and its channel
// count `n` (and `result` its layout): a count off the table refuses the file
// and changes nothing; else the record (bounded) and the whole counts the
// file holds are taken, and the counts after them up to `clearEnd` are 0.
SpcReadResult takeRecordAndCounts(SpcReadResult result, SpcStatus& s, int n, const uint8_t* raw, std::size_t have,
                                  SpcStatus& record, std::span<int32_t, kChannels> counts, int clearEnd)
{
    using Status = SpcReadResult::Status;
    result.channels = n;
    if (!isSpcChannelCount(n)) {
        result.status = Status::BadChannelCount;
        return result;
    }
    const int whole = wholeCounts(have, n);
    boundSpcRecord(s);
    record = s;
    loadCounts(counts.data(), raw + spcfile::kCountsAt, std::size_t(whole));
    std::fill(counts.begin() + whole, counts.begin() + clearEnd, 0);
    result.countsRead = whole;
    result.status = Status::Ok;
    return result;
}

} // namespace

bool isSpcChannelCount(int64_t n) { return n >= 64 && n <= kChannels && (n & (n - 1)) == 0; }

int spcChannelsBySize(int64_t size)
{
    for (int n = 16; n <= kChannels; n *= 2)
        if (size == int64_t(spcfile::kCountsAt + spcfile::kCountSize * std::size_t(n)))
            return n;
    return 0;
}

int spcChannelsOf(const SpcStatus& s) { return s.MeasMode == 1 ? s.PhaChannels : s.McsChannels; }

int16_t spcCalendarYear(int16_t stored)
{
    if (stored >= 23 && stored <= 1899)
        return int16_t(stored + 1900);
    if (stored >= 1 && stored <= 22)
        return int16_t(stored + 2000);
    return stored;
}

SpcStatusBytes encodeSpcHeader(const SpcStatus& s, const SpcWriteOptions& options)
{
    SpcStatusBytes b = encodeStatusBlock(s);
    if (!options.vertScroll)
        b[block::VertScroll] = 0;
    if (options.spareTail)
        std::copy(options.spareTail->begin(), options.spareTail->end(), b.begin() + block::Thresh);
    return b;
}

QByteArray encodeSpcFile(const SpcStatus& s, std::span<const int32_t> counts, const SpcWriteOptions& options)
{
    const SpcStatusBytes header = encodeSpcHeader(s, options);
    const int n = options.count == SpcWriteOptions::Count::Pha ? int(s.PhaChannels) : spcChannelsOf(s);
    QByteArray out(qsizetype(spcfile::kCountsAt + spcfile::kCountSize * std::size_t(n)), '\0');
    std::memcpy(out.data(), header.data(), header.size());
    const std::size_t have = std::min<std::size_t>(std::size_t(n), counts.size());
    storeCounts(out.data() + spcfile::kCountsAt, counts.data(), have);
    return out;
}

bool saveSpcFile(const QString& path, const QByteArray& bytes)
{
    return writeWholeFile(path, bytes);
}

void boundSpcRecord(SpcStatus& s)
{
    namespace d = defaults;
    if (s.PhaTimeUnit < 0 || s.PhaTimeUnit > 3)
        s.PhaTimeUnit = d::PhaTimeUnit;
    if (s.McsTimeUnit < -1 || s.McsTimeUnit > 7)
        s.McsTimeUnit = d::McsTimeUnit;
    if (s.LogDecades < 1 || s.LogDecades > 11)
        s.LogDecades = d::LogDecades;
    if (s.CurRoi < 1 || s.CurRoi >= kRoiCount)
        s.CurRoi = d::CurRoi;
    if (s.VertScaleCode != 99 && (s.VertScaleCode < 0 || s.VertScaleCode > 17))
        s.VertScaleCode = d::VertScaleCode;
    for (int i = 0; i < 10; ++i)
        if (s.ColorIndex[i] < 0 || s.ColorIndex[i] > 16)
            s.ColorIndex[i] = d::ColorIndex[i];
    for (int n = 0; n < kRoiCount; ++n) {
        if (s.RoiColor[n] > 16)
            s.RoiColor[n] = d::roiColor(n);
        const uint16_t lo = s.RoiLow[n], hi = s.RoiHigh[n];
        // A ROI with only its first edge set has a high channel of 0; the
        // peak search ends a ROI at channel 8192 at most.
        if (lo >= kChannels || hi > kChannels || (hi != 0 && lo > hi)) {
            s.RoiLow[n] = 0;
            s.RoiHigh[n] = 0;
        }
    }
}

SpcReadResult decodeSpcFile(QByteArrayView bytes, const char (&identifier)[50], SpcStatus& record,
                            std::span<int32_t, kChannels> counts, int64_t fileSize)
{
    using Status = SpcReadResult::Status;
    SpcReadResult result;
    if (fileSize < 0)
        fileSize = bytes.size();
    const std::size_t have = std::size_t(bytes.size());
    if (have < spcfile::kHeaderSize) {
        // Too short for a header. With a foreign identifier this is a format
        // error (no valid size is below 1024 bytes), with ours a short file.
        char head[50] = {};
        if (have > 0) // an empty file's bytes may have no address at all
            std::memcpy(head, bytes.data(), std::min<std::size_t>(have, sizeof head));
        result.status = std::strncmp(head, identifier, 50) == 0 ? Status::Short : Status::FileTypeError;
        return result;
    }
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    const Bytes b(raw);

    SpcStatus s = record; // scratch copy: the slot changes only on success
    const SpcStatus file = decodeStatusBlock(raw);
    int n = 0;
    if (std::strncmp(file.Identifier, identifier, 50) == 0) {
        const uint16_t trendChannels = b.u16(spcfile::trend::McsChannels);
        if (isSpcChannelCount(trendChannels)) {
            result.layout = SpcLayout::TrendSlice;
            takeSharedHead(s, file);
            takeTrendTail(s, b);
        } else {
            result.layout = SpcLayout::Current;
            s = file;
        }
        s.StartDate[0] = spcCalendarYear(s.StartDate[0]);
        if (s.MeasMode == 0)
            s.MeasMode = 1;
        if (s.MeasMode == 1) {
            n = s.PhaChannels;
        } else if (s.MeasMode == 99) {
            s.McsChannels = s.PhaChannels;
            s.McsTimeUnit = s.PhaTimeUnit;
            s.PresetSweeps = s.PresetTime;
            s.MeasMode = 0;
            n = s.McsChannels;
        } else {
            n = s.McsChannels;
        }
    } else {
        const int bySize = spcChannelsBySize(fileSize);
        if (bySize == 0) {
            result.status = Status::FileTypeError;
            return result;
        }
        result.layout = SpcLayout::Legacy;
        takeLegacy(s, file, b);
        if (s.MeasMode == 0)
            s.MeasMode = 1;
        n = s.MeasMode == 1 ? s.PhaChannels : s.McsChannels;
        if (n == 0) {
            n = bySize;
            if (s.MeasMode == 1)
                s.PhaChannels = uint16_t(n);
            else
                s.McsChannels = uint16_t(n);
        }
    }
    return takeRecordAndCounts(result, s, n, raw, have, record, counts, kChannels);
}

QString spcReadNote(const QString& name, const SpcReadResult& result)
{
    if (!result.endedEarly())
        return {};
    return QStringLiteral("%1 ended early: %2 of %3 channels, the rest are 0")
        .arg(name)
        .arg(result.countsRead)
        .arg(result.channels);
}

SpcReadResult decodeJobSpcFile(QByteArrayView bytes, SpcStatus& record, std::span<int32_t, kChannels> counts)
{
    const SpcReadResult result;
    const std::size_t have = std::size_t(bytes.size());
    if (have < spcfile::kHeaderSize)
        return result;
    const auto* raw = reinterpret_cast<const uint8_t*>(bytes.data());
    SpcStatus s = decodeStatusBlock(raw);
    s.VertScroll = record.VertScroll; // the job WRITE step does not store it
    const int n = spcChannelsOf(s); // as the job WRITE step wrote it
    // Those beyond N keep their values.
    return takeRecordAndCounts(result, s, n, raw, have, record, counts, n);
}

SpcReadResult readSpcFile(const QString& path, const char (&identifier)[50], SpcStatus& record,
                          std::span<int32_t, kChannels> counts, bool* opened)
{
    QFile f(path);
    const bool open = QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly);
    if (opened)
        *opened = open;
    if (!open)
        return {};
    const qint64 size = f.size();
    const QByteArray bytes = f.read(qint64(spcfile::kMaxSize));
    return decodeSpcFile(bytes, identifier, record, counts, size);
}

} // namespace mca
