#pragma once
// TChngStatDlg: edits the acquisition fields of one spectrum's status record:
// unit number, mode, memory size, time unit, preset mode and preset, live and
// real time, dwell, start date and time, energy and FWHM calibration, energy
// unit and comment.
//
// TransferStatus copies those fields between the record and the working copy
// Work (0 load, 1 store); storing into the live slot (Slot 1) also copies them,
// except McsTimeUnit, into the settings template when one is given.
//
// Time units: in PHA the list offers 1sec, 10sec, 100sec, 255sec and stores
// PhaTimeUnit 0..3, as the MCA setup and the device start read it; in MCS the
// eight MCS names (10μs to EXT, as the MCA setup offers them) and McsTimeUnit
// 0..7. A stored MCS unit outside 0..7 selects nothing and OK then keeps it. StopMode is the PHA preset mode (RTime,
// LTime); McsMode the MCS one (MCSS, MCSR). Neither mode touches the other
// mode's fields.
//
// OK reads every field; a blank or unreadable field, or a list with nothing
// selected, keeps the record's value. Preset, sweeps, live and real time are
// limited to 2000000000. For the live slot in MCS a memory size below 512 is
// refused with a message (the unit's MCS read serves 512 to 8192 channels)
// and the dialog stays open.
//
// The calibration edits hold 13 characters, so "%9.6E" of any float (a
// negative one with a two-digit exponent) is shown and read back whole.

#include "core/spc_status.h"
#include "dialogs/small_dialog.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;

namespace kespa {

class TChngStatDlg : public SmallDialog {
    Q_OBJECT
public:
    struct Options {
        QStringList mcsTimeUnits; // eight names, McsTimeUnit 0..7
        QStringList phaTimeUnits; // four names, PhaTimeUnit 0..3
        // Texts of Label5 and Label6: PHA (preset mode, preset time), MCS (mode, sweeps).
        QString modeTexts[4] = {QStringLiteral("Preset mode"), QStringLiteral("Preset time"),
                                QStringLiteral("MCS mode"), QStringLiteral("Preset sweeps")};
        QString rangeErrorText = QStringLiteral("The input value is out of range !");
        // Kespa's names from its ten time-unit names (MCS: entries 0 to 7; PHA: 5, 6, 8, 9).
        static Options fromTimeUnitNames(const QString (&names)[10]);
    };

    TChngStatDlg(mca::SpcStatus& record, mca::SpcStatus* templateRecord, int16_t slot, const Options& options,
                 QWidget* owner = nullptr);

    int16_t Slot = 0;
    mca::SpcStatus Work{};
    QString ModeTexts[4];

    void TransferStatus(int direction);
    void FormShow() override;
    bool FormCloseQuery() override;
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }
    void ComboBox1Change();

    // Index of a channel count in the memory-size list; 2 ("256") for any
    // count that is no power of two from 64 to 8192.
    static int MemSizeItem(int channels);

    QLabel* Label1;  // unit number
    QLabel* Label2;  // mode
    QLabel* Label3;  // memory size
    QLabel* Label4;  // time unit
    QLabel* Label5;  // preset mode / MCS mode
    QLabel* Label6;  // preset time / sweeps
    QLabel* Label7;  // live time
    QLabel* Label8;  // real time
    QLabel* Label14; // dwell (MCS only)
    QLabel* Label9;  // start date
    QLabel* Label10; // energy formula
    QLabel* Label11; // FWHM formula
    QLabel* Label12; // energy unit
    QLabel* Label13; // comment
    QLineEdit* MaskEdit1; // unit number, one digit
    QComboBox* ComboBox1; // PHA, MCS
    QComboBox* ComboBox3; // memory size
    QComboBox* ComboBox2; // time unit
    QComboBox* ComboBox4; // preset mode / MCS mode
    QLineEdit* MaskEdit2; // preset or sweeps, 10 digits
    QLineEdit* MaskEdit3; // live time
    QLineEdit* MaskEdit4; // real time
    QLineEdit* MaskEdit7; // dwell, 2 digits
    QLineEdit* MaskEdit5; // date yyyy/mm/dd
    QLineEdit* MaskEdit6; // time hh:mm:ss
    QLineEdit* Edit7;     // energy A
    QLineEdit* Edit8;     // energy B
    QLineEdit* Edit9;     // energy C
    QLineEdit* Edit10;    // FWHM a
    QLineEdit* Edit11;    // FWHM b
    QLineEdit* Edit1;     // energy unit, 3 characters
    QLineEdit* Edit2;     // comment, 60 characters
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillModeLists(bool mcs, bool fromShow);

    mca::SpcStatus& record_;
    mca::SpcStatus* template_;
    Options options_;
};

} // namespace kespa
