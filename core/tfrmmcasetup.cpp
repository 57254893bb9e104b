/*
 * Loads slot 1's acquisition settings into a dialog and stores the accepted choices in slot 1 and
 * the template. The constructor builds the widgets, attaches the numeric edits and calls FormShow,
 * which limits and shows the record and ends in ModeChanged, where the lists are refilled for PHA
 * or MCS. Events of the edits pass through eventFilter or textChanged to handlers chosen by
 * routes_, and those hand them to the edit's NumericEdit. OK and Cancel both end in done(), which
 * must set OKFlag before FormCloseQuery decides whether to store. With ComData null, nothing is
 * loaded or stored.
 */
#include "core/tfrmmcasetup.h"

#include "core/comdata.h"
#include "core/named_control.h"
#include "core/dialog_size.h"
#include "core/numeric_edit.h"
#include "core/radio_group.h"
#include "platform/seams/beep.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <limits>
#include <type_traits>

namespace kespa {

namespace {

// This is a position in the list, not an index into TimeUnitNames: ModeChanged fills the PHA list
// from names 5, 6, 8 and 9, so position 3 shows TimeUnitNames[9].
constexpr int kFourthUnit = 3; // index of "255sec" in the PHA list

// The highest preset for a PHA time unit: with 255 s per unit the preset
// times 1000 must stay within 16711680.
int presetHigh(int timeUnitIndex) { return timeUnitIndex == kFourthUnit ? 16711 : 65535; }

// The parent owns the edit. maxLength only bounds the number of characters: five admit 65535 but
// also 99999, so the range has to be enforced separately, by NumericEdit and at OK.
QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength, const QString& hint)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    e->setFixedWidth(maxLength <= 1 ? 28 : 56);
    // LLD, ULD and ZERO pass an empty hint, since FormShow writes their ranges into the labels.
    if (!hint.isEmpty()) {
        e->setToolTip(hint);
        e->setStatusTip(hint);
    }
    return e;
}

// The list starts empty, with index -1; ModeChanged puts in the entries that fit the mode.
QComboBox* makeList(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The size a memory-size list shows as selected, or -1.
int selectedSize(const QComboBox* c)
{
    // Nothing is selected when the stored size is not among the entries, because findText then
    // gives -1 and ModeChanged passes that on as the index.
    if (c->currentIndex() < 0)
        return -1;
    bool ok = false;
    int v = c->currentText().toInt(&ok);
    return ok ? v : -1;
}

// The memory size to store: the selection, else the stored size when the
// list offers it, else 4096.
uint16_t sizeToStore(const QComboBox* c, uint16_t stored)
{
    // Example: a stored 8192 in PHA mode selects nothing, and the PHA list does not offer it
    // either, so the result is 4096. In MCS mode 8192 is in the list and is kept.
    int v = selectedSize(c);
    if (v > 0)
        return static_cast<uint16_t>(v);
    if (c->findText(QString::number(stored)) >= 0)
        return stored;
    return 4096;
}

} // namespace

