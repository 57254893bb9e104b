/*
 * Shows the spectrum of the unit that ComData's SelUnit names, with its information, ROI and
 * cursor texts. The plot engine works on the private view_ alone: loadView puts the unit's data
 * and the shared display settings into slot kViewSlot, the renderer draws from there into Image1,
 * and storeView writes back what the drawing changed. ViewChanged travels along this path and
 * makes DrawSpectrum repeat until the view is settled. The renderer's hooks update labels and mark
 * Image1 ready; a paint of SPCPntBox that finds no ready image draws one first.
 */
#include "controller/tmainform.h"

#include "controller/status_rows.h"
#include "display/display_navigation.h"
#include "display/display_state.h"
#include "display/info_items.h"
#include "display/roi_area.h"
#include "display/spc_paint_box.h"
#include "platform/seams/codepage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QFontMetrics>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace kespamon {

TMainForm* MainForm = nullptr;

namespace {

constexpr int kViewSlot = 1;
constexpr int kLeftColumn = 150, kRightColumn = 108, kChannelBar = 22;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect r, bool sunken = false)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    if (sunken) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    return l;
}

// Gives 0 when no valid unit is selected. Record 0 holds the display settings shared by the units,
// so a caller that indexes with the result still reads an existing record, though not a unit's.
int viewedUnit()
{
    return ComData && TComData::IsUnit(ComData->SelUnit) ? ComData->SelUnit : 0;
}

} // namespace

TMainForm::TMainForm(QWidget* owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tarvex monitoring program for windows. [ COM? ]"));
    view_ = std::make_unique<kespa::TComData>();
    // The renderer and the paint box are both given the address of Image1, so it has to stay this
    // member; layoutControls later passes the real size to the renderer. view_ and Image1 must
    // exist before the renderer is made.
    Image1 = QImage(QSize(1, 1), QImage::Format_RGB32);
    renderer_ = std::make_unique<kespa::SpectrumRenderer>(*view_, &Image1);
    buildMenus();
    buildControls();

    kespa::SpectrumRenderer::Hooks h;
    // During a draw the hooks run between loadView and storeView, so texts taken from view_ are
    // already new while ComData may still hold the old window and cursor.
    h.infoItem = [this](int item) { DispInfoItem(item); };
    h.copyToPaintBox = [this] {
        // The MCS lines have to be in Image1 before copyImage marks it ready to show.
        drawMcsTimes();
        copyImage();
    };
    h.setPanelColors = [this](const QColor& bg) {
        for (QWidget* w : {static_cast<QWidget*>(Panel8), pnlDispChn, static_cast<QWidget*>(ListBox1)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, bg);
            w->setPalette(p);
            // Without this a child widget does not paint its palette's window colour, and the new
            // background would not appear.
            w->setAutoFillBackground(true);
        }
    };
    h.setDispColors = [this](const QColor&, bool dark) {
        for (QLabel* l : {StrtChnLbl, ChnLbl, EgnLbl, KEV, CntLbl, EndChnLbl}) {
            QPalette p = l->palette();
            p.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
            l->setPalette(p);
        }
    };
    renderer_->setHooks(std::move(h));

    DispTimer = new QTimer(this);
    DispTimer->setObjectName(QStringLiteral("DispTimer"));
    DispTimer->setInterval(800);
    connect(DispTimer, &QTimer::timeout, this, &TMainForm::DispTimerTimer);
    installEventFilter(this);
    resize(604, 430);
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

void TMainForm::buildMenus()
{
    auto item = [](QMenu* m, const char* name, const QString& text) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("File(&f)"));
    file->setObjectName(QStringLiteral("File1"));
    QMenu* write = file->addMenu(QStringLiteral("File &Write..."));
    write->setObjectName(QStringLiteral("FileWrite1"));
    write->setStatusTip(QStringLiteral("The preservation of the spectram data"));
    connect(item(write, "BinaryFileWrite1", QStringLiteral("&Binary File Write...")), &QAction::triggered, this,
            &TMainForm::BinaryFileWrite1Click);
    connect(item(write, "ASCIIFileWrite1", QStringLiteral("&ASCII File Write...")), &QAction::triggered, this,
            &TMainForm::ASCIIFileWrite1Click);
    file->addSeparator();
    connect(item(file, "Exit1", QStringLiteral("&Close")), &QAction::triggered, this, &TMainForm::Exit1Click);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edit(&b)"));
    edit->setObjectName(QStringLiteral("Edit1"));
    QAction* bitmap = item(edit, "CopyBitmapData1", QStringLiteral("Copy &Bitmap Data"));
    bitmap->setStatusTip(QStringLiteral("Copy Saverant window to Clipboard"));
    QAction* text = item(edit, "CopyTextData1", QStringLiteral("Copy &Text Data..."));
    text->setStatusTip(QStringLiteral("Copy SPC data to Clipboard"));
    edit->addSeparator();
    QAction* dataFile = item(edit, "CopyDataFile1", QStringLiteral("&Copy Data File"));
    connect(bitmap, &QAction::triggered, this, &TMainForm::CopyBitmapData1Click);
    connect(text, &QAction::triggered, this, &TMainForm::CopyTextData1Click);
    connect(dataFile, &QAction::triggered, this, &TMainForm::CopyDataFile1Click);

    QMenu* setup = menuBar()->addMenu(QStringLiteral("Setup(&p)"));
    setup->setObjectName(QStringLiteral("Setup1"));
    connect(item(setup, "CursJump1", QStringLiteral("C&urs Jump... \"=\"")), &QAction::triggered, this,
            &TMainForm::CursJumpDialog);

    QMenu* misc = menuBar()->addMenu(QStringLiteral("Misc(&v)"));
    misc->setObjectName(QStringLiteral("Misc1"));
    connect(item(misc, "ColorSet1", QStringLiteral("Color &Set...")), &QAction::triggered, this,
            &TMainForm::ColorSet1Click);
    FrameONOFF1 = item(misc, "FrameONOFF1", QStringLiteral("&Frame ON/OFF"));
    FrameONOFF1->setCheckable(true);
    FrameONOFF1->setChecked(true);
    // triggered comes from the user's choice and not from setChecked, so FormShow can set the
    // check mark without running the click handler.
    connect(FrameONOFF1, &QAction::triggered, this, &TMainForm::FrameONOFF1Click);
    connect(item(misc, "ClearMarker1", QStringLiteral("&Clear Marker")), &QAction::triggered, this,
            &TMainForm::ClearMarks);
}

