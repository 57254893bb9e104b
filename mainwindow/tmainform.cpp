// Construction and layout of the main window: the top panel with the spectrum
// choice and the measurement information, the spectrum area with its channel
// bar, the right-hand column with the run, plot, ROI and ADC groups, the
// status bar, the menus and the two timers. The constructor builds and binds
// the controls only; everything else starts at the first show.

#include "mainwindow/tmainform.h"

#include "mainwindow/clip_holder.h"

#include "core/named_control.h"
#include "core/numeric_edit.h"
#include "display/shape_widget.h"
#include "display/spc_paint_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kespa {

// The constructor does not set this pointer; the destructor clears it when it still points at the
// window being destroyed.
TMainForm* MainForm = nullptr;

namespace {

using mca::named;

// A negative tag leaves the "Tag" property unset, which matters because 0 is a tag in use, for
// example on Button1 and Button5.
QPushButton* button(QWidget* parent, const char* name, const QString& text, int tag = -1)
{
    auto* b = named(new QPushButton(text, parent), name);
    if (tag >= 0)
        b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    // TabFocus lets the Tab key reach the button while a mouse click leaves the keyboard focus
    // where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QFrame* panel(QWidget* parent, const char* name, QFrame::Shadow shadow = QFrame::Raised)
{
    auto* f = named(new QFrame(parent), name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(shadow);
    return f;
}

void compact(QLayout* l, int margin = 2, int spacing = 2)
{
    l->setContentsMargins(margin, margin, margin, margin);
    l->setSpacing(spacing);
}

} // namespace

// The order matters: menus and controls are created first, then the timers, and the commands are
// bound last, since binding uses the pointers the earlier steps fill in. Panel1, Panel8 and Panel6
// are likewise put into the layouts only after their Build methods have created them.
TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    MainStation = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("KESPA"));
    // Dropped spectrum files are read by the file commands of the window.
    setAcceptDrops(true);
    // The window was laid out for a small dialog font; keep its controls compact.
    QFont f = font();
    // Caps the font at 8 points without enlarging a smaller one: 10 becomes 8 and 7 stays 7. A
    // font set in pixels reports a point size of -1; it is taken as 9 and so also becomes 8.
    f.setPointSizeF(std::min<qreal>(f.pointSizeF() > 0 ? f.pointSizeF() : 9, 8));
    setFont(f);

    BuildMenus();
    BuildPopups();

    // Created as a child of the window, but the ClipHolder made further down takes it over as its
    // content; the holder, not this widget, is the central widget.
    auto* central = named(new QWidget(this), "Panel0");
    auto* main = new QHBoxLayout(central);
    compact(main, 2, 2);

    auto* left = new QVBoxLayout;
    compact(left, 0, 2);
    // Stretch 1 gives extra width to the left side, while the right column, added later without
    // stretch, keeps its fixed width.
    main->addLayout(left, 1);

    BuildTopPanel();
    left->addWidget(Panel1);
    BuildSpectrumArea();
    // Within the left side the spectrum area has the stretch, so extra height goes to it and not
    // to the top panel.
    left->addWidget(Panel8, 1);

    BuildRightColumn();
    main->addWidget(Panel6);
    // Below the size the window's parts need, the parts are clipped at the
    // right and bottom edges instead of being pushed over each other.
    setCentralWidget(new ClipHolder(central, this, true, true));

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    setStatusBar(StatusBar1);

    // The timers get their intervals here but are not started, so no timeout arrives during
    // construction.
    DataTimer = named(new QTimer(this), "DataTimer");
    DataTimer->setInterval(150);
    DispTimer = named(new QTimer(this), "DispTimer");
    DispTimer->setInterval(800);

    // Binding after the controls have their starting values means that setting a scroll bar's
    // range or checking a button above does not call the handlers bound here.
    BindCommands();
    BindViewCommands();

    FormCanResize();
    // The size is set before the move because the centring uses width() and height(). With the
    // available area's centre at (960, 520), the window goes to (960 - 302, 520 - 212) = (658,
    // 308).
    resize(605, 424);
    // primaryScreen() is null when no screen is attached; the window then keeps its default
    // position.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// Each global is cleared only if it still points at this window, so destroying one instance cannot
// wipe out the pointer to another.
TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
    if (MainStation == this)
        MainStation = nullptr;
}

