#include "controller/tfrmjobcon.h"

#include "automation/job_window_controls.h"
#include "automation/job_window_view.h"

#include "controller/tfrmmain.h"
#include "core/named_control.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace kespamon {

TfrmJobcon* frmJobcon = nullptr;

namespace {

// Client size without the menu bar, whose height the constructor adds. The status bar is inside
// the 315 pixels, which leaves 296 for the controls.
constexpr int kClientWidth = 368;
constexpr int kClientHeight = 315;
constexpr int kStatusHeight = 19;

const char* const kCodeListItems[18] = {"ACQUIRE", "STOP", "WAIT", "WRITE", "READ", "PROGRAM",
                                        "LOOP", "CLEAR", "NEXT", "HCOPY", "PRINTROI", "WAKEUP",
                                        "LOOP2", "NEXT2", "MEM,RLT Clr", "MEM no Clr", "R,LT no Clr",
                                        "MEM,RLT no"};


mca::JobEngineOptions kespamonOptions()
{
    mca::JobEngineOptions o;
    o.stopText = QStringLiteral("DONE");
    o.jobStopShowsStatus = false; // the status label keeps its last text
    o.stepClearsStatusBar = false;
    o.stepSelectsAfter = false; // the selection stays on the executed row
    o.printDroppedText = QStringLiteral("Kespamon prints nothing, row passed over");
    // A negative preset is no preset: the units keep theirs and are not started.
    o.presetBelowMinusOneText = QStringLiteral("preset below -1, no unit started");
    return o;
}

} // namespace

// The window as the interpreter sees it.
class TfrmJobcon::View : public mca::JobWindowView {
public:
    explicit View(TfrmJobcon& f) : JobWindowView(f, f.rows_), f_(f) {}
    void setStatusLabel(const QString& text, const QColor& colour) override { f_.setStatusLabel(text, &colour); }
    void selectRow(int row) override { f_.CntrlGrid->setCurrentCell(row, 2); }
    void setRunningState(bool running) override
    {
        f_.StartButton->setEnabled(!running);
        f_.StopButton->setEnabled(running);
        f_.EnableEdit(!running);
        if (frmMain)
            frmMain->EnableFileMenu(!running);
        if (!running)
            f_.d_.ClearStopRead();
    }
    int numberWidth() const override { return 5; }
    void refuseStart(mca::JobStartRefusal why) override
    {
        mca::confirmOnly(why == mca::JobStartRefusal::NotConnected ? QStringLiteral("OffLine !!")
                                                              : QStringLiteral("The task is not set."));
    }
    bool copyGridToTable() override { return f_.GridToTable(true); }
    void showParameters() override {}
    void rowStarting(int16_t code) override
    {
        static const QColor lime(0x00, 0xFF, 0x00);
        switch (code) {
        case 4: f_.setStatusLabel(QStringLiteral("SAVE"), &lime); break;
        case 5: f_.setStatusLabel(QStringLiteral("LOAD"), &lime); break;
        case 6: f_.setStatusLabel(QStringLiteral("EXECUTE"), &lime); break;
        case 8: f_.setStatusLabel(QStringLiteral("CLEAR"), nullptr); break;
        default: break;
        }
    }
    void acquisitionEnded() override { f_.setStatusLabel(QStringLiteral("DONE"), &mca::jobcolour::White); }

private:
    TfrmJobcon& f_;
};

