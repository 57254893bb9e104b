// The sibling programs of the Calc and Print menus, the manual and the About
// box. A sibling program is found in ExtProgDir only as an executable file;
// it is started by its absolute path with its arguments as a list, never
// through a shell or a PATH search.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "display/clipboard_report.h"
#include "display/display_state.h"
#include "mainwindow/sibling_programs.h"
#include "dialogs/taboutbox.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QUrl>

#include <cmath>

namespace kespa {

// Sets up the two launch hooks and the menu connections. StartSibling and Help2Click reach the
// system only through these hooks and test them before calling. Run it once: a second call would
// connect every action again, and one click would then start a program twice.
void TMainForm::BindSiblingCommands()
{
    // startDetached reports only whether the process started; the child runs on by itself and
    // outlives this program.
    StartProgram = [](const QString& program, const QStringList& arguments, const QString& directory) {
        return QProcess::startDetached(program, arguments, directory);
    };
    OpenDocument = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    connect(ANAExec1, &QAction::triggered, this, &TMainForm::ANAExec1Click);
    connect(Gantro1, &QAction::triggered, this, &TMainForm::Gantro1Click);
    connect(Ivrane1, &QAction::triggered, this, &TMainForm::Ivrane1Click);
    connect(GFncExec1, &QAction::triggered, this, &TMainForm::GFncExec1Click);
    connect(NaIExec1, &QAction::triggered, this, &TMainForm::NaIExec1Click);
    connect(STRPExec1, &QAction::triggered, this, &TMainForm::STRPExec1Click);
    connect(PlotData21, &QAction::triggered, this, &TMainForm::PlotData21Click);
    connect(PlotData1, &QAction::triggered, this, &TMainForm::PlotData1Click);
    connect(Help2, &QAction::triggered, this, &TMainForm::Help2Click);
    connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
    ReleasePendingItem(Help2);
    ReleasePendingItem(About1);
}

// Decides which program items can be used and sets ExtProgDir, on which StartSibling relies.
// FormShow calls it after setting DataDir, since the directory is copied here and does not follow
// later changes.
void TMainForm::FindExtPrograms()
{
    ExtProgDir = ComData ? ComData->DataDir : QString();
    for (const SiblingProgram& p : kSiblingPrograms) {
        // Table rows are matched to actions by object name; a row without a matching action is
        // skipped silently.
        QAction* item = findChild<QAction*>(QLatin1String(p.item));
        if (!item)
            continue;
        if (IsStartableProgram(FileInDir(ExtProgDir, QLatin1String(p.file)))) {
            ReleasePendingItem(item);
            item->setEnabled(true);
        } else {
            MarkPending({item});
        }
    }
    SetItemEnabled(ANA1, true);
    SetItemEnabled(NaI1, true);
    Hard1->setEnabled(true);
}

// The table row selects one of three cases: tempFile without argument writes the spectrum and
// passes plot arguments, tempFile with argument writes it and passes that argument, and no
// tempFile starts the program with an empty list.
void TMainForm::StartSibling(const QString& itemName)
{
    const SiblingProgram* p = SiblingOf(itemName);
    if (!p || !ComData)
        return;
    TComData& cd = *ComData;
    // Made absolute before the analysis branch changes the current directory, which would
    // otherwise shift a relative path.
    const QString program = QFileInfo(FileInDir(ExtProgDir, QLatin1String(p->file))).absoluteFilePath();
    const int slot = DisplayedSlot(cd);
    QStringList arguments;
    if (p->argument == nullptr && p->tempFile) {
        // A plot program: nothing starts without its file.
        const QString path = QFileInfo(FileInDir(cd.DataDir, QLatin1String(p->tempFile))).absoluteFilePath();
        // Non-zero means the write failed; the click ends here without p->failure, which is shown
        // only for a failed start.
        if (WriteSpcFile(path, slot) != 0)
            return;
        const DispParams& d = cd.Disp[slot];
        PlotView v;
        v.linear = d.Linear == 1;
        // The meaning depends on v.linear: the full scale cut toward zero (6.9 gives 6), or the
        // number of decades.
        v.vertical = v.linear ? int(std::trunc(cd.VertFullScale)) : int(cd.Template.LogDecades);
        v.firstCh = d.StartCh;
        // The last channel is inclusive: StartCh 0 with ChCount 4096 gives 4095.
        v.lastCh = d.StartCh + d.ChCount - 1;
        v.roiDisplay = cd.Status[slot].RoiDisplay;
        if (itemName == QLatin1String("PlotData1"))
            v.lineMode = cd.Template.LineMode;
        arguments = PlotArguments(path, v);
    } else if (p->tempFile) {
        // An analysis program reads its file from the data directory, which
        // is made the current one; it starts whether the file was written or not.
        QDir::setCurrent(cd.DataDir);
        // This is the data directory as FindExtPrograms copied it, so both paths agree while
        // DataDir stays unchanged.
        WriteSpcFile(FileInDir(ExtProgDir, QLatin1String(p->tempFile)), slot);
        arguments << QLatin1String(p->argument);
    }
    const QString directory = QFileInfo(program).absolutePath();
    // The order matters: the file is checked again because it may have gone since the menu was set
    // up, and the hook is tested before it is called. Any of the three failures gives the same
    // message.
    if (!IsStartableProgram(program) || !StartProgram || !StartProgram(program, arguments, directory))
        mca::showPlain(QLatin1String(p->failure));
}

// Each handler passes its action's object name, the key for both FindExtPrograms and SiblingOf, so
// a renamed action needs its table row and handler changed too.
void TMainForm::ANAExec1Click() { StartSibling(QStringLiteral("ANAExec1")); }
void TMainForm::Gantro1Click() { StartSibling(QStringLiteral("Gantro1")); }
void TMainForm::Ivrane1Click() { StartSibling(QStringLiteral("Ivrane1")); }
void TMainForm::GFncExec1Click() { StartSibling(QStringLiteral("GFncExec1")); }
void TMainForm::NaIExec1Click() { StartSibling(QStringLiteral("NaIExec1")); }
void TMainForm::STRPExec1Click() { StartSibling(QStringLiteral("STRPExec1")); }
void TMainForm::PlotData21Click() { StartSibling(QStringLiteral("PlotData21")); }
void TMainForm::PlotData1Click() { StartSibling(QStringLiteral("PlotData1")); }

// --- help and About ------------------------------------------------------------------------

void TMainForm::Help2Click()
{
    const QString dir = ComData ? ComData->DataDir : QString();
    const QString path = QFileInfo(FileInDir(FileInDir(dir, QStringLiteral("PDF")),
                                             QString::asprintf("%s.PDF", "KESPA")))
                             .absoluteFilePath();
    // The manual is looked up at click time as PDF/KESPA.PDF under DataDir; a missing file and a
    // failed open give the same message.
    if (!QFileInfo(path).isFile() || !OpenDocument || !OpenDocument(path))
        mca::showPlain(QStringLiteral("Can't start Help!"));
}

void TMainForm::About1Click()
{
    TAboutBox box(this);
    box.setWindowTitle(Msg(121));
    box.Label3->setText(Msg(122));
    // FormShow fills this text from Marnok_Ver during start-up.
    box.lblCalcLibVer->setText(ComData ? ComData->CalcLibVerText : QString());
    box.lblDevLibVer->setText(ComData ? ComData->DeviceLibVerText : QString());
    box.ProductName->setText(QStringLiteral("KESPA") + QStringLiteral(".EXE"));
    box.Version->setText(QStringLiteral("1.1.0.3"));
    box.lblDate->setText(QStringLiteral("25/Oct/2005"));
    box.lblWinVers->setText(QStringLiteral("for Windows 2000/XP"));
    mca::execDialog(box);
}

} // namespace kespa
