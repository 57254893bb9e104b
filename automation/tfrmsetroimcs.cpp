/*
 * Builds the trend run's settings dialog and moves values between its controls and a TrendStatus.
 * FillFrom loads the controls, OK runs Refusal and closes the dialog only when nothing is refused,
 * and StoreTo then writes the values, repeating the check. The browse button is the exception: it
 * writes path and name into header_ at once, so a later Cancel does not undo them. Events of the
 * two numeric edits pass through the edtCntr handlers to a NumericEdit, whose state is copied into
 * the dialog after each one.
 */
#include "automation/tfrmsetroimcs.h"

#include "automation/tfrmhelppath.h"
#include "core/comdata.h"
#include "core/numeric_edit.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kespa {

// Gives -1 when no button is checked; StoreTo relies on that and turns it into 0.
int TrendRadioGroup::itemIndex() const { return buttons ? buttons->checkedId() : -1; }

// Checks button i; an index without a button leaves the whole group unchecked.
void TrendRadioGroup::setItemIndex(int i)
{
    if (!buttons)
        return;
    if (QAbstractButton* b = buttons->button(i)) {
        b->setChecked(true);
    } else if (QAbstractButton* c = buttons->checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the one call.
        buttons->setExclusive(false);
        c->setChecked(false);
        buttons->setExclusive(true);
    }
}

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect g)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(g);
    return l;
}

// Strips both kinds of separator but keeps at least one character: "/data//" becomes "/data",
// while "/" stays the root instead of becoming empty.
QString withoutTrailingSeparator(QString s)
{
    while (s.size() > 1 && (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'))))
        s.chop(1);
    return s;
}

} // namespace

// The id of each button is its position in items, which lets the index methods work with the
// values stored in the header. The box belongs to the dialog, so copies of the returned struct own
// nothing.
TrendRadioGroup TfrmSetROIMCS::radioGroup(const char* name, const QString& title, const QStringList& items,
                                          QRect geometry, bool columns)
{
    TrendRadioGroup g;
    g.box = new QGroupBox(title, this);
    g.box->setObjectName(QString::fromLatin1(name));
    g.box->setGeometry(geometry);
    g.buttons = new QButtonGroup(g.box);
    auto* grid = new QGridLayout(g.box);
    grid->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], g.box);
        r->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(name)).arg(i));
        g.buttons->addButton(r, i);
        if (columns)
            grid->addWidget(r, 0, i);
        else
            grid->addWidget(r, i, 0);
    }
    return g;
}

