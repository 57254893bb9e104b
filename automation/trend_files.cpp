// The ROI trend window's result texts, file names and slice spectra.
#include "automation/trend_files.h"

#include "core/comdata.h"
#include "core/file_extension.h"
#include "core/trend_status_block.h"
#include "platform/seams/codepage.h"

#include <QByteArrayList>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kespa {

namespace {

// printf into a byte buffer; integer formats only, so no locale enters.
void appendf(QByteArray& out, const char* format, ...)
{
    // vsnprintf returns the length the full text would have had, so the append is limited to the
    // 127 characters that fit.
    char buf[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n > 0)
        out.append(buf, std::min<int>(n, int(sizeof buf) - 1));
}

// A number the way "%d" reads it: leading blanks, a sign, digits. False when
// no digit is there (the caller keeps its value then).
bool readNumber(const QByteArray& field, int64_t& value)
{
    // strtoll needs a terminated string, and the copy provides it. Parsing stops at the first
    // character that is not a digit, so "10 " gives 10. A number too large for long long
    // saturates, and the callers then clamp it to their field.
    const QByteArray f = field + '\0';
    const char* begin = f.constData();
    char* stop = nullptr;
    const long long v = std::strtoll(begin, &stop, 10);
    if (stop == begin)
        return false;
    value = v;
    return true;
}

// lo and hi must fit into T, as the cast comes after the clamp.
template <class T> T clampTo(int64_t v, int64_t lo, int64_t hi) { return T(std::clamp(v, lo, hi)); }

QByteArrayList splitLines(const QByteArray& content)
{
    QByteArrayList lines = content.split('\n');
    // A text ending in a line break leaves one empty piece after the split, which is dropped here.
    // Other empty lines stay, because ParseTrendResult goes by line position.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Accepts files with "\r\n" line ends as well.
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// The value after the first ':' of a field ("Preset:10 " -> "10 ").
QByteArray afterColon(const QByteArray& field)
{
    // Without a colon the result is empty, readNumber then fails on it and the caller's old value
    // stays.
    const qsizetype c = field.indexOf(':');
    return c >= 0 ? field.mid(c + 1) : QByteArray();
}

} // namespace

QByteArray TrendResultHead(const TrendStatus& h)
{
    QByteArray out;
    out += "ROIMCS DATA\n";
    // StartDate[3] is left out. The slot table in ParseTrendResult skips the same index, so both
    // must change together.
    appendf(out, "Start:%04d/%02d/%02d %02d:%02d:%02d\n", h.StartDate[0], h.StartDate[1], h.StartDate[2],
            h.StartDate[4], h.StartDate[5], h.StartDate[6]);
    appendf(out, "Preset:%d , Measure of number:%d , Data mode:%s\n", int(h.Preset), int(h.SliceCount),
            h.RoiMode == 0 ? "NET" : "GROSS");
    out += "<ROI>\n";
    // A ROI counts as set when its upper channel is above 0. ROI arrays are used from index 1
    // here, while the curves of a TrendSet count from 0.
    for (int i = 1; i <= mca::kTrendCurves; ++i)
        if (h.RoiHigh[i] > 0)
            appendf(out, "%02d,%04d - %04d\n", i, int(h.RoiLow[i]), int(h.RoiHigh[i]));
    out += "No.";
    // Uses the same test as the ROI list above, so the column heads name the same ROIs in the same
    // order.
    for (int i = 1; i <= mca::kTrendCurves; ++i)
        if (h.RoiHigh[i] > 0)
            appendf(out, ",%d", i);
    out += "\n";
    return out;
}

namespace {

// The decimal text of v at p ("%ld"); returns the end.
char* writeDecimal(char* p, int32_t v)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    uint32_t u = uint32_t(v);
    if (v < 0) {
        *p++ = '-';
        // The sign is removed in unsigned arithmetic because -2147483648 has no positive int32_t
        // counterpart; here it becomes 2147483648.
        u = 0u - u;
    }
    // The digit count is found first so the digits can be filled in from the end, two at a time.
    // For 1520 it is 4: the loop writes "20" and leaves 15, which the last step writes as "15".
    const int n = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5 : u < 1000000 ? 6
                : u < 10000000 ? 7 : u < 100000000 ? 8 : u < 1000000000 ? 9 : 10;
    char* const end = p + n;
    char* q = end;
    while (u >= 100) {
        const uint32_t pair = (u % 100) * 2;
        u /= 100;
        *--q = kPairs[pair + 1];
        *--q = kPairs[pair];
    }
    if (u >= 10) {
        *--q = kPairs[u * 2 + 1];
        *--q = kPairs[u * 2];
    } else {
        *--q = char('0' + u);
    }
    return end;
}

// Line 7 of a slice: "%04d" and ",%ld" for each measured curve, written at
// p (room for kMaxSliceLine characters); returns the end.
constexpr int kMaxSliceLine = 12 + mca::kTrendCurves * 12;

// The rows of the measured curves, in curve order.
struct MeasuredRows {
    // These point into the set's own table, so the set must outlive this object and its table must
    // not be resized meanwhile.
    const int32_t* row[mca::kTrendCurves];
    int count = 0;
    explicit MeasuredRows(const TrendSet& set)
    {
        // The table stores one curve after another, kTrendSlices values each. Collecting the row
        // starts once saves testing Measured for each slice.
        for (int c = 0; c < mca::kTrendCurves; ++c)
            if (set.Measured(c))
                row[count++] = set.Table.data() + std::size_t(c) * mca::kTrendSlices;
    }
};

char* writeSliceLine(char* p, const MeasuredRows& rows, int slice)
{
    if (slice >= 0 && slice < 10000) {
        *p++ = char('0' + slice / 1000);
        *p++ = char('0' + slice / 100 % 10);
        *p++ = char('0' + slice / 10 % 10);
        *p++ = char('0' + slice % 10);
    } else {
        // Twelve bytes hold the longest int, "-2147483648", and its terminator. The next comma
        // overwrites the terminator.
        p += std::snprintf(p, 12, "%04d", slice);
    }
    // Only the table access is clamped. The printed number stays as passed in, so a slice past the
    // end shows its own number with the values of the last one.
    const int s = std::clamp(slice, 0, mca::kTrendSlices - 1);
    for (int k = 0; k < rows.count; ++k) {
        *p++ = ',';
        // A comma and at most 11 characters make the 12 per curve that kMaxSliceLine allows for.
        // Nothing checks the room while writing.
        p = writeDecimal(p, rows.row[k][s]);
    }
    return p;
}

} // namespace

