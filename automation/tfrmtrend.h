#pragma once
// TfrmTrend: the ROI trend window. A run makes the unit acquire one PHA
// spectrum over a series of time slices and stores, after every slice, the
// net or gross area of up to 16 ROIs; each ROI gives one curve over the
// slices. Its methods are spread over a few files by concern:
//   tfrmtrend.cpp          construction and layout, show and close
//   tfrmtrend_run.cpp      RUN, the measurement step, STOP
//   tfrmtrend_files.cpp    ROIMCS.INF, roimcs.tmp, .RMC files, slice spectra
//   tfrmtrend_params.cpp   the parameter dialog
//   tfrmtrend_display.cpp  the paint box and the drawing steps
//   tfrmtrend_view.cpp     view changes, the displayed set, the ROI tables
// The threads are in trend_threads.h; the file formats in trend_files.h and
// core/trend_status_block.h.

#include "automation/trend_set.h"
#include "automation/trend_view.h"
#include "display/station_window.h"

#include <QImage>
#include <memory>

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <vector>

class QAction;
class QCloseEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QEvent;
class QMouseEvent;
class QMenu;
class QMenuBar;
class QShowEvent;
class QTimer;
class QToolBar;
class QToolButton;

namespace kespa {

class TMyThread;
class TDspThread;
class TTrendThread;
class TrendRenderer;
class TrendPaintBox;

class TfrmTrend : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmTrend(QWidget* parent = nullptr);
    ~TfrmTrend() override;

    // ---- run state, in the window's order ----------------------------------
    QPointer<TMyThread> MyThread;
    QPointer<TDspThread> DspThread;
    TrendSet Sets[2];              // 0 "Monitor", 1 "MEM"
    int32_t DispSet = 0;           // the displayed set
    uint8_t Running = 0;           // 1 from the first step of a run until stop
    int32_t SliceIndex = -1;       // slices finished; -1 from RUN to the first step
    int64_t Previous[mca::kTrendCurves] = {}; // cumulative areas (Continue)
    std::vector<int32_t> Buffer = std::vector<int32_t>(mca::kTrendSlices, 0); // the slice spectrum
    // Display state the run and the files use (the trend display adds the rest).
    uint8_t WindowShown = 0;
    int32_t RedrawFlag = 0;

    // ---- run (tfrmtrend_run.cpp) -------------------------------------------
    void tbtnRUNClick();
    void tbtnSTOPClick();
    void StopMeasure();
    void TerminateThreads();
    void StopAndAskSave();
    void EndOfMeasure();
    void ArmMeasureThread();
    void StampTime(int set);
    // One step of a run (the measurement thread hands it to the UI thread).
    void MeasureStep();
    // The step flag of the measurement thread (false without a thread).
    bool StepArmed() const;
    // A run is on (armed or measuring): its threads exist and step.
    bool RunActive() const;

    // ---- files (tfrmtrend_files.cpp) ---------------------------------------
    void InitDefaults();
    void ReadInfFile();
    int32_t WriteInfFile();
    int32_t CreateTempFile();
    int32_t AppendTempFile(const QByteArray& text);
    void WriteSliceLine(int slice);
    bool SaveRmcResult();
    // false when the slice file could not be written.
    bool SaveSliceSpectrum(int n, const int32_t* buffer);
    int32_t WriteTextSpectrum(const QString& name, int32_t header, int32_t oneColumn, int32_t channelNumbers,
                              int32_t first, int32_t count);
    void WriteRmcFile();
    void ReadRmcFile();
    void FileWrite1Click();
    void FileRead1Click();
    QString InfPath() const;
    QString TempPath() const;

    // ---- show, close and parameters (tfrmtrend.cpp, tfrmtrend_params.cpp) --
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void Close1Click();
    void MesureParameter();

    // ---- the displayed set and the main window's ROI tables (tfrmtrend_view.cpp)
    void TakeRoiTables(int set);
    void SyncCheckList();
    void DispCntrlClick();
    void ShowDispSet(int set);

