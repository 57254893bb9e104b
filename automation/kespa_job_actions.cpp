/*
 * Carries out the interpreter's job rows on the data module: starting, stopping and polling the
 * unit, making directories, and writing and reading spectrum files. Slot 1 is the measuring side,
 * started, polled and written out, while slot 0 receives the spectra that are read back. Anything
 * visible goes through optional hooks, each tested before use except the free-space check, which
 * the constructor fills in when it is missing. File failures come back as status text in the row
 * result.
 */
#include "automation/kespa_job_actions.h"

#include "automation/job_file_names.h"
#include "automation/tfrmsetdir.h"
#include "core/spc_file.h"
#include "platform/seams/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <span>

namespace kespa {

KespaJobActions::KespaJobActions(TComData& data, Hooks hooks) : data_(data), hooks_(std::move(hooks))
{
    if (!hooks_.hasFreeSpace)
        hooks_.hasFreeSpace = [](const QString& path, qint64 bytes) {
            // frmSetDir is looked up at each call, so the dialog may be created after this object.
            return frmSetDir ? frmSetDir->HasFreeSpace(path, bytes) : diskHasFreeSpace(path, bytes);
        };
}

bool KespaJobActions::diskHasFreeSpace(const QString& path, qint64 bytes)
{
    QDir dir(QFileInfo(path).absolutePath());
    // The target directory need not exist yet: for /data/a/b/x.spc with only /data present, the
    // loop climbs to /data and asks about its disk.
    while (!dir.exists() && !dir.isRoot())
        if (!dir.cdUp())
            break;
    const QStorageInfo info(dir.absolutePath());
    if (!info.isValid() || !info.isReady())
        return true;
    return info.bytesAvailable() >= bytes;
}

bool KespaJobActions::acquire(int32_t n)
{
    // -1 stands for the preset already set on the unit, in sweeps or time according to its mode;
    // anything lower is refused before the unit is touched.
    if (n < -1)
        return false;
    const SpcStatus& s = data_.Status[1];
    const bool mcs = s.MeasMode != 1;
    if (n == -1)
        n = mcs ? s.PresetSweeps : s.PresetTime;
    // A run of 1 to 9 is followed by a pause of n × 100 ms, so 3 waits 300 ms; 0 and values from
    // 10 up go straight on.
    data_.StartAcq(n);
    // A short run is given a moment to get under way.
    if (n > 0 && n < 10)
        mca::Clock::instance().sleepMs(n * 100);
    if (hooks_.presetLabel)
        hooks_.presetLabel(mcs, n);
    if (hooks_.dispInfoItem)
        hooks_.dispInfoItem(11);
    return true;
}

void KespaJobActions::stop()
{
    data_.StopAcq();
    // Both held copies of the state are zeroed, so code looking at either sees the stop without
    // waiting for the next status read.
    data_.Status[1].AcqState = 0;
    data_.Template.AcqState = 0;
}

bool KespaJobActions::acquisitionRunning()
{
    // The status is fetched first, since both the time label and the result come from Status[1].
    data_.ReadStatus(1);
    const SpcStatus& s = data_.Status[1];
    if (hooks_.realTimeLabel)
        hooks_.realTimeLabel(s.MeasMode == 1 && s.StopMode == 1 ? s.LiveTime : s.RealTime);
    return s.AcqState != 0;
}

void KespaJobActions::makeFileDir(const QString& param)
{
    const qsizetype slash = param.lastIndexOf(u'/');
    if (slash < 0)
        return; // no directory part
    // A slash at position 0 would leave an empty string, hence the explicit root; "run1/a.spc"
    // gives "run1".
    const QString dir = slash == 0 ? QStringLiteral("/") : param.left(slash);
    // Relative names are written in the data directory, so they are made there.
    const QString path = QDir::isAbsolutePath(dir) ? dir : QDir(data_.DataDir).filePath(dir);
    QDir().mkpath(path);
}

mca::JobRowResult KespaJobActions::write(const QString& param, const mca::JobLoopNumbers& loops)
{
    mca::JobRowResult r;
    if (param.trimmed().isEmpty()) {
        r.status = QStringLiteral("WRITE without a file name, nothing written");
        return r;
    }
    const mca::JobWriteNames names = mca::jobWriteNames(param, loops, data_.DataDir);
    const QString shown = QFileInfo(names.name).fileName();
    const SpcStatus& s = data_.Status[1];
    // The file holds the spectrum of the unit's mode, as the main window's
    // reader expects.
    const int n = std::clamp(mca::spcChannelsOf(s), 0, mca::kChannels);
    // Four bytes for each channel plus 1024 for the rest: 1000 channels ask for 5024 bytes.
    const qint64 needed = 4 * qint64(n) + 1024;
    if (!hooks_.hasFreeSpace(names.name, needed)) {
        r.status = QStringLiteral("%1 not written: less than %2 bytes free on the disk").arg(shown).arg(needed);
        return r;
    }

    // Read only once the space check has passed, and before the redraw, so that the picture is
    // drawn after the fresh data has arrived.
    data_.ReadAll();
    const bool images = data_.Template.ImageWrite == '1';
    if (images && hooks_.drawSpectrum)
        hooks_.drawSpectrum();

    bool written;
    if (QFileInfo(names.name).suffix().compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) {
        // The ASCII report counts as written only if the call returns no negative value and the
        // file is there afterwards.
        written = data_.WriteAsciiFile(names.name, 1, 1, 1, 1, 0, n) >= 0 && QFileInfo::exists(names.name);
    } else {
        mca::SpcWriteOptions options;
        options.count = mca::SpcWriteOptions::Count::ByMode;
        options.vertScroll = false;
        const QByteArray bytes = mca::encodeSpcFile(s, std::span<const int32_t>(data_.Slots[1]), options);
        written = mca::saveSpcFile(names.name, bytes);
    }
    if (!written)
        r.status = QStringLiteral("%1 could not be written").arg(names.name);

    // The image is tried even when the spectrum failed; if both fail, the two messages are joined
    // with "; ".
    if (images && hooks_.saveImageFile && !hooks_.saveImageFile(names.image)) {
        const QString what = QStringLiteral("image %1 could not be written").arg(names.image);
        r.status = r.status.isEmpty() ? what : r.status + QStringLiteral("; ") + what;
    }
    return r;
}

mca::JobRowResult KespaJobActions::read(const QString& param, const mca::JobLoopNumbers& loops)
{
    mca::JobRowResult r;
    const QString name = mca::jobReadName(param, loops);
    QFile f(name);
    // The isFile test turns away directories as well as missing names.
    if (!QFileInfo(name).isFile() || !f.open(QIODevice::ReadOnly)) {
        r.status = QStringLiteral("%1 cannot be opened, nothing read").arg(name);
        return r;
    }
    // At most kMaxSize bytes are taken; the rest of a longer file is ignored.
    const QByteArray bytes = f.read(qint64(mca::spcfile::kMaxSize));
    f.close();
    // Slot 0 changes only when the file is good; one cut short is read as far
    // as it goes, as the main window's File Read does.
    const mca::SpcReadResult result =
        mca::decodeJobSpcFile(bytes, data_.Status[0], std::span<int32_t, mca::kChannels>(data_.Slots[0]));
    if (!result.ok()) {
        r.status = result.status == mca::SpcReadResult::Status::BadChannelCount
                       ? QStringLiteral("%1 holds %2 channels, nothing read").arg(name).arg(result.channels)
                       : QStringLiteral("%1 is too short, nothing read").arg(name);
        return r;
    }
    SpcStatus& s0 = data_.Status[0];
    // Slot 0 takes its colours, beep and right-button setting from the template, whatever the
    // decoding left in them.
    std::copy(std::begin(data_.Template.ColorIndex), std::end(data_.Template.ColorIndex), std::begin(s0.ColorIndex));
    s0.RefreshBeep = data_.Template.RefreshBeep;
    s0.RightButtonMode = data_.Template.RightButtonMode;
    // Set only after a good read; the early returns above leave the field at its default.
    r.usedReadNumber = true;
    // A file cut short says so, on the job's status bar and on the station's
    // while slot 0 is shown; a whole one takes back an earlier note.
    const QString note = mca::spcReadNote(QFileInfo(name).fileName(), result);
    if (hooks_.readNote)
        hooks_.readNote(0, note);
    r.status = note;
    return r;
}

} // namespace kespa
