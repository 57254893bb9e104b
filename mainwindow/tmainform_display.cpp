// What the window shows of a spectrum: the full redraw of the off-screen image
// on every display tick, the plot of one slot, the information labels, the
// dead-time and preset bars, the display window of each slot, the job lock and
// the size rules of the spectrum area. The drawing is the plot engine's
// (SpectrumRenderer, drawing into Image1); the texts, widths and colours come
// from info_items.h. What is left here puts them on the window's controls.

#include "mainwindow/tmainform.h"
#include "mainwindow/trend_preset.h"

#include "core/comdata.h"
#include "display/display_state.h"
#include "display/info_items.h"
#include "mainwindow/job_lock.h"
#include "display/roi_area.h"
#include "display/shape_widget.h"
#include "display/spc_paint_box.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>

#include <algorithm>

namespace kespa {

namespace {

void setTextColor(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::WindowText)
{
    QPalette p = w->palette();
    if (p.color(role) == c)
        return;
    p.setColor(role, c);
    w->setPalette(p);
}

void setBackground(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Window)
{
    QPalette p = w->palette();
    if (p.color(role) == c)
        return;
    p.setColor(role, c);
    w->setPalette(p);
}

void setTextIfChanged(QLabel* l, const QString& t)
{
    if (l->text() != t)
        l->setText(t);
}

} // namespace

// --- the plot engine ------------------------------------------------------------------

SpectrumRenderer* TMainForm::Renderer()
{
    if (renderer || !ComData)
        return renderer.get();
    // The image starts at the paint box's size; later sizes come through FormResize.
    const QSize size = SPCPntBox->size().expandedTo(QSize(1, 1));
    Image1 = QImage(size, QImage::Format_RGB32);
    Image1.setDevicePixelRatio(1);
    Image1.fill(Qt::black);
    renderer = std::make_unique<SpectrumRenderer>(*ComData, &Image1);

    SpectrumRenderer::Hooks h;
    h.checkJobLock = [this] { CheckJobLock(); };
    h.setPanelColors = [this](const QColor& bg) {
        for (QWidget* w : {static_cast<QWidget*>(Panel8), static_cast<QWidget*>(pnlDispChn),
                           static_cast<QWidget*>(ListBox1)})
            setBackground(w, bg);
        setBackground(ListBox1, bg, QPalette::Base);
    };
    h.showRoiRange = [this] { ShowRoiRange(); };
    h.setDispColors = [this](const QColor& bg, bool dark) {
        setBackground(SPCPntBox, bg);
        const QColor ink = dark ? QColor(cl::White) : QColor(cl::Black);
        for (QLabel* l : {StrtChnLbl, Label21, ChnLbl, Label24, EgnLbl, KEV, Label25, CntLbl, EndChnLbl})
            setTextColor(l, ink);
    };
    h.infoItem = [this](int item) { DispInfoItem(item); };
    h.setScrollRange = [this] { SetScrollRange(); };
    h.copyToPaintBox = [this] { CopyImage(); };
    // Copy Bitmap Data's image is taken once its dialog has gone.
    h.deferredBitmapAction = [this] {
        if (BitmapPending) {
            CopyBitmap();
            BitmapPending = 0;
        }
    };
    h.updateBars = [this] { UpdateBars(); };
    renderer->setHooks(std::move(h));
    return renderer.get();
}

namespace {

// The times drawn into the image start where the cursor count's label ends.
int timesLeftOf(const QLabel* cntLbl, const QWidget* paintBox)
{
    const QPoint right = cntLbl->mapTo(paintBox->window(), QPoint(cntLbl->width(), 0));
    const int x = paintBox->mapFrom(paintBox->window(), right).x();
    // Before the window is laid out the label has no place yet.
    return x >= 0 && x < paintBox->width() ? x : -1;
}

} // namespace

void TMainForm::DrawSpectrum()
{
    if (SpectrumRenderer* r = Renderer()) {
        r->setTimesLeft(timesLeftOf(CntLbl, SPCPntBox));
        r->DrawSpectrum();
    }
}

void TMainForm::PlotSpectrum(int slot)
{
    if (SpectrumRenderer* r = Renderer()) {
        r->setTimesLeft(timesLeftOf(CntLbl, SPCPntBox));
        r->PlotSpectrum(slot);
    }
}

void TMainForm::DrawRoi(int slot)
{
    if (SpectrumRenderer* r = Renderer())
        r->DrawRoi(slot);
}

void TMainForm::DrawCurrentRoi()
{
    if (SpectrumRenderer* r = Renderer())
        r->DrawCurrentRoi();
}

void TMainForm::DrawCursor()
{
    if (SpectrumRenderer* r = Renderer())
        r->DrawCursor();
}

void TMainForm::DrawMarker(int channel)
{
    if (SpectrumRenderer* r = Renderer())
        r->DrawMarker(channel);
}

void TMainForm::ClearPlotCache(int slot)
{
    if (SpectrumRenderer* r = Renderer())
        r->ClearPlotCache(slot);
}

int32_t TMainForm::GetCount(int slot, int channel) const
{
    return ComData ? SlotCount(*ComData, slot, channel) : 0;
}

void TMainForm::SetDispColors()
{
    if (SpectrumRenderer* r = Renderer())
        r->SetDispColors();
}

bool TMainForm::IsDarkColor(const QColor& color) { return kespa::IsDarkColor(color); }

void TMainForm::DispTimerTimer()
{
    if (SpectrumRenderer* r = Renderer()) {
        r->setTimesLeft(timesLeftOf(CntLbl, SPCPntBox));
        r->DispTimerTick();
    }
}

void TMainForm::CopyImage()
{
    // The paint box's next paint copies the whole image in one drawImage.
    SPCPntBox->update();
}


// --- the job lock ---------------------------------------------------------------------

void TMainForm::CheckJobLock()
{
    const JobLockAction a = TakeJobLockAction(*ComData);
    if (!a.apply)
        return;
    const bool enable = !a.locked;
    GroupBox1->setEnabled(enable);
    GroupBox2->setEnabled(enable);
    SetItemEnabled(ConfigC1, enable);
    SetItemEnabled(MeasureM1, enable);
    SetItemEnabled(ReadSpectrum1, enable);
    SetItemEnabled(WriteViewSpectrum1, enable);
    SetItemEnabled(DisplayMEM1, enable);
    SetItemEnabled(MCAtoMEM1, enable);
    if (a.print == 1)
        JobHardCopy();
    else if (a.print == 2)
        PrintRoiJob(a.printRoi);
}

// --- labels ---------------------------------------------------------------------------

void TMainForm::DispInfoItem(int item)
{
    if (!ComData)
        return;
    const TComData& cd = *ComData;
    switch (item) {
    case 0: {
        const ChannelRangeTexts t = ChannelRangeItem(cd);
        setTextIfChanged(StrtChnLbl, t.start);
        setTextIfChanged(EndChnLbl, t.end);
        break;
    }
    case 1: {
        const CursorTexts t = CursorItem(cd);
        setTextIfChanged(ChnLbl, t.channel);
        setTextIfChanged(CntLbl, t.count);
        setTextIfChanged(EgnLbl, t.energy);
        break;
    }
    case 2:
        if (SpectrumRenderer* r = Renderer())
            r->DrawFullScaleText();
        break;
    case 4:
        setTextIfChanged(KEV, EnergyUnitText(cd));
        break;
    case 5:
        if (SpectrumRenderer* r = Renderer()) {
            r->setTimesLeft(timesLeftOf(CntLbl, SPCPntBox));
            r->DrawTimes();
        }
        break;
    case 6: {
        const RoiAreaTexts t = RoiAreaItem(cd);
        setTextIfChanged(NETLbl, t.net);
        setTextIfChanged(GRSLbl, t.gross);
        break;
    }
    case 7:
        if (const std::optional<QString> t = AcqModeText(cd))
            setTextIfChanged(Label8, *t);
        break;
    case 8: {
        const MemSizeTexts t = MemSizeItem(cd);
        setTextIfChanged(Label9, t.channels);
        setTextIfChanged(lblTUnit, t.timeUnit);
        break;
    }
    case 9:
        setTextIfChanged(Label17, PresetText(cd, TrendPresetRun()));
        break;
    case 10:
        setTextIfChanged(lblStartTime, StartTimeText(cd, DisplayedSlot(cd)));
        break;
    case 11:
        setTextIfChanged(lblStartTime, StartTimeText(cd, 1));
        break;
    default:
        break;
    }
}

void TMainForm::ShowRoiRange()
{
    if (RoiEditActive || !ComData)
        return;
    const TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    const SpcStatus& s = cd.Status[slot];
    const int r = std::clamp<int>(s.CurRoi, 0, mca::kRoiCount - 1);
    const QColor k = RoiColor(cd, slot, r);
    const std::optional<QColor> ink = RoiEditFontColor(k);
    for (QLineEdit* e : {DispLchEdit, DispRchEdit}) {
        if (ink)
            setTextColor(e, *ink, QPalette::Text);
        setBackground(e, k, QPalette::Base);
    }
    DispLchEdit->setText(QString::number(s.RoiLow[r]));
    DispRchEdit->setText(QString::number(s.RoiHigh[r]));
}

float TMainForm::CalcRoiArea(int roi, float& gross) const
{
    gross = 0;
    return ComData ? kespa::CalcRoiArea(*ComData, roi, gross) : 0.0f;
}

// --- bars -----------------------------------------------------------------------------

void TMainForm::SetDeadTimeBar(int percent)
{
    const DeadTimeBar bar = DeadTimeBarOf(*ComData, percent, Panel3->width(), TrendMeasuring());
    Shape1->resize(std::max(bar.shapeWidth, 0), Shape1->height());
    setTextIfChanged(lblDead, bar.text);
}

void TMainForm::SetPresetBar(int64_t elapsed)
{
    const PresetBar bar = PresetBarOf(*ComData, elapsed, Label17->text(), Panel4->width());
    Shape2->resize(std::max(bar.shapeWidth, 0), Shape2->height());
    setTextColor(Label17, bar.fontColor);
    Shape2->setBrushColor(bar.shapeColor);
    Shape2->setPenColor(bar.shapeColor);
}

void TMainForm::UpdateBars()
{
    SetDeadTimeBar(ComData->DeadPercent);
    if (const std::optional<int64_t> elapsed = PresetBarElapsed(*ComData))
        SetPresetBar(*elapsed);
}

// --- display window and scale ---------------------------------------------------------

void TMainForm::InitDispParam(int slot)
{
    kespa::InitDispParam(*ComData, slot);
    CheckCursorRange();
}

// --- size -----------------------------------------------------------------------------

void TMainForm::FormCanResize() { setMinimumSize(kMinFormWidth, kMinFormHeight); }

void TMainForm::FormResize()
{
    // The layout gives the spectrum area what the window's size leaves beside
    // the right-hand column and between the top panel, the channel bar and
    // the status bar; the image takes the paint box's size from there.
    if (SpectrumRenderer* r = Renderer())
        r->Resize(SPCPntBox->size(), closingConfirmed);
    closingConfirmed = false;
}

} // namespace kespa
