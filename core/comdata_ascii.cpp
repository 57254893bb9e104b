// The ASCII spectrum report (.asc): a comma-separated text form of one slot,
// an optional header with comment, dates and times, then the counts either one
// channel per line or ten per line. Other stations and Kespamon read these
// files, so the layout is kept to the byte, odd corners included.
#include "core/comdata.h"
#include "core/ascii_report.h"
#include "core/whole_file.h"

#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace kespa {

namespace {

const char kFormatMessage[] = "The format of data is different !";

// printf into a byte buffer; integer formats only, so no locale enters.
void appendf(QByteArray& out, const char* format, ...)
{
    char buf[256];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    if (n > 0)
        out.append(buf, std::min<int>(n, int(sizeof buf) - 1));
}

void appendHeader(QByteArray& out, const SpcStatus& s, int32_t deadPercent, const QString& name, bool writeRange,
                  int32_t start, int32_t end)
{
    const QDateTime now = mca::Clock::instance().localNow();

    out += "    -------<<  MADE IN VEXANE CORPORATION  >>-------\n";
    out += "\n";
    out += QByteArray(57, ' ');
    appendf(out, "Report,%02d/%02d/%02d,%02d:%02d:%02d\n", now.date().year(), now.date().month(),
            now.date().day(), now.time().hour(), now.time().minute(), now.time().second());
    out += "MCA Data File,";
    out += mca::toSjis(QFileInfo(name).fileName());
    out += "\n";
    out += "Comment,";
    out += mca::fieldBytes(s.Comment, sizeof s.Comment); // already Shift-JIS
    out += "\n";
    appendf(out, "Date,%02d/%02d/%02d,%02d:%02d:%02d\n", s.StartDate[0], s.StartDate[1], s.StartDate[2],
            s.StartDate[4], s.StartDate[5], s.StartDate[6]);
    appendf(out, "Live Time,%ld,Real Time,%ld,Preset time,%ld,Dead Time,%d(%%),", long(s.LiveTime),
            long(s.RealTime), long(s.PresetTime), int(deadPercent));
    if (s.MeasMode == 1) {
        out += "Mode,PHA\n";
    } else if (s.MeasMode == 2) {
        static const char* const mcsNames[] = {"MCSS", "MCSR", "RMCS"};
        out += "Mode,";
        if (s.McsMode >= 0 && s.McsMode <= 2)
            out += mcsNames[s.McsMode];
        out += "\n";
    }
    // Any other mode: nothing after "(%)," and no line break; the stations
    // that read these files expect the next line to follow directly.
    if (writeRange)
        appendf(out, "Spectrum Data,Start ch,%d,End ch,%d\n", int(start), int(end - 1));
}

// A number right-aligned in `width` characters, as "%<width>ld" writes it,
// at p; returns the end.
char* writeRight(char* p, int64_t v, int width)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v);
    const int n = int(r.ptr - digits);
    for (int i = n; i < width; ++i)
        *p++ = ' ';
    std::memcpy(p, digits, std::size_t(n));
    return p + n;
}

void appendOneColumn(QByteArray& out, const int32_t* counts, bool channelNumbers, int32_t start, int32_t end)
{
    if (channelNumbers)
        out += "  chn  ,  data\n";
    // "%4d,%8ld\n" or "%8ld\n", a line per channel, at most 24 characters each.
    const qsizetype head = out.size();
    out.resize(head + qsizetype(std::max(end - start, 0)) * 24);
    char* p = out.data() + head;
    for (int32_t c = start; c < end; ++c) {
        if (channelNumbers) {
            p = writeRight(p, c, 4);
            *p++ = ',';
        }
        p = writeRight(p, counts[c], 8);
        *p++ = '\n';
    }
    out.truncate(qsizetype(p - out.constData()));
}

