// Save Files and Quick Save Files: the menu items start the sequence, Timer2
// steps it; and the job window's menu item.

#include "controller/save_files.h"
#include "controller/tfrmjobcon.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmsetcomment.h"
#include "platform/seams/prompts.h"

#include <QTimer>

namespace kespamon {

namespace {

// Holds nothing but a reference to the window, so it is cheap to build for a single tick and must
// not outlive the window.
class WindowSaveHost : public SaveFilesHost {
public:
    explicit WindowSaveHost(TfrmMain& w) : w_(w) {}
    void setSaveTimer(bool on) override
    {
        if (on)
            w_.timer2()->start();
        else
            w_.timer2()->stop();
    }
    bool editUnitTexts(int mode) override
    {
        TfrmSetComment dlg(*ComData, &w_);
        // Mode comes before FormShow, which chooses the title and the rows' texts by it.
        dlg.Mode = mode;
        dlg.FormShow();
        return mca::execDialog(dlg) == QDialog::Accepted;
    }
    QList<int> readOnlineUnits() override { return w_.control().ReadOnlineUnits(); }

private:
    TfrmMain& w_;
};

} // namespace

void TfrmMain::SaveFiles1Click()
{
    // The step is set before the timer starts, so the first tick already finds the start of the
    // right sequence.
    SaveStep = SaveFilesSequence::kSaveFilesStart;
    timer2_->start();
}

void TfrmMain::QuickSaveFiles1Click()
{
    SaveStep = SaveFilesSequence::kQuickSaveStart;
    timer2_->start();
}

void TfrmMain::Timer2Timer()
{
    if (!ComData) {
        timer2_->stop();
        return;
    }
    // Host and sequence are built anew on each tick, so neither can carry anything to the next;
    // SaveStep and SaveBinary belong to the window and last.
    WindowSaveHost host(*this);
    SaveFilesSequence(*ComData, host, SaveStep, SaveBinary).Step();
}

void TfrmMain::Jobcon1Click()
{
    if (frmJobcon)
        frmJobcon->showJobWindow();
}

} // namespace kespamon
