// The ROI trend run: RUN, the measurement step in its two modes, STOP and the
// end of a run. Everything here runs on the UI thread; the measurement
// thread only paces the steps.
#include "automation/tfrmtrend.h"

#include "automation/trend_files.h"
#include "automation/trend_threads.h"
#include "core/comdata.h"
#include "core/pha_time_factor.h"
#include "display/station_window.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/vintrel.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace kespa {

namespace {

constexpr int32_t kStepInterval = 300;  // 0.1 ms units: 30 ms between steps
constexpr int kReadAttempts = 5;
constexpr int kBlockCounts = 256;
const QString kMeasureCaption = QStringLiteral("ROIMCS Measure");

int channelsOf(const TComData& cd) { return std::clamp<int>(cd.Status[1].PhaChannels, 0, mca::kChannels); }

int32_t saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void errorBeep(const TComData& cd)
{
    if (cd.ErrorBeep)
        mca::messageBeep(0);
}

} // namespace

bool TfrmTrend::StepArmed() const { return MyThread && MyThread->StepFlag.load() != 0; }

bool TfrmTrend::RunActive() const { return StepArmed(); }

void TfrmTrend::StampTime(int set)
{
    QString text;
    uint16_t y, mo, d, h, mi, s, ms;
    ComData->NowText(text, y, mo, d, h, mi, s, ms);
    int16_t* t = Sets[std::clamp(set, 0, 1)].Header.StartDate;
    t[0] = int16_t(y);
    t[1] = int16_t(mo);
    t[2] = int16_t(d);
    t[4] = int16_t(h);
    t[5] = int16_t(mi);
    t[6] = int16_t(s);
}

void TfrmTrend::tbtnRUNClick()
{
    TComData& cd = *ComData;
    TrendStatus& h = Sets[0].Header;
    if (Running) {
        cd.ShowMsg(QStringLiteral("Other tasks are measuring."), QStringLiteral("Measure Start error"), 'E');
        return;
    }
    // A run needs at least one slice of at least one time unit.
    if (h.Preset == 0 || h.SliceCount == 0) {
        cd.ShowMsg(QStringLiteral("Set a preset and a number of measurements of 1 or more (Mesure Parameter)."),
                   QStringLiteral("Measure Start error"), 'E');
        return;
    }
    if (CreateTempFile() != 0) {
        Running = 0;
        cd.ShowMsg(QStringLiteral("Can't save ROIMCS Temporary file"), QStringLiteral("File save"), 'W');
        return;
    }
    unsavedSlices_.clear();

    // 3. The window's and the main window's timers stop for the run.
    Timer1->stop();
    heldTimers_ = MainStation ? MainStation->HoldTimers() : HeldTimers{};
    timersHeld_ = true;

    // 4. A new pair of threads; those of an earlier run have been told to end.
    auto* dsp = new TDspThread;
    dsp->Interval = std::clamp<int32_t>(h.DisplayInterval, 1, 60000);
    auto* my = new TMyThread([this] { MeasureStep(); });
    my->Interval = kStepInterval;
    my->StepFlag = 1;
    for (TTrendThread* t : {static_cast<TTrendThread*>(dsp), static_cast<TTrendThread*>(my)}) {
        connect(t, &QThread::finished, t, &QObject::deleteLater);
        threads_.emplace_back(t);
    }
    threads_.erase(std::remove_if(threads_.begin(), threads_.end(), [](const auto& p) { return !p; }),
                   threads_.end());
    DspThread = dsp;
    MyThread = my;
    dsp->start();
    my->start();

    try {
        StartRun();
    } catch (const std::exception& e) {
        AbortRun(QStringLiteral("The unit did not answer (%1); the ROIMCS measurement was stopped.")
                     .arg(QString::fromLocal8Bit(e.what())));
    }
}

