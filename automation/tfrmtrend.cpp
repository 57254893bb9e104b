// The ROI trend window: construction and layout, show and close.
#include "automation/tfrmtrend.h"

#include "automation/trend_renderer.h"
#include "automation/trend_threads.h"
#include "core/comdata.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace kespa {

// Builds the trend window's menus, tool bar and panels, and takes it through showing, closing and
// destruction. The constructor runs the builders in a fixed order, because BuildDisplay rearranges
// what BuildBody laid out and UpdateRunButtons needs the tool bar buttons. A show leads through
// FormShow, which loads the settings unless a run is on, to DisplayShow. A close goes through
// FormCloseQuery, which refuses while Running is set and otherwise stops an armed run, stores the
// position and ends the threads. Running and RunActive are tested together because an armed run
// has Running still at 0.
TfrmTrend* frmTrend = nullptr;

namespace {

// A null name leaves the object name unset; BuildBody passes it for fixed captions that no member
// points to.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TfrmTrend::TfrmTrend(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTrend"));
    setWindowTitle(QStringLiteral("Trend Monitor Window"));
    BuildMenus();
    BuildToolBar();
    BuildBody();
    BuildDisplay();
    // The timer is a child of the window, so Qt deletes it with the window. Its first timeout can
    // only arrive once the event loop runs, after the whole constructor is done.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrmTrend::Timer1Timer);
    Timer1->start(); // the periodic redraw; a run stops it for its length
    // The 323 pixels are for the part below the menu bar, so the menu's own height is added: a
    // hint of 22 gives a window of 537 by 345. BuildMenus must have filled the bar before its hint
    // is read.
    resize(537, 323 + menuBar()->sizeHint().height());
    UpdateRunButtons();
}

// The step flag is cleared before the wait, so the measurement thread is no longer armed while its
// pending calls are delivered. The wait must happen here in the body, because those calls use
// members that are destroyed right after it.
TfrmTrend::~TfrmTrend()
{
    if (MyThread)
        MyThread->StepFlag = 0;
    WaitForThreads();
}

void TfrmTrend::BuildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    File1 = MainMenu1->addMenu(QStringLiteral("File(&f)"));
    File1->setObjectName(QStringLiteral("File1"));
    // Each entry gets an object name besides its caption, so it can be found by name whatever the
    // caption says.
    auto item = [](QMenu* m, const char* name, const QString& caption) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    FileRead1 = item(File1, "FileRead1", QStringLiteral("File &Read..."));
    FileWrite1 = item(File1, "FileWrite1", QStringLiteral("File &Write..."));
    File1->addSeparator();
    DispROIMCS = item(File1, "DispROIMCS", QStringLiteral("Disp Moni&tor"));
    DispROIMCS->setCheckable(true);
    DispROIMCS->setChecked(true);
    // Both display entries share DispCntrlClick. Their Tag values 0 and 1 equal the indexes of the
    // Monitor and MEM sets in Sets, and DispROIMCS starts checked because DispSet starts at 0.
    DispROIMCS->setProperty("Tag", 0);
    DispMEM = item(File1, "DispMEM", QStringLiteral("Disp &MEM"));
    DispMEM->setCheckable(true);
    DispMEM->setProperty("Tag", 1);
    File1->addSeparator();
    Close1 = item(File1, "Close1", QStringLiteral("&Close"));
    Setup1 = MainMenu1->addMenu(QStringLiteral("Setup(&p)"));
    Setup1->setObjectName(QStringLiteral("Setup1"));
    MesureParameter1 = item(Setup1, "MesureParameter1", QStringLiteral("Mesure &Parameter..."));

    connect(FileRead1, &QAction::triggered, this, &TfrmTrend::FileRead1Click);
    connect(FileWrite1, &QAction::triggered, this, &TfrmTrend::FileWrite1Click);
    connect(DispROIMCS, &QAction::triggered, this, &TfrmTrend::DispCntrlClick);
    connect(DispMEM, &QAction::triggered, this, &TfrmTrend::DispCntrlClick);
    connect(Close1, &QAction::triggered, this, &TfrmTrend::Close1Click);
    connect(MesureParameter1, &QAction::triggered, this, &TfrmTrend::MesureParameter);
}