// Keeps a reference to header, which must outlive the dialog because Button1Click writes to it.
TfrmSetROIMCS::TfrmSetROIMCS(mca::TrendStatus& header, QWidget* parent) : QDialog(parent), header_(header)
{
    setObjectName(QStringLiteral("frmSetROIMCS"));
    setWindowTitle(QStringLiteral("Setup ROIMCS"));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    // The designed 217 x 288 with a row of its own for "MCA Data Save", so
    // the check box's text never runs under OK in either language's font.
    setFixedSize(217, 312);

    Label6 = label(this, "Label6", QStringLiteral(u"ﾌﾟﾘｾｯﾄ時間："), {8, 10, 92, 16});
    edtPSet = new QLineEdit(this);
    edtPSet->setObjectName(QStringLiteral("edtPSet"));
    edtPSet->setGeometry(104, 8, 64, 21);
    edtPSet->setMaxLength(5);
    edtPSet->setProperty("Tag", 0);
    edtPSet->setToolTip(QStringLiteral("(1 - 65000) "));

    Label5 = label(this, "Label5", QStringLiteral(u"時間単位："), {8, 36, 92, 16});
    TUnitComb = new QComboBox(this);
    TUnitComb->setObjectName(QStringLiteral("TUnitComb"));
    TUnitComb->setGeometry(104, 33, 80, 22);
    TUnitComb->addItems({QStringLiteral("1   sec"), QStringLiteral("10  sec"), QStringLiteral("100sec"),
                         QStringLiteral("255sec")});

    Label1 = label(this, "Label1", QStringLiteral(u"測定回数："), {8, 62, 92, 16});
    edtMeasCnt = new QLineEdit(this);
    edtMeasCnt->setObjectName(QStringLiteral("edtMeasCnt"));
    edtMeasCnt->setGeometry(104, 60, 64, 21);
    edtMeasCnt->setMaxLength(4);
    edtMeasCnt->setProperty("Tag", 1);
    edtMeasCnt->setToolTip(QStringLiteral("(1 - 8192) "));

    rgrpRorL = radioGroup("rgrpRorL", QStringLiteral("Stop mode"), {QStringLiteral("Real"), QStringLiteral("Live")},
                          {8, 86, 98, 56}, false);
    rgrpNetGross = radioGroup("rgrpNetGross", QStringLiteral("ROI Mode"),
                              {QStringLiteral("NET"), QStringLiteral("GROSS")}, {111, 86, 98, 56}, false);
    rgrpMDataClear = radioGroup("rgrpMDataClear", QStringLiteral("MCA Data clear mode"),
                                {QStringLiteral("Continue"), QStringLiteral("Clear")}, {8, 144, 201, 38}, true);
    // idClicked reports only clicks by the user. FillFrom can therefore set the index without a
    // beep, and the handler's own setItemIndex does not call it again.
    connect(rgrpMDataClear.buttons, &QButtonGroup::idClicked, this, [this](int) { rgrpMDataClearClick(); });

    Label3 = label(this, "Label3", QStringLiteral(u"ﾌｧｲﾙ名："), {8, 190, 70, 16});
    edtFName = new QLineEdit(this);
    edtFName->setObjectName(QStringLiteral("edtFName"));
    edtFName->setGeometry(80, 188, 129, 21);
    edtFName->setToolTip(QStringLiteral(u"拡張子を asc とすると保存データはﾃｷｽﾄﾌｫｰﾏｯﾄになります"));

    Label4 = label(this, "Label4", QStringLiteral(u"保存ﾊﾟｽ名："), {8, 212, 92, 16});
    edtFPath = new QLineEdit(this);
    edtFPath->setObjectName(QStringLiteral("edtFPath"));
    edtFPath->setGeometry(8, 229, 142, 21);
    Button1 = new QPushButton(QStringLiteral(u"参照..."), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(154, 228, 55, 23);
    connect(Button1, &QPushButton::clicked, this, &TfrmSetROIMCS::Button1Click);

    ckbxMCASave = new QCheckBox(QStringLiteral("MCA Data Save"), this);
    ckbxMCASave->setObjectName(QStringLiteral("ckbxMCASave"));
    ckbxMCASave->setGeometry(8, 254, 201, 20);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setProperty("Tag", 1);
    OKBtn->setGeometry(112, 280, 48, 25);
    // Enter on a focused OK presses OK; elsewhere it presses Cancel, the
    // default button.
    OKBtn->setAutoDefault(true);
    CancelBtn = new QPushButton(QStringLiteral(u"ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setProperty("Tag", 0);
    CancelBtn->setGeometry(162, 280, 48, 25);
    CancelBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TfrmSetROIMCS::BtnCntrClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TfrmSetROIMCS::BtnCntrClick);

    // The edits' events reach the dialog's handlers (edtCntr...), which hand
    // them to each edit's mca::NumericEdit.
    mca::NumericEdit::Options o;
    o.enterMovesFocus = true;
    o.form = mca::NumericEdit::Form::Signed;
    o.routedByWindow = true;
    PSetNumeric = new mca::NumericEdit(edtPSet, o);
    PSetNumeric->setLimits([] { return mca::NumericEdit::Limits{1, 65000, 1, 65000, true}; });
    MeasCntNumeric = new mca::NumericEdit(edtMeasCnt, o);
    MeasCntNumeric->setLimits([] { return mca::NumericEdit::Limits{1, 8192, 1, 8192, true}; });
    // textChanged also fires for setText, so values loaded by FillFrom pass through edtCntrChange
    // as well. The connection comes after both NumericEdit objects exist.
    for (QLineEdit* e : {edtPSet, edtMeasCnt}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this, e] { edtCntrChange(e); });
    }

    setTabOrder(edtPSet, TUnitComb);
    setTabOrder(TUnitComb, edtMeasCnt);
}

bool TfrmSetROIMCS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtPSet || watched == edtMeasCnt) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Backspace and Enter carry a control character as text and so count as typing keys.
            // Delete may carry one too, depending on the platform, so it is sorted out by its key
            // code.
            const bool typesCharacter = !key->text().isEmpty() && key->key() != Qt::Key_Delete;
            return typesCharacter ? edtCntrKeyPress(watched, key) : edtCntrKeyDown(watched, key);
        }
        if (event->type() == QEvent::FocusIn)
            edtCntrEnter(watched);
    }
    return QDialog::eventFilter(watched, event);
}

