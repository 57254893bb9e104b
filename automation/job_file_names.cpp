/*
 * Builds the file names a job row reads or writes by cutting the parameter into base and rest and
 * putting zero-filled loop numbers between them. Write names are then placed in the data
 * directory; read names are returned without that step.
 */
#include "automation/job_file_names.h"

#include <QDir>

namespace mca {

JobBaseAndRest splitJobFileName(const QString& p)
{
    const qsizetype slash = p.lastIndexOf(u'/');
    // Starting after the last slash skips dots in directories: "run.1/data" has no rest, while
    // "a/b.c.txt" gives "a/b" and ".c.txt".
    const qsizetype dot = p.indexOf(u'.', slash + 1);
    if (dot < 0)
        return {p, QString()};
    return {p.left(dot), p.mid(dot)};
}

namespace {
QString digits(int32_t n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

QString inDir(const QString& name, const QString& dir)
{
    return QDir::isAbsolutePath(name) || dir.isEmpty() ? name : QDir(dir).filePath(name);
}
} // namespace

JobWriteNames jobWriteNames(const QString& p, const JobLoopNumbers& loops, const QString& dataDir)
{
    const JobBaseAndRest parts = splitJobFileName(p);
    JobWriteNames out;
    if (loops.loopActive || loops.loop2Active) {
        QString numbers = digits(loops.loopNumber, loops.width);
        // With width 4, loops 3 and 12 turn "x.spc" into "x00030012.spc"; a second number of 0
        // adds no digits.
        if (loops.loop2Number != 0)
            numbers += digits(loops.loop2Number, loops.width);
        out.name = parts.base + numbers + parts.rest;
        out.image = parts.base + numbers + QStringLiteral(".bmp");
    } else {
        out.name = p;
        out.image = parts.base + QStringLiteral(".img");
    }
    out.name = inDir(out.name, dataDir);
    out.image = inDir(out.image, dataDir);
    return out;
}

QString jobReadName(const QString& p, const JobLoopNumbers& loops)
{
    // Only loopActive counts here, whereas jobWriteNames also numbers its names when loop2Active
    // alone is set.
    if (!loops.loopActive)
        return p;
    const JobBaseAndRest parts = splitJobFileName(p);
    return parts.base + digits(int32_t(loops.readNumber) + 1, 4) + parts.rest;
}

} // namespace mca
