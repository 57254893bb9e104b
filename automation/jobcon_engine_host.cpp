/*
 * Builds the job interpreter for one window and ties it to that window's controls. FormView turns
 * the interpreter's display calls into changes on the form's widgets, while the hooks let the unit
 * actions reach the form's labels and the main station window. The constructor makes view, actions
 * and engine in that order, since the engine is given references to the other two, and then hands
 * the form a bare pointer to the engine, which the host keeps owning.
 */
#include "automation/jobcon_engine_host.h"

#include "automation/job_window_view.h"
#include "automation/tjobconform.h"
#include "core/comdata.h"
#include "display/station_window.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace kespa {

class JobconEngineHost::FormView : public mca::JobWindowView {
public:
    explicit FormView(TJobconForm& form) : JobWindowView(form, form.rows()), f_(form) {}

    void setStatusLabel(const QString& text, const QColor& colour) override
    {
        f_.StatusLbl->setText(text);
        QPalette p = f_.StatusLbl->palette();
        p.setColor(QPalette::Window, colour);
        f_.StatusLbl->setAutoFillBackground(true);
        f_.StatusLbl->setPalette(p);
    }
    void selectRow(int row) override
    {
        const int col = f_.CntrlGrid->currentColumn();
        // With no current cell the column is -1, and the parameter column 2 is taken instead.
        f_.CntrlGrid->setCurrentCell(row, col < 0 ? 2 : col);
    }
    void setRunningState(bool running) override
    {
        f_.SetStartStop(!running);
        f_.EnableEdit(!running);
    }
    // No selection (index -1) counts as the first entry, so the width stays between 3 and 5
    // digits.
    int numberWidth() const override { return 3 + std::clamp(f_.cbxNumLeng->currentIndex(), 0, 2); }
    void refuseStart(mca::JobStartRefusal why) override
    {
        mca::confirmOnly(f_.JobTexts[why == mca::JobStartRefusal::NotConnected ? 0 : 1]);
    }
    bool copyGridToTable() override { return f_.GridToTable(true); }
    void showParameters() override { f_.ShowParameters(); }

private:
    TJobconForm& f_;
};

JobconEngineHost::JobconEngineHost(TJobconForm& form, TComData& data)
    : QObject(&form), view_(std::make_unique<FormView>(form))
{
    KespaJobActions::Hooks hooks;
    hooks.presetLabel = [&form](bool mcs, int32_t n) { (mcs ? form.Label6 : form.Label5)->setText(QString::number(n)); };
    hooks.realTimeLabel = [&form](int32_t s) { form.NowRtLbl->setText(QString::number(s)); };
    // MainStation is tested at each call, so the hook does nothing while there is no station
    // window.
    hooks.dispInfoItem = [](int item) {
        if (MainStation)
            MainStation->DispInfoItem(item);
    };
    hooks.drawSpectrum = [] {
        if (MainStation)
            MainStation->DrawSpectrum();
    };
    // Without a station this returns false, which write() reports as an image that could not be
    // written.
    hooks.saveImageFile = [](const QString& path) { return MainStation && MainStation->SaveImageFile(path); };
    hooks.readNote = [](int slot, const QString& note) {
        if (MainStation)
            MainStation->SetReadNote(slot, note);
    };
    actions_ = std::make_unique<KespaJobActions>(data, std::move(hooks));
    engine_ = std::make_unique<mca::JobEngine>(*view_, *actions_, data.JobTable);
    form.setEngine(engine_.get());
}

// Defined here because the unique_ptr to FormView needs the complete class to delete it.
JobconEngineHost::~JobconEngineHost() = default;

JobconEngineHost* InstallJobEngine(TJobconForm& form, TComData& data) { return new JobconEngineHost(form, data); }

} // namespace kespa