void TfrmTrend::BuildToolBar()
{
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    // The buttons are children of ToolBar1, so the bar must exist before the lambda is called.
    // Read, Write and Param are connected to the same methods as their menu entries; RUN and STOP
    // have no menu entry.
    auto button = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hint);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton2 = button("ToolButton2", QStringLiteral("Read"), QStringLiteral("File Read"));
    ToolButton3 = button("ToolButton3", QStringLiteral("Write"), QStringLiteral("File Write"));
    ToolBar1->addSeparator();
    tbtnParam = button("tbtnParam", QStringLiteral("Param"), QStringLiteral("Mesure Parameter"));
    ToolBar1->addSeparator();
    tbtnRUN = button("tbtnRUN", QStringLiteral("RUN"), QStringLiteral("Measure start"));
    tbtnSTOP = button("tbtnSTOP", QStringLiteral("STOP"), QStringLiteral("Measure stop"));
    connect(ToolButton2, &QToolButton::clicked, this, &TfrmTrend::FileRead1Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TfrmTrend::FileWrite1Click);
    connect(tbtnParam, &QToolButton::clicked, this, &TfrmTrend::MesureParameter);
    connect(tbtnRUN, &QToolButton::clicked, this, &TfrmTrend::tbtnRUNClick);
    connect(tbtnSTOP, &QToolButton::clicked, this, &TfrmTrend::tbtnSTOPClick);
}

// The central column stacks the label panel, a row with the plot area and the ROI group, and the
// status line. BuildDisplay later finds that row by looking for grpRoi in it, so the group must
// sit in a box layout directly inside the column.
void TfrmTrend::BuildBody()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    // The label panel under the buttons.
    pnlLabels = new QFrame(central);
    pnlLabels->setObjectName(QStringLiteral("pnlLabels"));
    pnlLabels->setFrameShape(QFrame::StyledPanel);
    auto* labelRow = new QHBoxLayout(pnlLabels);
    labelRow->setContentsMargins(6, 0, 6, 0);
    labelRow->setSpacing(4);
    labelRow->addWidget(label(pnlLabels, nullptr, QStringLiteral("Preset")));
    // The texts given here are placeholders until DrawInfoText writes the values of the displayed
    // set's header.
    labelRow->addWidget(lblPreset = label(pnlLabels, "lblPreset", QStringLiteral("0")));
    labelRow->addSpacing(6);
    labelRow->addWidget(label(pnlLabels, nullptr, QStringLiteral("Mode")));
    labelRow->addWidget(lblStop = label(pnlLabels, "lblStop", QStringLiteral("Real")));
    labelRow->addSpacing(6);
    labelRow->addWidget(label(pnlLabels, nullptr, QStringLiteral("Data")));
    labelRow->addWidget(lblROIMode = label(pnlLabels, "lblROIMode", QStringLiteral("NET")));
    labelRow->addSpacing(6);
    labelRow->addWidget(label(pnlLabels, nullptr, QStringLiteral("Measure")));
    labelRow->addWidget(lblNowMeasCnt = label(pnlLabels, "lblNowMeasCnt", QStringLiteral("0")));
    labelRow->addWidget(label(pnlLabels, nullptr, QStringLiteral("/")));
    labelRow->addWidget(lblAllMeasCnt = label(pnlLabels, "lblAllMeasCnt", QStringLiteral("0")));
    labelRow->addStretch(1);
    column->addWidget(pnlLabels);

    auto* row = new QHBoxLayout;
    row->setSpacing(2);

    Panel8 = new QFrame(central);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setFrameShape(QFrame::Panel);
    Panel8->setFrameShadow(QFrame::Sunken);
    // Without this flag a child widget does not paint its own palette background, and the black
    // set below would not show.
    Panel8->setAutoFillBackground(true);
    QPalette p = Panel8->palette();
    p.setColor(QPalette::Window, Qt::black);
    Panel8->setPalette(p);
    row->addWidget(Panel8, 1);

    grpRoi = new QGroupBox(QStringLiteral("Monitor Information"), central);
    grpRoi->setObjectName(QStringLiteral("grpRoi"));
    // A fixed width also sets the maximum width, which BuildDisplay reads to size the whole right
    // column.
    grpRoi->setFixedWidth(118);
    auto* g = new QVBoxLayout(grpRoi);
    g->setContentsMargins(4, 4, 4, 4);
    g->addWidget(label(grpRoi, nullptr, QStringLiteral("Disp SPC No.")));
    CheckListBox1 = new QListWidget(grpRoi);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // Captions count from 1 but rows from 0, so the entry "1" is row 0 and stands for curve 0.
    for (int i = 1; i <= mca::kTrendCurves; ++i) {
        auto* it = new QListWidgetItem(QString::number(i), CheckListBox1);
        it->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // A list item shows a check box only once a check state has been set. BuildDisplay
        // connects itemChanged later, so filling the list calls no handler.
        it->setCheckState(Qt::Unchecked);
    }
    g->addWidget(CheckListBox1);
    row->addWidget(grpRoi);
    column->addLayout(row, 1);

    pnlStatus = new QLabel(central);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setFrameShape(QFrame::Panel);
    pnlStatus->setFrameShadow(QFrame::Sunken);
    pnlStatus->setFixedHeight(20);
    column->addWidget(pnlStatus);
    setCentralWidget(central);
}