void appendTenPerLine(QByteArray& out, const int32_t* counts, bool channelNumbers, int32_t start, int32_t end)
{
    if (channelNumbers) {
        out += "  chn  ,";
        for (int col = 0; col < 10; ++col) {
            if (col > 0)
                out += ",";
            appendf(out, " %9d", col);
        }
        out += "\n";
    }
    for (int32_t row = start - start % 10; row < end; row += 10) {
        if (channelNumbers)
            appendf(out, "%4d,", int(row));
        for (int col = 0; col < 10; ++col) {
            const int32_t c = row + col;
            if (col > 0)
                out += ",";
            if (c >= start && c < end)
                appendf(out, "%9ld", long(counts[c]));
            else
                out += "           "; // eleven blanks, wider than a count
        }
        out += "\n";
    }
    out += "\n";
}

// --- reading ---------------------------------------------------------------

// The file's lines without their line breaks ("\n" or "\r\n").
QByteArrayList splitLines(const QByteArray& content)
{
    QByteArrayList lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

// A number the way "%ld" reads it: leading blanks, a sign, digits; whatever
// follows is ignored. False when no digit is there.
bool readLong(const QByteArray& field, int64_t& value)
{
    const QByteArray f = field + '\0';
    const char* begin = f.constData();
    char* stop = nullptr;
    long long v = std::strtoll(begin, &stop, 10);
    if (stop == begin)
        return false;
    value = v;
    return true;
}

int32_t toInt32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int16_t toInt16(int v)
{
    return int16_t(std::clamp(v, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

int32_t refuseFormat()
{
    mca::showPlain(QString::fromLatin1(kFormatMessage));
    return -1;
}

} // namespace

} // namespace kespa

namespace mca {

int32_t reportDeadPercent(const SpcStatus& s)
{
    float dead = 0.0f;
    if (s.RealTime != 0)
        dead = float(int64_t(s.RealTime) - int64_t(s.LiveTime)) * 100.0f / float(s.RealTime);
    dead = std::clamp(dead, 0.0f, 100.0f);
    return int32_t(dead);
}

int32_t writeAsciiReport(const QString& name, const SpcStatus& status, const int32_t* counts,
                         int32_t deadPercent, int32_t header, int32_t oneColumn, int32_t channelNumbers,
                         int32_t start, int32_t end)
{
    using namespace kespa;
    // The range line is written only for a range given from channel 0 up;
    // the channels written never leave the spectrum.
    const bool writeRange = start >= 0 && end >= 0;
    start = std::clamp<int32_t>(start, 0, kChannels);
    end = std::clamp<int32_t>(end, 0, kChannels);

    QByteArray out;
    if (header == 1)
        appendHeader(out, status, deadPercent, name, writeRange, start, end);
    if (oneColumn != 0)
        appendOneColumn(out, counts, channelNumbers == 1, start, end);
    else
        appendTenPerLine(out, counts, channelNumbers == 1, start, end);

    // -1: the spectrum was not written, and the caller must say so.
    return writeWholeFile(name, out) ? 0 : -1;
}

} // namespace mca

namespace kespa {

int32_t TComData::WriteAsciiFile(const QString& name, int32_t slot, int32_t header, int32_t oneColumn,
                                 int32_t channelNumbers, int32_t start, int32_t end)
{
    if (slot < 0 || slot > 7)
        return -1;
    // The live slot shows the device's own dead time.
    const int32_t dead = slot == 1 ? std::clamp<int32_t>(DeadPercent, 0, 100) : mca::reportDeadPercent(Status[slot]);
    return mca::writeAsciiReport(name, Status[slot], Slots[slot].data(), dead, header, oneColumn, channelNumbers,
                                 start, end);
}

int32_t TComData::ReadAsciiFile(const QString& name, int32_t slot)
{
    if (slot < 0 || slot > 7)
        return -1;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArrayList lines = splitLines(file.readAll());
    file.close();

    // Everything is read into a copy first, so a refused file leaves the
    // slot as it was.
    SpcStatus status = Template;

    // A file written for an unknown mode has its range line glued to line 7.
    if (lines.size() >= 7 && !lines[6].contains(",Mode,")) {
        const qsizetype glued = lines[6].indexOf("Spectrum Data,");
        if (glued > 0) {
            lines.insert(7, lines[6].mid(glued));
            lines[6].truncate(glued);
        }
    }
    // Header (8 lines) and the title line must be there.
    if (lines.size() < 9)
        return refuseFormat();

    // Line 5: the comment, everything after "Comment,".
    {
        const QByteArray& l = lines[4];
        const qsizetype comma = l.indexOf(',');
        const QByteArray text = comma >= 0 ? l.mid(comma + 1) : QByteArray();
        mca::setFieldText(status.Comment, mca::fromSjis(text));
    }
    // Line 6: "Date,yyyy/mm/dd,hh:mm:ss".
    {
        const QByteArray& l = lines[5];
        const qsizetype comma = l.indexOf(',');
        int v[6] = {status.StartDate[0], status.StartDate[1], status.StartDate[2],
                    status.StartDate[4], status.StartDate[5], status.StartDate[6]};
        if (comma >= 0) {
            // Fields split at '/', '/', ',', ':', ':'.
            QByteArray rest = l.mid(comma + 1);
            rest.replace('/', ',').replace(':', ',');
            const QByteArrayList f = rest.split(',');
            for (qsizetype i = 0; i < 6 && i < f.size(); ++i) {
                int64_t n = 0;
                if (readLong(f[i], n))
                    v[i] = int(std::clamp<int64_t>(n, -32768, 32767));
            }
        }
        status.StartDate[0] = toInt16(v[0]);
        status.StartDate[1] = toInt16(v[1]);
        status.StartDate[2] = toInt16(v[2]);
        status.StartDate[4] = toInt16(v[3]);
        status.StartDate[5] = toInt16(v[4]);
        status.StartDate[6] = toInt16(v[5]);
    }
    // Line 7: times by position, then the mode after the field "Mode".
    {
        const QByteArrayList f = lines[6].split(',');
        int64_t v = 0;
        if (f.size() > 1 && readLong(f[1], v))
            status.LiveTime = toInt32(v);
        if (f.size() > 3 && readLong(f[3], v))
            status.RealTime = toInt32(v);
        if (f.size() > 5 && readLong(f[5], v))
            status.PresetTime = toInt32(v);
        status.MeasMode = 1;
        for (qsizetype i = 0; i + 1 < f.size(); ++i) {
            if (f[i].trimmed() != "Mode")
                continue;
            const QByteArray mode = f[i + 1].trimmed();
            if (mode == "MCSS" || mode == "MCSR" || mode == "RMCS") {
                status.MeasMode = 2;
                status.McsMode = mode == "MCSS" ? 0 : mode == "MCSR" ? 1 : 2;
            }
            break;
        }
    }
    // Line 8: the end channel + 1 is the channel count. An end channel the
    // slot does not have (a saturated huge number included) is refused.
    int32_t channels = 0;
    {
        const QByteArrayList f = lines[7].split(',');
        int64_t endCh = -1;
        if (f.size() < 5 || !readLong(f[4], endCh) || endCh < 0 || endCh >= mca::kChannels)
            return refuseFormat();
        channels = int32_t(endCh) + 1;
    }
    if (status.MeasMode == 1)
        status.PhaChannels = uint16_t(channels);
    else
        status.McsChannels = uint16_t(channels);

    // The title of the one-column form with channel numbers; a ten-per-line
    // title is longer, a file without channel numbers has no comma.
    const QByteArray& title = lines[8];
    if (title.size() > 20 || !title.contains(','))
        return refuseFormat();

    // Data lines "chn,count": channel k of the slot is line k after the
    // title. The file's channel numbers are not used. Reading stops at the
    // end of the file or at a line that holds no count; the channels not
    // read keep their counts.
    SpcSlot& counts = Slots[slot];
    Status[slot] = status;
    for (int32_t k = 0; k < channels && 9 + k < lines.size(); ++k) {
        const QByteArray& l = lines[9 + k];
        const qsizetype comma = l.indexOf(',');
        int64_t v = 0;
        if (comma < 0 || !readLong(l.mid(comma + 1), v))
            break;
        counts[size_t(k)] = toInt32(v);
    }
    return 0;
}

} // namespace kespa
