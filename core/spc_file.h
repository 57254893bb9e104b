#pragma once
// SpcFile: the native binary spectrum file (.dat). One 1024-byte status block
// (SpcStatusBlock) followed by N signed 32-bit little-endian counts, N the
// record's PHA channel count in PHA mode, else its MCS channel count.
//
// The reader knows three header layouts: the current one; the ROI trend
// window's slice spectra, whose header from byte 864 on is the trend block
// (fields one byte earlier); and an older raw record that files with a foreign
// identifier use. The writer and the reader sit side by side here, so every
// window, the job sequencer and Kespamon share one codec.

#include "core/spc_status.h"
#include "core/spc_status_block.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace mca {

namespace spcfile {
constexpr std::size_t kHeaderSize = block::kSize;
constexpr std::size_t kCountsAt = 1024;
constexpr std::size_t kCountSize = 4;
constexpr std::size_t kMaxSize = kCountsAt + kCountSize * kChannels; // 33792

// The ROI trend window's slice header, from byte 864 on (bytes 0..863 are the
// current block's). The trend channel count at TrendMcsChannels tells a slice
// from a current-layout file.
namespace trend {
constexpr std::size_t ClearMode = 864, Lld = 865, Uld = 867, Zero = 869, PortCode = 871, McsChannels = 887,
                      McsTimeUnit = 889, PresetSweeps = 891, Reserved895 = 895, ReservedText = 896,
                      LineStyle = 960, CurRoi = 961, StateChars = 963, DataReadTime = 967,
                      RefreshInterval = 971, AdcStep = 975, ColorIndex = 977, RefreshBeep = 988,
                      RightButtonMode = 989, ConfirmClear = 990, LogDecades = 991, ConnectFlag = 1001,
                      ImageWrite = 1006;
} // namespace trend

// The older raw record: the same fields as the current block up to Comment,
// then shifted positions and a few fields missing.
namespace legacy {
constexpr std::size_t Identifier = 0, SameUntil = 838, PeakSensitivity = 840, PeakParams = 844,
                      FwhmCoefA = 860, McsMode = 864, Lld = 866, Uld = 868, ZeroLow = 870, PortCode = 871,
                      McsChannels = 887, McsTimeUnit = 889, PresetSweeps = 891, JobPathOpt = 895,
                      ReservedText = 897, LineMode = 961, StateChars = 963, DataReadTime = 969,
                      RefreshInterval = 973, ColorIndex = 977, RefreshBeep = 997, RightButtonMode = 998,
                      ConfirmClear = 999, ConnectFlag = 1001, ImageWrite = 1002, Reserved1011 = 1003,
                      Reserved1013 = 1005, SweepFactor = 1009, Thresh = 1013, VertScroll = 1015;
} // namespace legacy
} // namespace spcfile

// One of the eight memory sizes 64, 128, ..., 8192.
bool isSpcChannelCount(int64_t n);
// The channel count a file of this size holds (1024 + 4N for N = 16 .. 8192,
// each power of two), or 0 when the size is none of them.
int spcChannelsBySize(int64_t size);
// N of a record: PhaChannels in PHA mode (MeasMode 1), else McsChannels.
int spcChannelsOf(const SpcStatus& s);

// How a writer forms its header; the defaults are the main window's.
struct SpcWriteOptions {
    enum class Count { ByMode, Pha };
    // ByMode: N by the record's mode (every writer of the station, the job
    // WRITE step and Kespamon included). Pha: PhaChannels in both modes.
    Count count = Count::ByMode;
    // false: VertScroll is not written, so bytes 1021..1023 are all 0 (the job
    // WRITE step's header).
    bool vertScroll = true;
    // Kespamon's block form: bytes 1019..1023 are these five spare bytes of
    // its record instead of Thresh, VertScroll and the padding.
    const std::array<uint8_t, 5>* spareTail = nullptr;
};

// The header block of a record in the writer's form.
SpcStatusBytes encodeSpcHeader(const SpcStatus& s, const SpcWriteOptions& options = {});
// The whole file: header, then N counts (at most counts.size(); channels a
// short buffer does not have are written as 0).
QByteArray encodeSpcFile(const SpcStatus& s, std::span<const int32_t> counts, const SpcWriteOptions& options = {});
// Replaces the file with the bytes as a whole (no stale tail, no half file).
bool saveSpcFile(const QString& path, const QByteArray& bytes);

enum class SpcLayout { Current, TrendSlice, Legacy };

struct SpcReadResult {
    enum class Status {
        Ok,
        FileTypeError,   // foreign identifier and a size that is not in the table
        BadChannelCount, // N is not one of the eight memory sizes
        Short,           // fewer bytes than the header
    };
    Status status = Status::Short;
    SpcLayout layout = SpcLayout::Current;
    int channels = 0; // N
    // Counts the file held whole (N when complete). A file that ends early
    // is still read: the counts it does not hold are 0.
    int countsRead = 0;
    bool ok() const { return status == Status::Ok; }
    bool endedEarly() const { return ok() && countsRead < channels; }
};

// What the station says about a read of the file `name`: "run.dat ended
// early: 1000 of 4096 channels, the rest are 0" for a file cut short, empty
// otherwise. File Read and the job READ step say it alike.
QString spcReadNote(const QString& name, const SpcReadResult& result);

// Decodes a file. `identifier` is the program's own (the settings record's).
// `record` and `counts` (8192 entries) are the target slot: on success the
// record holds the file's fields (fields its layout does not carry keep their
// values), counts 0..N-1 the file's and the rest 0. A file whose counts end
// before N (a copy cut short) is read as far as it holds whole counts, the
// rest 0 (`countsRead`); one shorter than its header is refused. On any
// failure both are
// left exactly as they were. `fileSize` is the file's size on disk for the
// size check when `bytes` holds only its leading part (-1: bytes.size()).
SpcReadResult decodeSpcFile(QByteArrayView bytes, const char (&identifier)[50], SpcStatus& record,
                            std::span<int32_t, kChannels> counts, int64_t fileSize = -1);

// The job READ step's reader: one block in the job WRITE step's form (no
// identifier check, no older layouts; VertScroll keeps the record's value),
// N by the record's mode (spcChannelsOf), counts 0..N-1 from the file and the
// others unchanged. A file whose counts end before N is read as far as it
// holds whole counts, the rest of 0..N-1 set to 0 (`countsRead`), as
// decodeSpcFile does; one shorter than its header is refused.
// Record and counts change only on success.
SpcReadResult decodeJobSpcFile(QByteArrayView bytes, SpcStatus& record, std::span<int32_t, kChannels> counts);

// Reads at most the bytes a spectrum file can use and decodes them as above.
// `opened` is false when the file cannot be opened (record and counts unchanged).
SpcReadResult readSpcFile(const QString& path, const char (&identifier)[50], SpcStatus& record,
                          std::span<int32_t, kChannels> counts, bool* opened = nullptr);

// Puts the values of a record read from a file that would index, size or
// divide out of range (current ROI, colour indices, ROI tables, log decades,
// time units, scale code) back to their defaults, as the settings reader does.
void boundSpcRecord(SpcStatus& s);

// The start year a current-layout or trend-slice file holds, as a calendar
// year: 23..1899 are years since 1900, 1..22 years since 2000; 0 (never
// stamped) and the real years stay.
int16_t spcCalendarYear(int16_t stored);

} // namespace mca
