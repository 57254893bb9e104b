// The controller window's layout: three buttons, sixteen lamps with their
// labels, the status bar, the timers and the three menus.

#include "controller/tfrmmain.h"
#include "display/shape_widget.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace kespamon {

// Builds the window once and wires it to handlers defined with the other concerns. The constructor
// makes the controls, then the menus, then three stopped timers, and fixes the size last because
// that needs the menu bar's height. Buttons and menu items reach their handlers through signals,
// while double clicks on the unit labels and the F12 key arrive through eventFilter, which watches
// the whole application. The destructor takes back what outlives the window: its busy cursors and
// the global pointer.
TfrmMain* frmMain = nullptr;

namespace {

constexpr int kClientWidth = 146;
constexpr int kClientHeight = 231;
constexpr int kStatusHeight = 19;
// The steps of 33 across and 27 down are one less than the lamp size of 34 x 28, so neighbours
// share a one-pixel edge. The last row ends at 177 + 28 = 205, inside the client height of 231 -
// 19 = 212.
const int kLampX[4] = {6, 39, 72, 105};
const int kLampY[4] = {96, 123, 150, 177};

// The timer belongs to owner and is returned stopped; interval is in milliseconds.
QTimer* makeTimer(QObject* owner, const char* name, int interval)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

} // namespace

// control_ receives this window as its view before any widget exists, so it must not call the view
// hooks while it is being constructed: setStatusText, for one, uses simpleText_, which
// buildControls creates.
TfrmMain::TfrmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      control_(ComData, this)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("KESPAMON"));
    buildControls();
    buildMenus();

    // None of the timers runs yet. FormShow starts Timer1, the save menu items start Timer2, and
    // DataTimer starts once units have been connected.
    timer1_ = makeTimer(this, "Timer1", 1000);
    timer2_ = makeTimer(this, "Timer2", 500);
    dataTimer_ = makeTimer(this, "DataTimer", 10);
    connect(timer1_, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    connect(timer2_, &QTimer::timeout, this, &TfrmMain::Timer2Timer);
    connect(dataTimer_, &QTimer::timeout, this, &TfrmMain::DataTimerTimer);

    if (qApp)
        qApp->installEventFilter(this);

    // Client 146 x 231 below the menu bar, single border.
    adjustSize();
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

TfrmMain::~TfrmMain()
{
    // Override cursors form a stack shared by the application. busyCursors_ counts those pushed by
    // setBusyCursor, so just this window's own are popped.
    while (busyCursors_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyCursors_;
    }
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    setCentralWidget(client);

    const char* const captions[3] = {"&Start", "St&op", "&Clear"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), client);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setProperty("Tag", i);
        // The tops are 4, 32 and 60; the last button ends at 89, above the first lamp row at 96.
        b->setGeometry(6, 4 + 28 * i, 132, 29);
        connect(b, &QPushButton::clicked, this, [this, i] { measBtnCntrl(i); });
        buttons_[i] = b;
    }

    QFont large = font();
    large.setPointSize(14);
    large.setBold(true);
    for (int n = 0; n < 16; ++n) {
        // Fills row by row: n = 5, unit 6, gives column 1 and row 1, so the lamp sits at 39, 123.
        const QRect r(kLampX[n % 4], kLampY[n / 4], 34, 28);
        auto* shape = new kespa::TShape(client);
        shape->setObjectName(QStringLiteral("Shape%1").arg(n + 1));
        shape->setGeometry(r);
        shape->setBrushColor(palette().color(QPalette::Button));
        lamps_[n] = shape;

        // Created after the shape with the same rectangle, the label lies on top of it. Its
        // translucent background lets the lamp colour show through, and it is the label that
        // receives the double click.
        auto* label = new QLabel(QString::number(n + 1), client);
        label->setObjectName(QStringLiteral("Label%1").arg(n + 1));
        label->setProperty("Tag", n + 1);
        label->setGeometry(r);
        label->setAlignment(Qt::AlignCenter);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setFont(large);
        // When the application filter is installed it sees the event first and consumes the double
        // click, so lblDblClick runs once and not twice.
        label->installEventFilter(this);
        labels_[n] = label;
    }

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(kStatusHeight);
    bar->setSizeGripEnabled(false);
    QFont small = bar->font();
    small.setPointSize(7);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setFont(small);
    // The simple text stays while menus are browsed.
    simpleText_ = new QLabel(bar);
    simpleText_->setObjectName(QStringLiteral("SimpleText"));
    simpleText_->setFont(small);
    bar->addWidget(simpleText_, 1);
    setStatusBar(bar);
}

