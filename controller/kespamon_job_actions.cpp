/*
 * Carries out a job's commands on the online units and keeps the file numbering of one run.
 * startRun comes first in a run, since it resets WriteNumber and the record of names already
 * written, both of which write relies on. A WRITE goes from the parameter to one name per online
 * unit, is checked against that record, has the units read, writes the files and then steps
 * WriteNumber. A READ goes the other way, from one file into ReadRec, ReadFiller and ReadCounts,
 * and leaves the units' own records alone.
 */
#include "controller/kespamon_job_actions.h"

#include "automation/job_file_names.h"
#include "controller/unit_spc_file.h"
#include "core/scan_number.h"
#include "core/spc_status_block.h"
#include "core/spc_file.h"
#include "platform/seams/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace kespamon {

namespace {
constexpr int kFirstUnit = UnitControl::kFirstUnit;
constexpr int kLastUnit = UnitControl::kLastUnit;

QString unitText(int u) { return QStringLiteral("MCA #%1").arg(u, 2, 10, QLatin1Char('0')); }
} // namespace

KespamonJobActions::KespamonJobActions(TComData& data, UnitControl& control) : d_(data), control_(control) {}

void KespamonJobActions::startRun()
{
    // Both are reset together. With the numbers starting over, a name kept from the previous run
    // could meet other numbers in this one and stop the job for a file this run never wrote.
    WriteNumber = 0;
    numberedBy_.clear();
}

bool KespamonJobActions::unitReady() { return d_.AnyOnline != 0; }

void KespamonJobActions::setPreset(int32_t n)
{
    for (int u = kFirstUnit; u <= kLastUnit; ++u) {
        if (!control_.isOnline(u))
            continue;
        SpcStatus& s = d_.UnitRec[u];
        // The same number is a time for a unit in mode 1 and a sweep count for a unit in another
        // mode, so one call can set units of both kinds.
        if (s.MeasMode == 1)
            s.PresetTime = n;
        else
            s.PresetSweeps = n;
        if (updateSettingsRow)
            updateSettingsRow(u);
    }
}

void KespamonJobActions::presetFirstAcquire(const mca::JobEntry* table)
{
    for (int r = 0; r < mca::kJobRows; ++r) {
        // The search ends at the first row with code 1, even when its preset is -1 or no number;
        // later ACQUIRE rows set their own presets when acquire runs them.
        if (table[r].Code != 1)
            continue;
        const std::optional<int> n = mca::scanInt(mca::fieldText(table[r].Param));
        // -1 keeps the units' presets; a preset below -1 is refused by the row.
        if (n && *n >= 0) {
            // Start gives the preset to every unit as a preset time.
            for (int u = kFirstUnit; u <= kLastUnit; ++u) {
                if (!control_.isOnline(u))
                    continue;
                d_.UnitRec[u].PresetTime = *n;
                if (updateSettingsRow)
                    updateSettingsRow(u);
            }
        }
        return;
    }
}

bool KespamonJobActions::acquire(int32_t n)
{
    // -1 starts the units with the presets they have. Another value is put into the records before
    // StartAll is called.
    if (n != -1)
        setPreset(n);
    control_.StartAll();
    return true;
}

void KespamonJobActions::stop() { control_.StopAll(); }
void KespamonJobActions::clear() { control_.ClearAll(); }
void KespamonJobActions::setClearMode(int32_t mode) { control_.SetClearModeAll(mode); }

bool KespamonJobActions::acquisitionRunning()
{
    // The result rests on this count alone. The loop below only names the connected units whose
    // status failures have reached the limit, and it does so again at each call while that lasts.
    const int32_t running = control_.CountRunningUnits();
    QStringList lost;
    for (int u = kFirstUnit; u <= kLastUnit; ++u)
        if (d_.UnitRec[u].ConnectFlag == '1' && control_.StatusFailures[u] >= UnitControl::kStatusFailLimit)
            lost << unitText(u);
    if (!lost.isEmpty() && statusText)
        statusText(QStringLiteral("No status from %1: counted as stopped").arg(lost.join(QStringLiteral(", "))));
    return running > 0;
}

