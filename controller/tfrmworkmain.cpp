/*
 * Shows eight units' spectra at once and keeps each picture current with little drawing. Each unit
 * is drawn into the single OffImage and its paint box takes a deep copy at once, because the next
 * unit overwrites that image. A draw starts either from a call to DrawSpectrumBox, whose copy then
 * asks for a paint, or from a paint without a new copy, which first calls back into
 * DrawSpectrumBox. A box's tag plus ComData's MultiDispFirst gives its unit, and a click writes
 * that unit to SelUnit, which the viewer MainForm also reads.
 */
#include "controller/tfrmworkmain.h"

#include "controller/comdata.h"
#include "controller/multi_box.h"
#include "controller/status_rows.h"
#include "controller/tfrmmain.h"
#include "controller/tmainform.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kespamon {

TfrmWorkMain* frmWorkMain = nullptr;

namespace {

constexpr int kStripHeight = 52;
constexpr int kStatusHeight = 19;
constexpr QPoint kFirstPanel(4, 4);

QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect geometry, bool white = false)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setGeometry(geometry);
    if (white) {
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background: white;"));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    return l;
}

} // namespace

BoxPaintBox::BoxPaintBox(int tag, QWidget* parent) : QWidget(parent), tag_(tag)
{
    setObjectName(QStringLiteral("PaintBox%1").arg(tag + 1));
    setProperty("Tag", tag);
    // Qt no longer erases the background before a paint, so paintEvent has to fill the box itself:
    // black until the first copy, the copy after that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoxPaintBox::copyFrom(const QImage& image)
{
    shown_ = image.copy();
    // A copy made while the box paints is shown by that paint.
    if (!painting_) {
        fresh_ = true;
        update();
    }
}

void BoxPaintBox::paintEvent(QPaintEvent*)
{
    // The paint that shows a new copy needs no second drawing of its own.
    const bool redraw = !fresh_ || shown_.size() != size();
    fresh_ = false;
    if (painting && redraw) {
        // While painting_ is set, copyFrom only stores the image; an update() from there would
        // paint the same picture a second time.
        painting_ = true;
        painting(tag_);
        painting_ = false;
    }
    QPainter p(this);
    if (shown_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(0, 0, shown_);
}

void BoxPaintBox::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && clicked)
        clicked(tag_);
}

void BoxPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && doubleClicked)
        doubleClicked(tag_);
}

