#pragma once
// TfrmSelMCA: the module question at every start of Kespa: does the unit have
// the MCS module? rgrpMCA index 0 is "TARVEX" (no MCS), 1 "TARVEX( + MCS)".
// The caller preselects rgrpMCA with the template's ModuleType, runs the
// dialog with mca::execDialog and stores rgrpMCA->itemIndex() as ModuleType.
//
// There is no Cancel: OK, Escape or the window's close all end the dialog and
// keep the selection; the window offers no title-bar buttons.

#include <QDialog>

class QPushButton;

namespace mca {
class RadioGroup;
}

namespace kespa {

class TfrmSelMCA : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelMCA(QWidget* owner = nullptr);

    void btnOKClick();

    mca::RadioGroup* rgrpMCA;
    QPushButton* btnOK;
};

} // namespace kespa