void TfrmMain::buildMenus()
{
    const auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    QAction* save = item(file, "SaveFiles1", "&Save Files...");
    QAction* quick = item(file, "QuickSaveFiles1", "&Quick Save Files...");
    file->addSeparator();
    QAction* comment = item(file, "SetFileComment1", "Set File &Comment...");
    QAction* path = item(file, "SetFilePath1", "Set File &Path...");
    file->addSeparator();
    QAction* exit = item(file, "Exit1", "E&xit...");
    fileItems_[0] = save;
    fileItems_[1] = quick;
    fileItems_[2] = comment;
    fileItems_[3] = path;
    connect(save, &QAction::triggered, this, &TfrmMain::SaveFiles1Click);
    connect(quick, &QAction::triggered, this, &TfrmMain::QuickSaveFiles1Click);
    connect(comment, &QAction::triggered, this, &TfrmMain::SetFileComment1Click);
    connect(path, &QAction::triggered, this, &TfrmMain::SetFilePath1Click);
    connect(exit, &QAction::triggered, this, &TfrmMain::Exit1Click);

    QMenu* option = menuBar()->addMenu(QStringLiteral("&Option"));
    option->setObjectName(QStringLiteral("Option1"));
    QAction* panel = item(option, "DispStatusPanel1", "&Disp Status Panel...");
    option->addSeparator();
    QAction* jobcon = item(option, "Jobcon1", "&Jobcon...");
    option->addSeparator();
    QAction* mon1 = item(option, "DispMonitor1to81", "Disp Monitor (&1 to 8)");
    QAction* mon9 = item(option, "DispMonitor9to161", "Disp Monitor (&9 to 16)");
    mon1->setProperty("Tag", 0);
    mon9->setProperty("Tag", 1);
    connect(jobcon, &QAction::triggered, this, &TfrmMain::Jobcon1Click);
    connect(panel, &QAction::triggered, this, &TfrmMain::DispStatusPanel1Click);
    connect(mon1, &QAction::triggered, this, [this] { DispMonitorClick(0); });
    connect(mon9, &QAction::triggered, this, [this] { DispMonitorClick(1); });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&About"));
    help->setObjectName(QStringLiteral("Help1"));
    QAction* manual = item(help, "Help2", "Help...");
    help->addSeparator();
    QAction* about = item(help, "About1", "&About the program...");
    connect(manual, &QAction::triggered, this, &TfrmMain::Help2Click);
    connect(about, &QAction::triggered, this, &TfrmMain::AboutClick);
}

void TfrmMain::EnableFileMenu(bool on)
{
    for (int i = 0; i < 4; ++i)
        fileItems_[i]->setEnabled(on);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Key preview: F12 released on any control of this window, with Shift
    // held when F12 went down (Shift may be let go first).
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // The application filter also sees events for other windows and for objects that are no
        // widgets; those fail this test and pass on. Auto-repeat is skipped so that holding F12
        // does not count as repeated releases.
        if (widget && widget->window() == this && key->key() == Qt::Key_F12 && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress) {
                shiftAtF12_ = key->modifiers() & Qt::ShiftModifier;
                return false;
            }
            const Qt::KeyboardModifiers mods = key->modifiers() | (shiftAtF12_ ? Qt::ShiftModifier : Qt::NoModifier);
            // Cleared before FormKeyUp, which may open a modal dialog and so let further key
            // events in here.
            shiftAtF12_ = false;
            FormKeyUp(key->key(), mods);
            // Consuming the release keeps it from reaching keyReleaseEvent, which would call
            // FormKeyUp a second time.
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        // Only the unit labels of this window.
        for (QLabel* label : labels_) {
            if (label == watched) {
                lblDblClick(label->property("Tag").toInt());
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace kespamon
