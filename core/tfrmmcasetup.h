#pragma once
// TfrmMCASetup: the MCA setup dialog. It shows the acquisition settings of
// slot 1's status record (PHA or MCS, stop mode, memory size, time unit,
// preset time, dwell time, preset sweeps, sweep factor, LLD, ULD, ZERO) and,
// when closed with OK, writes the new values into slot 1 and the template.
// It neither talks to the unit nor writes the settings file; the caller does
// both after OK.
//
// Use:
//   TfrmMCASetup dlg(this);              // fills itself from slot 1 (FormShow)
//   dlg.setWindowTitle(...); dlg.Label1->setText(...); ...
//   dlg.setUnitNo(unit);
//   mca::execDialog(dlg);                // stores on OK (FormCloseQuery)
//   if (dlg.OKFlag) ...
//
// FormShow runs in the constructor and again whenever the dialog is shown, so
// the dialog holds slot 1's values both when the prompt seam really shows it
// and when a scripted exec only fills and accepts it. FormShow writes the
// values it limits (PresetTime, PresetSweeps, SweepFactor, DwellTime, and
// MeasMode without the MCS module) back into slot 1 at once, whether or not
// the dialog ends with OK.
//
// Closing: every accept counts as OK (OKFlag 1) and every reject - Cancel,
// Escape, the window's close - as Cancel (OKFlag 0); FormCloseQuery runs at
// each close and stores only with OKFlag 1. At OK every value is limited to
// its range whatever the edit holds, typed or pasted; an edit that holds no
// number keeps the stored value, limited to the same range, and a list with
// nothing selected keeps the stored value:
//   PresetTime 1..65535 (1..16711 with the 255sec unit), DwellTime 1..9,
//   PresetSweeps 1..65535, SweepFactor 1..255, Lld up to 4095 (below 0 gives 1),
//   Uld 0..4095, Zero 0..511.
//
// While typing, the numeric edits follow mca::NumericEdit with these ranges:
// PresetMask 1..65535, or 1..16711 while the fourth time unit is selected;
// edtSweepS 1..255, no limit while the fourth time unit is selected;
// DowelMask 1..9; PSweepMask 1..65535; edtLLD above 4095 gives 4095, below 0
// gives 1. edtULD and edtZERO take digits only and are limited at OK.
//
// Texts the caller replaces from the message table (messages 20 to 27):
// Label1 "MCA No." (before Label2, the unit number), Label3 "COM Port" (before
// PortLbl), MCAModeGrp's title "MCA Mode", Label4 "Memory Size", Label5
// "Time Unit", Label6 "Preset Time", Label10 "Dwell Time", Label11
// "Preset Sweeps". Label12 "Sweep Factor" keeps its text.

#include <QDialog>
#include <cstdint>
#include <vector>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mca {
class RadioGroup;
}

namespace kespa {

class TfrmMCASetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMCASetup(QWidget* owner = nullptr);

    // The unit number shown in Label2.
    void setUnitNo(int32_t unit);
    int32_t unitNo() const { return unitNo_; }

    void FormShow();
    void ModeChanged(int mode); // 0 PHA, 1 MCS
    void MCAModeGrpClick();
    void OKBtnClick();
    void CancelBtnClick();
    void FormCloseQuery();

    // The handlers of the numeric edits. Each hands over to the edit's
    // mca::NumericEdit (sender is the edit the event came from); the key
    // handlers return true when the key is swallowed. KeyPress takes keys
    // that type a character, KeyDown the others (Left, Right, Delete, Home...).
    // edtSweepS shares PresetMaskEnter and PresetMaskChange and the sweep
    // edit's key handlers; edtADCChange is bound to edtLLD only, so edtULD and
    // edtZERO are limited only at OK.
    bool PresetMaskKeyPress(QObject* sender, QKeyEvent* key);
    bool PresetMaskKeyDown(QObject* sender, QKeyEvent* key);
    void PresetMaskEnter(QObject* sender);
    void PresetMaskChange(QObject* sender);
    bool DowelMaskKeyPress(QObject* sender, QKeyEvent* key);
    bool DowelMaskKeyDown(QObject* sender, QKeyEvent* key);
    void DowelMaskEnter(QObject* sender);
    void DowelMaskChange(QObject* sender);
    bool PSweepMaskKeyPress(QObject* sender, QKeyEvent* key);
    bool PSweepMaskKeyDown(QObject* sender, QKeyEvent* key);
    void PSweepMaskEnter(QObject* sender);
    void PSweepMaskChange(QObject* sender);
    bool edtADCKeyPress(QObject* sender, QKeyEvent* key);
    bool edtADCKeyDown(QObject* sender, QKeyEvent* key);
    void edtADCEnter(QObject* sender);
    void edtADCChange(QObject* sender);
    // Leaving the time-unit list has no further effect.
    void TUnitCombExit();

    // The COM port number (1 to 16) that a PortCode's first character names, 0 for none.
    static int PortNumber(char first);

    int32_t OKFlag = 0;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* PortLbl;
    mca::RadioGroup* MCAModeGrp;
    mca::RadioGroup* StopModeGrp;
    mca::RadioGroup* SetupModeGrp;
    QLabel* Label4;
    QComboBox* MemSizCmb;
    QLabel* Label5;
    QComboBox* TUnitComb;
    QLabel* Label6;
    QLineEdit* PresetMask;
    QLabel* Label10;
    QLineEdit* DowelMask;
    QLabel* Label11;
    QLineEdit* PSweepMask;
    QLabel* Label12;
    QLineEdit* edtSweepS;
    QLabel* lblLLD;
    QLineEdit* edtLLD;
    QLabel* lblULD;
    QLineEdit* edtULD;
    QLabel* lblZERO;
    QLineEdit* edtZERO;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupNumericEdits();
    // Which handlers an edit's events go to.
    struct EditRoute {
        QLineEdit* edit;
        bool (TfrmMCASetup::*keyPress)(QObject*, QKeyEvent*);
        bool (TfrmMCASetup::*keyDown)(QObject*, QKeyEvent*);
        void (TfrmMCASetup::*enter)(QObject*);
        void (TfrmMCASetup::*change)(QObject*); // nullptr: no change check
    };
    std::vector<EditRoute> routes_;

    int32_t unitNo_ = 0;
};

} // namespace kespa
