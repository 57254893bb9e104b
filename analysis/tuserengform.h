#pragma once
// TUserEngForm: the editor of a user energy table, 20 standard energies in
// keV. The opener fills the energies, A, B, C and the labels, runs it through
// mca::execDialog and, when OKFlag is 1 and Result is 1, saves Energies to
// Path.
//
// OK checks the file name: a name without '.' gets ".eng", a name beginning
// with "*" asks for the file, an existing file asks before it is replaced;
// cancelling either keeps the form open (Result -1). An energy that is not a
// number keeps the form open with a message.

#include "dialogs/small_dialog.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace kespa {

class TUserEngForm : public SmallDialog {
    Q_OBJECT
public:
    explicit TUserEngForm(QWidget* owner = nullptr);

    std::array<float, 20> Energies{};
    float CoefA = 0, CoefB = 0, CoefC = 0;
    QString Path;
    int32_t OKFlag = 0;
    int32_t Result = -1; // 1 to be saved, 0 cancelled, -1 not closed

    // The energies into Edit1..Edit20 ("%-2.1f"), and A, B, C into Label5.
    void ShowEnergies();
    void ShowCoefficients();

    void Button1Click();
    void Button2Click();
    void Button3Click();
    bool FormCloseQuery() override;

    QLineEdit* PathEdit;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;
    std::array<QLineEdit*, 20> Edits{};
    std::array<QLabel*, 20> EditLabels{};
    QPushButton *Button1, *Button2, *Button3;

private:
    std::array<QString, 20> shown_; // the texts ShowEnergies put into the edits
};

} // namespace kespa
