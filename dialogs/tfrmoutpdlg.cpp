/*
 * Lets the user choose output options and keeps them in plain members that the caller can read
 * once the dialog has closed. Signals from the boxes and lists copy each change into its member at
 * once, and both buttons go through BtnCntrl to done, which alone sets OkFlag to 1. Cancelling
 * does not undo changes already copied, so OkFlag has to be checked before the values are used.
 */
#include "dialogs/tfrmoutpdlg.h"

#include "core/named_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace kespa {

TfrmOutPDlg::TfrmOutPDlg(QWidget* owner) : TfrmOutPDlg(Options{}, owner) {}

TfrmOutPDlg::TfrmOutPDlg(const Options& options, QWidget* owner) : QDialog(owner), options_(options)
{
    setObjectName(QStringLiteral("frmOutPDlg"));
    setWindowTitle(QStringLiteral("OutPut Parameter"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(230, 135);

    GroupBox1 = mca::named(new QGroupBox(QStringLiteral("Output Parameter"), this), "GroupBox1");
    GroupBox1->setGeometry(4, 4, 134, 92);
    chkbxHead = mca::named(new QCheckBox(QStringLiteral("Header"), GroupBox1), "chkbxHead");
    chkbxHead->setGeometry(10, 20, 120, 20);
    chkbxRow = mca::named(new QCheckBox(QStringLiteral("one Row list"), GroupBox1), "chkbxRow");
    chkbxRow->setGeometry(10, 42, 120, 20);
    chkbxChn = mca::named(new QCheckBox(QStringLiteral("Add ch number"), GroupBox1), "chkbxChn");
    chkbxChn->setGeometry(10, 64, 120, 20);
    chkbxHead->setChecked(true);
    chkbxRow->setChecked(options_.oneRowTicked);
    chkbxChn->setChecked(true);
    // Brings the member in line with the box just set, since its default of 1 would be wrong when
    // oneRowTicked is false and the user never clicks the box. Header and ChNumbers already
    // default to 1, matching their ticked boxes.
    OneRow = options_.oneRowTicked ? 1 : 0;

    GroupBox2 = mca::named(new QGroupBox(QStringLiteral("Compress Rate"), this), "GroupBox2");
    GroupBox2->setGeometry(142, 4, 84, 92);
    Label1 = mca::namedLabel(GroupBox2, "Label1", QStringLiteral("X Axis"));
    Label1->setGeometry(6, 20, 40, 16);
    Label2 = mca::namedLabel(GroupBox2, "Label2", QStringLiteral("Y Axis"));
    Label2->setGeometry(6, 54, 40, 16);
    cmbbxXCmp = mca::named(new QComboBox(GroupBox2), "cmbbxXCmp");
    cmbbxXCmp->setGeometry(6, 34, 70, 20);
    cmbbxYCmp = mca::named(new QComboBox(GroupBox2), "cmbbxYCmp");
    cmbbxYCmp->setGeometry(6, 68, 70, 20);
    for (int i = 1; i <= 64; ++i) {
        cmbbxXCmp->addItem(QString::number(i));
        cmbbxYCmp->addItem(QString::number(i));
    }
    cmbbxXCmp->setCurrentIndex(0);
    cmbbxYCmp->setCurrentIndex(0);

    Button1 = mca::named(new QPushButton(QStringLiteral("Ok"), this), "Button1");
    Button1->setProperty("Tag", 1);
    Button1->setGeometry(40, 104, 61, 25);
    Button2 = mca::named(new QPushButton(QStringLiteral("Cancel"), this), "Button2");
    Button2->setProperty("Tag", 2);
    Button2->setGeometry(128, 104, 61, 25);

    // Connected only after the lists are filled, because adding the first item changes the current
    // index and would already call the slots. setChecked does not emit clicked, so a box changed
    // from code reaches its member only through done.
    connect(chkbxHead, &QCheckBox::clicked, this, &TfrmOutPDlg::chkbxHeadClick);
    connect(chkbxRow, &QCheckBox::clicked, this, &TfrmOutPDlg::chkbxRowClick);
    connect(chkbxChn, &QCheckBox::clicked, this, &TfrmOutPDlg::chkbxChnClick);
    connect(cmbbxXCmp, &QComboBox::currentIndexChanged, this, &TfrmOutPDlg::cmbbxXCmpChange);
    connect(cmbbxYCmp, &QComboBox::currentIndexChanged, this, &TfrmOutPDlg::cmbbxYCmpChange);
    connect(Button1, &QPushButton::clicked, this, [this] { BtnCntrl(1); });
    connect(Button2, &QPushButton::clicked, this, [this] { BtnCntrl(2); });
}

void TfrmOutPDlg::FormShow()
{
    if (ShowCompress)
        return;
    // The group's right edge is at 137, so the new width is max(136, 137 + 1 + 4) = 142, and
    // Button2, moved to 70..130, still fits.
    GroupBox2->hide();
    Button1->setGeometry(4, Button1->y(), 61, Button1->height());
    Button2->setGeometry(70, Button2->y(), 61, Button2->height());
    // The designed 144 - 8 would end two pixels inside the group's frame: the
    // dialog keeps the group's margin on the right too.
    setFixedSize(std::max(144 - 8, GroupBox1->geometry().right() + 1 + GroupBox1->x()), height());
}

void TfrmOutPDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; the layout is needed only for shows made by the program.
    if (!event->spontaneous())
        FormShow();
}

// Any tag other than 1 cancels. accept and reject both end in the virtual done, where the flag
// gets its final value.
void TfrmOutPDlg::BtnCntrl(int tag)
{
    OkFlag = 0;
    if (tag == 1)
        accept();
    else
        reject();
}

// Escape and the window's close button also arrive here through reject, so they leave OkFlag at 0
// just as Cancel does.
void TfrmOutPDlg::done(int result)
{
    OkFlag = 0;
    if (result == QDialog::Accepted) {
        if (options_.okReadsChecks) {
            Header = chkbxHead->isChecked() ? 1 : 0;
            OneRow = chkbxRow->isChecked() ? 1 : 0;
            ChNumbers = chkbxChn->isChecked() ? 1 : 0;
        }
        // Set before QDialog::done, which hides the dialog and emits finished and accepted, so
        // that handlers of those signals already see the flag.
        OkFlag = 1;
    }
    QDialog::done(result);
}

void TfrmOutPDlg::chkbxHeadClick() { Header = chkbxHead->isChecked() ? 1 : 0; }
void TfrmOutPDlg::chkbxRowClick() { OneRow = chkbxRow->isChecked() ? 1 : 0; }
void TfrmOutPDlg::chkbxChnClick() { ChNumbers = chkbxChn->isChecked() ? 1 : 0; }
// The lists start at "1", so index 0 means rate 1 and index 63 means rate 64.
void TfrmOutPDlg::cmbbxXCmpChange() { XCompress = cmbbxXCmp->currentIndex() + 1; }
void TfrmOutPDlg::cmbbxYCmpChange() { YCompress = cmbbxYCmp->currentIndex() + 1; }

} // namespace kespa