TfrmMCASetup::TfrmMCASetup(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMCASetup"));
    setWindowTitle(QStringLiteral("Mca Setup"));
    // Set before the dialog is shown, because changing the flags of a visible widget hides it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("MCA No."));
    Label2 = mca::namedLabel(this, "Label2", QStringLiteral("0"));
    Label3 = mca::namedLabel(this, "Label3", QStringLiteral("COM Port"));
    PortLbl = mca::namedLabel(this, "PortLbl", QStringLiteral("0"));

    // Item positions tie the groups to the record: MeasMode is the position plus 1 (PHA 1, MCS 2),
    // while StopMode and McsMode are the position itself, as the digits in their captions show.
    MCAModeGrp = new mca::RadioGroup(QStringLiteral("MCA Mode"), {QStringLiteral("1.PHA"), QStringLiteral("2.MCS")}, this);
    MCAModeGrp->setObjectName(QStringLiteral("MCAModeGrp"));
    StopModeGrp = new mca::RadioGroup(QStringLiteral("Stop Mode"), {QStringLiteral("0.Real"), QStringLiteral("1.Live")}, this);
    StopModeGrp->setObjectName(QStringLiteral("StopModeGrp"));
    SetupModeGrp = new mca::RadioGroup(QStringLiteral("MCS Mode"), {QStringLiteral("0.MCSS"), QStringLiteral("1.MCSR")}, this);
    SetupModeGrp->setObjectName(QStringLiteral("SetupModeGrp"));
    // Shares a grid cell with StopModeGrp. ModeChanged shows one of the two, but it returns early
    // without ComData, and then this line keeps them from overlapping.
    SetupModeGrp->hide();
    connect(MCAModeGrp, &mca::RadioGroup::clicked, this, &TfrmMCASetup::MCAModeGrpClick);

    Label4 = mca::namedLabel(this, "Label4", QStringLiteral("Memory Size"));
    MemSizCmb = makeList(this, "MemSizCmb");
    Label5 = mca::namedLabel(this, "Label5", QStringLiteral("Time Unit"));
    TUnitComb = makeList(this, "TUnitComb");
    Label6 = mca::namedLabel(this, "Label6", QStringLiteral("Preset Time"));
    PresetMask = makeEdit(this, "PresetMask", 5, QStringLiteral("1-65535"));
    Label10 = mca::namedLabel(this, "Label10", QStringLiteral("Dwell Time"));
    DowelMask = makeEdit(this, "DowelMask", 1, QStringLiteral("1-9"));
    Label11 = mca::namedLabel(this, "Label11", QStringLiteral("Preset Sweeps"));
    PSweepMask = makeEdit(this, "PSweepMask", 5, QStringLiteral("1-65535"));
    Label12 = mca::namedLabel(this, "Label12", QStringLiteral("Sweep Factor"));
    edtSweepS = makeEdit(this, "edtSweepS", 3, QStringLiteral("1-255"));
    lblLLD = mca::namedLabel(this, "lblLLD", QStringLiteral("LLD :"));
    edtLLD = makeEdit(this, "edtLLD", 5, QString());
    lblULD = mca::namedLabel(this, "lblULD", QStringLiteral("ULD :"));
    edtULD = makeEdit(this, "edtULD", 5, QString());
    lblZERO = mca::namedLabel(this, "lblZERO", QStringLiteral("ZERO :"));
    edtZERO = makeEdit(this, "edtZERO", 5, QString());

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    // The caption reads "Cancel" in half-width katakana.
    CancelBtn = new QPushButton(QStringLiteral(u"ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TfrmMCASetup::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmMCASetup::CancelBtnClick);

    // Layout: unit and port; the mode groups (stop mode and MCS mode share a
    // place); the list and value pairs in two columns; the discriminators.
    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Label2);
    head->addSpacing(16);
    head->addWidget(Label3);
    head->addWidget(PortLbl);
    head->addStretch(1);

    auto* groups = new QGridLayout;
    groups->addWidget(MCAModeGrp, 0, 0);
    groups->addWidget(StopModeGrp, 0, 1);
    groups->addWidget(SetupModeGrp, 0, 1);

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(6);
    values->setVerticalSpacing(3);
    values->addWidget(Label4, 0, 0);
    values->addWidget(MemSizCmb, 0, 1);
    values->addWidget(Label5, 0, 2);
    values->addWidget(TUnitComb, 0, 3);
    values->addWidget(Label6, 1, 0);
    values->addWidget(PresetMask, 1, 1);
    values->addWidget(Label10, 1, 2);
    values->addWidget(DowelMask, 1, 3);
    values->addWidget(Label11, 2, 0);
    values->addWidget(PSweepMask, 2, 1);
    values->addWidget(Label12, 2, 2);
    values->addWidget(edtSweepS, 2, 3);

    auto* adc = new QGridLayout;
    adc->setVerticalSpacing(3);
    adc->addWidget(lblLLD, 0, 0);
    adc->addWidget(edtLLD, 0, 1);
    adc->addWidget(lblULD, 1, 0);
    adc->addWidget(edtULD, 1, 1);
    adc->addWidget(lblZERO, 2, 0);
    adc->addWidget(edtZERO, 2, 1);
    // The empty third column takes the spare width, so the edits stay beside their labels.
    adc->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(8, 6, 8, 8);
    top->setSpacing(6);
    top->addLayout(head);
    top->addLayout(groups);
    top->addLayout(values);
    top->addLayout(adc);
    top->addStretch(1);
    top->addLayout(buttons);

    // Tab order as the controls read, top to bottom.
    QWidget* order[] = {MCAModeGrp, StopModeGrp, SetupModeGrp, MemSizCmb, TUnitComb, PresetMask,
                        DowelMask, PSweepMask, edtSweepS, edtLLD, edtULD, edtZERO, OKBtn, CancelBtn};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Runs before FormShow so that the texts FormShow sets already reach the change handlers.
    setupNumericEdits();
    FormShow();
    mca::fixDialogSize(*this, 284, 303);
}

// The NumericEdit objects are not kept in members; the handlers find them again from the sending
// edit through NumericEdit::of. Ranges belong to the edit, so a handler shared by several edits
// still applies the right one.
void TfrmMCASetup::setupNumericEdits()
{
    using mca::NumericEdit;
    // The dialog's handlers get the edits' events and hand them over.
    NumericEdit::Options routed;
    routed.routedByWindow = true;
    auto* preset = new NumericEdit(PresetMask, routed);
    // The callback reads the unit list whenever it is called, so the range follows the selected
    // unit without new wiring: position 3 gives 1 to 16711, and other positions, or none, give 1
    // to 65535.
    preset->setLimits([this] {
        return std::optional(NumericEdit::Limits::between(1, presetHigh(TUnitComb->currentIndex())));
    });
    auto* sweepFactor = new NumericEdit(edtSweepS, routed);
    // nullopt lifts the limit while typing only; FormCloseQuery still brings the factor into 1 to
    // 255. The return type is spelled out because the two returns have different types.
    sweepFactor->setLimits([this]() -> std::optional<NumericEdit::Limits> {
        if (TUnitComb->currentIndex() == kFourthUnit)
            return std::nullopt;
        return NumericEdit::Limits::between(1, 255);
    });
    (new NumericEdit(DowelMask, routed))->setLimits(1, 9);
    (new NumericEdit(PSweepMask, routed))->setLimits(1, 65535);
    auto* lld = new NumericEdit(edtLLD, routed);
    // The replacement for a low value differs from the low bound: below 0 gives 1, yet 0 itself is
    // accepted. FormCloseQuery repeats this rule for the stored value.
    lld->setLimits([] { return std::optional(NumericEdit::Limits{0, 4095, 1, 4095, false}); });
    // ULD and ZERO are limited only when the dialog takes their values.
    new NumericEdit(edtULD, routed);
    new NumericEdit(edtZERO, routed);

    using T = TfrmMCASetup;
    // The columns are edit, character keys, other keys, focus gained and text changed. Handlers
    // with another edit's name, as for edtSweepS, work because they act on the sender.
    routes_ = {
        {PresetMask, &T::PresetMaskKeyPress, &T::PresetMaskKeyDown, &T::PresetMaskEnter, &T::PresetMaskChange},
        {edtSweepS, &T::PSweepMaskKeyPress, &T::PSweepMaskKeyDown, &T::PresetMaskEnter, &T::PresetMaskChange},
        {DowelMask, &T::DowelMaskKeyPress, &T::DowelMaskKeyDown, &T::DowelMaskEnter, &T::DowelMaskChange},
        {PSweepMask, &T::PSweepMaskKeyPress, &T::PSweepMaskKeyDown, &T::PSweepMaskEnter, &T::PSweepMaskChange},
        {edtLLD, &T::edtADCKeyPress, &T::edtADCKeyDown, &T::edtADCEnter, &T::edtADCChange},
        {edtULD, &T::edtADCKeyPress, &T::edtADCKeyDown, &T::edtADCEnter, nullptr},
        {edtZERO, &T::edtADCKeyPress, &T::edtADCKeyDown, &T::edtADCEnter, nullptr},
    };
    for (const EditRoute& r : routes_) {
        r.edit->installEventFilter(this);
        if (r.change) {
            QLineEdit* e = r.edit;
            const auto change = r.change;
            // textChanged also fires for pasted text and for setText, not just for typing. The
            // edit and the handler are captured by value, so the connection does not depend on the
            // storage of routes_.
            connect(e, &QLineEdit::textChanged, this, [this, e, change] { (this->*change)(e); });
        }
    }
    TUnitComb->installEventFilter(this);
}

// Returning true swallows the event before the edit sees it. For keys the handler's answer is
// returned directly; focus events go on to the base class after the handler has run.
bool TfrmMCASetup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TUnitComb && event->type() == QEvent::FocusOut)
        TUnitCombExit();
    for (const EditRoute& r : routes_) {
        if (watched != r.edit)
            continue;
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Delete can carry a control character as its text, so it is excluded by key code. A
            // digit or Backspace has text and goes to keyPress; Left has none and goes to keyDown.
            const bool typesCharacter = !key->text().isEmpty() && key->key() != Qt::Key_Delete;
            return typesCharacter ? (this->*r.keyPress)(watched, key) : (this->*r.keyDown)(watched, key);
        }
        if (event->type() == QEvent::FocusIn)
            (this->*r.enter)(watched);
        break;
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

