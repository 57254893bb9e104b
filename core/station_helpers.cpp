// Time, file and process helpers shared by both data modules: the date text
// and start stamp, the 0.1 ms tick counter and its wait, file handles opened
// by a mode letter, and starting documents and programs.

#include "core/station_helpers.h"
#include "core/shell_target.h"
#include "platform/seams/clock.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mca {

void nowText(QString& text, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour, uint16_t& minute,
             uint16_t& second, uint16_t& msec)
{
    const QDateTime now = mca::Clock::instance().localNow();
    const QDate d = now.date();
    const QTime t = now.time();
    year = uint16_t(d.year());
    month = uint16_t(d.month());
    day = uint16_t(d.day());
    hour = uint16_t(t.hour());
    minute = uint16_t(t.minute());
    second = uint16_t(t.second());
    msec = uint16_t(t.msec());
    text = QString::asprintf("%u/%u/%u %u:%u:%u", unsigned(year), unsigned(month), unsigned(day), unsigned(hour),
                             unsigned(minute), unsigned(second));
}

void stampStartTime(SpcStatus& r)
{
    QString text;
    uint16_t y, mo, d, h, mi, s, ms;
    nowText(text, y, mo, d, h, mi, s, ms);
    // Entry 3 of the date is not part of the stamp.
    r.StartDate[0] = int16_t(y);
    r.StartDate[1] = int16_t(mo);
    r.StartDate[2] = int16_t(d);
    r.StartDate[4] = int16_t(h);
    r.StartDate[5] = int16_t(mi);
    r.StartDate[6] = int16_t(s);
}

double nowTicks() { return mca::Clock::instance().nowTicks(); }

void waitTicks(float span)
{
    if (!(span > 0) || !std::isfinite(span))
        return;
    mca::Clock& clock = mca::Clock::instance();
    const double start = clock.nowTicks();
    for (;;) {
        const double before = clock.nowTicks();
        const double elapsed = before - start;
        if (elapsed > span)
            return;
        // Sleep just past the end of the span (10 ticks per millisecond).
        const double remainingMs = (double(span) - elapsed) / 10.0;
        const int ms = int(std::min(remainingMs, 1e6)) + 1;
        clock.sleepMs(ms);
        if (clock.nowTicks() <= before)
            return; // a clock that does not move cannot end the wait
    }
}

int32_t openFile(const QString& name, char mode)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case 'R': case 'r': flags |= O_RDONLY; break;
    // Writers replace the whole content, so no stale tail of a longer old file remains.
    case 'W': case 'w': flags |= O_WRONLY | O_TRUNC; break;
    case 'C': case 'c': flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case 'A': case 'a': flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    default: return -1;
    }
    const QByteArray path = QFile::encodeName(name);
    if (path.isEmpty())
        return -1;
    const int fd = ::open(path.constData(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int32_t openRead(const QString& name) { return openFile(name, 'R'); }

bool readUpTo(int fd, uint8_t* buf, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += std::size_t(r);
    }
    return true;
}

int32_t openWrite(const QString& name, int32_t create)
{
    if (create != 0 || !QFileInfo::exists(name))
        return openFile(name, 'C');
    return openFile(name, 'W');
}

int32_t shellOpen(const QString& directory, const QString& file, const QString& parameters,
                  const QString& failureMessage)
{
    const mca::ShellTarget t = mca::resolveShellTarget(directory, file, parameters);
    bool ok = false;
    if (t.found) {
        if (t.program)
            ok = QProcess::startDetached(t.path, t.arguments, t.directory);
        else
            ok = QDesktopServices::openUrl(QUrl::fromLocalFile(t.path));
    }
    if (!ok) {
        mca::showPlain(failureMessage);
        return -1;
    }
    return 0;
}

namespace {

// The application's windows, minimised while a started program runs and put
// back into their previous states afterwards.
class MinimisedWindows {
public:
    MinimisedWindows()
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (!w->isVisible() || (type != Qt::Window && type != Qt::Dialog))
                continue;
            saved_.push_back({QPointer<QWidget>(w), w->windowState()});
            w->setWindowState((w->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
        }
    }
    ~MinimisedWindows()
    {
        for (const Saved& s : saved_)
            if (s.window)
                s.window->setWindowState(s.state);
    }

private:
    struct Saved {
        QPointer<QWidget> window;
        Qt::WindowStates state;
    };
    std::vector<Saved> saved_;
};

} // namespace

int32_t runProgram(const QString& file, int16_t wait, int16_t /*run*/)
{
    const QString failure = QStringLiteral("Can't make process!");
    const mca::ShellTarget t = mca::resolveShellTarget(QString(), file, QStringLiteral("0"));
    if (!t.found) {
        mca::showPlain(failure);
        return 0;
    }
    if (!t.program) {
        // A document goes to the desktop's viewer; there is no process to wait for.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(t.path))) {
            mca::showPlain(failure);
            return 0;
        }
        return 1;
    }
    if (wait != 1) {
        if (!QProcess::startDetached(t.path, {})) {
            mca::showPlain(failure);
            return 0;
        }
        return 1;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(t.path, {});
    if (!process.waitForStarted(-1)) {
        mca::showPlain(failure);
        return 0;
    }
    // The caller is blocked until the program ends (a job's PROGRAM step
    // handles nothing else meanwhile); the windows stay minimised that long.
    MinimisedWindows minimised;
    process.waitForFinished(-1);
    return 1;
}

} // namespace mca