// Builds Panel1 with two groups side by side. The groups are created as children of Panel1, but
// adding them to the layout of topContent moves them under that widget, so they are clipped
// together.
void TMainForm::BuildTopPanel()
{
    Panel1 = panel(this, "Panel1");
    // The two groups keep their places; a narrow window clips them at the right.
    auto* topContent = new QWidget;
    auto* holderRow = new QHBoxLayout(Panel1);
    compact(holderRow, 0, 0);
    // Only the width may be clipped. The holder still asks for the content's minimum height, so
    // the panel cannot be squashed vertically.
    holderRow->addWidget(new ClipHolder(topContent, Panel1, true, false));
    auto* row = new QHBoxLayout(topContent);
    compact(row, 2, 4);

    GroupBox1 = named(new QGroupBox(tr("Disp SPC number"), Panel1), "GroupBox1");
    auto* g1 = new QGridLayout(GroupBox1);
    compact(g1, 4, 2);
    g1->setHorizontalSpacing(4);
    // The radio buttons carry their selection in the "Tag" property. The tags run from 0 to 6 and
    // then jump to 17 for RadioButton8, so a button's position cannot stand in for its tag.
    auto radio = [this](const char* name, const QString& text, int tag) {
        auto* r = named(new QRadioButton(text, GroupBox1), name);
        r->setProperty("Tag", tag);
        return r;
    };
    RadioButton1 = radio("RadioButton1", tr("&WK"), 0);
    RadioButton2 = radio("RadioButton2", tr("&1"), 1);
    RadioButton3 = radio("RadioButton3", tr("&2"), 2);
    RadioButton4 = radio("RadioButton4", tr("&3"), 3);
    RadioButton5 = radio("RadioButton5", tr("&4"), 4);
    RadioButton6 = radio("RadioButton6", tr("Cal(&x)"), 5);
    RadioButton7 = radio("RadioButton7", tr("&Mem"), 6);
    RadioButton8 = radio("RadioButton8", tr("All(&z)"), 17);
    // Tag 1 is the starting choice. Being in the same group box makes the buttons exclusive, so
    // checking another one clears this one.
    RadioButton2->setChecked(true);
    // These three start hidden but are still added to the row below; a hidden widget takes no room
    // in a layout, so showing one later needs no rearranging.
    for (QRadioButton* r : {RadioButton3, RadioButton4, RadioButton5})
        r->setVisible(false);
    RadioButton8->setEnabled(false);
    auto* r0 = new QHBoxLayout;
    compact(r0, 0, 4);
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6})
        r0->addWidget(r);
    r0->addStretch(1);
    auto* r1 = new QHBoxLayout;
    compact(r1, 0, 4);
    r1->addWidget(RadioButton7);
    r1->addWidget(RadioButton8);
    r1->addStretch(1);
    g1->addLayout(r0, 0, 0);
    g1->addLayout(r1, 1, 0);
    // The message table of the language file lives in two hidden lists.
    lstboxHint = named(new QListWidget(GroupBox1), "lstboxHint");
    // As children of GroupBox1 without a layout, the lists are owned and deleted by Qt but take no
    // part in the arrangement.
    lstboxMsg = named(new QListWidget(GroupBox1), "lstboxMsg");
    lstboxHint->setVisible(false);
    lstboxMsg->setVisible(false);
    row->addWidget(GroupBox1);

    GroupBox4 = named(new QGroupBox(tr("Meas. information"), Panel1), "GroupBox4");
    auto* g4 = new QGridLayout(GroupBox4);
    compact(g4, 4, 2);
    g4->setHorizontalSpacing(4);
    // Captions go through tr for translation, while values such as "4096" are plain literals that
    // stand until real ones are shown.
    Label6 = mca::namedLabel(GroupBox4, "Label6", tr("Acq. mode"));
    Label8 = mca::namedLabel(GroupBox4, "Label8", QStringLiteral("PHA"));
    Label7 = mca::namedLabel(GroupBox4, "Label7", tr("Mem. size"));
    Label9 = mca::namedLabel(GroupBox4, "Label9", QStringLiteral("4096"));
    Label10 = mca::namedLabel(GroupBox4, "Label10", tr("TUnit"));
    lblTUnit = mca::namedLabel(GroupBox4, "lblTUnit", QStringLiteral("1000s"));
    Label11 = mca::namedLabel(GroupBox4, "Label11", tr("Start :"));
    lblStartTime = mca::namedLabel(GroupBox4, "lblStartTime", QStringLiteral("0000/00/00 00:00:00"));
    Label12 = mca::namedLabel(GroupBox4, "Label12", tr("PT:"));
    Label13 = mca::namedLabel(GroupBox4, "Label13", tr("DT:"));

    // Preset and dead-time bars: a coloured shape under a label in a sunken panel.
    auto bar = [this](const char* panelName, const char* shapeName, const char* labelName, const QColor& c,
                      const QString& text, TShape*& shape, QLabel*& lbl) {
        QFrame* p = panel(GroupBox4, panelName, QFrame::Sunken);
        // The fixed 64 by 17 panel leaves 62 by 15 inside a one-pixel border, which is the label's
        // size. The shape has the same height but starts one pixel wide, so a full bar is 62 wide.
        p->setFixedSize(64, 17);
        // The shape and label pointers are passed by reference so that one helper can fill the
        // window's own members.
        shape = named(new TShape(p), shapeName);
        shape->setBrushColor(c);
        shape->setPenColor(c);
        shape->setGeometry(1, 1, 1, 15);
        lbl = named(new QLabel(text, p), labelName);
        lbl->setAlignment(Qt::AlignCenter);
        lbl->setGeometry(1, 1, 62, 15);
        // The label covers the whole bar, so its background must be see-through and it must lie
        // above the shape; otherwise either the text or the coloured bar would be hidden.
        lbl->setAttribute(Qt::WA_TranslucentBackground);
        lbl->raise();
        return p;
    };
    Panel4 = bar("Panel4", "Shape2", "Label17", QColor(0x00, 0xFF, 0x00), QStringLiteral("1000"), Shape2, Label17);
    Panel3 = bar("Panel3", "Shape1", "lblDead", QColor(0xFF, 0x00, 0x00), QStringLiteral("0%"), Shape1, lblDead);

    edtCmnt = named(new QLineEdit(GroupBox4), "edtCmnt");

    g4->addWidget(Label6, 0, 0);
    g4->addWidget(Label8, 0, 1);
    g4->addWidget(Label11, 0, 2);
    // The start time spans columns 3 to 5, above the two bars and the caption between them, and
    // the comment edit spans columns 2 to 5 in the row below.
    g4->addWidget(lblStartTime, 0, 3, 1, 3);
    g4->addWidget(Label7, 1, 0);
    g4->addWidget(Label9, 1, 1);
    g4->addWidget(Label12, 1, 2);
    g4->addWidget(Panel4, 1, 3);
    g4->addWidget(Label13, 1, 4);
    g4->addWidget(Panel3, 1, 5);
    g4->addWidget(Label10, 2, 0);
    g4->addWidget(lblTUnit, 2, 1);
    g4->addWidget(edtCmnt, 2, 2, 1, 4);
    // Captions stay beside their values: a wider group leaves its room after
    // the last column.
    g4->setColumnStretch(6, 1);
    row->addWidget(GroupBox4, 1);
}