mca::NumericEdit* numericOf(QObject* sender)
{
    return mca::NumericEdit::of(qobject_cast<QLineEdit*>(sender));
}

// False, also for a missing NumericEdit or a null key, leaves the key to the edit's normal
// handling.
bool keyOf(QObject* sender, QKeyEvent* key)
{
    mca::NumericEdit* n = numericOf(sender);
    return n && key && n->key(key);
}

void enterOf(QObject* sender)
{
    if (mca::NumericEdit* n = numericOf(sender))
        n->enter();
}

void changeOf(QObject* sender)
{
    if (mca::NumericEdit* n = numericOf(sender))
        n->change();
}

} // namespace

// These handlers differ in name only; what sets the edits apart is the limits given in
// setupNumericEdits.
bool TfrmMCASetup::PresetMaskKeyPress(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
bool TfrmMCASetup::PresetMaskKeyDown(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
void TfrmMCASetup::PresetMaskEnter(QObject* sender) { enterOf(sender); }
void TfrmMCASetup::PresetMaskChange(QObject* sender) { changeOf(sender); }
bool TfrmMCASetup::DowelMaskKeyPress(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
bool TfrmMCASetup::DowelMaskKeyDown(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
void TfrmMCASetup::DowelMaskEnter(QObject* sender) { enterOf(sender); }
void TfrmMCASetup::DowelMaskChange(QObject* sender) { changeOf(sender); }
bool TfrmMCASetup::PSweepMaskKeyPress(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
bool TfrmMCASetup::PSweepMaskKeyDown(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
void TfrmMCASetup::PSweepMaskEnter(QObject* sender) { enterOf(sender); }
void TfrmMCASetup::PSweepMaskChange(QObject* sender) { changeOf(sender); }
bool TfrmMCASetup::edtADCKeyPress(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
bool TfrmMCASetup::edtADCKeyDown(QObject* sender, QKeyEvent* key) { return keyOf(sender, key); }
void TfrmMCASetup::edtADCEnter(QObject* sender) { enterOf(sender); }
void TfrmMCASetup::edtADCChange(QObject* sender) { changeOf(sender); }
// A unit change does not rewrite the preset at once: 20000 typed before choosing 255sec can still
// stand in the edit, and is stored as 16711 at OK.
void TfrmMCASetup::TUnitCombExit() {}

// The number is kept as well as shown, because FormShow writes Label2 again at each showing.
void TfrmMCASetup::setUnitNo(int32_t unit)
{
    unitNo_ = unit;
    Label2->setText(QString::number(unit));
}

// '0' gives 1, '9' gives 10, 'A' gives 11 and 'F' gives 16. Lower-case letters give 0.
int TfrmMCASetup::PortNumber(char first)
{
    if (first >= '0' && first <= '9')
        return first - '0' + 1;
    if (first >= 'A' && first <= 'F')
        return first - 'A' + 11;
    return 0;
}

void TfrmMCASetup::FormShow()
{
    // Clears the result of an earlier run when the same dialog is shown again.
    OKFlag = 0;
    Label2->setText(QString::number(unitNo_));
    if (!ComData)
        return;
    SpcStatus& s = ComData->Status[1];
    PortLbl->setText(QString::number(PortNumber(s.PortCode[0])));
    StopModeGrp->setItemIndex(s.StopMode);

    // Only the upper end is limited here and for the sweeps, factor and dwell time below; a stored
    // 0 becomes 1 at OK at the latest.
    if (s.PresetTime > 65535)
        s.PresetTime = 65535;
    PresetMask->setText(QString::number(s.PresetTime));

    // Without the MCS module only PHA is possible; a mode the dialog does not
    // know is shown as PHA as well.
    if ((s.ModuleType == 0 && s.MeasMode != 1) || (s.MeasMode != 1 && s.MeasMode != 2))
        s.MeasMode = 1;
    MCAModeGrp->setItemIndex(s.MeasMode - 1);

    if (s.PresetSweeps > 65535)
        s.PresetSweeps = 65535;
    PSweepMask->setText(QString::number(s.PresetSweeps));
    if (s.SweepFactor >= 256)
        s.SweepFactor = 255;
    edtSweepS->setText(QString::number(s.SweepFactor));
    SetupModeGrp->setItemIndex(s.McsMode);
    // The edit holds one character, so an unlimited 100, the template's default, would be cut to
    // "1". Limited first, it shows 9.
    if (s.DwellTime > 9)
        s.DwellTime = 9;
    DowelMask->setText(QString::number(s.DwellTime));

    // Full scale 4095 stands for 10 V, so the default LLD of 66 is about 0.16 V and the default
    // ULD of 4000 about 9.77 V.
    lblLLD->setText(QStringLiteral("LLD : (0-4095=0-%1[V])").arg(10));
    lblULD->setText(QStringLiteral("ULD : (0-4095=0-%1[V])").arg(10));
    lblZERO->setText(QStringLiteral("ZERO : (0-511)"));
    edtLLD->setText(QString::number(s.Lld));
    edtULD->setText(QString::number(s.Uld));
    edtZERO->setText(QString::number(s.Zero));

    // Comes last because it needs the limited record and the mode chosen above.
    ModeChanged(MCAModeGrp->itemIndex());
}

// Refills from slot 1, not from the screen, so switching modes drops unsaved entries in the fields
// it sets again. A mode other than 0 or 1 leaves both lists empty and the enabled states as they
// were.
void TfrmMCASetup::ModeChanged(int mode)
{
    // With the unit list empty its index is -1, so the preset text set below meets the 65535
    // limit; the unit's own limit counts once a unit is selected.
    MemSizCmb->clear();
    TUnitComb->clear();
    if (!ComData)
        return;
    const SpcStatus& s = ComData->Status[1];
    const bool pha = mode == 0;
    const bool mcs = mode == 1;
    if (!pha && !mcs)
        return;

    QStringList sizes{"512", "1024", "2048", "4096"};
    if (mcs)
        sizes << QStringLiteral("8192");
    MemSizCmb->addItems(sizes);

    StopModeGrp->setVisible(pha);
    SetupModeGrp->setVisible(mcs);
    Label6->setEnabled(pha);
    PresetMask->setEnabled(pha);
    // The casts give the braced list a single element type; labels and edits together would not
    // deduce one.
    for (QWidget* w : {static_cast<QWidget*>(Label10), static_cast<QWidget*>(DowelMask),
                       static_cast<QWidget*>(Label11), static_cast<QWidget*>(PSweepMask),
                       static_cast<QWidget*>(Label12), static_cast<QWidget*>(edtSweepS)})
        w->setEnabled(mcs);
    // The discriminator settings apply in both modes.
    for (QWidget* w : {static_cast<QWidget*>(lblLLD), static_cast<QWidget*>(edtLLD),
                       static_cast<QWidget*>(lblULD), static_cast<QWidget*>(edtULD),
                       static_cast<QWidget*>(lblZERO), static_cast<QWidget*>(edtZERO)})
        w->setEnabled(true);

    if (pha) {
        // A size that is not offered selects nothing. This happens after MCS was stored with 8192,
        // since FormCloseQuery copies that size into PhaChannels.
        MemSizCmb->setCurrentIndex(MemSizCmb->findText(QString::number(s.PhaChannels)));
        PresetMask->setText(QString::number(s.PresetTime));
        // PhaTimeUnit stores the list position, not the name's index: 2 means TimeUnitNames[8].
        for (int i : {5, 6, 8, 9})
            TUnitComb->addItem(ComData->TimeUnitNames[i]);
        // A unit index of the MCS list (or none) shows the first PHA unit.
        TUnitComb->setCurrentIndex(s.PhaTimeUnit > 3 || s.PhaTimeUnit < 0 ? 0 : s.PhaTimeUnit);
    } else {
        MemSizCmb->setCurrentIndex(MemSizCmb->findText(QString::number(s.McsChannels)));
        PSweepMask->setText(QString::number(s.PresetSweeps));
        edtSweepS->setText(QString::number(s.SweepFactor));
        // Here position and name index agree, so the default McsTimeUnit 6 shows TimeUnitNames[6].
        // A stored unit outside 0 to 7 selects nothing and is kept at OK.
        for (int i = 0; i <= 7; ++i)
            TUnitComb->addItem(ComData->TimeUnitNames[i]);
        TUnitComb->setCurrentIndex(s.McsTimeUnit >= 0 && s.McsTimeUnit <= 7 ? s.McsTimeUnit : -1);
    }
}

void TfrmMCASetup::MCAModeGrpClick()
{
    if (ComData && ComData->Status[1].ModuleType != 0) {
        ModeChanged(MCAModeGrp->itemIndex());
        return;
    }
    // Without the MCS module the choice springs back to PHA. The lists need no refill, because
    // FormShow has already forced PHA for such a unit.
    mca::messageBeep(0);
    MCAModeGrp->setItemIndex(0);
}

void TfrmMCASetup::OKBtnClick()
{
    // accept() leads to done(), which sets the flag again from the result code.
    OKFlag = 1;
    accept();
}

void TfrmMCASetup::CancelBtnClick()
{
    OKFlag = 0;
    reject();
}

// The values are stored before the base class closes the dialog and emits its signals, so
// receivers already find the new record. A result code other than Accepted counts as Cancel.
void TfrmMCASetup::done(int result)
{
    OKFlag = result == QDialog::Accepted ? 1 : 0;
    FormCloseQuery();
    QDialog::done(result);
}

void TfrmMCASetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // reloading then would discard what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

// Writes the fields of the chosen mode plus LLD, ULD and ZERO. The other mode's settings stay as
// they are, except that MCS also sets PhaChannels.
void TfrmMCASetup::FormCloseQuery()
{
    if (!OKFlag || !ComData)
        return;
    SpcStatus& s = ComData->Status[1];
    SpcStatus& t = ComData->Template;
    // Each value goes into slot 1 and the same value into the template.
    auto put = [&](auto field, auto value) {
        // The cast narrows to the field's own type, with the reference removed because decltype of
        // this expression yields one. The template then copies the narrowed value, so both records
        // agree.
        s.*field = static_cast<std::remove_reference_t<decltype(s.*field)>>(value);
        t.*field = s.*field;
    };
    // An edit without a number keeps the stored value, limited to the same
    // range: the time unit may have changed under it (a preset of 20000 with
    // the 255sec unit would overrun the unit's preset counter).
    auto clamped = [](const QLineEdit* e, long long low, long long high, long long stored) {
        return mca::NumericEdit::clampedValue(e->text(), low, high, std::clamp(stored, low, high));
    };
    // Index -1 means no selection and must not reach the record.
    auto indexOr = [](int index, int stored) { return index >= 0 ? index : stored; };

    // Anything but item 1, including no selection, counts as PHA.
    const int mode = MCAModeGrp->itemIndex() == 1 ? 1 : 0;
    put(&SpcStatus::MeasMode, mode + 1);
    if (mode == 0) {
        put(&SpcStatus::StopMode, indexOr(StopModeGrp->itemIndex(), s.StopMode));
        put(&SpcStatus::PhaChannels, sizeToStore(MemSizCmb, s.PhaChannels));
        put(&SpcStatus::PhaTimeUnit, indexOr(TUnitComb->currentIndex(), s.PhaTimeUnit));
        // The limit comes from the unit on screen. With 255sec, 20000 is stored as 16711: 16711000
        // fits under 16711680, while 16712000 would not.
        put(&SpcStatus::PresetTime, clamped(PresetMask, 1, presetHigh(TUnitComb->currentIndex()), s.PresetTime));
    } else {
        put(&SpcStatus::McsMode, indexOr(SetupModeGrp->itemIndex(), s.McsMode));
        // Worked out once, before either channel count is written, so both get the same size.
        const uint16_t size = sizeToStore(MemSizCmb, s.McsChannels);
        put(&SpcStatus::McsChannels, size);
        put(&SpcStatus::PhaChannels, size);
        put(&SpcStatus::McsTimeUnit, indexOr(TUnitComb->currentIndex(), s.McsTimeUnit));
        put(&SpcStatus::DwellTime, clamped(DowelMask, 1, 9, s.DwellTime));
        put(&SpcStatus::PresetSweeps, clamped(PSweepMask, 1, 65535, s.PresetSweeps));
        put(&SpcStatus::SweepFactor, clamped(edtSweepS, 1, 255, s.SweepFactor));
    }
    // LLD keeps the typing rule: below 0 gives 1.
    long long lld = clamped(edtLLD, std::numeric_limits<long long>::min(), 4095, s.Lld);
    // The clamp has no real lower bound so that negative numbers arrive here: -5 gives 1, where a
    // bound of 0 would give 0. An entered 0 stays 0.
    put(&SpcStatus::Lld, lld < 0 ? 1 : lld);
    // ULD and ZERO meet their ranges first here: 99999 is stored as 4095 for ULD and as 511 for
    // ZERO.
    put(&SpcStatus::Uld, clamped(edtULD, 0, 4095, s.Uld));
    put(&SpcStatus::Zero, clamped(edtZERO, 0, 511, s.Zero));
}

} // namespace kespa