QByteArray TrendSliceLine(const TrendSet& set, int slice)
{
    const MeasuredRows rows(set);
    char line[kMaxSliceLine];
    return QByteArray(line, qsizetype(writeSliceLine(line, rows, slice) - line));
}

QByteArray TrendResultText(const TrendSet& set)
{
    QByteArray out = TrendResultHead(set.Header);
    // A header may announce more slices than the table has, so the smaller number counts.
    const int slices = std::min<int>(set.Header.SliceCount, mca::kTrendSlices);
    const MeasuredRows rows(set);
    const qsizetype head = out.size();
    // Makes room for the longest possible lines, plus a line break each, since writeSliceLine does
    // not check the space. The write pointer is taken after this call because resizing can move
    // the buffer.
    out.resize(head + qsizetype(slices) * (kMaxSliceLine + 1));
    char* p = out.data() + head;
    for (int s = 0; s < slices; ++s) {
        p = writeSliceLine(p, rows, s);
        *p++ = '\n';
    }
    // Cuts off the part of the worst-case room that the actual lines did not use.
    out.truncate(qsizetype(p - out.constData()));
    return out;
}

int ParseTrendResult(const QByteArray& text, TrendSet& mem)
{
    const QByteArrayList lines = splitLines(text);
    if (lines.isEmpty() || lines[0].trimmed() != "ROIMCS DATA")
        return -1;

    TrendSet set = mem;
    std::fill(std::begin(set.HasData), std::end(set.HasData), 0);
    std::fill(std::begin(set.Shown), std::end(set.Shown), uint8_t(0));
    TrendStatus& h = set.Header;
    // The set's ROIs are the file's ROI lines and nothing else: ranges the
    // header held before (the station's, or an earlier file's) would come
    // back as columns of a result written from this set. Colours and the
    // display settings stay.
    std::fill(std::begin(h.RoiLow), std::end(h.RoiLow), uint16_t(0));
    std::fill(std::begin(h.RoiHigh), std::end(h.RoiHigh), uint16_t(0));

    int roiLines = 0;
    bool inData = false;
    int dataLine = 0;
    for (qsizetype L = 1; L < lines.size(); ++L) {
        const QByteArray& line = lines[L];
        if (L == 1) {
            // "Start:yyyy/mm/dd hh:mm:ss"
            QByteArray rest = afterColon(line);
            rest.replace('/', ',').replace(' ', ',').replace(':', ',');
            const QByteArrayList f = rest.split(',');
            static const int slot[6] = {0, 1, 2, 4, 5, 6};
            for (qsizetype i = 0, k = 0; i < f.size() && k < 6; ++i) {
                if (f[i].isEmpty())
                    continue;
                int64_t v = 0;
                if (readNumber(f[i], v))
                    h.StartDate[slot[k]] = clampTo<int16_t>(v, -32768, 32767);
                ++k;
            }
        } else if (L == 2) {
            // "Preset:%d , Measure of number:%d , Data mode:%s"
            const QByteArrayList f = line.split(',');
            int64_t v = 0;
            if (f.size() > 0 && readNumber(afterColon(f[0]), v))
                h.Preset = clampTo<uint16_t>(v, 0, 65535);
            if (f.size() > 1 && readNumber(afterColon(f[1]), v))
                h.SliceCount = clampTo<uint16_t>(v, 0, 65535);
            h.RoiMode = (f.size() > 2 && afterColon(f[2]).trimmed() == "NET") ? 0 : 1;
        } else if (L == 3) {
            continue; // "<ROI>"
        } else if (!inData) {
            const qsizetype comma = line.indexOf(',');
            const QByteArray first = comma >= 0 ? line.left(comma) : line;
            if (first == "No.") {
                inData = true;
                continue;
            }
            if (roiLines >= mca::kTrendCurves)
                continue; // more ROI lines than curves: the rest are not used
            ++roiLines;
            // "%02d,%04d - %04d"; the ROI numbers of the file are not used.
            const QByteArray range = comma >= 0 ? line.mid(comma + 1) : QByteArray();
            const qsizetype dash = range.indexOf('-');
            int64_t v = 0;
            if (readNumber(dash >= 0 ? range.left(dash) : range, v))
                h.RoiLow[roiLines] = clampTo<uint16_t>(v, 0, mca::kChannels - 1);
            if (dash >= 0 && readNumber(range.mid(dash + 1), v))
                h.RoiHigh[roiLines] = clampTo<uint16_t>(v, 0, kTrendRoiHighest);
        } else {
            if (dataLine >= mca::kTrendSlices)
                break;
            const QByteArrayList f = line.split(',');
            for (int j = 0; j < roiLines && j + 1 < f.size(); ++j) {
                int64_t v = 0;
                if (!readNumber(f[j + 1], v))
                    break;
                set.At(j, dataLine) = clampTo<int32_t>(v, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max());
                set.HasData[j] = 1;
                set.Shown[j] = 1;
            }
            ++dataLine;
        }
    }
    BoundTrendHeader(h);
    h.SliceAxis = uint16_t(TComData::RoundChannels(int16_t(std::max<int>(h.SliceCount, 1))));
    mem = std::move(set);
    return roiLines;
}

