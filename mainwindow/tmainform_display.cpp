// What the window shows of a spectrum: the full redraw of the off-screen image,
// the plot of one slot, the information labels, the dead-time and preset bars
// and the display window of each slot. The spectrum drawing itself belongs to
// the plot engine; until it is bound here the redraw paints the background and
// the times, and the labels show what the data module holds.

#include "mainwindow/tmainform.h"

#include "core/comdata.h"
#include "mainwindow/shape_widget.h"
#include "mainwindow/spc_paint_box.h"
#include "platform/seams/codepage.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace kespa {

namespace {

int slotOf(int slot) { return std::clamp(slot, 0, 7); }

// Slots read from a file, calculated or in memory use the second colour group.
bool memColourGroup(int slot) { return slot == 0 || slot == 5 || slot == 6; }

QColor tableColour(int index)
{
    if (!ComData || index < 0 || index >= 17)
        return Qt::black;
    return ComData->Colors[index];
}

QColor backgroundColour()
{
    const int slot = slotOf(ComData->CurSlot);
    return tableColour(ComData->Status[slot].ColorIndex[memColourGroup(slot) ? 6 : 1]);
}

bool darkColour(const QColor& c)
{
    return qGray(c.rgb()) < 128;
}

QString dateText(const SpcStatus& s)
{
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", s.StartDate[0], s.StartDate[1], s.StartDate[2],
                             s.StartDate[4], s.StartDate[5], s.StartDate[6]);
}

int timeUnitFactor(int unit)
{
    switch (unit) {
    case 1: return 10;
    case 2: return 100;
    case 3: return 255;
    default: return 1;
    }
}

} // namespace

void TMainForm::DrawSpectrum()
{
    TComData& cd = *ComData;
    if (Image1.isNull())
        return;
    Image1.fill(backgroundColour());
    PlotSpectrum(slotOf(cd.CurSlot));
    DispInfoItem(1);
    DispInfoItem(5);
    CopyImage();
    if (cd.Connected)
        UpdateBars();
}

void TMainForm::PlotSpectrum(int /*slot*/)
{
    TComData& cd = *ComData;
    if (cd.DisplayChanged) {
        cd.DisplayChanged = false;
        for (int item : {0, 2, 4, 5, 7, 8, 9, 1})
            DispInfoItem(item);
    }
    skipNextPlot = false;
}

void TMainForm::DispInfoItem(int item)
{
    TComData& cd = *ComData;
    const int slot = slotOf(cd.CurSlot);
    const SpcStatus& s = cd.Status[slot];
    const DispParams& d = cd.Disp[slot];
    switch (item) {
    case 0:
        StrtChnLbl->setText(QString::number(d.StartCh));
        EndChnLbl->setText(QString::number(d.StartCh + d.ChCount - 1));
        break;
    case 1: {
        const int ch = std::clamp(d.CursorCh, 0, mca::kChannels - 1);
        ChnLbl->setText(QString::number(d.CursorCh));
        CntLbl->setText(QString::number(cd.Slots[slot][ch]) + QStringLiteral(" Cnt"));
        const double e = double(s.EngCoefA) * ch * ch + double(s.EngCoefB) * ch + double(s.EngCoefC);
        EgnLbl->setText(QString::asprintf("%8.2f", e));
        break;
    }
    case 4:
        KEV->setText(mca::fieldText(cd.Template.EngUnit));
        break;
    case 5: {
        if (Image1.isNull())
            break;
        QPainter p(&Image1);
        const bool dark = darkColour(backgroundColour());
        const QColor normal = dark ? Qt::white : Qt::black;
        const QColor preset = dark ? QColor(0xFF, 0xFF, 0x00) : QColor(0x80, 0x00, 0x00);
        const bool liveIsPreset = s.StopMode != 0;
        const int x0 = std::max(0, Image1.width() - 120);
        p.fillRect(x0, 4, 120, 30, backgroundColour());
        p.setPen(liveIsPreset ? preset : normal);
        p.drawText(x0, 16, s.MeasMode == 1 ? QStringLiteral("LT:") : QStringLiteral("Swp:"));
        p.drawText(x0 + 28, 16, QString::asprintf("%8ld", long(s.LiveTime)));
        if (s.MeasMode == 1) {
            p.setPen(liveIsPreset ? normal : preset);
            p.drawText(x0, 28, QStringLiteral("RT:"));
            p.drawText(x0 + 28, 28, QString::asprintf("%8ld", long(s.RealTime)));
        }
        break;
    }
    case 7:
        if (s.MeasMode == 1)
            Label8->setText(QStringLiteral("PHA"));
        else if (s.McsMode >= 0 && s.McsMode <= 2)
            Label8->setText(QStringList{QStringLiteral("MCSS"), QStringLiteral("MCSR"), QStringLiteral("RMCS")}
                                .at(s.McsMode));
        break;
    case 8:
        if (s.MeasMode == 1) {
            Label9->setText(QString::number(s.PhaChannels));
            static const char* const pha[] = {"1s", "10s", "100s", "255s", "10ms", "", "1sec"};
            lblTUnit->setText(s.PhaTimeUnit >= 0 && s.PhaTimeUnit <= 6 ? QString::fromLatin1(pha[s.PhaTimeUnit])
                                                                         : QString());
        } else {
            Label9->setText(QString::number(s.McsChannels));
            static const char* const mcs[] = {"1us", "10us", "100us", "1ms", "10ms", "100ms", "1s", "10s", "EXT."};
            const int i = s.McsTimeUnit + 1;
            lblTUnit->setText(i >= 0 && i <= 8 ? QString::fromLatin1(mcs[i]) : QString());
        }
        break;
    case 9: {
        const long long preset = s.MeasMode == 1 ? (long long)s.PresetTime * timeUnitFactor(s.PhaTimeUnit)
                                                 : (long long)s.PresetSweeps * s.SweepFactor;
        Label17->setText(QString::number(preset));
        break;
    }
    case 10:
        lblStartTime->setText(dateText(s));
        break;
    case 11:
        lblStartTime->setText(dateText(cd.Status[1]));
        break;
    default:
        break;
    }
}