mca::NumericEdit* TfrmSetROIMCS::numericOf(QObject* sender) const
{
    return mca::NumericEdit::of(qobject_cast<QLineEdit*>(sender));
}

// One set of fields serves both edits, so it describes whichever edit was handled last. Each
// handler calls this after the NumericEdit has acted, never before, or the copy would be one event
// behind.
void TfrmSetROIMCS::takeEditState(const mca::NumericEdit* n)
{
    LastGoodText = n->lastGoodText();
    InChange = n->changeInProgress() ? 1 : 0;
    Edited = n->typedByUser() ? 1 : 0;
}

void TfrmSetROIMCS::edtCntrEnter(QObject* sender)
{
    if (mca::NumericEdit* n = numericOf(sender)) {
        n->enter();
        takeEditState(n);
    }
}

bool TfrmSetROIMCS::edtCntrKeyPress(QObject* sender, QKeyEvent* key)
{
    mca::NumericEdit* n = numericOf(sender);
    if (!n || !key)
        return false;
    const bool swallowed = n->key(key);
    takeEditState(n);
    return swallowed;
}

bool TfrmSetROIMCS::edtCntrKeyDown(QObject* sender, QKeyEvent* key) { return edtCntrKeyPress(sender, key); }

void TfrmSetROIMCS::edtCntrChange(QObject* sender)
{
    if (mca::NumericEdit* n = numericOf(sender)) {
        n->change();
        takeEditState(n);
    }
}

void TfrmSetROIMCS::setPath(const QString& path)
{
    edtFPath->setText(path);
    edtFPath->setToolTip(path);
}

// A stored mode that has no button, such as 5 in a group of two, leaves that group unchecked, and
// StoreTo would then write 0.
void TfrmSetROIMCS::FillFrom(const mca::TrendStatus& h)
{
    edtPSet->setText(QString::number(h.Preset));
    edtMeasCnt->setText(QString::number(h.SliceCount));
    rgrpNetGross.setItemIndex(h.RoiMode);
    edtFName->setText(mca::fieldText(h.ResultName));
    setPath(mca::fieldText(h.SavePath));
    ckbxMCASave->setChecked(h.SliceSave != 0);
    rgrpRorL.setItemIndex(h.StopMode);
    // The time unit is the position in the list, so a stored 7 shows the last entry and -2 the
    // first.
    TUnitComb->setCurrentIndex(std::clamp<int>(h.TimeUnit, 0, 3));
    // Every run of this dialog stores the clear mode "Clear".
    rgrpMDataClear.setItemIndex(1);
}

// Returns the first reason found, in the order path length, empty name, slash in the name. A name
// that is too long is no reason, because StoreTo cuts it.
QString TfrmSetROIMCS::Refusal() const
{
    // The limit counts Shift-JIS bytes, not characters: 31 two-byte kanji take 62 bytes and fit,
    // 32 take 64 and are refused.
    if (mca::toSjis(edtFPath->text()).size() > kSavePathBytes)
        return QStringLiteral("The save path is longer than %1 bytes:\n%2").arg(kSavePathBytes).arg(edtFPath->text());
    // Without a result name there is no name for the result copy and the
    // slice files.
    if (edtFName->text().trimmed().isEmpty())
        return QStringLiteral("Enter a file name for the results.");
    if (edtFName->text().contains(QLatin1Char('/')))
        return QStringLiteral("The file name must not contain \"/\":\n%1").arg(edtFName->text());
    return {};
}

// The check comes before the first assignment, so a refused call leaves h untouched. It shows
// nothing itself; the wording is available from Refusal.
bool TfrmSetROIMCS::StoreTo(mca::TrendStatus& h) const
{
    if (!Refusal().isEmpty())
        return false;
    h.RoiMode = int16_t(std::max(0, rgrpNetGross.itemIndex()));
    h.StopMode = int16_t(std::max(0, rgrpRorL.itemIndex()));
    h.TimeUnit = int16_t(std::clamp(TUnitComb->currentIndex(), 0, 3));
    // Whatever the edits hold (typed, pasted or set by code) is held to the
    // ranges; an empty edit keeps the stored value.
    h.Preset = uint16_t(mca::NumericEdit::clampedValue(edtPSet->text(), 1, 65000, std::clamp<int>(h.Preset, 1, 65000)));
    // The fallback is clamped as well: with an empty edit a stored 0 becomes 1, so the result lies
    // in the range even when the header did not.
    h.SliceCount = uint16_t(mca::NumericEdit::clampedValue(edtMeasCnt->text(), 1, mca::kTrendMaxSliceCount,
                                                           std::clamp<int>(h.SliceCount, 1, mca::kTrendMaxSliceCount)));
    h.SliceSave = ckbxMCASave->isChecked() ? 1 : 0;
    // The name is cut at 15 bytes, whereas the path below is stored as typed because Refusal has
    // already checked its length.
    mca::setFieldText(h.ResultName, mca::cutToSjisBytes(edtFName->text(), kResultNameBytes));
    mca::setFieldText(h.SavePath, edtFPath->text());
    // The field holds a character, not a number. Having no button checked (-1) also gives '1'.
    h.ClearMode = rgrpMDataClear.itemIndex() != 0 ? '1' : '0';
    return true;
}