namespace {

// The directory and the name; an empty directory is the current one.
QString joinPath(const QString& path, const QString& name) { return path.isEmpty() ? name : QDir(path).filePath(name); }

} // namespace

QString MakeSliceFileName(const QString& path, const QString& fileName, int n)
{
    if (n < 0)
        return joinPath(path, fileName);
    // Only the last dot starts the extension. A name without a dot gets the number at its end, and
    // numbers above 9999 simply take more digits.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? fileName.left(dot) : fileName;
    const QString ext = dot >= 0 ? fileName.mid(dot) : QString();
    return joinPath(path, base + QString::asprintf("%04d", n) + ext);
}

QString RmcCopyName(const TrendStatus& h)
{
    // The copy always lies inside the save path: a header without a result
    // name (a new ROIMCS.INF has none) gives roimcs.RMC, after the running
    // file it copies, instead of a name beside the directory.
    QString name = mca::fieldText(h.ResultName);
    if (name.isEmpty())
        name = QStringLiteral("roimcs");
    return joinPath(mca::fieldText(h.SavePath), mca::ReplaceLastExtension(name, QStringLiteral(".RMC")));
}

bool IsAsciiSliceName(const QString& name) { return name.endsWith(QLatin1String(".asc"), Qt::CaseInsensitive); }

