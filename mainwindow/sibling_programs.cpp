/*
 * Finds a program's table entry by its menu item, tests whether a file can be started, and turns
 * the view settings into the plot programs' argument text.
 */
#include "mainwindow/sibling_programs.h"

#include <QFileInfo>

namespace kespa {

const SiblingProgram* SiblingOf(const QString& item)
{
    for (const SiblingProgram& p : kSiblingPrograms)
        if (item == QLatin1String(p.item))
            return &p;
    // A found entry points into the constant table, so callers never free it.
    return nullptr;
}

bool IsStartableProgram(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QStringList PlotArguments(const QString& path, const PlotView& v)
{
    // A linear view with full scale 1000, channels 0 to 1023 and ROI display 1 gives
    // "L=1,V=0,1000,C=0,1023,R=1".
    QString view = QString::asprintf("L=%d,V=0,%d,C=%d,%d,R=%d", v.linear ? 1 : 0, v.vertical, v.firstCh, v.lastCh,
                                     v.roiDisplay);
    if (v.lineMode >= 0)
        view += QString::asprintf(",S=%d", v.lineMode);
    return {path + QStringLiteral("(prttemp.dat)"), view};
}

} // namespace kespa
