#pragma once
// Fixed client size of the station's dialogs: the designed size, grown only
// where this system's fonts need more room than the design gave.

#include <QDialog>
#include <QLayout>

namespace mca {

inline void fixDialogSize(QDialog& dialog, int width, int height)
{
    QSize size(width, height);
    if (QLayout* layout = dialog.layout())
        size = size.expandedTo(layout->totalMinimumSize());
    dialog.setFixedSize(size);
}

} // namespace mca