void TfrmTrend::StartRun()
{
    TComData& cd = *ComData;
    TrendStatus& h = Sets[0].Header;
    // 5. The unit stopped, its clear modes reset and its memory cleared.
    mca::Clock& clock = mca::Clock::instance();
    const int16_t unit = cd.UnitNo;
    cd.StopAcq();
    clock.sleepMs(16);
    cd.SetClearMode(0);
    clock.sleepMs(16);
    Vexo_Mem_Clr(unit);

    // 6. Tables, cumulative areas, the live slot and the buffer zeroed.
    std::fill(Sets[0].Table.begin(), Sets[0].Table.end(), 0);
    std::fill(std::begin(Previous), std::end(Previous), 0);
    const int channels = channelsOf(cd);
    std::fill_n(cd.Slots[1].begin(), channels, 0);
    std::fill_n(Buffer.begin(), channels, 0);
    RedrawAll();
    if (MainStation)
        MainStation->DrawSpectrum();

    // 7, 8. Header and preset of the run.
    h.LiveTime = 0;
    h.RealTime = 0;
    h.MeasMode = 1;
    h.DevicePreset = h.ClearMode == '0' ? int32_t(uint32_t(h.Preset) * uint32_t(h.SliceCount)) : int32_t(h.Preset);
    h.SliceAxis = uint16_t(TComData::RoundChannels(int16_t(h.SliceCount)));
    const int16_t factor = mca::PhaTimeFactor(h.TimeUnit);

    // 9. A preset the unit refuses ends the run before it began.
    if (Vexo_Pha_Pset(unit, uint16_t(channels), h.DevicePreset, factor, h.StopMode, 1) < 0) {
        StopMeasure();
        cd.ShowMsg(QStringLiteral("The unit refused the preset of the measurement."),
                   QStringLiteral("Measure Start error"), 'E');
        return;
    }
    // 10.
    ArmMeasureThread();
    // 11. The memory is kept at every start (it was just cleared, and Clear
    // mode clears it between slices); the live and real time start from 0
    // at every start of a slice.
    cd.SetClearMode(1);
    // 12.
    tbtnRUN->setEnabled(false);
    tbtnParam->setEnabled(false);
    tbtnSTOP->setEnabled(true);
    SliceIndex = -1;
    if (cd.Connected && MyThread)
        MyThread->StepFlag = 1;
    SetStatusText(QString(), true);
}

void TfrmTrend::ArmMeasureThread()
{
    if (!ComData->Connected || !MyThread)
        return;
    MyThread->StepFlag = 0;
    SliceIndex = -1;
    MyThread->StepFlag = 1;
}

void TfrmTrend::MeasureStep()
{
    if (!StepArmed() || inStep_)
        return;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(inStep_);

    TComData& cd = *ComData;
    TrendStatus& h = Sets[0].Header;
    const int16_t unit = cd.UnitNo;
    const int channels = channelsOf(cd);
    try {
        if (SliceIndex < 0 && Running == 0) {
            // First step: Continue reads the whole memory at once; Clear
            // mode reads it block by block.
            Vexo_Data_Block(unit, h.ClearMode == '0' ? 16 : 4);
            SliceIndex = 0;
            if (MainStation)
                MainStation->EnableControls(false, 1);
            StampTime(0);
            Running = 1;
            UpdateRunButtons();
            Vexo_Pha_Start(unit);
            if (MainStation)
                MainStation->DispInfoItem(9);
            h.AcqState = 1;
            return;
        }
        if (h.ClearMode == '0')
            ContinueStep(unit, channels);
        else
            ClearStep(unit, channels);
    } catch (const std::exception& e) {
        AbortRun(QStringLiteral("The unit did not answer (%1); the ROIMCS measurement was stopped.")
                     .arg(QString::fromLocal8Bit(e.what())));
    }
}