// Makes the controls once. The left group gets its final place here; the plot, the buttons, the
// ROI group and the channel bar are placed by layoutControls, since they depend on the window's
// size.
void TMainForm::buildControls()
{
    auto* client = new QWidget(this);
    setCentralWidget(client);

    GroupBox1 = new QGroupBox(QStringLiteral("Meas. information"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(4, 2, kLeftColumn - 6, 228);
    const char* captions[] = {"MCA Number", "Acq. mode", "Mem. size", "Preset:", "TUnit:"};
    // The three tables run in step: entry i gives the caption, the member to fill and its object
    // name. A new row needs an entry in each of them and a higher loop count below.
    QLabel** values[] = {&lblMCANum, &Label8, &Label9, &Label17, &lblTUnit};
    const char* names[] = {"lblMCANum", "Label8", "Label9", "Label17", "lblTUnit"};
    // The captions whole at this font; the values take the rest of the group.
    int captionWidth = 64;
    for (const char* c : captions)
        captionWidth = std::max(captionWidth, GroupBox1->fontMetrics().horizontalAdvance(QString::fromLatin1(c)) + 4);
    // The values end at x = 136 however wide the captions are. If the widest caption measures 70
    // pixels, captionWidth is 74, the values start at 84 and are 52 wide.
    const int valueX = 8 + captionWidth + 2;
    for (int i = 0; i < 5; ++i) {
        makeLabel(GroupBox1, nullptr, QString::fromLatin1(captions[i]), QRect(8, 20 + i * 28, captionWidth, 18));
        *values[i] = makeLabel(GroupBox1, names[i], {}, QRect(valueX, 18 + i * 28, 136 - valueX, 20), true);
        (*values[i])->setAutoFillBackground(true);
        (*values[i])->setStyleSheet(QStringLiteral("background: white;"));
    }
    makeLabel(GroupBox1, nullptr, QStringLiteral("Comment"), QRect(8, 160, 64, 18));
    edtCmnt = new QLineEdit(GroupBox1);
    edtCmnt->setObjectName(QStringLiteral("edtCmnt"));
    edtCmnt->setGeometry(8, 180, kLeftColumn - 22, 22);
    edtCmnt->setMaxLength(63);
    edtCmnt->installEventFilter(this);
    // textEdited reports typing only, so the setText in SetDispUnit does not pass for an edit by
    // the user.
    connect(edtCmnt, &QLineEdit::textEdited, this, &TMainForm::edtCmntKeyUp);

    // The hidden list box takes the focus for the arrow keys.
    ListBox1 = new QListWidget(client);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(0, 0, 0, 0);
    ListBox1->installEventFilter(this);

    static const char* const kPlot[6][2] = {{"Button1", "L&ine/Dot"}, {"Button2", "Lo&g/Liner"},
                                            {"Button3", "\u25b3 &up"},  {"Button4", "\u25bd &dn"},
                                            {"Button18", "< &exp >"},   {"Button19", "> &cmp <"}};
    // Shown from the top: Log/Linear, up, dn, exp, cmp, Line/Dot.
    static const int kOrder[6] = {1, 2, 3, 4, 5, 0};
    // i is the place and tag the button's number: i = 0 makes tag 1, the log button, and stores it
    // in plotButtons[1]. Clicks pass the tag, so they do not depend on the place. layoutControls
    // has its own copy of the order, and that copy decides what is seen.
    for (int i = 0; i < 6; ++i) {
        const int tag = kOrder[i];
        auto* b = new QPushButton(QString::fromUtf8(kPlot[tag][1]), client);
        b->setObjectName(QString::fromLatin1(kPlot[tag][0]));
        b->setProperty("Tag", tag);
        // A click leaves the focus where it was, so the arrow keys still reach ListBox1
        // afterwards.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, tag] { PlotCntrlButton(tag); });
        plotButtons[tag] = b;
    }

    auto* roiBox = new QGroupBox(QStringLiteral("ROI information"), client);
    roiBox->setObjectName(QStringLiteral("GroupBox2"));
    roiBox->setProperty("roiBox", true);
    makeLabel(roiBox, nullptr, QStringLiteral("ROI#"), QRect(6, 20, 30, 18));
    ComboBox1 = new QComboBox(roiBox);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // An entry's index is the ROI number less one, which ShowRoiRange relies on when it selects r
    // - 1.
    for (int i = 1; i <= 99; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->setGeometry(38, 18, 56, 22);
    ComboBox1->installEventFilter(this);
    // activated comes only from the user's choice, so setCurrentIndex in ShowRoiRange does not
    // start ComboBox1Change.
    connect(ComboBox1, &QComboBox::activated, this, &TMainForm::ComboBox1Change);
    lblLch = makeLabel(roiBox, "lblLch", {}, QRect(6, 44, 44, 18), true);
    lblRch = makeLabel(roiBox, "lblRch", {}, QRect(52, 44, 44, 18), true);
    for (QLabel* l : {lblLch, lblRch})
        l->setAutoFillBackground(true);
    makeLabel(roiBox, nullptr, QStringLiteral("NET"), QRect(6, 66, 28, 18));
    NETLbl = makeLabel(roiBox, "NETLbl", {}, QRect(34, 66, 62, 18), true);
    makeLabel(roiBox, nullptr, QStringLiteral("GRS"), QRect(6, 88, 28, 18));
    GRSLbl = makeLabel(roiBox, "GRSLbl", {}, QRect(34, 88, 62, 18), true);
    btnROIONOFF = new QPushButton(QStringLiteral("&ROI ON/OFF"), roiBox);
    btnROIONOFF->setObjectName(QStringLiteral("btnROIONOFF"));
    btnROIONOFF->setFocusPolicy(Qt::NoFocus);
    btnROIONOFF->setGeometry(6, 110, 90, 24);
    connect(btnROIONOFF, &QPushButton::clicked, this, &TMainForm::btnROIONOFFClick);

    Panel8 = new QWidget(client);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    SPCPntBox = new kespa::TSpcPaintBox(&Image1, Panel8);
    SPCPntBox->setObjectName(QStringLiteral("SPCPntBox"));
    SPCPntBox->installEventFilter(this); // its paints (SPCPntBoxPaint)
    connect(SPCPntBox, &kespa::TSpcPaintBox::mousePressed, this, &TMainForm::SPCPntBoxMouseDown);
    connect(SPCPntBox, &kespa::TSpcPaintBox::mouseMoved, this, &TMainForm::SPCPntBoxMouseMove);
    connect(SPCPntBox, &kespa::TSpcPaintBox::mouseReleased, this, &TMainForm::SPCPntBoxMouseUp);

    pnlDispChn = new QWidget(client);
    pnlDispChn->setObjectName(QStringLiteral("pnlDispChn"));
    StrtChnLbl = makeLabel(pnlDispChn, "StrtChnLbl", {}, {});
    ChnLbl = makeLabel(pnlDispChn, "ChnLbl", {}, {});
    EgnLbl = makeLabel(pnlDispChn, "EgnLbl", {}, {});
    KEV = makeLabel(pnlDispChn, "KEV", {}, {});
    CntLbl = makeLabel(pnlDispChn, "CntLbl", {}, {});
    EndChnLbl = makeLabel(pnlDispChn, "EndChnLbl", {}, {});
    EndChnLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StrtChnLbl->installEventFilter(this);
    EndChnLbl->installEventFilter(this);

    statusLine = new QLabel(statusBar());
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->addWidget(statusLine, 1);
}

// Places what depends on the window's size and then hands the plot size to the renderer. It sets
// ViewChanged but does not draw, so callers follow it with DrawSpectrum, as resizeEvent and
// FormShow do.
void TMainForm::layoutControls()
{
    QWidget* client = centralWidget();
    const int w = client->width(), h = client->height();
    const int right = w - kRightColumn;
    // The buttons start at 6 and step by 28, so the sixth covers 146 to 170 and ends just above
    // the ROI group at 176.
    for (int i = 0, y = 6; i < 6; ++i, y += 28) {
        static const int kOrder[6] = {1, 2, 3, 4, 5, 0};
        plotButtons[kOrder[i]]->setGeometry(right + 4, y, kRightColumn - 8, 24);
    }
    if (auto* roiBox = client->findChild<QGroupBox*>(QStringLiteral("GroupBox2")))
        roiBox->setGeometry(right + 2, 176, kRightColumn - 4, 140);
    // A client 604 wide puts the right column at 496 and leaves 344 for the plot. The floor of 10
    // keeps both sizes positive in a very small window.
    const int plotW = std::max(right - kLeftColumn - 2, 10);
    const int plotH = std::max(h - kChannelBar - 4, 10);
    Panel8->setGeometry(kLeftColumn, 2, plotW, plotH);
    SPCPntBox->setGeometry(0, 0, plotW, plotH);
    pnlDispChn->setGeometry(kLeftColumn, plotH + 2, plotW, kChannelBar);
    // Each label as wide as its widest text at this font; the count, whose
    // digits vary most, takes what the others leave.
    const QFontMetrics fm(CntLbl->font());
    const int channelW = fm.horizontalAdvance(QStringLiteral("8191")) + 6;
    const int energyW = fm.horizontalAdvance(QStringLiteral("99999.99")) + 6;
    const int unitW = fm.horizontalAdvance(QStringLiteral("keV")) + 8;
    const int countX = 2 + channelW + 2 + channelW + 2 + energyW + 2 + unitW + 2;
    StrtChnLbl->setGeometry(2, 2, channelW, 18);
    ChnLbl->setGeometry(2 + channelW + 2, 2, channelW, 18);
    // QRect::right() is the last pixel inside the label, so adding 3 leaves two free pixels and
    // adding 5 leaves four; countX allows for the same sum.
    EgnLbl->setGeometry(ChnLbl->geometry().right() + 3, 2, energyW, 18);
    KEV->setGeometry(EgnLbl->geometry().right() + 5, 2, unitW, 18);
    EndChnLbl->setGeometry(plotW - channelW - 2, 2, channelW, 18);
    CntLbl->setGeometry(countX, 2, std::max(EndChnLbl->x() - countX - 2, 10), 18);
    // Panel8 and pnlDispChn start at the same x, so a position in the channel bar is also one in
    // the plot. With a plot 344 wide and channel labels of 30, the count ends at 310 and the times
    // start at 260.
    renderer_->setTimesLeft(std::max(CntLbl->x() + CntLbl->width() - 50, 0));
    renderer_->Resize(SPCPntBox->size());
    ViewChanged = true;
}

void TMainForm::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutControls();
    DrawSpectrum();
}

int TMainForm::unitChannels() const
{
    const int u = viewedUnit();
    return u ? kespa::SlotChannels(ComData->UnitRec[u]) : 0;
}

// --- the view the plot engine draws from --------------------------------------------

void TMainForm::loadView()
{
    if (!ComData)
        return;
    const TComData& d = *ComData;
    const int u = viewedUnit();
    kespa::TComData& v = *view_;
    const mca::SpcStatus& g = d.UnitRec[0];
    // s is a copy of the unit's record, over which the display settings of record 0 are laid, so
    // each unit is seen with the same colours, scale mode and line mode. The unit's own record is
    // not touched, and the fixed RightButtonMode and RefreshBeep stay inside view_.
    mca::SpcStatus s = d.UnitRec[u];
    std::copy_n(g.ColorIndex, 5, s.ColorIndex);
    s.FrameDisplay = g.FrameDisplay;
    s.LogDecades = g.LogDecades;
    s.LineMode = g.LineMode;
    s.AutoScale = g.AutoScale;
    s.RoiDisplay = g.RoiDisplay;
    s.RightButtonMode = '1';
    s.RefreshBeep = '0';
    v.Status[kViewSlot] = s;
    v.Template = s;
    v.Slots[kViewSlot] = d.DispBank[u];
    v.CurSlot = kViewSlot;
    v.Connected = false;
    std::copy(std::begin(d.Colors), std::end(d.Colors), std::begin(v.Colors));
    std::copy(std::begin(d.ScaleTable), std::end(d.ScaleTable), std::begin(v.ScaleTable));
    std::memcpy(v.ScaleLabels, d.ScaleLabels, sizeof v.ScaleLabels);
    // The index is used on ScaleTable below, so it is held in range first; storeView writes the
    // held value back to VertStep.
    v.LinScaleIndex = std::clamp<int32_t>(d.VertStep, kespa::kLinIndexLow, kespa::kLinIndexHigh);
    v.VertFullScale = d.VertDivisor;
    mca::DispParams& p = v.Disp[kViewSlot];
    p.StartCh = DispStart[u];
    p.ChCount = d.DispChannels[u];
    p.CursorCh = DispCursor[u];
    p.Linear = d.LinearMode ? 1 : 0;
    p.VertOffset = 0;
    p.FullScale = int32_t(v.ScaleTable[v.LinScaleIndex]);
    p.FullScaleReal = float(v.ScaleTable[v.LinScaleIndex]);
    // DisplayChanged is only raised here and not cleared. A change that the renderer left pending
    // therefore survives, and storeView hands it back as ViewChanged.
    if (ViewChanged)
        v.DisplayChanged = true;
}

// Takes over what the renderer may have changed. Window and cursor go to the unit's own entries;
// the scale, log decades, auto scale and line mode go to shared fields and so hold for the next
// unit viewed as well. Without this call the next loadView would undo a step of the automatic
// scale.
void TMainForm::storeView()
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    const int u = viewedUnit();
    kespa::TComData& v = *view_;
    const mca::DispParams& p = v.Disp[kViewSlot];
    DispStart[u] = p.StartCh;
    DispCursor[u] = p.CursorCh;
    ViewCursor = p.CursorCh;
    d.DispChannels[u] = p.ChCount;
    d.LinearMode = p.Linear;
    d.VertStep = v.LinScaleIndex;
    d.VertDivisor = v.VertFullScale;
    d.UnitRec[0].LogDecades = v.Template.LogDecades;
    d.UnitRec[0].AutoScale = v.Template.AutoScale;
    d.UnitRec[0].LineMode = v.Template.LineMode;
    ViewChanged = v.DisplayChanged;
}

void TMainForm::drawMcsTimes()
{
    // An MCS unit shows its sweep channel (the real-time field) on line 1 and
    // its sweeps on line 2, over the plot engine's one sweep line.
    const mca::SpcStatus& s = view_->Status[kViewSlot];
    // MeasMode 1 is the PHA mode, whose times stay as the plot engine drew them.
    if (s.MeasMode == 1 || Image1.isNull())
        return;
    const QColor bg = renderer_->backgroundColor();
    const bool dark = kespa::IsDarkColor(bg);
    const QColor preset = QColor::fromRgb(dark ? kespa::cl::Yellow : kespa::cl::Maroon);
    const QColor other = QColor::fromRgb(dark ? kespa::cl::White : kespa::cl::Black);
    const bool livePreset = s.StopMode != 0;
    struct Line {
        QString label, value;
        QColor color;
        int y;
    } lines[2] = {
        {QStringLiteral("SCh:"), QString::asprintf("%8ld   ", long(s.RealTime)), livePreset ? preset : other,
         kespa::kTimesLine1Y},
        {QStringLiteral("Swp:"), QString::asprintf("%8ld   ", long(s.LiveTime)), livePreset ? other : preset,
         kespa::kTimesLine2Y},
    };
    QPainter p(&Image1);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(renderer_->font());
    const QFontMetrics fm(renderer_->font());
    const int x0 = renderer_->timesLeft();
    const int blanks = fm.horizontalAdvance(QString(kespa::kClearBlanks, QLatin1Char(' ')));
    for (const Line& l : lines) {
        // Clears the width of kClearBlanks spaces, or more if the value needs it, so the engine's
        // text does not show through under the new one.
        p.fillRect(QRect(x0, l.y, std::max(blanks, kespa::kTimesValueOffset + fm.horizontalAdvance(l.value)),
                         fm.height()),
                   bg);
        p.setPen(l.color);
        // drawText takes the baseline, so adding the ascent makes l.y the top of the text, level
        // with the cleared rectangle.
        p.drawText(QPoint(x0, l.y + fm.ascent()), l.label);
        p.drawText(QPoint(x0 + kespa::kTimesValueOffset, l.y + fm.ascent()), l.value);
    }
}

// Marks Image1 ready and asks for a paint, except during a paint's own redraw. SPCPntBoxPaint
// clears imageFresh_ after that redraw, so an update() from here would bring another paint and
// another draw without end.
void TMainForm::copyImage()
{
    imageFresh_ = true;
    if (SPCPntBox && !paintRedraw_)
        SPCPntBox->update();
}

// Drops the ready mark, so the coming paint draws the spectrum anew instead of showing the old
// image. Qt merges several requests made before that paint, which then cost one draw.
void TMainForm::requestRedraw()
{
    imageFresh_ = false;
    if (SPCPntBox)
        SPCPntBox->update();
}

// After a draw started elsewhere imageFresh_ is set and this paint just uses it up; a paint caused
// by uncovering the window finds it clear and draws first. paintRedraw_ also keeps a nested paint
// from starting a second draw.
void TMainForm::SPCPntBoxPaint()
{
    // The paint box then shows the image; a paint that follows a redraw's own
    // copy shows that image as it is.
    if (!imageFresh_ && !paintRedraw_) {
        paintRedraw_ = true;
        DrawSpectrum();
        paintRedraw_ = false;
    }
    imageFresh_ = false;
}

// --- binding and drawing ----------------------------------------------------------

void TMainForm::SetDispUnit(int unit)
{
    if (!ComData || !TComData::IsUnit(unit))
        return;
    TComData& d = *ComData;
    // Binding readies the unit's window; the unit shown (SelUnit) stays. Only
    // when it is the unit shown do the caption, comment and scale follow.
    const bool shown = unit == d.SelUnit;
    const mca::SpcStatus& s = d.UnitRec[unit];
    // The unit goes back to its whole range: with 1024 channels the cursor becomes 512, the start
    // 0 and the width the smaller of 1024 and kChannels, so an earlier zoom is lost. Nothing is
    // drawn here; for the unit shown, ViewChanged leaves that to the next DrawSpectrum.
    const int n = s.MeasMode == 1 ? s.PhaChannels : s.McsChannels;
    DispCursor[unit] = n / 2;
    DispStart[unit] = 0;
    d.DispChannels[unit] = std::min(n, mca::kChannels);
    checkCursorRange(unit);
    if (!shown)
        return;
    ViewChanged = true;
    QString caption = QStringLiteral("Tarvex monitoring program for windows. [ ");
    if (d.PathRec[unit].OnlineMark == '1')
        caption += QStringLiteral("COM") + QString::number(TComData::HexDigitValue(d.UnitRec[unit].PortCode[0])) +
                   QStringLiteral(" ]");
    else
        caption += QStringLiteral("COM? ]");
    setWindowTitle(caption);
    ViewCursor = DispCursor[unit];
    // Code 99 in record 0 selects the logarithmic scale, any other code the linear one.
    d.LinearMode = d.UnitRec[0].VertScaleCode == 99 ? 0 : 1;
    edtCmnt->setText(d.UnitCommentText(unit));
    // setText leaves the cursor at the end; moving it back shows a long comment from its
    // beginning.
    edtCmnt->setCursorPosition(0);
    // A hidden window can skip this, because FormShow fills these items when it is shown.
    if (isVisible()) {
        for (int i = 0; i <= 10; ++i)
            DispInfoItem(i);
        ShowRoiRange();
    }
}

void TMainForm::CheckCursorRange()
{
    if (ComData)
        checkCursorRange(viewedUnit());
}

void TMainForm::checkCursorRange(int u)
{
    if (!ComData || !TComData::IsUnit(u))
        return;
    mca::DispParams p;
    p.StartCh = DispStart[u];
    p.ChCount = ComData->DispChannels[u];
    // The inner max keeps the upper bound from falling below 0 for a unit without channels, which
    // std::clamp does not allow. With 4096 channels a cursor of 5000 becomes 4095.
    p.CursorCh = std::clamp(DispCursor[u], 0, std::max(kespa::SlotChannels(ComData->UnitRec[u]) - 1, 0));
    kespa::KeepCursorInWindow(p);
    // p is a scratch record: only the cursor is taken back, while the unit's start and width stay
    // as they were.
    DispCursor[u] = p.CursorCh;
    if (u == ComData->SelUnit)
        ViewCursor = p.CursorCh;
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    FormShow();
}

void TMainForm::FormShow()
{
    if (!ComData)
        return;
    QFont f = CntLbl->font();
    renderer_->setFont(f);
    layoutControls();
    // The markers stay while the program runs; a new one starts the set again.
    renderer_->markers[1].count = 0;
    FrameONOFF1->setChecked(ComData->UnitRec[0].FrameDisplay == 1);
    for (int i = 0; i <= 11; ++i)
        DispInfoItem(i);
    ShowRoiRange();
    ComData->ViewerOpen = 1;
    ViewChanged = true;
    DrawSpectrum();
}

// The constructor does not ask for deletion on close, so closing hides the window and the next
// show runs FormShow again, which sets ViewerOpen back to 1.
void TMainForm::closeEvent(QCloseEvent* e)
{
    if (ComData)
        ComData->ViewerOpen = 0;
    DispTimer->stop();
    e->accept();
}

void TMainForm::Exit1Click()
{
    DispTimer->stop();
    close();
}

void TMainForm::DrawSpectrum()
{
    if (!ComData)
        return;
    // Kept before the passes, because storeView clears ViewChanged once the view settles and the
    // labels below still depend on it.
    const bool changed = ViewChanged;
    // A pass that recomputes the view (new window or scale, or a step of the
    // automatic scale, which also ends that pass's plot) clears the picture
    // over its grid. Passes follow until one starts and ends on a settled
    // view, so what is shown has its grid and the whole spectrum.
    constexpr int kMaxPasses = kespa::kLinIndexHigh - kespa::kLinIndexLow + 3;
    // A changed view takes at least two passes: the first starts unsettled, and the second can end
    // the loop if the first left DisplayChanged clear. The limit allows a pass for each linear
    // scale index plus two more, so a view that keeps changing cannot hold the program here.
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        const bool settled = !ViewChanged;
        loadView();
        renderer_->DrawSpectrum();
        storeView();
        if (settled && !ViewChanged)
            break;
    }
    if (changed) {
        DispInfoItem(3);
        DispInfoItem(10);
    }
    // Comes last, so that a requested copy gets the finished picture.
    deferredCopy();
}