    // ---- display (tfrmtrend_display.cpp, tfrmtrend_view.cpp) ---------------
    void RedrawAll();
    void RedrawTrends();
    void Timer1Timer();
    TrendView View;
    QImage Image1;
    std::unique_ptr<TrendRenderer> Renderer;
    void InitDisplayDefaults();
    void ResetView();
    void KeepCursorVisible();
    void DisplayShow();
    void DrawTrend(int curve);
    void DrawCursor();
    void DrawInfoText(int item);
    void ShowSelectedRoi();
    void CopyToPaintBox();
    // RedrawAll without the paint request: the image and its labels.
    void RenderImage();
    int32_t TrendValue(int curve, int slice) const;
    void PlotControl(int kind);
    void btnPlotCntrl();
    void btnClearClick();
    void CheckListBox1Click(int item);
    void CheckListBox1ClickCheck(int item);
    void SPCPntBoxMouseDown(QMouseEvent* e);
    void SPCPntBoxMouseMove(QMouseEvent* e);
    void SPCPntBoxMouseUp(QMouseEvent* e);
    void SPCPntBoxPaint();
    void StrtChnLblClick();
    void EndChnLblClick();
    void FormKeyPress(QChar key);
    void FormKeyUp(int key, Qt::KeyboardModifiers mods);
    void ListBox1KeyDown(int key, Qt::KeyboardModifiers mods);
    void ListBox1KeyUp(int key);
    void SetTofSPCNumClick(QObject* sender);
    // Key preview: the window's handlers see the keys of every control first.
    bool PreviewKey(QObject* receiver, QEvent* e);
    void SetViewFocus();
    // The scale step of "up"/"down"; true when the scale changed.
    bool ScaleStep(bool up);

    // ---- controls -----------------------------------------------------------
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* FileRead1 = nullptr;
    QAction* FileWrite1 = nullptr;
    QAction* DispROIMCS = nullptr; // Tag 0
    QAction* DispMEM = nullptr;    // Tag 1
    QAction* Close1 = nullptr;
    QMenu* Setup1 = nullptr;
    QAction* MesureParameter1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton2 = nullptr; // file read
    QToolButton* ToolButton3 = nullptr; // file write
    QToolButton* tbtnParam = nullptr;
    QToolButton* tbtnRUN = nullptr;
    QToolButton* tbtnSTOP = nullptr;
    QFrame* pnlLabels = nullptr;
    QLabel* lblPreset = nullptr;
    QLabel* lblStop = nullptr;
    QLabel* lblROIMode = nullptr;
    QLabel* lblNowMeasCnt = nullptr;
    QLabel* lblAllMeasCnt = nullptr;
    QFrame* Panel8 = nullptr;      // the plot area
    QGroupBox* grpRoi = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QLabel* pnlStatus = nullptr;
    QTimer* Timer1 = nullptr;
    QPushButton* Button1 = nullptr;  // Line/Dot, Tag 0
    QPushButton* Button2 = nullptr;  // Log/Linear, Tag 1
    QPushButton* Button3 = nullptr;  // up, Tag 2
    QPushButton* Button4 = nullptr;  // down, Tag 3
    QPushButton* Button18 = nullptr; // expand, Tag 4
    QPushButton* Button19 = nullptr; // compress, Tag 5
    QPushButton* btnClear = nullptr;
    QLabel* lblSPCNum = nullptr;
    TrendPaintBox* SPCPntBox = nullptr;
    QFrame* pnlDispChn = nullptr;
    QLabel* StrtChnLbl = nullptr;
    QLabel* Label21 = nullptr;
    QLabel* ChnLbl = nullptr;
    QLabel* CntLbl = nullptr;
    QLabel* EndChnLbl = nullptr;
    QListWidget* ListBox1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildToolBar();
    void BuildBody();
    void BuildDisplay();
    void UpdateRunButtons();
    void SetStatusText(const QString& text, bool red);
    // Stops the run after a failure inside a step and says why.
    void AbortRun(const QString& why);
    // RUN from the unit's stop to the armed step (steps 5 to 12).
    void StartRun();
    void ContinueStep(int16_t unit, int channels);
    void ClearStep(int16_t unit, int channels);
    void ClearModePoll(int16_t unit);
    void StoreAreas(bool difference);
    void FinishRun();
    void NoteUnsavedSlice(const QString& name);
    // Waits for every thread of this window while delivering its calls.
    void WaitForThreads();

    // Start of the slice being measured and of the next one (year .. second).
    int16_t sliceStart_[7] = {};
    int16_t nextSliceStart_[7] = {};
    // The main window's timers that RUN stopped, restarted by StopMeasure.
    HeldTimers heldTimers_;
    bool timersHeld_ = false;
    // Every thread made by a run, until it has ended.
    std::vector<QPointer<TTrendThread>> threads_;
    QString unsavedSlices_;
    QString lastRmcWriteDir_;
    QString lastRmcReadDir_;
    bool inStep_ = false;
};

extern TfrmTrend* frmTrend;

} // namespace kespa
