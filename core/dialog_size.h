#pragma once
// Fixed client size of the station's dialogs: the designed size, grown only
// where this system's fonts need more room than the design gave.

#include <QDialog>
#include <QEvent>
#include <QLayout>

namespace mca {

// Keeps a dialog at its designed size, grown to what its layout needs; the
// size follows later caption changes (a caller's language texts), so no
// label is cut.
class DialogSizeKeeper : public QObject {
public:
    DialogSizeKeeper(QDialog& dialog, QSize designed) : QObject(&dialog), dialog_(dialog), designed_(designed)
    {
        dialog.installEventFilter(this);
        apply();
    }
    void apply()
    {
        QSize size = designed_;
        if (QLayout* layout = dialog_.layout())
            size = size.expandedTo(layout->totalMinimumSize());
        if (size != dialog_.minimumSize() || size != dialog_.maximumSize())
            dialog_.setFixedSize(size);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog& dialog_;
    QSize designed_;
};

inline void fixDialogSize(QDialog& dialog, int width, int height)
{
    new DialogSizeKeeper(dialog, QSize(width, height));
}

} // namespace mca