void TMainForm::deferredCopy()
{
    if (!CopyKey)
        return;
    // Inside a paint the grab of the whole window ('F') waits until the paint
    // is done.
    if (paintRedraw_ && CopyKey == 'F') {
        // The queued call runs from the event loop after the paint. It tests CopyKey again because
        // another draw may have served the request meanwhile, and Qt drops the call if this window
        // is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (CopyKey) {
                    CopyBitmap();
                    CopyKey = 0;
                }
            },
            Qt::QueuedConnection);
        return;
    }
    CopyBitmap();
    CopyKey = 0;
}

// Makes a single pass without DrawSpectrum's loop. If the renderer changes the view here,
// storeView leaves ViewChanged set for the next full draw. A waiting CopyKey is not served.
void TMainForm::PlotSpectrum()
{
    if (!ComData)
        return;
    const bool changed = ViewChanged;
    loadView();
    renderer_->PlotSpectrum(kViewSlot);
    storeView();
    if (changed) {
        DispInfoItem(3);
        DispInfoItem(10);
    }
}

// Items 0 and 1 read view_ and so show the state of the last loadView or draw; the others read
// ComData directly. Without a valid selection u is 0 and the texts come from record 0. Numbers
// without a case, such as 2, 5 and 11, do nothing, which lets callers loop over the whole range.
void TMainForm::DispInfoItem(int item)
{
    if (!ComData)
        return;
    const TComData& d = *ComData;
    const int u = viewedUnit();
    const mca::SpcStatus& s = d.UnitRec[u];
    switch (item) {
    case 0: {
        const kespa::ChannelRangeTexts t = kespa::ChannelRangeItem(*view_);
        StrtChnLbl->setText(t.start);
        EndChnLbl->setText(t.end);
        break;
    }
    case 1: {
        const kespa::CursorTexts t = kespa::CursorItem(*view_);
        ChnLbl->setText(t.channel);
        CntLbl->setText(t.count);
        EgnLbl->setText(t.energy);
        break;
    }
    case 3: lblMCANum->setText(QString::number(u)); break;
    case 4: KEV->setText(mca::fieldText(s.EngUnit)); break;
    case 6: {
        const int r = std::clamp<int>(s.CurRoi, 0, mca::kRoiCount - 1);
        // ROI 0, or a ROI whose low channel is 0, counts as not set and shows 0 for both areas.
        if (r < 1 || s.RoiLow[r] == 0) {
            NETLbl->setText(QStringLiteral("0"));
            GRSLbl->setText(QStringLiteral("0"));
            break;
        }
        const kespa::RoiArea a =
            kespa::CalcRoiArea(d.DispBank[u].data(), mca::kChannels, s.RoiLow[r], s.RoiHigh[r]);
        NETLbl->setText(QString::asprintf("%ld", long(std::lround(a.net))));
        GRSLbl->setText(QString::asprintf("%ld", long(std::lround(a.gross))));
        break;
    }
    case 7: {
        // An empty mode text leaves the last one standing in the label.
        const QString mode = UnitInfo(d, u).mode;
        if (!mode.isEmpty())
            Label8->setText(mode);
        break;
    }
    case 8: Label9->setText(UnitInfo(d, u).memSize); break;
    case 9: Label17->setText(UnitInfo(d, u).preset); break;
    case 10: lblTUnit->setText(UnitInfo(d, u).timeUnit); break;
    default: break;
    }
}

void TMainForm::ShowRoiRange()
{
    if (!ComData)
        return;
    const mca::SpcStatus& s = ComData->UnitRec[viewedUnit()];
    // The lower bound is 1 here and not 0 as in item 6, because the list starts at ROI 1. With
    // CurRoi 0 the range of ROI 1 is shown while the areas read 0.
    const int r = std::clamp<int>(s.CurRoi, 1, mca::kRoiCount - 1);
    lblLch->setText(QString::number(s.RoiLow[r]));
    lblRch->setText(QString::number(s.RoiHigh[r]));
    // The stored index is held to 0 to 16 before it picks a colour; a dark colour then gets white
    // text so that the channel numbers stay readable.
    const QColor c = ComData->Colors[std::clamp<int>(s.RoiColor[r], 0, 16)];
    const bool dark = kespa::IsDarkColor(c);
    for (QLabel* l : {lblLch, lblRch})
        l->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                             .arg(c.name(), dark ? QStringLiteral("white") : QStringLiteral("black")));
    if (ComboBox1->currentIndex() != r - 1)
        ComboBox1->setCurrentIndex(r - 1);
}

} // namespace kespamon
