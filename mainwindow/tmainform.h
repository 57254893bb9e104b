#pragma once
// TMainForm: Kespa's main window. Its methods are spread over a few files by
// concern:
//   tmainform.cpp          construction and layout of the controls
//   tmainform_menus.cpp    the main menu, the pop-up menus and their items
//   tmainform_startup.cpp  first show, close, comment edit, application hint
//   tmainform_measure.cpp  run control, connection, control states, polling
//   tmainform_adc.cpp      the ADC panel and the threshold prompt
//   tmainform_display.cpp  plot, labels and bars
//   tmainform_timers.cpp   the timers held for the ROI trend run
//
// Controls are public members named as the form names them; every one also
// carries its name as objectName, so the language loader and tests find it.

#include "display/spectrum_renderer.h"
#include "display/station_window.h"

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QSet>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class QTimer;

namespace kespa {

class PrintCanvas;
class ReportPrinter;
class TShape;
class TSpcPaintBox;

class TMainForm : public QMainWindow, public StationWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // ---- start-up and close (tmainform_startup.cpp) ------------------------
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool& canClose);
    void Exit1Click();
    void ShowAppHint(const QString& hint);
    void SetAdcMenuVisible(int moduleType);
    void LoadLanguage();
    void edtCmntEnter();
    void edtCmntExit();
    void edtCmntKeyUp();
    // Message n of the language file's message table (empty when missing).
    QString Msg(int n) const;
    // True once the start-up sequence of the first show has run.
    bool started() const { return started_; }
    // The unit number of a typed text, read as "%d"; 1 unless it is 1 to 17.
    static int UnitNumberOf(const QString& text);

    // ---- measurement control (tmainform_measure.cpp) -----------------------
    void McaControl(int kind);
    void ManualButtonClick();
    void MCAStopP1Click();
    void MCAClear1Click();
    void memStartCntrlClick();
    void btnOpStartMouseDown(const QPoint& pos);
    void ClearModeCntrl();
    void MCAClearQuick1Click();
    void NetConnectClick();
    void ConnectMca();
    void UnconnectMca();
    void SetControlState(int state) override;
    void EnableControls(bool enable, int which) override;
    void DataTimerTimer();
    void IPAddress1Click();
    void SetupMCA1Click();

    // ---- ADC panel and threshold (tmainform_adc.cpp) -----------------------
    void SetThreshold();
    void menADCClick();
    void btnADCCloseClick();
    void ShowAdcSetup();
    void ADCScrollChange(int tag);
    // An accepted text of one of the four ADC edits, by the edit's Tag.
    void ApplyAdcEdit(int tag, const QString& text);
    void edtADCExit(int tag);

    // ---- plot, labels and bars (tmainform_display.cpp) ----------------------
    // The drawing itself is done by `renderer` into Image1; these are the
    // window's entry points and the window-side effects of the drawing.
    void DrawSpectrum() override;
    void PlotSpectrum(int slot);
    void DrawRoi(int slot);
    void DrawCurrentRoi();
    void DrawCursor();
    void DrawMarker(int channel);
    void DispInfoItem(int item) override;
    void InitDispParam(int slot);
    void SetDeadTimeBar(int percent);
    void SetPresetBar(int64_t elapsed);
    void UpdateBars();
    void ShowRoiRange();
    void SetDispColors();
    static bool IsDarkColor(const QColor& color);
    void ClearPlotCache(int slot);
    int32_t GetCount(int slot, int channel) const;
    void CheckJobLock();
    float CalcRoiArea(int roi, float& gross) const;
    void SetScrollRange();
    void DispTimerTimer();
    void FormCanResize();
    void FormResize();
    // Copies the off-screen image to the paint box.
    void CopyImage();
    // The plot engine; made on first use, once the data module exists.
    SpectrumRenderer* Renderer();
    // The job sequencer's print requests, served by the job lock.
    void JobHardCopy();
    void PrintRoiJob(int roi);

    // ---- display navigation (tmainform_navigation.cpp) -----------------------
    // The window, scale and cursor rules are display_navigation.h's; these
    // apply them to the displayed slot and redraw what changed.
    void SelectSPCButton(int tag);
    void SelectSpectrum(int slot);
    void SetRoiCaption();
    void PlotCntrlButton();
    void PlotCntrlKey(int kind);
    void ZoomIn();
    void ZoomOut();
    void AutoLogScale();
    void VerticalScrollOnOff1Click();
    void scrbarYScrolChange(int position);
    void SetDispStartCh(int channel);
    void SetDispEndCh(int channel);
    void SPCPntBoxMouseDown(Qt::MouseButton button, const QPoint& pos);
    void SPCPntBoxMouseMove(const QPoint& pos);
    void SPCPntBoxMouseUp(Qt::MouseButton button, const QPoint& pos);
    void ClearMarks();
    void CheckCursorRange();
    void ShowVScroll();
    void Button5MouseUp() {}
    void Button6MouseUp() {}
    // Positions of the vertical scroll bar (set by SetScrollRange).
    int scrollMax = 0;

    // ---- display settings commands (tmainform_viewsettings.cpp) --------------
    void ColorSet1Click();
    void RefInterval1Click();
    void ChangeStatus1Click();
    void FrameONOFF1Click();
    void ROIONOFF1Click();
    void ToggleRoiDisp();
    void RefBeepONOFF1Click();
    void ROISet1Click();
    void SetMarker1Click();
    void Spccursmove1Click();
    void CalcMenuClick();
    void ClearMarker1Click();
    void DisplayMCA1Click();
    void DisplayMEM1Click();
    void MCAtoMEM1Click();
    void CursJump1Click();
    void CursJumpDialog();
    void DispROIMCS1Click();

    // The menu checks of the display settings, as the status block has them.
    void SetRoiOnOffCheck(int flag);
    void SetFrameCheck(int flag);
    void SetRightButtonMode(char mode);

    // ---- the main window's links to the other windows ------------------------
    // True while the ROI trend window measures (tmainform_trend.cpp).
    bool TrendMeasuring() const;
    // The ROI trend window's run button follows the connection (tmainform_trend.cpp).
    void SetTrendRunEnabled(bool enabled);
    // The job window's channel-count label after an MCA set-up.
    void SetJobChannelLabel(int channels);
    // The ROI trend window's copy of ROI r in data set 0, its curve r - 1 for
    // ROIs 1 to 16 (has-data and shown flags, item r - 1 of its list) and its
    // redraw (tmainform_trend.cpp).
    void TrendSetRoi(int roi, uint16_t low, uint16_t high);
    void TrendSetRoiColor(int roi, uint16_t color);
    void TrendShowCurve(int roi, bool on);
    void TrendRedraw();
    // The ROI trend window's two data sets take slot 1's ROI tables and
    // colours again (tmainform_trend.cpp).
    void TrendTakeRoiTables();

    // ---- Calc menu, calibration windows and energy unit (tmainform_calc.cpp) ----
    void BindCalcCommands();
    void FWHM1Click();
    void FWHM2Click();
    void PeakCh1Click();
    void PeackCh1Click();
    void Constant1Click();
    void Constant2Click();
    void MCA1Click();
    void MCA3Click();
    void ReadFile1Click();
    void ReadFile3Click();
    void SmoothPointsClick();
    void SmoothSpectrum(int points);
    void MCA2Click();
    void MCA4Click();
    void MEM1Click();
    void MEM2Click();
    void ReadFile2Click();
    void ReadFile4Click();
    void ReadOverlapFile();
    void N2Point1Click();
    void TwoPointClick();
    void TwoPointCalib();
    void N320Point1Click();
    void ManyPointClick();
    void ManyPointCalib();
    void Unit1Click();
    void KEVMouseUp(Qt::MouseButton button);
    // FWHM (false) or peak channel (true) of the current ROI.
    void CurrentRoiCalc(bool peakChannel);
    // MEM op constant (0), MCA (1) or file (2) into the Calc slot.
    void MemCalc(int kind);
    void ShowCalcSlot();
    void SetOverlapMarks(QAction* item, QAction* twin);
    void SetOverlapShown(bool on);
    void OverlapSpectrum(QAction* item, QAction* twin, int source);
    // The first 14 markers' channels (-1 unused) in marker mode, else none.
    std::optional<std::array<int32_t, 14>> CalibMarkers() const;
    void ShowCalibWindow(QWidget* window);
    bool EnergyUnitDialog(int captionMsg, int labelMsg);

    // ---- peak search, automatic calibration, user energy table (tmainform_peaks.cpp)
    void BindPeakCommands();
    void PeakFind1Click();
    void AutoCalib1Click();
    void AutoCalibA1Click();
    void AutoEngCalib();
    void UserEngTable1Click();

    // ---- job window (tmainform_jobcon.cpp) --------------------------------------
    void Jobcon1Click();
    void BindJobcon();

    // ---- native spectrum files, bitmaps and drops (tmainform_files.cpp) -------
    int32_t WriteSpcFile(const QString& path, int slot);
    int32_t ReadSpcFile(int slot, const QString& path);
    // Per slot 0-7, after a read that found the file ending before its
    // channel count: what the status bar says (empty after a complete read).
    // ShowReadNote shows a slot's note as the status bar's message; the
    // label lblReadNote at the bar's right end holds the displayed slot's
    // note for as long as that slot is shown (UpdateReadNoteLabel).
    std::array<QString, 8> ReadNotes;
    void ShowReadNote(int slot);
    void UpdateReadNoteLabel();
    QLabel* lblReadNote = nullptr;
    // Whether the file's size is one of the spectrum sizes; its size and the
    // channel count by size (0 when not valid).
    static bool CheckSpcFileSize(const QString& path, int64_t* size = nullptr, int* channels = nullptr);
    int32_t OpenSpcDialog(int slot, const QString& title);
    void SaveSpcDialog(int slot);
    void ReadBinaryFile();
    void BinaryFileRead1Click();
    void WriteBinaryFile();
    void WriteViewSpectrum1Click();
    void ImageWrite1Click();
    // Frames the off-screen image and saves it as a bitmap; false on failure.
    bool SaveImageFile(const QString& path) override;
    void SetReadNote(int slot, const QString& note) override;
    // The drop of files on the window (a job running refuses it).
    void DropFiles(const QStringList& paths);
    QString ReadFileName, ReadDir, SaveFileName, SaveDir;

    // ---- regions of interest and the ROI file (tmainform_roi.cpp) -----------
    void SetRoi();
    void SetROIButton(int tag);
    void ClearRoiDialog();
    // Clears all ROIs or the current one, in every table that mirrors them.
    void ClearRois(bool all);
    void ROIClear1Click();
    void ROIAttr1Click();
    int32_t ReadRoiFile();
    int32_t WriteRoiFile();
    void ROIRead1Click();
    void ROIWrite1Click();
    void ComboBox1Change(int index);
    void AutoRoiCheckClick();
    void RoiEditEnter(QLineEdit* edit); // Enter in DispLchEdit or DispRchEdit
    // The ROI under the slot's cursor becomes current (also while the mouse
    // drags the cursor).
    void SelectRoiAtCursor(int slot);
    // The paint box's hint for the displayed slot's file.
    void SetSpcHint();
    // A hint "short|long" on the paint box: tool tip and status-bar text.
    void SetPaintBoxHint(const QString& hint);
    char RoiPending = '0';
    int16_t NextRoiIndex = 0;

    // ---- keyboard commands (tmainform_keys.cpp) ------------------------------
    // Seen by the window before the focused control (key preview).
    void FormKeyUp(int key, Qt::KeyboardModifiers shift, bool autoRepeat = false);
    void FormKeyPress(const QString& character);
    void FormKeyDown(int, Qt::KeyboardModifiers) {}
    void ListBox1KeyDown(int key, Qt::KeyboardModifiers shift);
    void ListBox1KeyUp(int, Qt::KeyboardModifiers) {}
    // Space: the natural-channel window closes when shown, else shows the
    // channels around the cursor.
    void ToggleNaturalChWindow();
    // A right click in marker mode (and Ins in that mode): a marker at the cursor.
    void MarkerStep();

    // ---- printed reports (tmainform_print.cpp) -------------------------------
    void DataCounts1Click();
    void PrintCountDialog();
    void PrintCountReport(int slot, int first, int last);
    void RoiInfo1Click();
    void PrintRoiDialog(int first, int last);
    void PrintRoiReport(int slot, int first, int last);
    void MCASetup1Click();
    void PrintMcaSetup(int slot);
    void Hard1Click();
    void HardCopy();
    void PrinterSetup1Click();
    void PROIdataClick() {}
    void CurrentROIClick() {}
    void AllROI1Click() {}
    void CurrentROI1Click() {}
    // The geometry and spaced text of the document being printed.
    void SetPrinterFont();
    void PrintSpacedText(const QString& text);
    // The system printer every report and hard copy goes to (made on first use).
    QPrinter& PrinterDevice();
    // Makes the canvas of one printed document; a PrinterCanvas on the
    // printer unless set (tests record what is drawn).
    std::function<std::unique_ptr<PrintCanvas>(QPrinter&)> PrintCanvasFactory;
    // The report printer of the document being printed, else nullptr.
    ReportPrinter* Prn = nullptr;

    // ---- clipboard and ASCII exchange (tmainform_clipboard.cpp, tmainform_ascii.cpp)
    void CopyTextData1Click();
    void CopyTextReport(int slot, int first, int last);
    void CopyBitmapData1Click();
    void CopyBitmap();
    void CopyDataFile1Click();
    void PasteDataFile1Click();
    void FileWriteASCI1Click();
    void ASCIIFileReadClick();
    // The pending display action of Copy Bitmap Data: 'F' the window, 'S' the
    // spectrum area, 0 none; the next redraw performs it.
    char BitmapPending = 0;
    // Directories the ASCII save and open dialogs were left in.
    QString AsciiSaveDir, AsciiOpenDir;

    // ---- sibling programs, help and About (tmainform_siblings.cpp) -----------
    void ANAExec1Click();
    void Gantro1Click();
    void Ivrane1Click();
    void GFncExec1Click();
    void NaIExec1Click();
    void STRPExec1Click();
    void PlotData21Click();
    void PlotData1Click();
    void Help2Click();
    void About1Click();
    // Looks for the sibling programs and enables their menu items.
    void FindExtPrograms();
    // Where the sibling programs are looked for and started (DataDir).
    QString ExtProgDir;
    // Starts a program by its absolute path with an argument list in a
    // working directory, without a shell; false when it cannot be started.
    std::function<bool(const QString& program, const QStringList& arguments, const QString& directory)> StartProgram;
    // Hands a document to the desktop's viewer; false when it cannot.
    std::function<bool(const QString& path)> OpenDocument;

    // ---- menu items -----------------------------------------------------------
    // Enables or disables an item, except items whose command is not built
    // yet: those stay disabled whatever their callers ask.
    void SetItemEnabled(QAction* item, bool enabled);
    void SetItemEnabled(QMenu* menu, bool enabled);
    bool IsPendingItem(const QObject* item) const { return pendingItems_.contains(item); }
    // Releases a pending item when its command is bound (it is enabled then).
    void ReleasePendingItem(QAction* item);

    // Tag of a control or menu item (the dynamic property "Tag"; 0 when unset).
    static int TagOf(const QObject* o);

    // ---- window state -----------------------------------------------------------
    bool commentFocused = false;
    bool closingConfirmed = false;
    bool adcPanelShown = false;
    // The off-screen image that the paint box shows; `renderer` draws into it.
    QImage Image1;
    std::unique_ptr<SpectrumRenderer> renderer;
    // True while a ROI channel edit is being typed in: ShowRoiRange then
    // leaves the edits alone.
    bool RoiEditActive = false;
    // The right-button Calc pop-up opens by itself on a right click (not in mode '3').
    bool calcPopupAuto = true;
    // State of the mouse drag on the spectrum and of the ROI group's auto sequence.
    bool dragging = false;
    // The displayed slot's channel count, the right bound of zooming.
    int maxChannels = 0;
    bool AutoRoi = false; // mirror of "Auto sequence"

    // ---- controls ---------------------------------------------------------------
    // main menu
    QMenuBar* MainMenu1 = nullptr;
    QMenu* FIleF1 = nullptr;
    QMenu* ReadSpectrum1 = nullptr;
    QAction* BinaryFileRead1 = nullptr;
    QAction* ASCIIFileRead = nullptr;
    QMenu* WriteViewSpectrum1 = nullptr;
    QAction* BinaryFileWrite1 = nullptr;
    QAction* FileWriteASCI1 = nullptr;
    QAction* ImageWrite1 = nullptr;
    QAction* DisplayMCA1 = nullptr;
    QAction* DisplayMEM1 = nullptr;
    QAction* MCAtoMEM1 = nullptr;
    QMenu* Printmen = nullptr;
    QAction* Hard1 = nullptr;
    QAction* PlotData1 = nullptr;
    QAction* PlotData21 = nullptr;
    QAction* DataCounts1 = nullptr;
    QAction* RoiInfo1 = nullptr;
    QAction* MCASetup1 = nullptr;
    QMenu* Printer1 = nullptr;
    QAction* PROIdata = nullptr;
    QAction* CurrentROI = nullptr;
    QMenu* Clipboard1 = nullptr;
    QAction* AllROI1 = nullptr;
    QAction* CurrentROI1 = nullptr;
    QAction* PrinterSetup1 = nullptr;
    QAction* Exit1 = nullptr;

    QMenu* Edit1 = nullptr;
    QAction* CopyBitmapData1 = nullptr;
    QAction* CopyTextData1 = nullptr;
    QAction* CopyDataFile1 = nullptr;
    QAction* PasteDataFile1 = nullptr;

    QMenu* ConfigC1 = nullptr;
    QAction* IPAddress1 = nullptr;
    QAction* SetupMCA1 = nullptr;
    QAction* menADC = nullptr;
    QAction* MCAClearQuick1 = nullptr;

    QMenu* MeasureM1 = nullptr;
    QMenu* MCAStart1 = nullptr;
    QAction* StartMEMRTLTclear1 = nullptr; // Tag 0
    QAction* MEMnoclear1 = nullptr;        // Tag 1
    QAction* RTLTnoclear1 = nullptr;       // Tag 2
    QAction* MEMRTLTnoclear1 = nullptr;    // Tag 3
    QAction* MCAStopP1 = nullptr;
    QAction* MCAClear1 = nullptr;
    QAction* Jobcon1 = nullptr;
    QAction* CursJump1 = nullptr;
    QAction* Connect1 = nullptr;   // Tag 0
    QAction* Unconnect1 = nullptr; // Tag 1
    QAction* DispROIMCS1 = nullptr;

    QMenu* CalcC1 = nullptr;
    QAction* PeakFind1 = nullptr;
    QMenu* EnergyCalib1 = nullptr;
    QAction* AutoCalib1 = nullptr;
    QMenu* ManualCalib2 = nullptr;
    QAction* N2Point1 = nullptr;
    QAction* N320Point1 = nullptr;
    QAction* UserEngTable1 = nullptr;
    QMenu* ANA1 = nullptr;
    QAction* Ivrane1 = nullptr;
    QAction* Gantro1 = nullptr;
    QAction* ANAExec1 = nullptr;
    QMenu* NaI1 = nullptr;
    QAction* NaIExec1 = nullptr;
    QAction* STRPExec1 = nullptr;
    QAction* GFncExec1 = nullptr;
    QAction* FWHM1 = nullptr;
    QAction* PeakCh1 = nullptr;
    QMenu* AdditionD1 = nullptr;
    QAction* Constant1 = nullptr;
    QAction* MCA1 = nullptr;
    QAction* ReadFile1 = nullptr;
    QMenu* Smoothing1 = nullptr;
    QAction* N3Points1 = nullptr;
    QAction* N5Points1 = nullptr;
    QAction* N7Points1 = nullptr;
    QAction* N9Points1 = nullptr;
    QMenu* Overlap1 = nullptr;
    QAction* MCA2 = nullptr;
    QAction* MEM1 = nullptr;
    QAction* ReadFile2 = nullptr;

    QMenu* ROI1 = nullptr;
    QAction* ROIONOFF1 = nullptr;
    QAction* ROIAttr1 = nullptr;
    QAction* ROIClear1 = nullptr;
    QAction* ROIRead1 = nullptr;
    QAction* ROIWrite1 = nullptr;

    QMenu* Misc1 = nullptr;
    QAction* ColorSet1 = nullptr;
    QAction* FrameONOFF1 = nullptr;
    QAction* RefInterval1 = nullptr;
    QAction* RefBeepONOFF1 = nullptr;
    QAction* Unit1 = nullptr;
    QAction* ChangeStatus1 = nullptr;
    QMenu* RightButtonFunc1 = nullptr;
    QAction* ROISet1 = nullptr;
    QMenu* Marker1 = nullptr;
    QAction* SetMarker1 = nullptr;
    QAction* ClearMarker1 = nullptr;
    QAction* Spccursmove1 = nullptr;
    QAction* CalcMenu = nullptr;
    QAction* VerticalScrollOnOff1 = nullptr;

    QMenu* Help1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;

    // pop-up menus
    QMenu* CalibPopup = nullptr;
    QAction* AutoCalibA1 = nullptr;
    QMenu* ManualCalib1 = nullptr;
    QAction* TwoPoint = nullptr;
    QAction* ManyPoint = nullptr;

    QMenu* CalcPopupMenu = nullptr;
    QAction* FWHM2 = nullptr;
    QAction* PeackCh1 = nullptr;
    QMenu* AdditionD2 = nullptr;
    QAction* Constant2 = nullptr;
    QAction* MCA3 = nullptr;
    QAction* ReadFile3 = nullptr;
    QMenu* Smoothing2 = nullptr;
    QAction* N3Points2 = nullptr;
    QAction* N5Points2 = nullptr;
    QAction* N7Points2 = nullptr;
    QAction* N9Points2 = nullptr;
    QMenu* OverLap2 = nullptr;
    QAction* MCA4 = nullptr;
    QAction* MEM2 = nullptr;
    QAction* ReadFile4 = nullptr;

    QMenu* popmOpStart = nullptr;
    QAction* MEMnoclear2 = nullptr;     // Tag 1
    QAction* RTLTnoclear2 = nullptr;    // Tag 2
    QAction* MEMRTLTnoclear2 = nullptr; // Tag 3
    QAction* Cancel1 = nullptr;

    // top panel
    QFrame* Panel1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // WK, Tag 0
    QRadioButton* RadioButton2 = nullptr; // 1, Tag 1
    QRadioButton* RadioButton3 = nullptr; // 2, Tag 2 (hidden)
    QRadioButton* RadioButton4 = nullptr; // 3, Tag 3 (hidden)
    QRadioButton* RadioButton5 = nullptr; // 4, Tag 4 (hidden)
    QRadioButton* RadioButton6 = nullptr; // Cal, Tag 5
    QRadioButton* RadioButton7 = nullptr; // Mem, Tag 6
    QRadioButton* RadioButton8 = nullptr; // All, Tag 17 (never enabled)
    QListWidget* lstboxHint = nullptr;
    QListWidget* lstboxMsg = nullptr;

    QGroupBox* GroupBox4 = nullptr;
    QLabel* Label6 = nullptr; // "Acq. mode"
    QLabel* Label8 = nullptr;
    QLabel* Label7 = nullptr; // "Mem. size"
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr; // "TUnit"
    QLabel* lblTUnit = nullptr;
    QLabel* Label11 = nullptr; // "Start :"
    QLabel* lblStartTime = nullptr;
    QLabel* Label12 = nullptr; // "PT:"
    QFrame* Panel4 = nullptr;
    TShape* Shape2 = nullptr;
    QLabel* Label17 = nullptr;
    QLabel* Label13 = nullptr; // "DT:"
    QFrame* Panel3 = nullptr;
    TShape* Shape1 = nullptr;
    QLabel* lblDead = nullptr;
    QLineEdit* edtCmnt = nullptr;

    // spectrum area
    QFrame* Panel8 = nullptr;
    TSpcPaintBox* SPCPntBox = nullptr;
    QFrame* pnlDispChn = nullptr;
    QLabel* StrtChnLbl = nullptr;
    QLabel* Label21 = nullptr; // "Curs :"
    QLabel* ChnLbl = nullptr;
    QLabel* Label24 = nullptr; // "["
    QLabel* EgnLbl = nullptr;
    QLabel* KEV = nullptr;
    QLabel* Label25 = nullptr; // "]"
    QLabel* CntLbl = nullptr;
    QLabel* EndChnLbl = nullptr;
    QListWidget* ListBox1 = nullptr;

    // right-hand column
    QFrame* Panel6 = nullptr;
    QFrame* pnlVScroll = nullptr;
    QScrollBar* scrbarYScrol = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QPushButton* Button15 = nullptr; // Start, Tag 3
    QPushButton* Button16 = nullptr; // Stop, Tag 1
    QPushButton* Button17 = nullptr; // Clear, Tag 2
    QPushButton* btnOpStart = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QPushButton* Button1 = nullptr;  // Line/Dot, Tag 0
    QPushButton* Button2 = nullptr;  // Log/Linear, Tag 1
    QPushButton* Button3 = nullptr;  // up, Tag 2
    QPushButton* Button4 = nullptr;  // dn, Tag 3
    QPushButton* Button18 = nullptr; // exp, Tag 4
    QPushButton* Button19 = nullptr; // cmp, Tag 5
    QGroupBox* grpROI = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* DispLchEdit = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* DispRchEdit = nullptr;
    QLabel* Label2 = nullptr; // "Net="
    QLabel* NETLbl = nullptr;
    QLabel* Label3 = nullptr; // "Gross="
    QLabel* GRSLbl = nullptr;
    QCheckBox* AutoRoiCheck = nullptr;
    QPushButton* Button5 = nullptr; // SET, Tag 0
    QPushButton* Button6 = nullptr; // Clear, Tag 1
    QGroupBox* ADCSetupGrp = nullptr;
    QLabel* Label14 = nullptr; // "LLD"
    QLabel* Label15 = nullptr; // "ULD"
    QLabel* Label16 = nullptr; // "ZERO"
    QLabel* Label18 = nullptr; // "STEP :"
    QScrollBar* LLDScroll = nullptr;  // Tag 0
    QScrollBar* ULDScroll = nullptr;  // Tag 1
    QScrollBar* ZEROScroll = nullptr; // Tag 2
    QLineEdit* edtLLD = nullptr;  // Tag 0
    QLineEdit* edtULD = nullptr;  // Tag 1
    QLineEdit* edtZERO = nullptr; // Tag 2
    QLineEdit* edtStep = nullptr; // Tag 4
    QPushButton* btnADCClose = nullptr;

    QStatusBar* StatusBar1 = nullptr;

    // timers
    QTimer* DataTimer = nullptr;
    QTimer* DispTimer = nullptr;
    // Stops both timers for a run of another window, saying which ran, and
    // starts again those it is given (tmainform_timers.cpp).
    HeldTimers HoldTimers() override;
    void ReleaseTimers(HeldTimers timers) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Files dropped on the window (tmainform_files.cpp).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // construction (tmainform.cpp, tmainform_menus.cpp)
    void BuildMenus();
    void BuildPopups();
    void BuildTopPanel();
    void BuildSpectrumArea();
    void BuildRightColumn();
    void BindCommands();
    void BindViewCommands(); // navigation and display settings
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption, int tag = -1);
    QMenu* AddSubmenu(QMenu* parent, const char* name, const QString& caption);
    void MarkPending(const std::initializer_list<QAction*>& items);
    // Bindings of the file, ROI and keyboard commands.
    void BindFileCommands();
    void BindRoiCommands();
    void BindKeyCommands();
    void BindPrintCommands();
    void BindExchangeCommands();
    void BindSiblingCommands();
    void StartSibling(const QString& item);
    // Prints one document per copy the printer cannot make itself; false
    // when the printer could not be opened.
    bool PrintDocuments(const QString& title, const std::function<void(PrintCanvas&)>& body);
    // The same for a text report: while `report` runs, Prn is the document's
    // report printer with the printer font set.
    bool PrintReportDocuments(const QString& title, const std::function<void()>& report);
    // A print that shows no print dialog (hard copy, the job's requests).
    // When the printer is a file, it goes to a fresh name beside the last
    // one (never over an earlier output) and the status bar names it.
    void PrintUnasked(const std::function<bool()>& print);
    // The five display colours of the displayed slot set to black on white,
    // and back.
    void SetHardCopyColors(int16_t saved[5]);
    void RestoreHardCopyColors(const int16_t saved[5]);
    bool PrintWindowImage();
    // The window's client area with its controls, below the menu bar.
    QImage FormImage();
    std::unique_ptr<QPrinter> printer_;
    // The comment edit keeps at most what the comment field holds.
    void edtCmntEdited(const QString& text);

    bool shown_ = false;
    bool started_ = false;
    bool inFormShow_ = false;
    bool activatePending_ = false;
    bool hintHandlerAssigned_ = false;
    bool inDataTimer_ = false;
    QString lastCommentText_;
    QSet<const QObject*> pendingItems_;
};

extern TMainForm* MainForm;

} // namespace kespa
