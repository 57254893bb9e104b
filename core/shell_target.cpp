#include "core/shell_target.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace mca {

ShellTarget resolveShellTarget(const QString& directory, const QString& file, const QString& parameters)
{
    ShellTarget t;
    t.directory = directory;
    if (parameters != QLatin1String("0"))
        t.arguments = QProcess::splitCommand(parameters);
    if (file.isEmpty())
        return t;

    const QString joined = (directory.isEmpty() || QDir::isAbsolutePath(file)) ? file : QDir(directory).filePath(file);
    QFileInfo info(joined);
    if (info.exists()) {
        if (!info.isFile())
            return t; // a directory is neither a program nor a document here
        t.found = true;
        t.path = info.absoluteFilePath();
        t.program = info.isExecutable();
        return t;
    }
    // A bare program name ("gnuplot") is looked up on PATH.
    if (!file.contains(QLatin1Char('/'))) {
        const QString onPath = QStandardPaths::findExecutable(file);
        if (!onPath.isEmpty()) {
            t.found = true;
            t.program = true;
            t.path = onPath;
        }
    }
    return t;
}

} // namespace mca