QByteArray SliceSpectrumBytes(const TrendStatus& trend, const mca::SpcStatus& mca, const int32_t* buffer,
                              int channels)
{
    const mca::TrendStatusBytes head = mca::encodeSliceHeader(trend, mca);
    // A negative count yields the header alone. Otherwise the buffer must hold at least `channels`
    // values.
    const int n = std::max(channels, 0);
    QByteArray out(qsizetype(head.size()) + qsizetype(n) * 4, Qt::Uninitialized);
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    std::copy(head.begin(), head.end(), p);
    p += head.size();
    for (int c = 0; c < n; ++c) {
        // Counts go out with the lowest byte first on any machine. The unsigned copy keeps the bit
        // pattern of negatives: -2 becomes FE FF FF FF.
        const uint32_t v = uint32_t(buffer[c]);
        *p++ = uint8_t(v);
        *p++ = uint8_t(v >> 8);
        *p++ = uint8_t(v >> 16);
        *p++ = uint8_t(v >> 24);
    }
    return out;
}

void BoundTrendHeader(TrendStatus& h)
{
    if (h.SliceCount > mca::kTrendMaxSliceCount)
        h.SliceCount = mca::kTrendMaxSliceCount;
    if (h.SliceCount > 0) {
        h.SliceAxis = uint16_t(TComData::RoundChannels(int16_t(h.SliceCount)));
        h.SliceAxisCopy = int16_t(h.SliceAxis);
    }
    h.SliceAxis = std::min<uint16_t>(h.SliceAxis, mca::kTrendSlices);
    h.SliceAxisCopy = std::clamp<int16_t>(h.SliceAxisCopy, 0, mca::kTrendSlices);
    for (int i = 0; i < mca::kRoiCount; ++i) {
        h.RoiLow[i] = std::min<uint16_t>(h.RoiLow[i], mca::kChannels - 1);
        h.RoiHigh[i] = std::min<uint16_t>(h.RoiHigh[i], kTrendRoiHighest);
        h.RoiColor[i] = std::min<uint16_t>(h.RoiColor[i], 16);
    }
    for (char& c : h.ColorIndex)
        if (c < 0 || c > 16)
            c = 0;
    if (h.SelectedRoi < 1 || h.SelectedRoi > mca::kTrendCurves)
        h.SelectedRoi = 1;
    h.LogDecades = std::clamp<int16_t>(h.LogDecades, 1, 11);
    h.DisplayInterval = std::clamp<int32_t>(h.DisplayInterval, 1, 60000);
}

} // namespace kespa