TfrmWorkMain::TfrmWorkMain(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmWorkMain"));
    setWindowTitle(QStringLiteral("Multi Diplay"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kMinWidth, kMinHeight);

    GroupBox1 = new QGroupBox(QStringLiteral("Information"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    QFont small = font();
    small.setPixelSize(11);
    GroupBox1->setFont(small);
    // Left to right, each caption and value as wide as its widest text at the
    // strip's font (at least the classic widths), so no value is cut.
    const QFontMetrics fm(small);
    // x is the running left edge that both helpers advance, so the order of the calls is the order
    // on the strip. At the least widths "Acq. mode" covers 6 to 62, Label12 takes the next 40
    // pixels, and after a gap of 4 the next caption starts at 106.
    int x = 6;
    const auto caption = [&](const char* text, int minWidth) {
        const int w = std::max(minWidth, fm.horizontalAdvance(QString::fromLatin1(text)) + 4);
        label(GroupBox1, {}, QString::fromLatin1(text), QRect(x, 20, w, 16));
        x += w;
    };
    const auto value = [&](const char* name, const char* widest, int minWidth, bool white) {
        const int w = std::max(minWidth, fm.horizontalAdvance(QString::fromLatin1(widest)) + 8);
        QLabel* l = label(GroupBox1, QString::fromLatin1(name), {}, QRect(x, 18, w, 18), white);
        x += w + 4;
        return l;
    };
    caption("Acq. mode", 56);
    Label12 = value("Label12", "MCSR", 40, true);
    Label12->setAlignment(Qt::AlignCenter);
    caption("Mem. size", 56);
    Label13 = value("Label13", "8192", 36, true);
    caption("PT", 16);
    Label17 = value("Label17", "99999999", 50, true);
    Label17->setToolTip(QStringLiteral("Preset time"));
    lblTUnit = value("lblTUnit", "255sec", 40, false);
    lblTUnit->setToolTip(QStringLiteral("Preset time"));
    caption("Comment", 54);
    lblCmnt = label(GroupBox1, QStringLiteral("lblCmnt"), {}, QRect(x, 18, 185, 18), true);

    Panel9 = new QWidget(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    for (int k = 0; k < 8; ++k) {
        auto* panel = new QFrame(Panel9);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panels[std::size_t(k)] = panel;
        auto* box = new BoxPaintBox(k, panel);
        // A double click reaches both callbacks: Qt sends its first press as a plain press, so
        // DispSpcMouseDown runs before DispSpcDblClick.
        box->clicked = [this](int tag) { DispSpcMouseDown(tag); };
        box->doubleClicked = [this](int tag) { DispSpcDblClick(tag); };
        // The range is read at paint time, so the same box follows MultiDispFirst: tag 3 draws
        // unit 12 when MultiDispFirst is 9.
        box->painting = [this](int tag) {
            if (ComData)
                DrawSpectrumBox(ComData->MultiDispFirst + tag);
        };
        boxes[std::size_t(k)] = box;
        labels[std::size_t(k)] = label(panel, QStringLiteral("Label%1").arg(k + 1), {}, {});
        labels[std::size_t(k)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        portLabels[std::size_t(k)] = label(panel, QStringLiteral("lblPort%1").arg(k + 1), {}, {});
    }
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    resize(561, 317);
    // A hidden window gets its resize event only when it is shown, so the boxes and OffImage
    // receive their first sizes here.
    ArrangeBoxes();
}

TfrmWorkMain::~TfrmWorkMain()
{
    if (frmWorkMain == this)
        frmWorkMain = nullptr;
}

// Stacks strip, boxes and status bar by hand and lets the free function of the same name divide
// the middle. At 561 by 317 the strip takes 52 pixels and the status bar 19, which leaves Panel9
// 246 high.
void TfrmWorkMain::ArrangeBoxes()
{
    const int wc = width();
    GroupBox1->setGeometry(2, 0, wc - 4, kStripHeight - 4);
    // The comment is 185 pixels wide, less when the strip ends before.
    lblCmnt->resize(std::clamp(GroupBox1->width() - lblCmnt->x() - 6, 40, 185), lblCmnt->height());
    Panel9->setGeometry(0, kStripHeight, wc, height() - kStripHeight - kStatusHeight);
    StatusBar1->setGeometry(0, height() - kStatusHeight, wc, kStatusHeight);
    const BoxLayout l = kespamon::ArrangeBoxes(Panel9->width(), Panel9->height(), kFirstPanel);
    for (int k = 0; k < 8; ++k) {
        const QRect r = l.panels[std::size_t(k)];
        panels[std::size_t(k)]->setGeometry(r);
        boxes[std::size_t(k)]->setGeometry(0, 0, l.paintBox.width(), std::max(l.paintBox.height(), 1));
        labels[std::size_t(k)]->setGeometry(r.width() / 2, r.height() - 22, r.width() / 2 - 4, 20);
        portLabels[std::size_t(k)]->setGeometry(4, r.height() - 22, r.width() / 2 - 4, 20);
    }
    // At least one pixel each way keeps OffImage from being a null image. It is made anew only
    // when the size changes; its pixels are then undefined until a draw fills them, and a box
    // whose copy has the old size redraws at its next paint.
    const QSize s(std::max(l.paintBox.width(), 1), std::max(l.paintBox.height(), 1));
    if (OffImage.size() != s) {
        OffImage = QImage(s, QImage::Format_RGB32);
        OffImage.setDevicePixelRatio(1);
    }
}

void TfrmWorkMain::FormShow()
{
    ArrangeBoxes();
    if (ComData)
        GroupBox1->setTitle(QStringLiteral("Information MCA#") + QString::number(ComData->SelUnit));
}

void TfrmWorkMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    FormShow();
}

void TfrmWorkMain::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

void TfrmWorkMain::DrawSpectrumBox(int unit)
{
    if (!ComData)
        return;
    kespamon::DrawSpectrumBox(OffImage, *ComData, unit);
    // Only the unit's own box, and only while its range is shown.
    const int k = BoxOfUnit(unit, ComData->MultiDispFirst);
    // BoxOfUnit counts from 1 and gives 0 for a unit without a box, hence the k - 1 below.
    if (k == 0)
        return;
    boxes[std::size_t(k - 1)]->copyFrom(OffImage);
    ++copies;
}

void TfrmWorkMain::RedrawAll()
{
    if (!ComData)
        return;
    for (int k = 0; k < 8; ++k)
        DrawSpectrumBox(ComData->MultiDispFirst + k);
}

void TfrmWorkMain::UpdateInfo()
{
    if (!ComData)
        return;
    const TComData& d = *ComData;
    const int u = d.SelUnit;
    const UnitInfoTexts t = UnitInfo(d, u);
    Label12->setText(t.mode);
    Label13->setText(t.memSize);
    Label17->setText(t.preset);
    lblTUnit->setText(t.timeUnit);
    const QString comment = TComData::IsUnit(u) ? d.UnitCommentText(u) : QString();
    lblCmnt->setText(comment);
    lblCmnt->setToolTip(comment);
    GroupBox1->setTitle(QStringLiteral("Information MCA#") + QString::number(u));
}

// SelUnit follows the click in any case, but the viewer and the strip change only for a unit
// marked online. SelUnit is set first because SetDispUnit renews the viewer's caption, comment and
// scale only for the unit equal to it.
void TfrmWorkMain::DispSpcMouseDown(int tag)
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    d.SelUnit = tag + d.MultiDispFirst;
    if (TComData::IsUnit(d.SelUnit) && d.PathRec[d.SelUnit].OnlineMark == '1') {
        if (MainForm) {
            MainForm->ViewChanged = true;
            MainForm->SetDispUnit(d.SelUnit);
        }
        UpdateInfo();
    }
}

// Opens the viewer whatever the online mark says. A hidden viewer fills its labels in FormShow
// once shown, a visible one already in SetDispUnit; raise() brings forward one that was open
// behind other windows.
void TfrmWorkMain::DispSpcDblClick(int tag)
{
    if (!ComData)
        return;
    TComData& d = *ComData;
    d.SelUnit = tag + d.MultiDispFirst;
    if (MainForm) {
        MainForm->ViewChanged = true;
        MainForm->SetDispUnit(d.SelUnit);
        MainForm->show();
        MainForm->raise();
    }
}

// Closing takes the viewer along. Because of WA_DeleteOnClose, Qt deletes the window after the
// accepted event, and the destructor then clears frmWorkMain.
void TfrmWorkMain::closeEvent(QCloseEvent* e)
{
    if (MainForm)
        MainForm->close();
    if (ComData)
        ComData->MultiDispShown = false;
    if (frmMain)
        frmMain->CloseMultiDisplay();
    e->accept();
}

} // namespace kespamon
