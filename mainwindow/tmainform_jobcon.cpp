// The main window's side of the job window: the Run menu's "&Jobcon..." and
// the channel label that follows an MCA set-up.

#include "automation/tjobconform.h"
#include "mainwindow/tmainform.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>

namespace kespa {

void TMainForm::BindJobcon()
{
    connect(Jobcon1, &QAction::triggered, this, &TMainForm::Jobcon1Click);
    ReleasePendingItem(Jobcon1);
}

void TMainForm::Jobcon1Click()
{
    if (!JobconForm)
        return;
    JobconForm->GroupBox3->setTitle(Msg(32));
    for (int i = 0; i < 14; ++i)
        JobconForm->JobTexts[i] = Msg(33 + i);
    JobconForm->show();
    JobconForm->raise();
    JobconForm->activateWindow();
}

void TMainForm::SetJobChannelLabel(int channels)
{
    if (JobconForm)
        JobconForm->Label4->setText(QString::number(channels));
}

} // namespace kespa