// Tells the buttons apart by sender(), so it has to run from their signals; called directly it
// finds no sender and acts as Cancel. A refused OK leaves the dialog open with its contents
// intact.
void TfrmSetROIMCS::BtnCntrClick()
{
    const bool ok = sender() == OKBtn;
    if (ok) {
        const QString why = Refusal();
        if (!why.isEmpty()) {
            ComData->ShowMsg(why, QStringLiteral("Setup ROIMCS"), 'W');
            return;
        }
        OkFlag = 1;
        accept();
    } else {
        reject();
    }
}

// Puts the choice back to "Clear" whichever button was clicked, and beeps.
void TfrmSetROIMCS::rgrpMDataClearClick()
{
    rgrpMDataClear.setItemIndex(1);
    mca::messageBeep(0);
}

// Runs the path dialog modally, starting from the values in header_ and not from text typed into
// the edits. A refused choice changes neither the header nor the edits.
void TfrmSetROIMCS::Button1Click()
{
    TComData& cd = *ComData;
    auto* dlg = new mca::TfrmHelpPath(this);
    // r points into the dialog and is read after it closes, and the dialog is deleted explicitly
    // at the end; deletion on close would break both.
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    mca::HelpPathRecord& r = dlg->Rec;
    r.FallbackDir = cd.DataDir;
    r.Filter = QStringLiteral(
        "ROIMCS file (*.rmc)|*.rmc|Vexo format file (*.dat)|*.dat|Text file (*.asc)|*.asc|All(*.*)|*.*");
    r.BrowserTexts[0] = QStringLiteral("Setup path");
    r.BrowserTexts[1] = QStringLiteral("File Name :");
    r.BrowserTexts[2] = QStringLiteral("Capacity :");
    r.BrowserTexts[3] = QStringLiteral("Use area :");
    r.BrowserTexts[4] = QStringLiteral("Empty area :");
    r.Dir = mca::fieldText(header_.SavePath);
    r.FileName = mca::fieldText(header_.ResultName);
    r.FileMode = 1;
    dlg->setWindowTitle(QStringLiteral("Setup ROIMCS File Path"));
    if (dlg->Label1)
        dlg->Label1->setText(QStringLiteral("Path name"));
    if (dlg->BrowseBtn)
        dlg->BrowseBtn->setText(QStringLiteral("&Refer..."));
    mca::execDialog(*dlg);
    if (r.Ok) {
        // This applies to the whole process and happens after any OK, even if the chosen path is
        // refused below.
        QDir::setCurrent(cd.DataDir);
        const QString dir = withoutTrailingSeparator(r.Dir);
        const QString name = withoutTrailingSeparator(r.FileName);
        // A directory that does not fit the header's field is refused whole:
        // a cut path would name another directory.
        if (mca::toSjis(dir).size() > kSavePathBytes) {
            cd.ShowMsg(QStringLiteral("The save path is longer than %1 bytes:\n%2").arg(kSavePathBytes).arg(dir),
                       QStringLiteral("Setup ROIMCS"), 'W');
        } else if (name.contains(QLatin1Char('/'))) {
            cd.ShowMsg(QStringLiteral("The file name must not contain \"/\":\n%1").arg(name),
                       QStringLiteral("Setup ROIMCS"), 'W');
        } else {
            mca::setFieldText(header_.SavePath, dir);
            mca::setFieldText(header_.ResultName, mca::cutToSjisBytes(name, kResultNameBytes));
            // The edits are filled from the stored fields, so the user sees what was kept: a
            // 20-letter ASCII name appears as its first 15 letters.
            edtFName->setText(mca::fieldText(header_.ResultName));
            setPath(mca::fieldText(header_.SavePath));
        }
    }
    delete dlg;
}

} // namespace kespa
