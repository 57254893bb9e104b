#include "controller/tfrmworkmain.h"

#include "controller/comdata.h"
#include "controller/multi_box.h"
#include "controller/status_rows.h"
#include "controller/tfrmmain.h"
#include "controller/tmainform.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>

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
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoxPaintBox::copyFrom(const QImage& image)
{
    shown_ = image.copy();
    // A copy made while the box paints is shown by that paint.
    if (!painting_)
        update();
}

void BoxPaintBox::paintEvent(QPaintEvent*)
{
    if (painting) {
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
    label(GroupBox1, {}, QStringLiteral("Acq. mode"), QRect(6, 20, 56, 16));
    Label12 = label(GroupBox1, QStringLiteral("Label12"), {}, QRect(62, 18, 40, 18), true);
    Label12->setAlignment(Qt::AlignCenter);
    label(GroupBox1, {}, QStringLiteral("Mem. size"), QRect(106, 20, 56, 16));
    Label13 = label(GroupBox1, QStringLiteral("Label13"), {}, QRect(162, 18, 36, 18), true);
    label(GroupBox1, {}, QStringLiteral("PT"), QRect(204, 20, 16, 16));
    Label17 = label(GroupBox1, QStringLiteral("Label17"), {}, QRect(220, 18, 50, 18), true);
    Label17->setToolTip(QStringLiteral("Preset time"));
    lblTUnit = label(GroupBox1, QStringLiteral("lblTUnit"), {}, QRect(272, 18, 40, 18));
    lblTUnit->setToolTip(QStringLiteral("Preset time"));
    label(GroupBox1, {}, QStringLiteral("Comment"), QRect(314, 20, 54, 16));
    lblCmnt = label(GroupBox1, QStringLiteral("lblCmnt"), {}, QRect(368, 18, 185, 18), true);

    Panel9 = new QWidget(this);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    for (int k = 0; k < 8; ++k) {
        auto* panel = new QFrame(Panel9);
        panel->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panels[std::size_t(k)] = panel;
        auto* box = new BoxPaintBox(k, panel);
        box->clicked = [this](int tag) { DispSpcMouseDown(tag); };
        box->doubleClicked = [this](int tag) { DispSpcDblClick(tag); };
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
    ArrangeBoxes();
}

TfrmWorkMain::~TfrmWorkMain()
{
    if (frmWorkMain == this)
        frmWorkMain = nullptr;
}

void TfrmWorkMain::ArrangeBoxes()
{
    const int wc = width();
    GroupBox1->setGeometry(2, 0, wc - 4, kStripHeight - 4);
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
