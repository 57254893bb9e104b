#include "apps/kespamon/kespamon_entry.h"

#include "controller/comdata.h"
#include "core/qt_translation.h"
#include "controller/tfrmmain.h"
#include "controller/small_windows.h"
#include "controller/tfrmjobcon.h"
#include "controller/tfrmnetcheck.h"
#include "controller/tfrmstatuspanel.h"
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/seams/guarded_application.h"
#include "platform/seams/prompts.h"

#include <QApplication>
#include <QDir>
#include <exception>

namespace kespamon {

namespace {

// Deletes the windows that were constructed with frmMain before frmMain itself, and ComData last,
// because frmMain's control and frmJobcon were given it. Deleting a null pointer does nothing, so
// objects an aborted start never made are passed over.
void destroyLongLived()
{
    delete frmJobcon;
    frmJobcon = nullptr;
    delete frmWorkMain;
    frmWorkMain = nullptr;
    delete MainForm;
    MainForm = nullptr;
    delete frmStatusPanel;
    frmStatusPanel = nullptr;
    delete frmOutPDlg;
    frmOutPDlg = nullptr;
    delete FrmNaturalCh;
    FrmNaturalCh = nullptr;
    delete frmNetCheck;
    frmNetCheck = nullptr;
    delete frmMain;
    frmMain = nullptr;
    delete ComData;
    ComData = nullptr;
}

} // namespace

int KespamonEntry(const std::function<int()>& messageLoop)
{
    try {
        QApplication::setApplicationName(QStringLiteral("KESPAMON"));
        // The controller window first (the main window), then the data module.
        frmMain = new TfrmMain;
        ComData = new TComData;
        // The control gets its data before frmJobcon is built from both.
        frmMain->control().setData(ComData);
        // The status panel, the one-unit viewer and the job window live as
        // long as the program.
        frmStatusPanel = new TfrmStatusPanel(frmMain);
        MainForm = new TMainForm(frmMain);
        frmJobcon = new TfrmJobcon(*ComData, frmMain->control(), frmMain);
        FrmNaturalCh = new kespa::TFrmNaturalCh(naturalChannelOptions(), frmMain);
        frmNetCheck = new TfrmNetCheck(frmMain);
        frmOutPDlg = new kespa::TfrmOutPDlg(outputOptions(), frmMain);

        frmMain->show();
        // The loop's result is dropped; the entry returns 0 either way.
        messageLoop();
        destroyLongLived();
        return 0;
    } catch (const std::exception& e) {
        mca::showPlain(mca::exceptionText(&e));
    } catch (...) {
        mca::showPlain(mca::exceptionText(nullptr));
    }
    // An exception from an early step may leave the hourglass up.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    destroyLongLived();
    return 0;
}

int KespamonMain(int argc, char** argv)
{
    mca::GuardedApplication app(argc, argv);
    mca::Prompts::install(nullptr);
    mca::Clock::install(nullptr);
    mca::setBeepSound({});
    // Qt's buttons and dialogs in the language of the station's file.
    kespa::InstallQtTranslation(QDir::currentPath());
    return KespamonEntry([&app] { return app.exec(); });
}

} // namespace kespamon