QString KespamonJobActions::absolute(const QString& name) const
{
    // Relative names are taken from ProgramDir, so the process's current directory has no
    // influence on where job files go.
    return QDir::isAbsolutePath(name) ? name : QDir(d_.ProgramDir).filePath(name);
}

// Puts the two LOOP numbers in place of the "$" signs, each padded to as many digits as there are
// signs. Base "run$$" with writeNumber 0 and loop2Remaining 4 becomes "run" + "01" + "05" =
// "run0105". Without a "$" both numbers are still added, unpadded: "A" with 0 and 0 gives "A11".
QString KespamonJobActions::WriteBaseName(const QString& p, bool loopActive, int32_t writeNumber,
                                          int16_t loop2Remaining)
{
    if (!loopActive)
        return p;
    // Only the file name's first "." splits; a "." in a directory stays.
    const mca::JobBaseAndRest br = mca::splitJobFileName(p);
    QString base = br.base.left(256);
    const int k = int(base.count(QLatin1Char('$')));
    // The width is a minimum: a number with more digits is written in full. More than 10 signs are
    // all removed but pad to 10 digits only.
    const int width = std::min(k, 10);
    const auto number = [width](qint64 v) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); };
    // This takes the last k characters, so the "$" signs have to stand at the end of the base.
    base.chop(k);
    // The numbers are widened to 64 bits before 1 is added, so the largest int32 value does not
    // overflow.
    return base + number(qint64(writeNumber) + 1) + number(qint64(loop2Remaining) + 1) + br.rest;
}

QString KespamonJobActions::writeFileName(const QString& p, const mca::JobLoopNumbers& loops, int u) const
{
    const QString name = WriteBaseName(p, loops.loopActive, WriteNumber, loops.loop2Remaining);
    return absolute(QStringLiteral("%1.#%2").arg(name).arg(u, 2, 10, QLatin1Char('0')));
}

void KespamonJobActions::makeFileDir(const QString& param)
{
    if (param.isEmpty())
        return;
    const QFileInfo info(absolute(param));
    QDir().mkpath(info.absolutePath());
}

mca::JobRowResult KespamonJobActions::write(const QString& p, const mca::JobLoopNumbers& loops)
{
    mca::JobRowResult r;
    // The format comes from the parameter's last extension, taken before the unit's ".#NN" is
    // added, which would otherwise be the suffix found here.
    const QString ext = QFileInfo(p).suffix();
    const bool ascii = ext.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0;

    QList<int> units;
    QStringList names;
    for (int u = kFirstUnit; u <= kLastUnit; ++u) {
        if (!control_.isOnline(u))
            continue;
        units << u;
        names << writeFileName(p, loops, u);
    }
    // Two numbers side by side can give one name twice in a run ("A" with 1
    // and 11 or with 11 and 1): that file is not overwritten. A name written
    // again by the same numbers, or a fixed name, is written again.
    const QString numbers = loops.loopActive
                                ? QStringLiteral("%1/%2").arg(qint64(WriteNumber) + 1).arg(qint64(loops.loop2Remaining) + 1)
                                : QString();
    if (!numbers.isEmpty()) {
        // All names are checked before a unit is read or a file written, so a clash ends the row
        // with none of its files written and WriteNumber unchanged.
        for (const QString& n : names) {
            const auto earlier = numberedBy_.constFind(n);
            if (earlier == numberedBy_.constEnd() || *earlier == numbers)
                continue;
            r.advance = false;
            if (stopJob)
                stopJob(QStringLiteral("The job wrote %1 earlier in this run; the job was stopped so that "
                                       "this file is not overwritten.")
                            .arg(QDir::toNativeSeparators(n)));
            return r;
        }
    }

    // Each unit is read through before its file is written, so no file takes
    // a display spectrum the polling has not renewed since the acquisition.
    QStringList unread;
    for (int u : control_.ReadOnlineUnits())
        unread << unitText(u);

    QStringList failed;
    for (int i = 0; i < units.size(); ++i) {
        const int u = units[i];
        SpcStatus& s = d_.UnitRec[u];
        int32_t result = 0;
        if (ascii) {
            result = d_.WriteAsciiFile(u, names[i], 1, 1, 1, 0, mca::spcChannelsOf(s));
        } else {
            // The times replace the counts of channels 0 and 1 in the display spectrum itself.
            // This has to follow the read above, which renews the spectrum, and precede the write,
            // which takes its data from the unit.
            if (s.MeasMode == 1) {
                d_.DispBank[u][0] = s.LiveTime;
                d_.DispBank[u][1] = s.RealTime;
            }
            result = WriteUnitSpcFile(d_, names[i], u);
        }
        // A failed unit does not keep the others from being written, and its name is not recorded,
        // so other numbers may still use it.
        if (result != 0)
            failed << unitText(u);
        else if (!numbers.isEmpty())
            numberedBy_.insert(names[i], numbers);
    }
    QStringList notes;
    if (!unread.isEmpty())
        notes << QStringLiteral("%1 could not be read: the spectrum last read was written")
                     .arg(unread.join(QStringLiteral(", ")));
    if (!failed.isEmpty())
        notes << QStringLiteral("not written for %1").arg(failed.join(QStringLiteral(", ")));
    r.status = notes.join(QStringLiteral("; "));
    // The number moves on even when some units failed. Two WRITE rows in one LOOP share it, so
    // each takes the next number.
    if (loops.loopActive)
        WriteNumber += 1;
    d_.ClearStopRead();
    return r;
}