void TMainForm::InitDispParam(int slot)
{
    TComData& cd = *ComData;
    const SpcStatus& s = cd.Status[slotOf(slot)];
    const int n = s.MeasMode == 1 ? s.PhaChannels : s.McsChannels;
    cd.DisplayChanged = true;
    const int linIndex = std::clamp(cd.LinScaleIndex, 0, 34);
    for (int k = 0; k <= 6; ++k) {
        DispParams& d = cd.Disp[k];
        d.CursorCh = n / 2;
        d.StartCh = 0;
        d.ChCount = std::min(n, mca::kChannels);
        d.Linear = cd.Template.VertScaleCode == 99 ? 0 : 1;
        d.FullScale = int32_t(cd.ScaleTable[linIndex]);
        d.FullScaleReal = float(cd.ScaleTable[linIndex]);
        d.ScrollStep = 5;
    }
    cd.CurCursor = n / 2;
    CheckCursorRange();
}

void TMainForm::SetDeadTimeBar(int percent)
{
    TComData& cd = *ComData;
    const SpcStatus& s = cd.Status[slotOf(cd.CurSlot)];
    if (s.AcqState == 1 && s.MeasMode == 1 && percent > 0) {
        const int p = std::clamp(percent, 0, 100);
        Shape1->resize(std::max(0, int(p * 0.01 * Panel3->width()) - 1), Shape1->height());
        lblDead->setText(QString::number(p) + QStringLiteral("%"));
        return;
    }
    Shape1->resize(1, Shape1->height());
    lblDead->setText(QStringLiteral("0%"));
}

void TMainForm::SetPresetBar(int elapsed)
{
    TComData& cd = *ComData;
    bool ok = false;
    const long long preset = Label17->text().toLongLong(&ok);
    const int width = ok && preset > 0 ? int(double(Panel4->width()) / double(preset) * elapsed) : 0;
    Shape2->resize(std::clamp(width - 1, 0, Panel4->width()), Shape2->height());
    const bool running = cd.CurSlot == 1 && cd.Connected && cd.Status[1].AcqState == 1;
    QPalette pal = Label17->palette();
    pal.setColor(QPalette::WindowText, running ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0x00));
    Label17->setPalette(pal);
    const QColor bar = running ? QColor(0x00, 0xFF, 0x00) : QColor(0x00, 0x80, 0x00);
    Shape2->setBrushColor(bar);
    Shape2->setPenColor(bar);
}

void TMainForm::UpdateBars()
{
    TComData& cd = *ComData;
    SetDeadTimeBar(cd.DeadPercent);
    const int slot = slotOf(cd.CurSlot);
    const SpcStatus& s = cd.Status[slot];
    int elapsed;
    if (s.MeasMode == 1) {
        elapsed = cd.Slots[slot][s.StopMode == 0 ? 1 : 0];
    } else {
        elapsed = s.LiveTime;
        if (elapsed == 0)
            return;
    }
    SetPresetBar(elapsed);
}

void TMainForm::ShowRoiRange()
{
    TComData& cd = *ComData;
    const SpcStatus& s = cd.Status[slotOf(cd.CurSlot)];
    const int r = std::clamp<int>(s.CurRoi, 0, mca::kRoiCount - 1);
    DispLchEdit->setText(QString::number(s.RoiLow[r]));
    DispRchEdit->setText(QString::number(s.RoiHigh[r]));
}

void TMainForm::DispTimerTimer()
{
    DispInfoItem(5);
    DrawSpectrum();
}

void TMainForm::FormResize()
{
    const QSize size = SPCPntBox->size();
    if (size.isEmpty())
        return;
    Image1 = QImage(size, QImage::Format_RGB32);
    Image1.setDevicePixelRatio(1);
    Image1.fill(ComData ? backgroundColour() : QColor(Qt::black));
    if (ComData && !closingConfirmed)
        ComData->DisplayChanged = true;
    skipNextPlot = true;
    closingConfirmed = false;
}

void TMainForm::CopyImage() { SPCPntBox->update(); }

} // namespace kespa
