/*
 * Shows two radio buttons and keeps the choice in AllRoi, which ClearMode updates as soon as a
 * button is marked. The texts live in three members that FormShow puts on the widgets, so SetTexts
 * stores them and calls it again.
 */
#include "dialogs/tclearroidlg.h"

#include <QRadioButton>

namespace kespa {

TClearRoiDlg::TClearRoiDlg(QWidget* owner) : SmallDialog(owner)
{
    setObjectName(QStringLiteral("ClearRoiDlg"));
    setClientSize(189, 134);
    makeBevel("Bevel1", 8, 8, 173, 81);
    RadioButton1 = mca::named(new QRadioButton(this), "RadioButton1");
    RadioButton1->setProperty("Tag", 0);
    RadioButton1->setGeometry(24, 22, 150, 20);
    RadioButton2 = mca::named(new QRadioButton(this), "RadioButton2");
    RadioButton2->setProperty("Tag", 1);
    RadioButton2->setGeometry(24, 54, 150, 20);
    // Marked before the signals are connected, so ClearMode does not run; AllRoi already holds 0,
    // which stands for this choice.
    RadioButton2->setChecked(true);
    // Only the button gaining the mark reports, since toggled fires for both.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { if (on) ClearMode(0); });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) { if (on) ClearMode(1); });
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 12, 100);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 102, 100);
    connect(OKBtn, &QPushButton::clicked, this, &TClearRoiDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TClearRoiDlg::CancelBtnClick);
    FormShow();
}

void TClearRoiDlg::SetTexts(const QString& caption, const QString& first, const QString& second)
{
    CaptionText = caption;
    FirstText = first;
    SecondText = second;
    FormShow();
}

void TClearRoiDlg::FormShow()
{
    SmallDialog::FormShow();
    setWindowTitle(CaptionText);
    RadioButton1->setText(FirstText);
    RadioButton2->setText(SecondText);
}

void TClearRoiDlg::ClearMode(int tag)
{
    AllRoi = tag == 0 ? 1 : 0;
}

} // namespace kespa