void TfrmTrend::ContinueStep(int16_t unit, int channels)
{
    TComData& cd = *ComData;
    TrendStatus& h = Sets[0].Header;
    // 1, 2. The slice ends at its share of the cumulative preset, one second
    // early (the unit reports whole seconds); in seconds, so the time unit's
    // factor enters.
    const int64_t target = int64_t(h.Preset) * mca::PhaTimeFactor(h.TimeUnit) * (int64_t(SliceIndex) + 1) - 1;
    int32_t live = 0, real = 0;
    int16_t dead = 0;
    Vexo_Mca_Status(unit, &live, &real, &dead);
    if ((h.StopMode == 0 ? real : live) < target)
        return;
    // 3.
    std::copy(std::begin(h.StartDate), std::end(h.StartDate), sliceStart_);
    const bool more = SliceIndex + 1 < h.SliceCount;
    // 4.
    if (more) {
        SpcStatus& m = cd.Status[1];
        m.AcqState = 1;
        h.AcqState = 1;
        m.LiveTime = h.LiveTime = live;
        m.RealTime = h.RealTime = real;
        cd.Slots[1][0] = live;
        cd.Slots[1][1] = real;
        cd.DeadPercent = int32_t(dead);
        StampTime(0);
        std::copy(std::begin(h.StartDate), std::end(h.StartDate), nextSliceStart_);
    }
    // 5. The one read of the slice: the whole memory.
    const int32_t expected = int32_t(channels) * 4;
    bool read = false;
    for (int attempt = 0; attempt < kReadAttempts && !read; ++attempt) {
        read = Vexo_PHA_Read(unit, 1, Buffer.data()) == expected;
        if (!read)
            errorBeep(cd);
    }
    if (!read) {
        AbortRun(QStringLiteral("Slice %1 could not be read from the unit; the ROIMCS measurement was stopped.")
                     .arg(SliceIndex + 1));
        return;
    }
    // 6.
    if (more)
        Vexo_Pha_Start(unit);
    // 7.
    for (int c = 2; c < channels; ++c)
        cd.Slots[1][size_t(c)] = Buffer[size_t(c)];
    // 8.
    std::copy(std::begin(sliceStart_), std::end(sliceStart_), h.StartDate);
    if (h.SliceSave == 1)
        SaveSliceSpectrum(SliceIndex + 1, Buffer.data());
    if (more)
        std::copy(std::begin(nextSliceStart_), std::end(nextSliceStart_), h.StartDate);
    // 9.
    StoreAreas(true);
    // 10.
    RedrawAll();
    WriteSliceLine(SliceIndex);
    ++SliceIndex;
    lblNowMeasCnt->setText(QString::number(SliceIndex));
    // 11.
    if (SliceIndex >= h.SliceCount) {
        std::copy(std::begin(sliceStart_), std::end(sliceStart_), h.StartDate);
        FinishRun();
    }
}

void TfrmTrend::ClearStep(int16_t unit, int channels)
{
    TComData& cd = *ComData;
    TrendStatus& h = Sets[0].Header;
    // 1. A slice still being acquired: only the status poll.
    if (h.AcqState != 0) {
        ClearModePoll(unit);
        return;
    }
    // 2. Every block that holds a channel of the spectrum.
    const int blocks = std::max(1, (channels + kBlockCounts - 1) / kBlockCounts);
    for (int k = 1; k <= blocks; ++k) {
        bool read = false;
        for (int attempt = 0; attempt < kReadAttempts && !read; ++attempt) {
            read = Vexo_PHA_Read(unit, int16_t(k), Buffer.data() + size_t(k - 1) * kBlockCounts) == 1024;
            if (!read)
                errorBeep(cd);
        }
        if (!read) {
            AbortRun(QStringLiteral("Slice %1 could not be read from the unit; the ROIMCS measurement was stopped.")
                         .arg(SliceIndex + 1));
            return;
        }
    }
    // 3, 4.
    Vexo_Zero_Gain(unit, Buffer.data());
    if (h.SliceSave == 1)
        SaveSliceSpectrum(SliceIndex + 1, Buffer.data());
    // 5, 6.
    StoreAreas(false);
    RedrawAll();
    WriteSliceLine(SliceIndex);
    ++SliceIndex;
    lblNowMeasCnt->setText(QString::number(SliceIndex));
    // 7.
    if (SliceIndex < h.SliceCount) {
        cd.ClearBuffer(1);
        StampTime(0);
        Vexo_Pha_Start(unit);
        // The unit runs again: the polls follow the new slice.
        h.AcqState = 1;
        ClearModePoll(unit);
    } else {
        FinishRun();
    }
}

