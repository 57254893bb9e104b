/*
 * Keeps a print from overwriting an existing file by handing back either the given name or the
 * first free numbered one in the same directory.
 */
#include "mainwindow/print_file_name.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kespa {

QString FreshPrintFileName(const QString& last)
{
    if (last.isEmpty() || !QFileInfo::exists(last))
        return last;
    const QFileInfo info(last);
    const QString suffix = info.suffix();
    QString stem = suffix.isEmpty() ? info.fileName() : info.fileName().chopped(suffix.size() + 1);
    int from = 2;
    // At most six digits count as a number, so toInt cannot overflow; "a-1234567" keeps its whole
    // stem and becomes "a-1234567-2".
    static const QRegularExpression numbered(QStringLiteral("^(.+)-(\\d{1,6})$"));
    if (const QRegularExpressionMatch m = numbered.match(stem); m.hasMatch()) {
        stem = m.captured(1);
        from = m.captured(2).toInt() + 1;
    }
    const QDir dir = info.dir();
    for (int n = from;; ++n) {
        const QString name = stem + QLatin1Char('-') + QString::number(n) +
                             (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

} // namespace kespa