TfrmJobcon::TfrmJobcon(TComData& data, UnitControl& control, QWidget* owner)
    : QMainWindow(owner), EditState(rows_.EditState), d_(data), rows_(grid_, data.JobTable, data.JobCommandNames),
      actions_(data, control)
{
    setObjectName(QStringLiteral("frmJobcon"));
    setWindowTitle(QStringLiteral("Jobcon"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ProgramFile = QCoreApplication::applicationFilePath();
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    // The order matters: the grid adapter needs the table widget made here, and binding needs the
    // controls and the menu action.
    buildControls();
    buildMenus();
    grid_.setTable(CntrlGrid);
    bindHandlers();

    // The engine works through the view, so the view is made first. It is also declared first in
    // the class, so it is destroyed after the engine.
    view_ = std::make_unique<View>(*this);
    engine_ = std::make_unique<mca::JobEngine>(*view_, actions_, data.JobTable, kespamonOptions());

    rows_.hooks.everyEditMarks = true;
    // Anything but Cancel counts as consent.
    rows_.hooks.confirmReplace = [] {
        mca::MessageRequest r;
        r.title = QStringLiteral("Setting of JOBCON task.");
        r.text = QStringLiteral("Is setting replaced?");
        r.icon = mca::MsgIcon::Warning;
        r.buttons = mca::MsgButtons::OkCancel;
        return mca::Prompts::instance().message(r) != mca::MsgAnswer::Cancel;
    };
    rows_.hooks.gridFull = [] {
        mca::MessageRequest r;
        r.title = QCoreApplication::applicationName();
        r.text = QStringLiteral("The task is full.");
        r.icon = mca::MsgIcon::Information;
        r.buttons = mca::MsgButtons::Ok;
        mca::Prompts::instance().message(r);
    };
    actions_.statusText = [this](const QString& t) { StatusBar1->showMessage(t); };
    actions_.updateSettingsRow = [](int u) {
        if (frmMain)
            frmMain->UpdateSettingsRow(u);
    };
    actions_.stopJob = [this](const QString& why) {
        // The job is stopped first, so it is no longer running while the warning is shown and the
        // reason is written to the status bar after the stop.
        JobStop();
        StatusBar1->showMessage(why);
        d_.ShowWarning(why, QStringLiteral("Jobcon"));
    };

    // The menu bar has not been laid out yet, so its size hint stands in for its height. The size
    // must be fixed before the centring below, which uses width() and height().
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

TfrmJobcon::~TfrmJobcon()
{
    // Cleared only when it points to this window, so destroying another instance does not lose the
    // current one.
    if (frmJobcon == this)
        frmJobcon = nullptr;
}

void TfrmJobcon::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setCentralWidget(client);

    GroupBox1 = mca::named(new QGroupBox(QStringLiteral("Jobcon monitor setup"), client), "GroupBox1");
    GroupBox1->setGeometry(4, 2, 360, 222);
    // Without tracking, Qt sends move events only while a button is held, and eventFilter would
    // not clear the status bar on a plain move.
    GroupBox1->setMouseTracking(true);
    CntrlGrid = mca::makeJobGridWidget(GroupBox1, palette().brush(QPalette::Button));
    CntrlGrid->setGeometry(6, 18, 232, 198);
    // Lowers the header's limit so that narrow columns keep their set width.
    CntrlGrid->horizontalHeader()->setMinimumSectionSize(8);
    CntrlGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CntrlGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = CntrlGrid->font();
    small.setPixelSize(11);
    CntrlGrid->setFont(small);
    CntrlGrid->setCurrentCell(1, 2);

    CodeList = mca::named(new QListWidget(GroupBox1), "CodeList");
    CodeList->setGeometry(244, 18, 110, 106);
    for (const char* name : kCodeListItems)
        CodeList->addItem(QString::fromLatin1(name));
    const auto button = [this](const char* name, const QString& text, int y) {
        auto* b = mca::named(new QPushButton(text, GroupBox1), name);
        b->setGeometry(244, y, 110, 22);
        return b;
    };
    // Four buttons, 22 pixels each from 128, end at 216, level with the bottom of the grid.
    ChangeButton = button("ChangeButton", QStringLiteral("&Change"), 128);
    InsertButton = button("InsertButton", QStringLiteral("&Insert"), 150);
    DeleteButton = button("DeleteButton", QStringLiteral("De&lete"), 172);
    AllClearButton = button("AllClearButton", QStringLiteral("&All Clear"), 194);

    GroupBox3 = mca::named(new QGroupBox(QStringLiteral("Measure"), client), "GroupBox3");
    GroupBox3->setGeometry(4, 226, 84, 68);
    StartButton = mca::named(new QPushButton(QStringLiteral("Star&t"), GroupBox3), "StartButton");
    StartButton->setGeometry(8, 18, 68, 22);
    StopButton = mca::named(new QPushButton(QStringLiteral("Sto&p"), GroupBox3), "StopButton");
    StopButton->setGeometry(8, 42, 68, 22);
    // No job runs at first; setRunningState switches both buttons from then on.
    StopButton->setEnabled(false);

    GroupBox2 = mca::named(new QGroupBox(QStringLiteral("Status"), client), "GroupBox2");
    GroupBox2->setGeometry(92, 226, 272, 68);
    GroupBox5 = mca::named(new QGroupBox(QStringLiteral("Loop :"), GroupBox2), "GroupBox5");
    GroupBox5->setGeometry(6, 16, 96, 46);
    NowLoopLbl = mca::namedLabel(GroupBox5, "NowLoopLbl", QStringLiteral("0"));
    NowLoopLbl->setGeometry(6, 20, 36, 18);
    NowLoopLbl->setAlignment(Qt::AlignCenter);
    auto* slash = mca::namedLabel(GroupBox5, "Label1", QStringLiteral("/"));
    slash->setGeometry(44, 20, 8, 18);
    SetLoopLbl = mca::namedLabel(GroupBox5, "SetLoopLbl", QStringLiteral("0"));
    SetLoopLbl->setGeometry(54, 20, 36, 18);
    SetLoopLbl->setAlignment(Qt::AlignCenter);
    MeasModeLbl = mca::namedLabel(GroupBox2, "MeasModeLbl", QStringLiteral("MCA Status :"));
    MeasModeLbl->setGeometry(108, 30, 72, 18);
    StatusLbl = mca::namedLabel(GroupBox2, "StatusLbl", QString());
    StatusLbl->setGeometry(182, 28, 82, 22);
    StatusLbl->setAlignment(Qt::AlignCenter);
    // The label paints its palette's Window colour only with this on; setStatusLabel relies on it.
    StatusLbl->setAutoFillBackground(true);
    StatusLbl->setFrameShape(QFrame::Panel);
    StatusLbl->setFrameShadow(QFrame::Sunken);
    setStatusLabel(QString(), &mca::jobcolour::White);

    StatusBar1 = mca::named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setFixedHeight(kStatusHeight);
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    // The timers get a name and an interval but are not started here.
    const auto timer = [this](const char* name, int ms) {
        auto* t = mca::named(new QTimer(this), name);
        t->setInterval(ms);
        return t;
    };
    JobconTimer = timer("JobconTimer", 500);
    WaitTimer = timer("WaitTimer", mca::kWaitIntervalMs);
    CheckStatTimer = timer("CheckStatTimer", mca::kCheckStatIntervalMs);
}

void TfrmJobcon::buildMenus()
{
    OpenFileDialog1 = mca::buildJobMenus(menuBar(), *this,
                             {QStringLiteral("&Close"), QStringLiteral("&Setup"), QStringLiteral("&Open File Dialog..."),
                              "OpenFileDialog1"});
}

void TfrmJobcon::bindHandlers()
{
    mca::bindJobWindowOf(*this, OpenFileDialog1, &TfrmJobcon::OpenFileDialog1Click);
    // Moving over the table box clears the status bar.
    GroupBox1->installEventFilter(this);
}

void TfrmJobcon::setStatusLabel(const QString& text, const QColor* colour)
{
    StatusLbl->setText(text);
    // A null colour changes the text alone. Otherwise the text is set to black along with the new
    // background.
    if (colour) {
        QPalette p = StatusLbl->palette();
        p.setColor(QPalette::Window, *colour);
        p.setColor(QPalette::WindowText, Qt::black);
        StatusLbl->setPalette(p);
    }
}

void TfrmJobcon::showJobWindow()
{
    show();
    raise();
    activateWindow();
}

void TfrmJobcon::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Running FormShow then would reload the grid over unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TfrmJobcon::closeEvent(QCloseEvent* event)
{
    // Closing is never refused; the cleanup runs first, while the window is still open.
    FormCloseQuery();
    event->accept();
}

bool TfrmJobcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GroupBox1 && event->type() == QEvent::MouseMove)
        StatusBar1->showMessage(QString());
    if (watched == CntrlGrid && event->type() == QEvent::KeyPress) {
        // Any key in the grid counts as an edit, even Enter and Tab.
        EditState = 1;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int r = SelectedRow();
            // Row 100 is the last one Enter moves to: from 99 it goes to 100, and there it stays.
            // The key is consumed either way.
            if (r < 100)
                CntrlGrid->setCurrentCell(r + 1, 2);
            return true;
        }
        if (key == Qt::Key_Tab) {
            // Tab leaves the grid for the command list instead of going to the next cell.
            CodeList->setFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Start, Stop and the timers ------------------------------------------------

void TfrmJobcon::FormShow()
{
    InitGrid();
    LoadTmpJob();
    engine_->SetIdle();
    // Cleared last, so marks set while the grid was being filled do not count as the user's edits.
    EditState = 0;
}

void TfrmJobcon::FormCloseQuery()
{
    // The job is stopped before the table is saved, so no row is still running while the file is
    // written.
    JobStop();
    JobconTimer->stop();
    WaitTimer->stop();
    SaveTmpJob();
    d_.ClearStopRead();
}

void TfrmJobcon::End1Click() { close(); }

void TfrmJobcon::StartButtonClick()
{
    // Text still in an open cell editor must reach the grid before the engine starts, or the job
    // would run with the old value.
    CntrlGrid->commitEdit();
    // After a refused start the actions object is left untouched.
    if (!engine_->Start())
        return;
    actions_.startRun();
    actions_.presetFirstAcquire(d_.JobTable);
}

void TfrmJobcon::StopButtonClick() { JobStop(); }
// The button, closing the window and a stop asked for by the actions all come through here.
void TfrmJobcon::JobStop() { engine_->JobStop(); }
void TfrmJobcon::JobconTimerTimer() { engine_->JobconTimerTimer(); }
void TfrmJobcon::WaitTimerTimer() { engine_->WaitTimerTimer(); }
void TfrmJobcon::CheckStatTimerTimer() { engine_->CheckStatTimerTimer(); }

void TfrmJobcon::EnableEdit(bool on)
{
    // Start and Stop are not in this list, as setRunningState handles them itself.
    for (QWidget* w : std::initializer_list<QWidget*>{CntrlGrid, CodeList, ChangeButton, InsertButton, DeleteButton,
                                                      AllClearButton})
        w->setEnabled(on);
}

} // namespace kespamon