// Stacks the spectrum image over the channel bar inside Panel8. The image has the stretch, so the
// bar keeps its natural height when the window grows.
void TMainForm::BuildSpectrumArea()
{
    Panel8 = panel(this, "Panel8", QFrame::Sunken);
    Panel8->setAutoFillBackground(true);
    auto* col = new QVBoxLayout(Panel8);
    compact(col, 1, 0);

    // The paint box receives the address of the window's own Image1 rather than a separate image.
    SPCPntBox = named(new TSpcPaintBox(&Image1, Panel8), "SPCPntBox");
    // The small minimum keeps the spectrum from disappearing, while the expanding policy lets it
    // take the free space.
    SPCPntBox->setMinimumSize(64, 48);
    SPCPntBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    col->addWidget(SPCPntBox, 1);

    pnlDispChn = panel(Panel8, "pnlDispChn");
    pnlDispChn->setAutoFillBackground(true);
    // A narrow window clips the channel bar's labels at the right.
    auto* barContent = new QWidget;
    auto* barHolder = new QHBoxLayout(pnlDispChn);
    compact(barHolder, 0, 0);
    barHolder->addWidget(new ClipHolder(barContent, pnlDispChn, true, false));
    auto* bar = new QHBoxLayout(barContent);
    compact(bar, 4, 4);
    // These labels start as children of the panel and move under barContent when the bar's layout
    // takes them, which is what lets the holder clip them.
    StrtChnLbl = mca::namedLabel(pnlDispChn, "StrtChnLbl", QStringLiteral("0"));
    Label21 = mca::namedLabel(pnlDispChn, "Label21", tr("Curs :"));
    ChnLbl = mca::namedLabel(pnlDispChn, "ChnLbl", QStringLiteral("2048"));
    Label24 = mca::namedLabel(pnlDispChn, "Label24", QStringLiteral("["));
    EgnLbl = mca::namedLabel(pnlDispChn, "EgnLbl", QStringLiteral("0.00"));
    KEV = mca::namedLabel(pnlDispChn, "KEV", QStringLiteral("keV"));
    Label25 = mca::namedLabel(pnlDispChn, "Label25", QStringLiteral("]"));
    CntLbl = mca::namedLabel(pnlDispChn, "CntLbl", QStringLiteral("0 Cnt"));
    EndChnLbl = mca::namedLabel(pnlDispChn, "EndChnLbl", QStringLiteral("4095"));
    // The cursor's channel, energy and count keep their widths, so the group
    // stays in place while the count grows; the times drawn into the image
    // start at the count label's right edge.
    {
        const QFontMetrics fm(pnlDispChn->font());
        // The widths are measured from the longest expected texts in the panel's font: five digits
        // for the channel, a sign with six digits and two decimals for the energy, and ten digits
        // for the count, enough for an unsigned 32-bit value such as 4294967295. A later font
        // change does not update them.
        ChnLbl->setFixedWidth(fm.horizontalAdvance(QStringLiteral("00000")));
        EgnLbl->setFixedWidth(fm.horizontalAdvance(QStringLiteral("-000000.00")));
        CntLbl->setFixedWidth(fm.horizontalAdvance(QStringLiteral("0000000000 Cnt")));
        // Right alignment keeps the last digit in place while a number grows to the left within
        // its fixed width.
        for (QLabel* l : {ChnLbl, EgnLbl, CntLbl})
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    StrtChnLbl->setCursor(Qt::PointingHandCursor);
    EndChnLbl->setCursor(Qt::PointingHandCursor);
    EndChnLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bar->addWidget(StrtChnLbl);
    // This stretch and the equal one after the group share the free width, keeping the cursor
    // readout between the first and last channel labels.
    bar->addStretch(1);
    for (QLabel* l : {Label21, ChnLbl, Label24, EgnLbl, KEV, Label25, CntLbl})
        bar->addWidget(l);
    bar->addStretch(1);
    bar->addWidget(EndChnLbl);
    col->addWidget(pnlDispChn);

    // Takes the focus when the spectrum is clicked, so the arrow keys move the cursor.
    ListBox1 = named(new QListWidget(Panel8), "ListBox1");
    ListBox1->setVisible(false);
}

// Builds the fixed-width right column: a scroll bar strip that starts hidden, and beside it the
// stacked groups. The groups are created as children of Panel6 and move under columnContent when
// added to its layout.
void TMainForm::BuildRightColumn()
{
    Panel6 = panel(this, "Panel6");
    Panel6->setFixedWidth(117);
    auto* row = new QHBoxLayout(Panel6);
    compact(row, 1, 1);

    pnlVScroll = panel(Panel6, "pnlVScroll");
    pnlVScroll->setFixedWidth(20);
    auto* vs = new QVBoxLayout(pnlVScroll);
    compact(vs, 1, 0);
    scrbarYScrol = named(new QScrollBar(Qt::Vertical, pnlVScroll), "scrbarYScrol");
    scrbarYScrol->setRange(0, 100);
    vs->addWidget(scrbarYScrol);
    // While hidden, the strip takes no room and the groups get nearly the whole width; showing it
    // takes its 20 pixels from them, because Panel6 stays 117 wide.
    pnlVScroll->setVisible(false);
    row->addWidget(pnlVScroll);

    // The groups keep their sizes; a low window clips them at the bottom.
    auto* columnContent = new QWidget;
    // Here only the height may be clipped; the holder passes on the content's minimum width.
    row->addWidget(new ClipHolder(columnContent, Panel6, false, true), 1);
    auto* col = new QVBoxLayout(columnContent);
    compact(col, 0, 2);

    // Run buttons; Start, Stop and Opt wait for a connection.
    GroupBox2 = named(new QGroupBox(Panel6), "GroupBox2");
    auto* g2 = new QGridLayout(GroupBox2);
    compact(g2, 3, 2);
    // Start, Stop and Clear have the tags 3, 1 and 2, which do not follow their order on screen.
    // BindCommands connects the three to a single slot, so the tags must stay distinct.
    Button15 = button(GroupBox2, "Button15", tr("St&art"), 3);
    Button16 = button(GroupBox2, "Button16", tr("S&top"), 1);
    Button17 = button(GroupBox2, "Button17", tr("C&lear"), 2);
    // This button has no tag and gets no clicked connection in BindCommands; the window watches
    // its events through an event filter instead.
    btnOpStart = button(GroupBox2, "btnOpStart", tr("&Opt"));
    for (QPushButton* b : {Button15, Button16, btnOpStart})
        b->setEnabled(false);
    g2->addWidget(Button15, 0, 0);
    g2->addWidget(Button16, 0, 1);
    g2->addWidget(Button17, 1, 0);
    g2->addWidget(btnOpStart, 1, 1);
    col->addWidget(GroupBox2);

    // Plot buttons.
    GroupBox5 = named(new QGroupBox(Panel6), "GroupBox5");
    auto* g5 = new QGridLayout(GroupBox5);
    compact(g5, 3, 2);
    Button1 = button(GroupBox5, "Button1", tr("L&ine/Dot"), 0);
    Button2 = button(GroupBox5, "Button2", tr("Lo&g/Liner"), 1);
    Button3 = button(GroupBox5, "Button3", tr("\u25B3 &up"), 2);
    Button4 = button(GroupBox5, "Button4", tr("\u25BD &dn"), 3);
    Button18 = button(GroupBox5, "Button18", tr("< &exp >"), 4);
    Button19 = button(GroupBox5, "Button19", tr("> &cmp <"), 5);
    g5->addWidget(Button1, 0, 0, 1, 2);
    g5->addWidget(Button2, 1, 0, 1, 2);
    g5->addWidget(Button3, 2, 0);
    g5->addWidget(Button4, 2, 1);
    g5->addWidget(Button18, 3, 0);
    g5->addWidget(Button19, 3, 1);
    col->addWidget(GroupBox5);

    // ROI group.
    grpROI = named(new QGroupBox(tr("MCA#1 ROI inf."), Panel6), "grpROI");
    auto* gr = new QGridLayout(grpROI);
    compact(gr, 3, 2);
    ComboBox1 = named(new QComboBox(grpROI), "ComboBox1");
    // The list index is one less than the number shown: ROI 1 is at index 0 and ROI 99 at index
    // 98.
    for (int i = 1; i <= 99; ++i)
        ComboBox1->addItem(QString::number(i));
    ComboBox1->setToolTip(tr("Select ROI number"));
    ComboBox1->setStatusTip(tr("Select ROI number"));
    Label5 = mca::namedLabel(grpROI, "Label5", tr("L:"));
    DispLchEdit = named(new QLineEdit(grpROI), "DispLchEdit");
    // Limits the typed length to five characters; it does not check that they are digits or form a
    // valid channel.
    DispLchEdit->setMaxLength(5);
    DispLchEdit->setToolTip(tr("ROI# Low Channel"));
    DispLchEdit->setStatusTip(tr("Can input channel"));
    Label4 = mca::namedLabel(grpROI, "Label4", tr("H:"));
    DispRchEdit = named(new QLineEdit(grpROI), "DispRchEdit");
    DispRchEdit->setMaxLength(5);
    DispRchEdit->setToolTip(tr("ROI# high channel"));
    DispRchEdit->setStatusTip(tr("Can input channel"));
    Label2 = mca::namedLabel(grpROI, "Label2", tr("Net="));
    NETLbl = mca::namedLabel(grpROI, "NETLbl", QStringLiteral("0"));
    Label3 = mca::namedLabel(grpROI, "Label3", tr("Gross="));
    GRSLbl = mca::namedLabel(grpROI, "GRSLbl", QStringLiteral("0"));
    NETLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GRSLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AutoRoiCheck = named(new QCheckBox(tr("Auto sequence"), grpROI), "AutoRoiCheck");
    AutoRoiCheck->setChecked(true);
    Button5 = button(grpROI, "Button5", tr("&SET"), 0);
    Button6 = button(grpROI, "Button6", tr("Clea&r"), 1);
    gr->addWidget(ComboBox1, 0, 0, 1, 2);
    gr->addWidget(Label5, 1, 0);
    gr->addWidget(DispLchEdit, 1, 1);
    gr->addWidget(Label4, 2, 0);
    gr->addWidget(DispRchEdit, 2, 1);
    gr->addWidget(Label2, 3, 0);
    gr->addWidget(NETLbl, 3, 1);
    gr->addWidget(Label3, 4, 0);
    gr->addWidget(GRSLbl, 4, 1);
    gr->addWidget(AutoRoiCheck, 5, 0, 1, 2);
    auto* rb = new QHBoxLayout;
    compact(rb, 0, 2);
    rb->addWidget(Button5);
    rb->addWidget(Button6);
    gr->addLayout(rb, 6, 0, 1, 2);
    // The value column takes the spare width, so the captions stay narrow and the edits fill the
    // rest.
    gr->setColumnStretch(1, 1);
    col->addWidget(grpROI);

    // ADC group, in the ROI group's place while it is open.
    ADCSetupGrp = named(new QGroupBox(tr("Setup ADC"), Panel6), "ADCSetupGrp");
    auto* ga = new QGridLayout(ADCSetupGrp);
    compact(ga, 3, 2);
    // Builds one ADC setting over two grid rows: caption and edit in row 2r, the scroll bar across
    // both columns in row 2r + 1. The three calls fill rows 0 to 5, so the step edit goes into row
    // 6 and the close button into row 7.
    auto adcRow = [&](int r, const char* labelName, const QString& text, const char* scrollName,
                      const char* editName, int tag, QLabel*& lbl, QScrollBar*& scroll, QLineEdit*& edit) {
        lbl = mca::namedLabel(ADCSetupGrp, labelName, text);
        scroll = named(new QScrollBar(Qt::Horizontal, ADCSetupGrp), scrollName);
        // The scroll bar and its edit share a tag, which is how BindCommands ties both to the same
        // setting.
        scroll->setProperty("Tag", tag);
        edit = named(new QLineEdit(ADCSetupGrp), editName);
        edit->setProperty("Tag", tag);
        edit->setMaxLength(4);
        ga->addWidget(lbl, 2 * r, 0);
        ga->addWidget(edit, 2 * r, 1);
        ga->addWidget(scroll, 2 * r + 1, 0, 1, 2);
    };
    adcRow(0, "Label14", tr("LLD"), "LLDScroll", "edtLLD", 0, Label14, LLDScroll, edtLLD);
    adcRow(1, "Label15", tr("ULD"), "ULDScroll", "edtULD", 1, Label15, ULDScroll, edtULD);
    adcRow(2, "Label16", tr("ZERO"), "ZEROScroll", "edtZERO", 2, Label16, ZEROScroll, edtZERO);
    // The upper limits 4095 and 511 fit the edits' four characters. The ranges are set before the
    // handlers are connected, so they cause no ADCScrollChange call.
    LLDScroll->setRange(0, 4095);
    ULDScroll->setRange(0, 4095);
    ZEROScroll->setRange(0, 511);
    Label18 = mca::namedLabel(ADCSetupGrp, "Label18", tr("STEP :"));
    edtStep = named(new QLineEdit(ADCSetupGrp), "edtStep");
    // The step edit has no scroll bar, and its tag is 4, leaving 3 unused among the ADC controls.
    edtStep->setProperty("Tag", 4);
    edtStep->setMaxLength(3);
    ga->addWidget(Label18, 6, 0);
    ga->addWidget(edtStep, 6, 1);
    btnADCClose = button(ADCSetupGrp, "btnADCClose", tr("Close(&o)"));
    ga->addWidget(btnADCClose, 7, 0, 1, 2);
    ga->setColumnStretch(1, 1);
    // The group starts hidden and so takes no room in the column. Showing it without hiding grpROI
    // would stack both groups.
    ADCSetupGrp->setVisible(false);
    col->addWidget(ADCSetupGrp);
    // The stretch at the end collects spare height, which keeps the groups together at the top.
    col->addStretch(1);
}

// Meant to run once per window: connecting these signals again would make the handlers run twice
// for one action. The menu actions and controls used here must already exist.
void TMainForm::BindCommands()
{
    // File and Setup menus.
    connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
    connect(IPAddress1, &QAction::triggered, this, &TMainForm::IPAddress1Click);
    connect(SetupMCA1, &QAction::triggered, this, &TMainForm::SetupMCA1Click);
    connect(menADC, &QAction::triggered, this, &TMainForm::menADCClick);
    connect(MCAClearQuick1, &QAction::triggered, this, &TMainForm::MCAClearQuick1Click);

    // Run menu, run buttons and the Opt pop-up.
    for (QAction* a : {StartMEMRTLTclear1, MEMnoclear1, RTLTnoclear1, MEMRTLTnoclear1})
        connect(a, &QAction::triggered, this, &TMainForm::memStartCntrlClick);
    connect(MCAStopP1, &QAction::triggered, this, &TMainForm::MCAStopP1Click);
    connect(MCAClear1, &QAction::triggered, this, &TMainForm::MCAClear1Click);
    // Connecting and disconnecting share one slot, so that slot has to work out which of the two
    // was asked for.
    connect(Connect1, &QAction::triggered, this, &TMainForm::NetConnectClick);
    connect(Unconnect1, &QAction::triggered, this, &TMainForm::NetConnectClick);
    for (QPushButton* b : {Button15, Button16, Button17})
        connect(b, &QPushButton::clicked, this, &TMainForm::ManualButtonClick);
    for (QAction* a : {MEMnoclear2, RTLTnoclear2, MEMRTLTnoclear2})
        connect(a, &QAction::triggered, this, &TMainForm::ClearModeCntrl);
    // With the filter installed, the button's events pass through the window's eventFilter before
    // the button handles them.
    btnOpStart->installEventFilter(this);

    // ADC panel.
    for (QScrollBar* s : {LLDScroll, ULDScroll, ZEROScroll}) {
        // The tag is read once here and captured by value, as the loop variable is gone when the
        // signal arrives. A tag changed later would not be noticed.
        const int tag = TagOf(s);
        // valueChanged also fires when code sets a new value, not just when the user drags the
        // bar, so ADCScrollChange can run from a program update.
        connect(s, &QScrollBar::valueChanged, this, [this, tag] { ADCScrollChange(tag); });
    }
    for (QLineEdit* e : {edtLLD, edtULD, edtZERO, edtStep}) {
        mca::NumericEdit::Options o;
        o.enterMovesFocus = true;
        auto* n = new mca::NumericEdit(e, o);
        const int tag = TagOf(e);
        // A value from the edit goes to ApplyAdcEdit with the edit's own tag: 0, 1 or 2 for the
        // three settings and 4 for the step.
        connect(n, &mca::NumericEdit::accepted, this, [this, tag](const QString& t) { ApplyAdcEdit(tag, t); });
        e->installEventFilter(this);
    }
    connect(btnADCClose, &QPushButton::clicked, this, &TMainForm::btnADCCloseClick);

    // Comment edit.
    edtCmnt->installEventFilter(this);
    // textEdited reports the user's typing but not setText, so filling in the comment from code
    // does not count as an edit.
    connect(edtCmnt, &QLineEdit::textEdited, this, &TMainForm::edtCmntEdited);

    // Spectrum area.
    connect(SPCPntBox, &TSpcPaintBox::resized, this, &TMainForm::FormResize);

    // Timers.
    connect(DataTimer, &QTimer::timeout, this, &TMainForm::DataTimerTimer);
    connect(DispTimer, &QTimer::timeout, this, &TMainForm::DispTimerTimer);

    // Job window.
    BindJobcon();
    // Files, ROIs and keys bind their own commands.
    BindFileCommands();
    BindRoiCommands();
    BindKeyCommands();
    BindPrintCommands();
    // The Calc menu and the calibration windows.
    BindCalcCommands();
    BindExchangeCommands();
    BindSiblingCommands();
    // Peak search, automatic calibration and the user energy table.
    BindPeakCommands();
}

} // namespace kespa
