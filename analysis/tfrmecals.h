#pragma once
// TfrmEcalS: the two-point energy calibration, a straight line E = B ch + C
// through two peaks (A = 0). Long-lived (frmEcalS), shown without being modal
// on top of the main window. The opener sets the texts, the target slot and,
// in marker mode, the marker channels, then shows it.
//
// Edit1/Edit3 take the energies (digits, '-', '.'), Edit2/Edit4 the channels
// (digits); Enter moves on. "Chn Set" takes the main display's cursor
// channel. OK refuses, with a message and the window left open, an edit that
// holds no number and two equal channels (no line passes through them).

#include <QDialog>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kespa {

class TfrmEcalS : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEcalS(QWidget* owner = nullptr);
    ~TfrmEcalS() override;

    int32_t TargetSlot = 0;
    bool MarkerFlag = false;
    std::array<int32_t, 14> MarkerChannels{}; // -1: marker not set

    void SetMarkers(const std::array<int32_t, 14>& channels);
    void ClearMarkers();

    void FormShow();
    void Button1Click();
    void Button2Click();
    // True when the calibration was set (and the window closed).
    bool OKBtnClick();
    void CancelBtnClick();

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QPushButton *Button1, *Button2, *OKBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refuse(const QString& text);
};

extern TfrmEcalS* frmEcalS;

// The cursor channel of the main display (0 without a main window).
int MainCursorChannel();

} // namespace kespa
