#pragma once
// TMainForm (Kespamon's MainForm): the one-unit viewer. It shows the display
// spectrum of SelUnit with Kespa's plot engine (SpectrumRenderer), labels,
// navigation (display_navigation.h) and keys, without acquisition control.
//
// The plot engine draws from a spectrum view in Kespa's data-module shape
// (slot 1 of a kespa::TComData): loadView() binds the unit's counts, record,
// window, the global colours and the scale state into it before drawing, and
// storeView() hands what the navigation changed back to the unit. So both
// programs draw and move with one code.
// Methods by concern: tmainform.cpp (layout, binding, drawing, labels),
// tmainform_navigation.cpp (buttons, mouse, keys, menus),
// tmainform_files.cpp (files and clipboard).

#include "controller/comdata.h"
#include "core/comdata.h"
#include "display/spectrum_renderer.h"

#include <QImage>
#include <QMainWindow>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class QAction;

namespace kespa {
class TSpcPaintBox;
}

namespace kespamon {

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // Per unit: first channel shown and cursor; the viewed unit's cursor and
    // the flag that the next plot recomputes geometry and labels.
    int32_t DispStart[kUnits] = {};
    int32_t DispCursor[kUnits] = {};
    int32_t ViewCursor = 0;
    bool ViewChanged = false;
    bool Dragging = false;
    bool CommentFocus = false;
    bool ArrowHeld = false;
    char CopyKey = 0; // 'F' or 'S': the next full redraw copies the bitmap
    QString SaveFileName, SaveDir;

    void SetDispUnit(int unit);
    void FormShow();
    void DrawSpectrum();
    void PlotSpectrum();
    // A paint of the plot redraws it, unless the image was just drawn for it.
    void SPCPntBoxPaint();
    void DispInfoItem(int item);
    void ShowRoiRange();
    void CheckCursorRange();

    // Navigation and settings (tmainform_navigation.cpp).
    void PlotCntrlButton(int tag) { PlotCntrlKey(tag); }
    void PlotCntrlKey(int kind);
    void SPCPntBoxMouseDown(Qt::MouseButton button, const QPoint& pos);
    void SPCPntBoxMouseMove(const QPoint& pos);
    void SPCPntBoxMouseUp(Qt::MouseButton button, const QPoint& pos);
    // true: the key was the viewer's.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    void FormKeyUp(int key);
    bool FormKeyPress(QChar c);
    void ListBox1KeyDown(int key);
    void ListBox1KeyUp(int key);
    void DispTimerTimer() { DrawSpectrum(); }
    void AddMarker();
    void ClearMarks();
    void ComboBox1Change(int index);
    void btnROIONOFFClick();
    void CursJumpDialog();
    void ColorSet1Click();
    void FrameONOFF1Click();
    void StrtChnLblClick();
    void EndChnLblClick();
    // The cursor moved left or right to a channel of the unit, the window
    // following when the cursor leaves it (Kespa's navigation rules).
    void SetDispStartCh(int channel);
    void SetDispEndCh(int channel);
    void edtCmntKeyUp();
    void Exit1Click();

    // Files and clipboard (tmainform_files.cpp).
    void BinaryFileWrite1Click() { WriteBinaryFile(); }
    void WriteBinaryFile();
    void SaveSpcDialog(int unit);
    int32_t WriteSpcFile(const QString& path, int32_t create, int unit);
    void ASCIIFileWrite1Click();
    void CopyTextData1Click();
    void CopyTextReport(int unit, int first, int last);
    void CopyBitmapData1Click();
    void CopyBitmap();
    void CopyDataFile1Click();

    // The plot engine and the view it draws from.
    kespa::SpectrumRenderer& renderer() { return *renderer_; }
    kespa::TComData& view() { return *view_; }
    const kespa::MarkerSet& markers() const { return renderer_->markers[1]; }
    int unitChannels() const;

    QImage Image1;
    kespa::TSpcPaintBox* SPCPntBox = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* lblMCANum = nullptr;
    QLabel* Label8 = nullptr;   // acquisition mode
    QLabel* Label9 = nullptr;   // memory size
    QLabel* Label17 = nullptr;  // preset
    QLabel* lblTUnit = nullptr;
    QLineEdit* edtCmnt = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* plotButtons[6] = {}; // by Tag
    QComboBox* ComboBox1 = nullptr;
    QLabel* lblLch = nullptr;
    QLabel* lblRch = nullptr;
    QLabel* NETLbl = nullptr;
    QLabel* GRSLbl = nullptr;
    QPushButton* btnROIONOFF = nullptr;
    QWidget* Panel8 = nullptr;
    QWidget* pnlDispChn = nullptr;
    QLabel* StrtChnLbl = nullptr;
    QLabel* ChnLbl = nullptr;
    QLabel* EgnLbl = nullptr;
    QLabel* KEV = nullptr;
    QLabel* CntLbl = nullptr;
    QLabel* EndChnLbl = nullptr;
    QLabel* statusLine = nullptr;
    QTimer* DispTimer = nullptr;
    QAction* FrameONOFF1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildControls();
    void layoutControls();
    void loadView();
    void storeView();
    void copyImage();
    void checkCursorRange(int unit);
    // A paint that redraws the plot (Copy Bitmap Data asks for one).
    void requestRedraw();
    // The copy Copy Bitmap Data asked for, from the finished picture.
    void deferredCopy();
    void drawMcsTimes();
    void redrawAfterKey();
    void moveCursorTo(int channel, bool leftwards);

    std::unique_ptr<kespa::TComData> view_;
    std::unique_ptr<kespa::SpectrumRenderer> renderer_;
    bool imageFresh_ = false;  // the pending paint shows a just-drawn image
    bool paintRedraw_ = false; // DrawSpectrum runs inside a paint
};

extern TMainForm* MainForm;

} // namespace kespamon
