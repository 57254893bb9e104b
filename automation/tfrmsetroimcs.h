#pragma once
// TfrmSetROIMCS: the settings dialog of the ROI trend run (preset and time
// unit of a slice, number of slices, stop and ROI modes, slice spectra
// saved or not, result name and directory, data clear mode). The trend
// window fills it from the Monitor header, shows it and takes the values on
// OK (TfrmTrend::MesureParameter).

#include "core/trend_status.h"

#include <QDialog>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mca { class NumericEdit; }

namespace kespa {

// A radio group: the group box with its buttons, addressed by index.
struct TrendRadioGroup {
    QGroupBox* box = nullptr;
    QButtonGroup* buttons = nullptr;
    int itemIndex() const;
    void setItemIndex(int i);
};

class TfrmSetROIMCS : public QDialog {
    Q_OBJECT
public:
    // header: the trend header the browse step changes at once.
    explicit TfrmSetROIMCS(mca::TrendStatus& header, QWidget* parent = nullptr);

    // Byte limits of the header's text fields (without their NUL).
    static constexpr int kSavePathBytes = 63;
    static constexpr int kResultNameBytes = 15;

    // The state of the numeric edit last handled (its last valid text, a
    // change being checked, a key that may change the text) and the dialog's
    // result.
    QString LastGoodText;
    uint8_t InChange = 0;
    uint8_t Edited = 0;
    uint8_t OkFlag = 0;

    void FillFrom(const mca::TrendStatus& h);
    // Stores the dialog's values into the header (OK); false, with a message,
    // when the save path or the result name cannot be stored.
    bool StoreTo(mca::TrendStatus& h) const;
    // The checks StoreTo makes, without storing; empty when the values fit.
    QString Refusal() const;

    // The numeric edits' handlers (edtPSet, Tag 0, and edtMeasCnt, Tag 1),
    // fed by the dialog's event filter and the edits' textChanged; each hands
    // over to the edit's mca::NumericEdit and keeps the state above. The key
    // handlers return true when the key is swallowed; KeyPress takes keys
    // that type a character, KeyDown the others.
    void edtCntrEnter(QObject* sender);
    bool edtCntrKeyPress(QObject* sender, QKeyEvent* key);
    bool edtCntrKeyDown(QObject* sender, QKeyEvent* key);
    void edtCntrChange(QObject* sender);

    void BtnCntrClick();
    void rgrpMDataClearClick();
    void Button1Click();

    QLabel* Label6 = nullptr;
    QLineEdit* edtPSet = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* TUnitComb = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edtMeasCnt = nullptr;
    TrendRadioGroup rgrpRorL;
    TrendRadioGroup rgrpNetGross;
    TrendRadioGroup rgrpMDataClear;
    QLabel* Label3 = nullptr;
    QLineEdit* edtFName = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edtFPath = nullptr;
    QPushButton* Button1 = nullptr;
    QCheckBox* ckbxMCASave = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    mca::NumericEdit* PSetNumeric = nullptr;
    mca::NumericEdit* MeasCntNumeric = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mca::NumericEdit* numericOf(QObject* sender) const;
    void takeEditState(const mca::NumericEdit* n);
    TrendRadioGroup radioGroup(const char* name, const QString& title, const QStringList& items, QRect geometry,
                               bool columns);
    void setPath(const QString& path);

    mca::TrendStatus& header_;
};

} // namespace kespa
