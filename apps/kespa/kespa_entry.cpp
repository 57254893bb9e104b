#include "apps/kespa/kespa_entry.h"

#include "analysis/tfrmecalm.h"
#include "analysis/tfrmecals.h"
#include "automation/jobcon_engine_host.h"
#include "automation/tfrmsetdir.h"
#include "automation/tfrmtrend.h"
#include "automation/tjobconform.h"
#include "core/comdata.h"
#include "core/qt_translation.h"
#include "dialogs/tfrmnaturalch.h"
#include "mainwindow/tmainform.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/seams/guarded_application.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QDir>
#include <exception>

namespace kespa {

namespace {

// The long-lived objects live until the message loop has ended.
void destroyLongLived()
{
    // The ROI trend window first: it waits for its threads.
    delete frmTrend;
    frmTrend = nullptr;
    delete JobconForm;
    JobconForm = nullptr;
    delete frmSetDir;
    frmSetDir = nullptr;
    delete FrmNaturalCh;
    FrmNaturalCh = nullptr;
    delete MainForm;
    MainForm = nullptr;
    delete ComData;
    ComData = nullptr;
}

} // namespace

int KespaEntry(int argc, const std::function<int()>& messageLoop)
{
    try {
        McaNoText = QStringLiteral("1");
        // Without parameters the user names the unit; the parameters
        // themselves are never read (any of them serves unit 1).
        if (argc < 2) {
            const std::optional<QString> answer = mca::Prompts::instance().input(
                {QStringLiteral("MCA ** App Initialyze **"), QStringLiteral("MCA No."), McaNoText});
            if (!answer)
                return 0;
            McaNoText = *answer;
        }
        QApplication::setApplicationName(QStringLiteral("KESPA"));

        // The main window first: it is the main form, and its first show runs
        // the rest of the start-up once every object below exists.
        MainForm = new TMainForm;
        ComData = new TComData;
        JobconForm = new TJobconForm;
        JobconForm->setAttribute(Qt::WA_QuitOnClose, false);
        InstallJobEngine(*JobconForm, *ComData);
        // The energy calibration windows, on top of the main window.
        frmEcalM = new TfrmEcalM(MainForm);
        frmEcalS = new TfrmEcalS(MainForm);
        // The natural-channel table, shown without being modal (Space).
        FrmNaturalCh = new TFrmNaturalCh;
        FrmNaturalCh->setAttribute(Qt::WA_QuitOnClose, false);
        frmSetDir = new mca::TfrmSetDir;
        frmSetDir->setAttribute(Qt::WA_QuitOnClose, false);
        // The ROI trend window, last; the program ends with the main window
        // even while it is open.
        frmTrend = new TfrmTrend;
        frmTrend->setAttribute(Qt::WA_QuitOnClose, false);

        MainForm->show();
        messageLoop();
        destroyLongLived();
        return 0;
    } catch (const std::exception& e) {
        mca::showPlain(mca::exceptionText(&e));
    } catch (...) {
        mca::showPlain(mca::exceptionText(nullptr));
    }
    destroyLongLived();
    return 0;
}

int KespaMain(int argc, char** argv)
{
    return RunKespa<mca::GuardedApplication>(argc, argv, [] {
        // The real boxes, clock and beep.
        mca::Prompts::install(nullptr);
        mca::Clock::install(nullptr);
        mca::setBeepSound({});
        // Qt's buttons and dialogs in the language of the station's file.
        InstallQtTranslation(QDir::currentPath());
    });
}

} // namespace kespa
