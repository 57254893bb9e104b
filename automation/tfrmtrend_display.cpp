// The trend window's display: the plot buttons, the paint box with its
// bottom bar, and the drawing steps, which go through TrendRenderer.
#include "automation/tfrmtrend.h"

#include "automation/trend_paint_box.h"
#include "automation/trend_renderer.h"
#include "core/comdata.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kespa {

namespace {

// Completes the window with the plot buttons, paint box and bottom bar, and keeps the picture and
// its labels current. Drawing goes through TrendRenderer into Image1, and the paint box is then
// asked to show that image; RedrawAll does both steps, while DrawTrend and DrawCursor leave the
// paint request to their caller. The renderer calls back through hooks for colours and label
// texts. DispSet picks the set to draw, with any value other than 1 meaning the Monitor set, and
// View holds the visible range, cursor and selected curve. BuildDisplay must have run before any
// of the drawing methods.
QLabel* barLabel(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Setting a palette causes a change event and a repaint even for the same colour, so an unchanged
// colour returns early.
void setInk(QWidget* w, QColor c)
{
    if (w->palette().color(QPalette::WindowText) == c)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The colour alone is not enough for the early return: a widget whose palette already matches but
// does not fill its background would still show its parent's.
void setBack(QWidget* w, QColor c)
{
    if (w->autoFillBackground() && w->palette().color(QPalette::Window) == c)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// Needs the widgets from BuildBody and an existing ComData, which is dereferenced when the
// renderer is made. The key filter is installed near the end, once the controls it must cover
// exist.
void TfrmTrend::BuildDisplay()
{
    // Right column: the plot buttons and Clear above the information group.
    QBoxLayout* row = nullptr;
    // Column entries that are widgets have no layout and fail the cast, so only nested layouts are
    // looked at. With BuildBody's column of label panel, row and status line, the match is entry
    // 1.
    if (auto* column = qobject_cast<QBoxLayout*>(centralWidget()->layout()))
        for (int i = 0; i < column->count() && !row; ++i)
            if (auto* l = qobject_cast<QBoxLayout*>(column->itemAt(i)->layout()); l && l->indexOf(grpRoi) >= 0)
                row = l;
    auto* right = new QWidget(centralWidget());
    right->setObjectName(QStringLiteral("pnlRight"));
    auto* rc = new QVBoxLayout(right);
    rc->setContentsMargins(0, 0, 0, 0);
    rc->setSpacing(1);
    // All six buttons share btnPlotCntrl and differ by their Tag, which does not follow their
    // order on screen: Line/Dot has Tag 0 but stands last. They take no focus, so a click does not
    // pull the keyboard away from ListBox1.
    auto button = [&](QPushButton*& b, const char* name, const QString& text, int tag) {
        b = new QPushButton(text, right);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("Tag", tag);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedHeight(21);
        rc->addWidget(b);
        connect(b, &QPushButton::clicked, this, &TfrmTrend::btnPlotCntrl);
    };
    button(Button2, "Button2", QStringLiteral("Log/Linear(&g)"), 1);
    button(Button3, "Button3", QString::fromUtf8("\u25b3&up"), 2);
    button(Button4, "Button4", QString::fromUtf8("\u25bd&dn"), 3);
    button(Button18, "Button18", QStringLiteral("< &exp >"), 4);
    button(Button19, "Button19", QStringLiteral("> &cmp <"), 5);
    button(Button1, "Button1", QStringLiteral("&Line/Dot"), 0);
    btnClear = new QPushButton(QStringLiteral("Clear"), right);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setFocusPolicy(Qt::NoFocus);
    btnClear->setFixedHeight(21);
    rc->addWidget(btnClear);
    connect(btnClear, &QPushButton::clicked, this, &TfrmTrend::btnClearClick);
    if (row) {
        // The new column takes the group's place. With Panel8 at 0 and grpRoi at 1, right goes in
        // at 1, the group moves to 2 and is then taken out. removeWidget only detaches it from the
        // layout; the widget lives on and gets its new parent below.
        const int at = row->indexOf(grpRoi);
        row->insertWidget(at, right);
        row->removeWidget(grpRoi);
    }
    grpRoi->setParent(right);
    rc->addWidget(grpRoi, 1);
    // BuildBody fixed the group at 118, so the column becomes 118 wide. A group without a fixed
    // width would report Qt's very large default maximum, and the fallback of 118 applies.
    right->setFixedWidth(grpRoi->maximumWidth() < 1000 ? grpRoi->maximumWidth() : 118);

    // "Select SPC" with the selected curve's number at the top of the group.
    if (auto* g = qobject_cast<QVBoxLayout*>(grpRoi->layout())) {
        auto* sel = new QHBoxLayout;
        sel->addWidget(new QLabel(QStringLiteral("Select SPC"), grpRoi));
        lblSPCNum = barLabel(grpRoi, "lblSPCNum", QStringLiteral("1"));
        lblSPCNum->setAlignment(Qt::AlignCenter);
        lblSPCNum->setFixedWidth(28);
        sel->addWidget(lblSPCNum);
        g->insertLayout(0, sel);
    }
    CheckListBox1->setFocusPolicy(Qt::NoFocus);
    connect(CheckListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { CheckListBox1Click(CheckListBox1->row(it)); });
    // itemChanged also fires when code sets a check state, so this handler can run without a click
    // by the user.
    connect(CheckListBox1, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { CheckListBox1ClickCheck(CheckListBox1->row(it)); });

    // The plot: the paint box over the bottom bar, inside Panel8.
    auto* pl = new QVBoxLayout(Panel8);
    pl->setContentsMargins(2, 2, 2, 2);
    pl->setSpacing(0);
    SPCPntBox = new TrendPaintBox(Panel8);
    SPCPntBox->setObjectName(QStringLiteral("SPCPntBox"));
    // With tracking off, move events arrive only while a mouse button is held down.
    SPCPntBox->setMouseTracking(false);
    // The box keeps the address of the member, so assigning a new QImage to Image1 on a resize
    // needs no further call here.
    SPCPntBox->image = &Image1;
    pl->addWidget(SPCPntBox, 1);
    pnlDispChn = new QFrame(Panel8);
    pnlDispChn->setObjectName(QStringLiteral("pnlDispChn"));
    pnlDispChn->setFixedHeight(16);
    auto* bar = new QHBoxLayout(pnlDispChn);
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setSpacing(4);
    StrtChnLbl = barLabel(pnlDispChn, "StrtChnLbl", QStringLiteral("0"));
    Label21 = barLabel(pnlDispChn, "Label21", QStringLiteral("Curs :"));
    ChnLbl = barLabel(pnlDispChn, "ChnLbl", QStringLiteral("0"));
    CntLbl = barLabel(pnlDispChn, "CntLbl", QStringLiteral("Cnt"));
    EndChnLbl = barLabel(pnlDispChn, "EndChnLbl", QStringLiteral("0"));
    ListBox1 = new QListWidget(pnlDispChn);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedSize(0, 0); // takes the arrow keys; not to be seen
    ListBox1->setFocusPolicy(Qt::StrongFocus);
    bar->addWidget(StrtChnLbl);
    bar->addStretch(1);
    bar->addWidget(Label21);
    bar->addWidget(ChnLbl);
    bar->addSpacing(12);
    bar->addWidget(CntLbl);
    bar->addStretch(1);
    bar->addWidget(ListBox1);
    bar->addWidget(EndChnLbl);
    pl->addWidget(pnlDispChn);

    // Made after the labels and the paint box, because the hooks set below work on them.
    Renderer = std::make_unique<TrendRenderer>(*ComData, Image1, RedrawFlag, WindowShown);
    Renderer->hooks.clearPlot = [this](QColor bg, bool dark) {
        setBack(SPCPntBox, bg);
        setBack(pnlDispChn, bg);
        // White text on a dark background, black on a light one, so the bar stays readable when
        // the plot colour changes.
        for (QLabel* l : {StrtChnLbl, Label21, ChnLbl, CntLbl, EndChnLbl})
            setInk(l, dark ? Qt::white : Qt::black);
    };
    Renderer->hooks.labelItems = [this] {
        // Items 2 and 5 are left out because they are drawn by the renderer itself; the items here
        // are plain label texts.
        for (int item : {0, 6, 7, 8, 9, 10})
            DrawInfoText(item);
    };
    // A paint shows the image (SPCPntBoxPaint): every change redraws it
    // before it asks for a paint, and the periodic redraw keeps it current.
    SPCPntBox->onResize = [this] {
        // A box of zero width or height would give a null image that cannot be painted on, so 0 by
        // 240 becomes 1 by 240.
        const QSize s = SPCPntBox->size().expandedTo(QSize(1, 1));
        if (Image1.size() != s) {
            Image1 = QImage(s, QImage::Format_RGB32);
            // A new QImage has undefined pixels; the fill avoids showing them before the next
            // redraw.
            Image1.fill(Qt::black);
            RedrawFlag = 1;
        }
    };
    SPCPntBox->onPaint = [this] { SPCPntBoxPaint(); };
    SPCPntBox->onMouseDown = [this](QMouseEvent* e) { SPCPntBoxMouseDown(e); };
    SPCPntBox->onMouseMove = [this](QMouseEvent* e) { SPCPntBoxMouseMove(e); };
    SPCPntBox->onMouseUp = [this](QMouseEvent* e) { SPCPntBoxMouseUp(e); };

    // Key preview: every control of the window hands its keys here first.
    auto* preview = new TrendKeyPreview([this](QObject* r, QEvent* e) { return PreviewKey(r, e); }, this);
    installEventFilter(preview);
    // Covers only the widgets that exist now. A control added to the window later must get the
    // filter itself, or its keys will not reach PreviewKey.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(preview);
    Image1 = QImage(QSize(400, 240), QImage::Format_RGB32);
    Image1.fill(Qt::black);
}

// DisplayShow calls this only while no run is on, so showing the window again during a run keeps
// the current scale.
void TfrmTrend::InitDisplayDefaults()
{
    const QFont f = CntLbl->font();
    Renderer->font = f;
    const QSize s = SPCPntBox->size().expandedTo(QSize(1, 1));
    if (Image1.size() != s)
        Image1 = QImage(s, QImage::Format_RGB32);
    View.ScaleIndex = kTrendMinScaleIndex;
    Renderer->InitScale(Sets[DispSet == 1 ? 1 : 0]);
}

// Item 10, the cursor readout, is not in this loop; RenderImage refreshes it.
void TfrmTrend::ResetView()
{
    View.Reset(Sets[DispSet == 1 ? 1 : 0].Header);
    KeepCursorVisible();
    for (int i = 0; i <= 9; ++i)
        DrawInfoText(i);
}

void TfrmTrend::KeepCursorVisible() { View.KeepCursorVisible(Sets[DispSet == 1 ? 1 : 0].Header); }

// Order matters: the MEM header is filled before ResetView, which may read it, and the selected
// curve is set before ShowSelectedRoi prints its number. The drawing comes last, when view,
// colours and image are settled.
void TfrmTrend::DisplayShow()
{
    if (!Running && !RunActive())
        InitDisplayDefaults();
    // A MEM set that no file has filled yet takes the Monitor set's header,
    // so a result file read later is shown in the station's colours and
    // display settings instead of colour 0 everywhere.
    if (Sets[1].Header.HeaderFlag == 0) {
        Sets[1].Header = Sets[0].Header;
        // The start date belongs to the Monitor set's own measurement, so the MEM set does not
        // keep it.
        std::fill(std::begin(Sets[1].Header.StartDate), std::end(Sets[1].Header.StartDate), int16_t(0));
    }
    ResetView();
    SetViewFocus();
    for (int i = 0; i <= 9; ++i)
        DrawInfoText(i);
    MesureParameter1->setVisible(true);
    tbtnParam->setVisible(true);
    TrendStatus& h = Sets[DispSet == 1 ? 1 : 0].Header;
    // The header counts ROIs from 1 and the view counts curves from 0: ROI 3 becomes curve 2, and
    // a stored 0 gives -1, which is clamped to 0.
    View.SelectedCurve = std::clamp<int>(h.SelectedRoi - 1, 0, mca::kTrendCurves - 1);
    ShowSelectedRoi();
    SyncCheckList();
    // A stored position that would put the window off the screen gives 100.
    if (const QScreen* sc = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = sc->geometry();
        // Touching the bottom edge already counts as off the screen, touching the right edge does
        // not. On a 1920 by 1080 screen, a window 537 by 345 stored at top 735 moves to 100, while
        // one stored at left 1383 stays.
        const int top = h.WindowTop + height() >= g.height() ? 100 : h.WindowTop;
        const int left = h.WindowLeft + width() > g.width() ? 100 : h.WindowLeft;
        move(left, top);
    }
    // Set before the drawing below, because the renderer was given this flag as well as
    // RedrawFlag.
    WindowShown = 1;
    RedrawFlag = 1;
    DrawTrend(0);
    RedrawAll();
}

// A curve or slice out of range gives 0, so a cursor outside the data reads as 0 instead of
// reaching past the array.
int32_t TfrmTrend::TrendValue(int curve, int slice) const
{
    if (curve < 0 || curve >= mca::kTrendCurves || slice < 0 || slice >= mca::kTrendSlices)
        return 0;
    return Sets[DispSet == 1 ? 1 : 0].At(curve, slice);
}

// update() only schedules a paint, and Qt merges several requests into one, so calling this after
// each change is cheap. The box is painted later from the event loop.
void TfrmTrend::CopyToPaintBox()
{
    if (SPCPntBox)
        SPCPntBox->update();
}

void TfrmTrend::RenderImage()
{
    if (!Renderer)
        return;
    const int set = DispSet == 1 ? 1 : 0;
    Renderer->RedrawAll(Sets[set], View, set);
    // Read from the header and the view on each redraw, so the labels follow a run's new values
    // without a call of their own.
    for (int item : {6, 7, 8, 9, 10})
        DrawInfoText(item);
}

void TfrmTrend::RedrawAll()
{
    RenderImage();
    CopyToPaintBox();
}

// Redraws the curves without refreshing the header labels as RenderImage does. The flag is set
// even when there is no renderer yet.
void TfrmTrend::RedrawTrends()
{
    RedrawFlag = 1;
    if (!Renderer)
        return;
    const int set = DispSet == 1 ? 1 : 0;
    // The rescale redraws the whole plot: grid and every curve at the new scale.
    Renderer->DrawCurves(Sets[set], View, set);
    CopyToPaintBox();
}

// Asks for no paint, so the curve shows only after a CopyToPaintBox or RedrawAll, as at the end of
// DisplayShow.
void TfrmTrend::DrawTrend(int curve)
{
    const int set = DispSet == 1 ? 1 : 0;
    Renderer->DrawTrend(Sets[set], View, set, curve);
}

void TfrmTrend::DrawCursor()
{
    const int set = DispSet == 1 ? 1 : 0;
    Renderer->DrawCursor(Sets[set], View, set);
}

// The numbers are fixed keys shared by the loops in ResetView, DisplayShow, RenderImage and the
// labelItems hook; a new item needs a case here and a place in those loops.
void TfrmTrend::DrawInfoText(int item)
{
    const int set = DispSet == 1 ? 1 : 0;
    const TrendStatus& h = Sets[set].Header;
    switch (item) {
    case 0:
        StrtChnLbl->setText(QString::number(View.Start));
        // The end label names the last visible slice, not the one after it: Start 20 with Width
        // 100 shows 20 and 119.
        EndChnLbl->setText(QString::number(View.Start + View.Width - 1));
        break;
    case 2:
        Renderer->DrawFullScaleText(Sets[set], View, set);
        break;
    case 5:
        Renderer->DrawNowText(Sets[set], set);
        break;
    case 6:
        lblPreset->setText(QString::number(h.Preset));
        break;
    case 7:
        lblStop->setText(h.StopMode != 0 ? QStringLiteral("Live") : QStringLiteral("Real"));
        break;
    case 8:
        lblROIMode->setText(h.RoiMode == 0 ? QStringLiteral("NET") : QStringLiteral("GROSS"));
        break;
    case 9:
        lblAllMeasCnt->setText(QString::number(h.SliceCount));
        break;
    case 10:
        // The value is that of the selected curve at the cursor, so a change of either needs this
        // item written again.
        CntLbl->setText(QString::number(TrendValue(View.SelectedCurve, View.Cursor)));
        ChnLbl->setText(QString::number(View.Cursor));
        break;
    // Items 1, 3 and 4 have no case and do nothing, which lets callers simply loop from 0 to 9.
    default:
        break;
    }
}

// The colour comes from the header's SelectedRoi but the number from View.SelectedCurve, so both
// must be in step before the call: ROI 3 goes with curve 2 and shows "3".
void TfrmTrend::ShowSelectedRoi()
{
    const TrendStatus& h = Sets[DispSet == 1 ? 1 : 0].Header;
    const int roi = std::clamp<int>(h.SelectedRoi, 1, mca::kTrendCurves);
    // RoiColor is indexed by the ROI number counted from 1, unlike the curves. The clamp keeps a
    // damaged colour number from reaching outside the entries 0 to 16.
    const QColor c = ComData->Colors[std::clamp<int>(h.RoiColor[roi], 0, 16)];
    setBack(lblSPCNum, c);
    // The text colour is picked from fixed lists of exact colours, white for the first and black
    // for the second. A palette colour in neither list leaves the text as it was.
    switch (c.rgb() | 0xFF000000) {
    case 0xFF800080: case 0xFF808000: case 0xFF800000: case 0xFFFF0000: case 0xFF008000:
    case 0xFF00FF00: case 0xFF000080: case 0xFF0000FF: case 0xFF008080: case 0xFFFF00FF:
        setInk(lblSPCNum, Qt::white);
        break;
    case 0xFFFFFF00: case 0xFF808080: case 0xFFC0C0C0: case 0xFF00FFFF: case 0xFFFFFFFF:
        setInk(lblSPCNum, Qt::black);
        break;
    default: // black keeps the text colour it had
        break;
    }
    lblSPCNum->setText(QString::number(View.SelectedCurve + 1));
}

// Repaints from the stored data each second while Timer1 runs, so changes that asked for no paint
// of their own still appear.
void TfrmTrend::Timer1Timer() { RedrawAll(); }

} // namespace kespa