// The colour is set with every text, so a red message does not leave the next one red.
void TfrmTrend::SetStatusText(const QString& text, bool red)
{
    pnlStatus->setText(text);
    QPalette p = pnlStatus->palette();
    p.setColor(QPalette::WindowText, red ? QColor(0xFF, 0, 0) : QColor(0, 0, 0));
    pnlStatus->setPalette(p);
}

// Has to be called again whenever the connection or the run state changes, as nothing here watches
// them. In an armed run Running is 0 but RunActive() is true: RUN and Param are off and STOP is
// on. A missing ComData counts as not connected.
void TfrmTrend::UpdateRunButtons()
{
    const bool connected = ComData && ComData->Connected;
    tbtnRUN->setEnabled(!Running && connected && !RunActive());
    tbtnParam->setEnabled(!Running && !RunActive());
    tbtnSTOP->setEnabled(Running || RunActive());
}

// Spontaneous show events come from the window system, for example when a minimized window is
// restored. They are passed over, so the settings are not loaded again and the view is not reset.
void TfrmTrend::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmTrend::FormShow()
{
    // A run keeps its header: the defaults and ROIMCS.INF are taken only
    // while no run is on.
    if (!Running && !RunActive()) {
        // The defaults come first so that ReadInfFile works on a set that is already filled in.
        // DisplayShow must follow both, since it takes the window position and the selected ROI
        // from the header.
        InitDefaults();
        ReadInfFile();
    }
    UpdateRunButtons();
    DisplayShow();
}

void TfrmTrend::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose)
        event->accept();
    else
        event->ignore();
}

// On refusal nothing has been changed and canClose is false, which makes closeEvent ignore the
// event. Otherwise the run, the settings and the threads are finished before canClose is true.
void TfrmTrend::FormCloseQuery(bool& canClose)
{
    if (Running) {
        if (ComData)
            ComData->ShowMsg(QStringLiteral("Now ROIMCS Measuring"), QStringLiteral("ROIMCS Measure"), 'I');
        canClose = false;
        return;
    }
    // An armed run that has not made its first step yet ends here.
    if (RunActive())
        StopMeasure();
    Running = 0;
    const int16_t top = int16_t(y());
    const int16_t left = int16_t(x());
    // The position goes into the displayed set and into set 0. With the Monitor set displayed both
    // pointers are the same and the second pass repeats the first. DisplayShow moves the window by
    // these fields at the next show.
    for (TrendSet* s : {&Sets[DispSet == 1 ? 1 : 0], &Sets[0]}) {
        s->Header.WindowTop = top;
        s->Header.WindowLeft = left;
    }
    WindowShown = 0;
    // Written after the position is stored, so the headers are up to date when the file is made.
    WriteInfFile();
    WaitForThreads();
    canClose = true;
}

void TfrmTrend::WaitForThreads()
{
    // Every thread is woken first; then each is waited for in the order the
    // runs started them (a run's display thread before its measurement
    // thread), while the calls it handed to the UI thread are still delivered.
    for (auto& t : threads_)
        if (t)
            t->Interrupt();
    for (auto& t : threads_)
        if (t)
            WaitDelivering(t);
    // Deleting is a separate pass, so no thread object goes away before every wait is over. A
    // thread already deleted elsewhere reads as null through its QPointer, and deleting null does
    // nothing.
    for (auto& t : threads_)
        delete t.data();
    threads_.clear();
}

// Goes through close(), so the menu entry gets the same query as the title bar button and leaves
// the window open while a run is measuring.
void TfrmTrend::Close1Click() { close(); }

} // namespace kespa
