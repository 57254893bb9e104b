/*
 * Solves the straight line through two typed points and stores it as the calibration of one slot.
 * FormShow or the Chn Set buttons can put channels into the edits, the user types the energies,
 * and OKBtnClick reads all four texts back, so the edits are where the points are kept. SetMarkers
 * just stores channels; they reach the edits when FormShow next runs. MainCursorChannel also
 * serves the Chn Set button of TfrmEcalM.
 */
#include "analysis/tfrmecals.h"

#include "core/comdata.h"
#include "core/enter_presses_button.h"
#include "core/named_control.h"
#include "core/numeric_edit.h"
#include "display/display_state.h"
#include "core/scan_real.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <vector>

namespace kespa {

TfrmEcalS* frmEcalS = nullptr;

// The cursor belongs to a slot, so the slot on display is looked up first; Disp holds one cursor
// for each slot.
int MainCursorChannel()
{
    if (!ComData)
        return 0;
    return ComData->Disp[DisplayedSlot(*ComData)].CursorCh;
}

namespace {

// The energy flag decides three things together: width, allowed keys and accepted form. Channel
// edits take the digits form, so a negative channel is not accepted.
QLineEdit* makeEdit(QWidget* parent, const char* name, int tag, int maxLength, bool energy, int x, int y)
{
    auto* e = mca::named(new QLineEdit(parent), name);
    e->setProperty("Tag", tag);
    e->setMaxLength(maxLength);
    e->setGeometry(x, y, energy ? 89 : 57, 22);
    mca::NumericEdit::Options o;
    o.realKeys = energy;
    o.enterMovesFocus = true;
    o.form = energy ? mca::NumericEdit::Form::Signed : mca::NumericEdit::Form::Digits;
    new mca::NumericEdit(e, o);
    return e;
}

} // namespace

TfrmEcalS::~TfrmEcalS()
{
    if (frmEcalS == this)
        frmEcalS = nullptr;
}

TfrmEcalS::TfrmEcalS(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmEcalS"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("ｴﾈﾙｷﾞｰ校正 (2ﾎﾟｲﾝﾄ)"));
    setModal(false);
    setFixedSize(264 - 8, 145 - 28);
    MarkerChannels.fill(-1);

    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("Low energy"));
    Label1->setGeometry(8, 4, 100, 16);
    Edit1 = makeEdit(this, "Edit1", 1, 10, true, 8, 20);
    Label2 = mca::namedLabel(this, "Label2", QStringLiteral("Channel"));
    Label2->setGeometry(104, 4, 60, 16);
    Edit2 = makeEdit(this, "Edit2", 3, 4, false, 104, 20);
    Button1 = mca::named(new QPushButton(QStringLiteral("Chn Set"), this), "Button1");
    Button1->setGeometry(168, 19, 80, 24);

    Label3 = mca::namedLabel(this, "Label3", QStringLiteral("High energy"));
    Label3->setGeometry(8, 46, 100, 16);
    Edit3 = makeEdit(this, "Edit3", 2, 10, true, 8, 62);
    Label4 = mca::namedLabel(this, "Label4", QStringLiteral("Channel"));
    Label4->setGeometry(104, 46, 60, 16);
    Edit4 = makeEdit(this, "Edit4", 4, 4, false, 104, 62);
    Button2 = mca::named(new QPushButton(QStringLiteral("Chn Set"), this), "Button2");
    Button2->setGeometry(168, 61, 80, 24);

    OKBtn = mca::named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setGeometry(48, 90, 75, 24);
    CancelBtn = mca::named(new QPushButton(QStringLiteral("Cancel"), this), "CancelBtn");
    CancelBtn->setGeometry(136, 90, 75, 24);
    for (QPushButton* b : {Button1, Button2, OKBtn, CancelBtn})
        b->setAutoDefault(false);
    mca::EnterPressesFocusedButton(*this);