mca::JobRowResult KespamonJobActions::read(const QString& p, const mca::JobLoopNumbers& loops)
{
    mca::JobRowResult r;
    const QString name = mca::jobReadName(p, loops);
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = QStringLiteral("%1 cannot be read").arg(name);
        return r;
    }
    // The read is capped at kMaxSize, so a huge file is not loaded whole; bytes behind that are
    // ignored.
    const QByteArray bytes = f.read(qint64(mca::spcfile::kMaxSize));
    f.close();
    // The status block is decoded from the header, so the header must be complete first.
    if (bytes.size() < qsizetype(mca::spcfile::kHeaderSize)) {
        r.status = QStringLiteral("%1 is no spectrum file").arg(name);
        return r;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    const SpcStatus rec = mca::decodeStatusBlock(b);
    const int n = rec.MeasMode == 2 ? rec.McsChannels : rec.PhaChannels;
    // The channel count is tested first: only a valid n may go into the size sum, where a negative
    // one would turn into a huge unsigned value. 1024 channels need 4096 bytes from kCountsAt on.
    if (!mca::isSpcChannelCount(n) || bytes.size() < qsizetype(mca::spcfile::kCountsAt + 4 * std::size_t(n))) {
        r.status = QStringLiteral("%1 holds no channel count of 64 to 8192").arg(name);
        // Inside a LOOP the next tick tries the next number.
        if (loops.loopActive) {
            r.usedReadNumber = true;
            r.advance = false;
        }
        return r;
    }
    // The target is changed only from here on, after the last check, so a refused file leaves the
    // previous READ in place.
    ReadRec = rec;
    std::memcpy(ReadFiller.data(), b + inf::kFiller, ReadFiller.size());
    for (int i = 0; i < n; ++i) {
        const uint8_t* c = b + mca::spcfile::kCountsAt + 4 * std::size_t(i);
        // Counts are little-endian whatever the host's byte order: bytes 01 02 00 00 give 513.
        // Channels from n up keep what an earlier READ left there, so readers must go by the
        // record's channel count.
        ReadCounts[std::size_t(i)] = int32_t(uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16 |
                                             uint32_t(c[3]) << 24);
    }
    // Colours, beep and right-button mode are taken from the global record, so reading a file does
    // not bring in the view settings stored with it.
    const SpcStatus& global = d_.UnitRec[0];
    std::copy(std::begin(global.ColorIndex), std::end(global.ColorIndex), std::begin(ReadRec.ColorIndex));
    ReadRec.RefreshBeep = global.RefreshBeep;
    ReadRec.RightButtonMode = global.RightButtonMode;
    r.usedReadNumber = true;
    return r;
}

void KespamonJobActions::runProgram(const QString& path) { d_.RunProgram(path, 1, 1); }

} // namespace kespamon
