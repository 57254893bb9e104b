/*
 * Builds the job window and links it to the job interpreter and the rest of the program. The
 * constructor creates the controls and menus, hands the finished grid widget to the grid adapter,
 * binds the handlers and gives the row editor its callbacks for questions and messages. After
 * that, show and close events lead to FormShow and FormCloseQuery, and key presses in the grid
 * pass through the event filter. Start, Stop and the three timers are forwarded to engine_, which
 * may be null; each forwarding method then has its own fallback.
 */
#include "automation/tjobconform.h"

#include "automation/job_window_controls.h"

#include "core/comdata.h"
#include "core/named_control.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QGuiApplication>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kespa {

// Stays null until the code that creates the window assigns it; the constructor does not do so.
TJobconForm* JobconForm = nullptr;

namespace {

// Creates a named button whose hint, if given, serves twice: as a tooltip at the pointer and as a
// status tip, which HintFilter passes to AppHint.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint = {})
{
    auto* b = mca::named(new QPushButton(text, parent), name);
    if (!hint.isEmpty()) {
        b->setToolTip(hint);
        b->setStatusTip(hint);
    }
    return b;
}

QLabel* whiteLabel(QWidget* parent, const char* name, const QString& text)
{
    QLabel* l = mca::namedLabel(parent, name, text);
    // A label normally lets its parent show through; without this the white Window colour set
    // below would not be painted.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

} // namespace

// The program's one hint handler, installed by the window's first show: every
// hint of every window goes to the job window's status bar.
class TJobconForm::HintFilter : public QObject {
public:
    // The form is also the QObject parent, so the filter is deleted with it and form_ cannot
    // outlive its target.
    explicit HintFilter(TJobconForm* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StatusTip) {
            form_->AppHint(static_cast<QStatusTipEvent*>(event)->tip());
            // Taking the event stops it here, so no other window shows the tip in its own status
            // bar. Empty tips pass the same way, which lets AppHint react when the pointer leaves
            // a control.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TJobconForm* form_;
};

void TJobconForm::InstallAppHint()
{
    // The filter is kept after the first call; a second one on the application would be redundant,
    // so later calls do nothing.
    if (hintFilter_)
        return;
    hintFilter_ = new HintFilter(this);
    qApp->installEventFilter(hintFilter_);
}

// ComData must already exist, because the initialisers take the job table and the command names
// from it. The grid adapter gets its widget only later, in the body.
TJobconForm::TJobconForm(QWidget* owner)
    : QMainWindow(owner), EditState(rows_.EditState), rows_(grid_, ComData->JobTable, ComData->JobCommandNames)
{
    setObjectName(QStringLiteral("JobconForm"));
    setWindowTitle(QStringLiteral("Jobcon"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    ProgramFile = QCoreApplication::applicationFilePath();

    // The order matters: setTable needs the grid from BuildControls, BindHandlers needs the
    // controls and the path action from BuildMenus, and the size below needs the filled menu bar.
    BuildControls();
    BuildMenus();
    grid_.setTable(CntrlGrid);
    BindHandlers();

    // Client area 366 × 337 under the menu, grown only where the fonts need
    // it; centred on the screen.
    const QSize designed(366, 337 + menuBar()->sizeHint().height());
    // Each dimension takes the larger value. With a menu 22 high the design is 366 × 359; if the
    // fonts need 380 × 340, the window becomes 380 × 359.
    setFixedSize(designed.expandedTo(minimumSizeHint()));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    // The callbacks read JobTexts when they are called, not now, so the texts may be filled in
    // after construction.
    rows_.hooks.confirmReplace = [this] { return ComData->AskYesNo(JobTexts[5], JobTexts[4], 'x'); };
    rows_.hooks.acquireParam = [this](const QString& p) { Label5->setText(p); };
    rows_.hooks.gridFull = [this] {
        mca::ask({QStringLiteral("Information"), JobTexts[10], mca::MsgIcon::Information, mca::MsgButtons::Yes});
    };
}

TJobconForm::~TJobconForm() = default;

// Creates the controls group by group and then joins the groups into one layout. Texts such as "9"
// or "4096" are only initial contents.
void TJobconForm::BuildControls()
{
    auto* central = new QWidget(this);
    setCentralWidget(central);

    // The grid with the command list and the edit buttons.
    GroupBox1 = mca::named(new QGroupBox(QStringLiteral("Jobcon monitor , setup"), central), "GroupBox1");
    CntrlGrid = mca::makeJobGridWidget(GroupBox1, palette().brush(QPalette::Button));
    CntrlGrid->setColumnWidth(0, 30);
    CntrlGrid->setColumnWidth(1, 70);
    CntrlGrid->setColumnWidth(2, 110);
    // Adds room for the scroll bar and 4 pixels of border to the 210 of the columns, so that the
    // last column is not covered. A scroll bar 17 wide gives 231. Change this sum together with
    // the column widths above.
    CntrlGrid->setFixedWidth(30 + 70 + 110 + CntrlGrid->verticalScrollBar()->sizeHint().width() + 4);
    // Selects a valid row from the start, as SelectedRow counts from 1.
    CntrlGrid->setCurrentCell(1, 2);

    CodeList = mca::named(new QListWidget(GroupBox1), "CodeList");
    CodeList->setFixedWidth(104);
    ChangeButton = button(GroupBox1, "ChangeButton", tr("&Change"), QStringLiteral("Change item in grid"));
    InsertButton = button(GroupBox1, "InsertButton", tr("&Insert"), QStringLiteral("Insert item in grid"));
    DeleteButton = button(GroupBox1, "DeleteButton", tr("De&lete"), QStringLiteral("Delete item in grid"));
    AllClearButton = button(GroupBox1, "AllClearButton", tr("&All Clear"), QStringLiteral("Delete all item in grid"));
    auto* side = new QVBoxLayout;
    side->addWidget(CodeList, 1);
    side->setSpacing(2);
    for (QPushButton* b : {ChangeButton, InsertButton, DeleteButton, AllClearButton}) {
        // The same width as CodeList, so the list and the buttons form one even column.
        b->setFixedSize(104, 22);
        side->addWidget(b);
    }
    auto* g1 = new QHBoxLayout(GroupBox1);
    g1->setContentsMargins(4, 2, 4, 4);
    g1->addWidget(CntrlGrid);
    g1->addLayout(side);
    g1->addStretch(1);

    // Measure.
    GroupBox3 = mca::named(new QGroupBox(QStringLiteral("Measure"), central), "GroupBox3");
    StartButton = button(GroupBox3, "StartButton", tr("Star&t"), QStringLiteral("Jobcon Start"));
    StopButton = button(GroupBox3, "StopButton", tr("Sto&p"), QStringLiteral("Jobcon Stop"));
    // The window starts idle, with nothing to stop; SetStartStop is there to switch the buttons
    // later.
    StopButton->setEnabled(false);
    auto* g3 = new QVBoxLayout(GroupBox3);
    g3->setContentsMargins(4, 2, 4, 4);
    for (QPushButton* b : {StartButton, StopButton}) {
        b->setFixedSize(56, 22);
        g3->addWidget(b);
    }
    g3->addStretch(1);

    // Status.
    GroupBox2 = mca::named(new QGroupBox(QStringLiteral("Status"), central), "GroupBox2");
    MeasModeLbl = mca::namedLabel(GroupBox2, "MeasModeLbl", QStringLiteral("MCA"));
    auto* colon = mca::namedLabel(GroupBox2, "Label3", QStringLiteral(":"));
    StatusLbl = whiteLabel(GroupBox2, "StatusLbl", QStringLiteral("ACQUIRE"));
    StatusLbl->setAlignment(Qt::AlignCenter);
    Label8 = mca::namedLabel(GroupBox2, "Label8", QStringLiteral("RTime :"));
    NowRtLbl = whiteLabel(GroupBox2, "NowRtLbl", QString());
    GroupBox5 = mca::named(new QGroupBox(QStringLiteral("Loop :"), GroupBox2), "GroupBox5");
    NowLoopLbl = mca::namedLabel(GroupBox5, "NowLoopLbl", QStringLiteral("9"));
    NowLoopLbl->setAlignment(Qt::AlignCenter);
    auto* slash = mca::namedLabel(GroupBox5, "Label7", QStringLiteral("/"));
    SetLoopLbl = mca::namedLabel(GroupBox5, "SetLoopLbl", QStringLiteral("9"));
    SetLoopLbl->setAlignment(Qt::AlignCenter);
    Label1 = mca::namedLabel(GroupBox5, "Label1", QStringLiteral("Num. Length"));
    cbxNumLeng = mca::named(new QComboBox(GroupBox5), "cbxNumLeng");
    cbxNumLeng->addItems({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    // Index 2 is the entry "5", the longest of the three number lengths.
    cbxNumLeng->setCurrentIndex(2);
    auto* g5 = new QGridLayout(GroupBox5);
    g5->setContentsMargins(4, 2, 4, 4);
    g5->setVerticalSpacing(2);
    g5->addWidget(NowLoopLbl, 0, 0);
    g5->addWidget(slash, 0, 1);
    g5->addWidget(SetLoopLbl, 0, 2);
    g5->addWidget(Label1, 1, 0, 1, 2);
    g5->addWidget(cbxNumLeng, 1, 2);
    auto* g2 = new QGridLayout(GroupBox2);
    g2->setContentsMargins(4, 2, 4, 4);
    g2->setVerticalSpacing(2);
    g2->addWidget(MeasModeLbl, 0, 0);
    g2->addWidget(colon, 0, 1);
    g2->addWidget(StatusLbl, 0, 2);
    g2->addWidget(Label8, 1, 0, 1, 2);
    g2->addWidget(NowRtLbl, 1, 2);
    g2->addWidget(GroupBox5, 2, 0, 1, 3);
    g2->setColumnStretch(2, 1);

    // Parameter.
    GroupBox4 = mca::named(new QGroupBox(QStringLiteral("Parameter"), central), "GroupBox4");
    Label4 = mca::namedLabel(GroupBox4, "Label4", QStringLiteral("4096"));
    Label5 = mca::namedLabel(GroupBox4, "Label5", QStringLiteral("4096"));
    Label2 = mca::namedLabel(GroupBox4, "Label2", QStringLiteral("10msec"));
    Label6 = mca::namedLabel(GroupBox4, "Label6", QStringLiteral("0"));
    for (QLabel* l : {Label4, Label5, Label2, Label6})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* g4 = new QGridLayout(GroupBox4);
    g4->setContentsMargins(4, 2, 4, 4);
    g4->setVerticalSpacing(2);
    g4->addWidget(Label4, 0, 0);
    g4->addWidget(mca::namedLabel(GroupBox4, "Label9", QStringLiteral("Ch")), 0, 1);
    g4->addWidget(Label5, 1, 0);
    g4->addWidget(Label2, 2, 0, 1, 2);
    g4->addWidget(Label6, 3, 0);
    g4->addWidget(mca::namedLabel(GroupBox4, "Label10", QStringLiteral("sweep")), 3, 1);
    g4->setRowStretch(4, 1);

    auto* lower = new QHBoxLayout;
    lower->addWidget(GroupBox3);
    lower->addWidget(GroupBox2, 1);
    lower->addWidget(GroupBox4);
    auto* all = new QVBoxLayout(central);
    all->setContentsMargins(3, 3, 3, 3);
    all->setSpacing(3);
    all->addWidget(GroupBox1, 1);
    all->addLayout(lower);

    StatusBar1 = mca::named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    // The timers get only their intervals here and do not run yet. At 128 ms JobconTimer ticks
    // nearly eight times a second, WaitTimer once and CheckStatTimer ten times.
    JobconTimer = mca::named(new QTimer(this), "JobconTimer");
    JobconTimer->setInterval(128);
    WaitTimer = mca::named(new QTimer(this), "WaitTimer");
    WaitTimer->setInterval(1000);
    CheckStatTimer = mca::named(new QTimer(this), "CheckStatTimer");
    CheckStatTimer->setInterval(100);
}

void TJobconForm::BuildMenus()
{
    // The returned action is kept because BindHandlers must connect it.
    OpenFielPathDialog1 = mca::buildJobMenus(menuBar(), *this,
                             {QStringLiteral("&End"), QStringLiteral("&Setup "), QStringLiteral("&Open File Path Dialog"),
                              "OpenFielPathDialog1"});
}

void TJobconForm::BindHandlers()
{
    mca::bindJobWindowOf(*this, OpenFielPathDialog1, &TJobconForm::OpenFielPathDialog1Click);
}

void TJobconForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow for those would read the automatic save file again over the table
    // being edited.
    if (!event->spontaneous())
        FormShow();
}

void TJobconForm::closeEvent(QCloseEvent* event)
{
    // FormCloseQuery returns nothing and so cannot refuse: the close is accepted in every case,
    // after its work is done.
    FormCloseQuery();
    event->accept();
}

bool TJobconForm::eventFilter(QObject* watched, QEvent* event)
{
    // CntrlGridKeyDown runs for each key press in the grid, whatever the key. Only a key that
    // CntrlGridKeyPress reports as taken is kept from the grid; the others, such as unclaimed
    // arrows, get their normal handling.
    if (watched == CntrlGrid && event->type() == QEvent::KeyPress) {
        CntrlGridKeyDown();
        if (CntrlGridKeyPress(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the interpreter's handlers ------------------------------------------------

void TJobconForm::StartButtonClick()
{
    // Without an interpreter the click has no effect, and the buttons keep their state.
    if (engine_)
        engine_->Start();
}

void TJobconForm::StopButtonClick() { JobStop(); }

void TJobconForm::JobStop()
{
    // An interpreter does the whole stop itself. The lines below are the fallback that puts the
    // window back to idle: timers off, buttons reset, print request dropped and editing allowed
    // again.
    if (engine_) {
        engine_->JobStop();
        return;
    }
    JobconTimer->stop();
    WaitTimer->stop();
    SetStartStop(true);
    ComData->PrintRequest = 0;
    EnableEdit(true);
}

void TJobconForm::JobconTimerTimer()
{
    // Without an interpreter the first tick switches the timer off, rather than letting it fire to
    // no purpose. The two handlers below follow the same rule.
    if (engine_)
        engine_->JobconTimerTimer();
    else
        JobconTimer->stop();
}

void TJobconForm::WaitTimerTimer()
{
    if (engine_)
        engine_->WaitTimerTimer();
    else
        WaitTimer->stop();
}

void TJobconForm::CheckStatTimerTimer()
{
    if (engine_)
        engine_->CheckStatTimerTimer();
    else
        CheckStatTimer->stop();
}

} // namespace kespa