    // Tab goes through one point completely, energy, channel and its button, before the next.
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Button2);
    setTabOrder(Button2, OKBtn);
    setTabOrder(OKBtn, CancelBtn);

    connect(Button1, &QPushButton::clicked, this, &TfrmEcalS::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmEcalS::Button2Click);
    connect(OKBtn, &QPushButton::clicked, this, &TfrmEcalS::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmEcalS::CancelBtnClick);
}

void TfrmEcalS::SetMarkers(const std::array<int32_t, 14>& channels)
{
    MarkerFlag = true;
    MarkerChannels = channels;
}

void TfrmEcalS::ClearMarkers()
{
    MarkerFlag = false;
    MarkerChannels.fill(-1);
}

void TfrmEcalS::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Fills only the channels, and only in marker mode; the energies are left as they are. The lowest
// two set markers are taken: 800, -1, 120, 400 gives 120 and 400, and 800 is not used. With one
// marker the second channel keeps its text.
void TfrmEcalS::FormShow()
{
    if (!MarkerFlag)
        return;
    std::vector<int32_t> set;
    for (int32_t ch : MarkerChannels)
        if (ch >= 0)
            set.push_back(ch);
    std::sort(set.begin(), set.end());
    if (!set.empty())
        Edit2->setText(QString::asprintf("%4d", set[0]));
    if (set.size() >= 2)
        Edit4->setText(QString::asprintf("%4d", set[1]));
}

void TfrmEcalS::Button1Click() { Edit2->setText(QString::number(MainCursorChannel())); }

void TfrmEcalS::Button2Click() { Edit4->setText(QString::number(MainCursorChannel())); }

void TfrmEcalS::refuse(const QString& text)
{
    if (ComData)
        ComData->ShowMsg(text, windowTitle(), 'W');
}

bool TfrmEcalS::OKBtnClick()
{
    const std::optional<double> e1 = scanReal(Edit1->text()), ch1 = scanReal(Edit2->text()),
                                e2 = scanReal(Edit3->text()), ch2 = scanReal(Edit4->text());
    // Pairs each parsed value with its edit in reading order, so the first empty or unreadable one
    // gets the message and the focus.
    const std::array<std::pair<const std::optional<double>*, QLineEdit*>, 4> fields{
        {{&e1, Edit1}, {&ch1, Edit2}, {&e2, Edit3}, {&ch2, Edit4}}};
    for (const auto& [value, edit] : fields)
        if (!*value) {
            refuse(QStringLiteral("Enter a number in each field !"));
            edit->setFocus();
            return false;
        }
    const float fe1 = float(*e1), fe2 = float(*e2), fc1 = float(*ch1), fc2 = float(*ch2);
    // Must come before the slope, which divides by the difference of the channels.
    if (fc1 == fc2) {
        refuse(QStringLiteral("Equal channels ! Set two different peak channels."));
        Edit4->setFocus();
        return false;
    }
    if (!ComData)
        return false;
    // Energies 120 at channel 50 and 1120 at channel 550 give b = 1000 / 500 = 2 and c = 120 - 2 *
    // 50 = 20. Swapping the two points gives the same line, so Low and High need no order check.
    const float b = (fe2 - fe1) / (fc2 - fc1);
    const float c = fe1 - b * fc1;
    // The opener chooses the slot in advance, where TfrmEcalM takes the current one at OK. The
    // clamp keeps the index in 0..7.
    const int slot = std::clamp(int(TargetSlot), 0, 7);
    for (SpcStatus* s : {&ComData->Status[slot], &ComData->Template}) {
        // Zero wipes the quadratic term that an earlier fit may have left in the record.
        s->EngCoefA = 0.0f;
        s->EngCoefB = b;
        s->EngCoefC = c;
    }
    ComData->DisplayChanged = true;
    close();
    return true;
}

void TfrmEcalS::CancelBtnClick() { close(); }

} // namespace kespa