void TfrmTrend::ClearModePoll(int16_t unit)
{
    TComData& cd = *ComData;
    TrendStatus& h = Sets[0].Header;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (Vexo_PHA_Read(unit, 1, Buffer.data()) == 1024)
            break;
        errorBeep(cd);
    }
    int32_t live = 0, real = 0;
    int16_t dead = 0;
    const int16_t r = Vexo_Mca_Status(unit, &live, &real, &dead);
    if (r == 0 || r == 1) {
        SpcStatus& m = cd.Status[1];
        h.AcqState = m.AcqState = r;
        h.LiveTime = m.LiveTime = live;
        h.RealTime = m.RealTime = real;
        cd.Slots[1][0] = live;
        cd.Slots[1][1] = real;
    }
    cd.DeadPercent = int32_t(dead);
}

void TfrmTrend::StoreAreas(bool difference)
{
    TrendSet& set = Sets[0];
    const TrendStatus& h = set.Header;
    const int s = std::clamp(SliceIndex, 0, mca::kTrendSlices - 1);
    for (int i = 0; i < mca::kTrendCurves; ++i) {
        if (!set.Measured(i))
            continue;
        float gross = 0, net = 0, sigma = 0;
        CalcAreaNet(Buffer.data(), h.RoiLow[i + 1], h.RoiHigh[i + 1], &gross, &net, &sigma);
        if (h.RoiMode != 0 && h.RoiMode != 1)
            continue;
        const double a = std::trunc(double(h.RoiMode == 0 ? net : gross));
        const int64_t area = int64_t(std::clamp(a, -9.0e18, 9.0e18));
        if (difference) {
            set.At(i, s) = saturate(area - Previous[i]);
            Previous[i] = area;
        } else {
            set.At(i, s) = saturate(area);
        }
    }
}

void TfrmTrend::FinishRun()
{
    if (MyThread)
        MyThread->StepFlag = 0;
    if (!SaveRmcResult())
        ComData->ShowMsg(QStringLiteral("Can't save the ROIMCS result file %1").arg(RmcCopyName(Sets[0].Header)),
                         QStringLiteral("File save"), 'W');
    EndOfMeasure();
}

void TfrmTrend::AbortRun(const QString& why)
{
    try {
        StopMeasure();
    } catch (const std::exception&) {
        // The unit is gone; the window is back in its idle state all the same.
    }
    ComData->ShowMsg(why, kMeasureCaption, 'E');
}

void TfrmTrend::TerminateThreads()
{
    Running = 0;
    if (MyThread)
        MyThread->Interrupt();
    if (DspThread)
        DspThread->Interrupt();
}

void TfrmTrend::StopMeasure()
{
    TComData& cd = *ComData;
    // A step already handed over does nothing from here on.
    if (MyThread)
        MyThread->StepFlag = 0;
    // 1, 2. A unit that no longer answers does not keep the window from
    // its idle state.
    try {
        Vexo_Data_Block(cd.UnitNo, 4);
    } catch (const std::exception&) {
    }
    TerminateThreads();
    // 3.
    UpdateRunButtons();
    // 4, 5.
    cd.StopAcq();
    SetStatusText(unsavedSlices_.isEmpty() ? QString() : QStringLiteral("Not saved: ") + unsavedSlices_, false);
    // 6. What RUN stopped starts again.
    Timer1->start();
    if (MainStation && timersHeld_)
        MainStation->ReleaseTimers({heldTimers_.polling && cd.Connected, heldTimers_.display});
    timersHeld_ = false;
    // 7. Without a connection the run controls stay as the link has them.
    if (MainStation) {
        MainStation->EnableControls(true, 1);
        if (!cd.Connected)
            MainStation->SetControlState(4);
    }
}

void TfrmTrend::tbtnSTOPClick() { StopAndAskSave(); }

void TfrmTrend::StopAndAskSave()
{
    StopMeasure();
    if (ComData->AskYesNo(QStringLiteral("現在までの測定データを保存しますか ?"), QStringLiteral("データ保存"), 'X'))
        WriteRmcFile();
}

void TfrmTrend::EndOfMeasure()
{
    StopMeasure();
    ComData->ShowMsg(QStringLiteral("End of ROIMCS Measure"), kMeasureCaption, 'I');
}

void TfrmTrend::NoteUnsavedSlice(const QString& name)
{
    if (!unsavedSlices_.isEmpty())
        unsavedSlices_ += QStringLiteral(", ");
    unsavedSlices_ += name;
    SetStatusText(QStringLiteral("Not saved: ") + unsavedSlices_, true);
}

} // namespace kespa
