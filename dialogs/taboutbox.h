#pragma once
// TAboutBox: the version box. The caller fills the product name, version,
// date, the Windows line and the two library versions.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace kespa {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    void OKButtonClick() { accept(); }

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Label3; // "バージョン"
    QLabel* Version;
    QLabel* lblWinVers;
    QLabel* lblDate;
    QLabel* lblDevLibVer;
    QLabel* lblCalcLibVer;
    QLabel* Comments;
    QPushButton* OKButton;
};

} // namespace kespa
