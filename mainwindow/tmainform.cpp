#include "mainwindow/tmainform.h"

#include "core/comdata.h"

#include <QDir>
#include <QMetaObject>
#include <QShowEvent>

namespace kespa {

TMainForm* MainForm = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) { setObjectName(QStringLiteral("MainForm")); }

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
    }
}

void TMainForm::FormShow()
{
    bool ok = false;
    int unit = McaNoText.trimmed().toInt(&ok);
    if (!ok || unit < 1 || unit > 17)
        unit = 1;
    ComData->UnitNo = int16_t(unit);
    ComData->DataDir = QDir::currentPath();
    ComData->SetDefaults();
    ComData->ReadInf(QStringLiteral("KESPA"), unit);
}

} // namespace kespa
