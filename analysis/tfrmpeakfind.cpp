/*
 * Collects the settings of a peak search or an automatic energy calibration, and loads or saves
 * them as a parameter file. Mode decides which rows placeRows shows; SetMode changes it and lays
 * the form out again. PeakFindParFields carries the settings between widgets and file: Fields
 * reads the widgets, SetFields writes them, and LoadParFile and SaveParFile connect them to the
 * file. FileKindSel remembers which kind of field last had the focus, and Button1Click uses it to
 * choose what file to ask for. The outcome of the dialog is left in OKFlag.
 */
#include "analysis/tfrmpeakfind.h"
#include "analysis/table_path.h"

#include "dialogs/save_name.h"
#include "analysis/table_file_filters.h"
#include "core/numeric_edit.h"
#include "core/whole_file.h"
#include "platform/seams/prompts.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace kespa {

namespace {

// Designed places (client pixels): the rows of the form and the right-hand
// button column.
constexpr int kLabelLeft = 16;
constexpr int kFieldLeft = 270;
constexpr int kFieldWidth = 86;
constexpr int kRowHeight = 21;
constexpr int kButtonLeft = 374;
constexpr int kButtonWidth = 82;
// Peak-search layout: rows from the calibration switch down, 24 pixels apart.
constexpr int kSwitchTop = 96;
// Nine rows end at 96 + 8 * 24 + 21 = 309, within the bevel that reaches to 8 + 313 = 321. The
// calibration layout has five rows, which end at 213 with its bevel reaching to 217. A new row
// needs the heights below changed as well.
constexpr int kRowStep = 24;
// Calibration layout.
constexpr int kCalibOkTop = 150;
constexpr int kCalibCancelTop = 180;
constexpr int kCalibBevelHeight = 209;
constexpr int kCalibFormHeight = 253;
constexpr int kFormWidth = 471;
constexpr int kFormHeight = 357;
constexpr int kBevelHeight = 313;

const QString kPfdFilter = QStringLiteral("PFind data (*.pfd *.PFD);;All (*)");

QLineEdit* makeEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = mca::named(new QLineEdit(parent), name);
    e->setMaxLength(maxLength);
    return e;
}

// Yes is the one button asked for and the answer is dropped, so this only informs.
void errorBox(const QString& text)
{
    mca::MessageRequest r;
    r.text = text;
    r.icon = mca::MsgIcon::Critical;
    r.buttons = mca::MsgButtons::Yes;
    mca::ask(r);
}

} // namespace

TfrmPeakFind::TfrmPeakFind(QWidget* owner) : SmallDialog(owner)
{
    setObjectName(QStringLiteral("frmPeakFind"));
    setWindowTitle(QStringLiteral("Peak Find"));
    setOuterSize(kFormWidth, kFormHeight);
    Bevel1 = makeBevel("Bevel1", 8, 8, 356, kBevelHeight);

    // The labels' texts are long for the designed width: a size smaller
    // than the dialog's lets them show whole.
    QFont labelFont = font();
    // A 9 point font becomes 7.5; the lower limit of 6 also covers a font set in pixels, for which
    // pointSizeF returns -1.
    labelFont.setPointSizeF(std::max(6.0, labelFont.pointSizeF() - 1.5));
    auto label = [this, labelFont](const char* name, const char* text) {
        QLabel* l = mca::namedLabel(this, name, QString::fromUtf8(text));
        l->setFont(labelFont);
        return l;
    };
    Label1 = label("Label1", "Low Ch");
    Label2 = label("Label2", "High Ch");
    Label3 = label("Label3", "Sensitivity");
    Label4 = label("Label4", "Estimate FWHM");
    Label5 = label("Label5", "Filter Width");
    Label6 = label("Label6", "Recognized Ch");
    Label7 = label("Label7", "Eng. Calib Sw (No, Yes: Sens.=10.0 fixed)");
    Label8 = label("Label8", "･Energy Table File Name (*:File Select)");
    Label9 = label("Label9", "･Diff. Energy from Eng. Tabel (2.0:Standard)");
    Label10 = label("Label10", "･Auto Eng. Calib. Type (1 or 2)");
    Label11 = label("Label11", "･Known Peak Ch - effect Type2 (0.00: Nothing)");
    Label12 = label("Label12", "･Known Standard Energy - effect Type2");
    Label13 = label("Label13", "Print Out SW (0:No, 1:Printer, 2:Clipboard)");
    Label14 = label("Label14", "･Isotope Table File Name (*:File Select)");
    Label15 = label("Label15", "･Diff. Energy from Isotope Table");

    Edit1 = makeEdit(this, "Edit1", 4);
    Edit2 = makeEdit(this, "Edit2", 4);
    Edit3 = makeEdit(this, "Edit3", 8);
    Edit4 = makeEdit(this, "Edit4", 4);
    Edit5 = makeEdit(this, "Edit5", 2);
    Edit6 = makeEdit(this, "Edit6", 4);
    Edit7 = makeEdit(this, "Edit7", 8);
    Edit8 = makeEdit(this, "Edit8", 8);
    Edit9 = makeEdit(this, "Edit9", 8);
    Edit10 = makeEdit(this, "Edit10", 8);
    editEngFName = makeEdit(this, "editEngFName", kTablePathChars);
    editIsoFName = makeEdit(this, "editIsoFName", kTablePathChars);

    ComboBox1 = mca::named(new QComboBox(this), "ComboBox1");
    ComboBox1->addItems({QStringLiteral("0:No"), QStringLiteral("1:Yes")});
    ComboBox2 = mca::named(new QComboBox(this), "ComboBox2");
    ComboBox2->addItems({QStringLiteral(u"1:1次Fit serch2次曲線近似"), QStringLiteral(u"2:1点入力2次Fit serch2次曲線近似")});
    ComboBox3 = mca::named(new QComboBox(this), "ComboBox3");
    ComboBox3->addItems({QStringLiteral("0:NONE"), QStringLiteral("1:Print to Printer"), QStringLiteral("2:Copy to Clipboard")});
    // Starts at the designed width and grows to the widest list. A list that needs 200 pixels
    // gives fieldWidth_ 200 and grown_ 114, and the buttons then stand at 374 + 114 = 488.
    fieldWidth_ = kFieldWidth;
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) {
        c->setCurrentIndex(0); // drop-down lists: nothing is typed into them
        // Every item shows whole: the field column is as wide as the longest
        // (a list's size hint holds its longest item).
        fieldWidth_ = std::max(fieldWidth_, c->sizeHint().width());
    }
    grown_ = fieldWidth_ - kFieldWidth;
    Bevel1->resize(Bevel1->width() + grown_, Bevel1->height());

    // The Tag tells Button1Click what to do: 1 loads parameters, 2 saves them, 0 asks for the file
    // kind of the last focused field.
    Button2 = makeButton("Button2", QStringLiteral("(&L)oad Par..."), kButtonLeft + grown_, 16, kButtonWidth);
    Button2->setProperty("Tag", 1);
    Button3 = makeButton("Button3", QStringLiteral("(&S)ave Par..."), kButtonLeft + grown_, 48, kButtonWidth);
    Button3->setProperty("Tag", 2);
    Button1 = makeButton("Button1", QStringLiteral("(&R)efer..."), kButtonLeft + grown_, 80, kButtonWidth);
    Button1->setProperty("Tag", 0);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK(&O)"), kButtonLeft + grown_, 0, kButtonWidth);
    OKBtn->setProperty("Tag", 1);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ(&C)"), kButtonLeft + grown_, 0, kButtonWidth);
    CancelBtn->setProperty("Tag", 0);
    for (QPushButton* b : {Button1, Button2, Button3})
        connect(b, &QPushButton::clicked, this, [this, b] { Button1Click(b->property("Tag").toInt()); });
    for (QPushButton* b : {OKBtn, CancelBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnCntrl(b->property("Tag").toInt()); });

    // Keys and the edit pattern.
    mca::NumericEdit::Options digits;
    digits.enterMovesFocus = true;
    digits.trimmed = true;
    digits.form = mca::NumericEdit::Form::Unsigned;
    mca::NumericEdit::Options reals = digits;
    reals.realKeys = true;
    for (QLineEdit* e : {Edit1, Edit2, Edit4, Edit5, Edit6})
        new mca::NumericEdit(e, digits);
    for (QLineEdit* e : {Edit3, Edit7, Edit8, Edit9, Edit10})
        new mca::NumericEdit(e, reals);
    // The buttons must stay out of this list: a click on Refer can give it the focus, and the
    // filter would then reset FileKindSel before Button1Click could use it.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9,
                                                      Edit10, editEngFName, editIsoFName, ComboBox1, ComboBox2, ComboBox3})
        w->installEventFilter(this);
    for (QLineEdit* e : {editEngFName, editIsoFName})
        connect(e, &QLineEdit::textChanged, e, [e](const QString& t) { e->setToolTip(t); });

    QWidget* order[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, ComboBox1, editEngFName, Edit7, ComboBox2, Edit8,
                        Edit9, ComboBox3, editIsoFName, Edit10, Button2, Button3, Button1, OKBtn, CancelBtn};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Comes last because placeRows moves and shows widgets that must already exist.
    FormShow();
}

// Mode 1 is the calibration layout, any other value the peak search. FormShow also resets OKFlag
// and FileKindSel, so the mode is to be set before the dialog runs.
void TfrmPeakFind::SetMode(int32_t mode)
{
    Mode = mode;
    FormShow();
}

void TfrmPeakFind::placeRows()
{
    auto row = [this](QLabel* l, QWidget* field, int top) {
        l->setGeometry(kLabelLeft, top + 3, kFieldLeft - kLabelLeft - 4, 16);
        field->setGeometry(kFieldLeft, top, fieldWidth_, kRowHeight);
    };
    auto pair = [](QLabel* l1, QLineEdit* e1, QLabel* l2, QLineEdit* e2, int top) {
        l1->setGeometry(kLabelLeft, top + 3, 96, 16);
        e1->setGeometry(112, top, 56, kRowHeight);
        l2->setGeometry(190, top + 3, 104, 16);
        e2->setGeometry(298, top, 56, kRowHeight);
    };
    pair(Label1, Edit1, Label2, Edit2, 16);
    pair(Label3, Edit3, Label4, Edit4, 40);
    pair(Label5, Edit5, Label6, Edit6, 64);

    const bool calib = Mode == 1;
    // The two arrays run in parallel: the label and the field of one row must have the same index,
    // and the hiding rule below goes by that index.
    QLabel* labels[] = {Label7, Label8, Label9, Label10, Label11, Label12, Label13, Label14, Label15};
    QWidget* fields[] = {ComboBox1, editEngFName, Edit7, ComboBox2, Edit8, Edit9, ComboBox3, editIsoFName, Edit10};
    int top = kSwitchTop;
    for (std::size_t i = 0; i < std::size(labels); ++i) {
        // Calibration keeps indices 1 to 5 and drops the switch, the print-out and the isotope
        // rows. Since top does not advance for a hidden row, the energy table name moves up from
        // 120 to 96. Hidden fields keep their values, and Fields still reads them.
        const bool hidden = calib && (i == 0 || i >= 6);
        labels[i]->setVisible(!hidden);
        fields[i]->setVisible(!hidden);
        if (hidden)
            continue;
        row(labels[i], fields[i], top);
        top += kRowStep;
    }
    if (calib) {
        setWindowTitle(QStringLiteral("Auto Energy Calib"));
        OKBtn->move(kButtonLeft + grown_, kCalibOkTop);
        CancelBtn->move(kButtonLeft + grown_, kCalibCancelTop);
        Bevel1->resize(Bevel1->width(), kCalibBevelHeight);
        setOuterSize(kFormWidth + grown_, kCalibFormHeight);
    } else {
        setWindowTitle(QStringLiteral("Peak Find"));
        OKBtn->move(kButtonLeft + grown_, 254);
        CancelBtn->move(kButtonLeft + grown_, 284);
        Bevel1->resize(Bevel1->width(), kBevelHeight);
        setOuterSize(kFormWidth + grown_, kFormHeight);
    }
}

void TfrmPeakFind::FormShow()
{
    SmallDialog::FormShow();
    // Cleared on each show, so a dialog closed without a button does not look accepted from the
    // time before.
    OKFlag = 0;
    FileKindSel = ParameterFile;
    editEngFName->setToolTip(editEngFName->text());
    editIsoFName->setToolTip(editIsoFName->text());
    placeRows();
}

void TfrmPeakFind::BtnCntrl(int tag)
{
    OKFlag = tag == 1 ? 1 : 0;
    if (tag == 1)
        accept();
    else
        reject();
}

bool TfrmPeakFind::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A field that is no file name turns the choice back to parameter files.
        if (watched == editEngFName)
            FileKindSel = EnergyTable;
        else if (watched == editIsoFName)
            FileKindSel = IsotopeTable;
        else
            FileKindSel = ParameterFile;
    } else if (event->type() == QEvent::KeyPress && (qobject_cast<QComboBox*>(watched) || watched == editEngFName ||
                                                     watched == editIsoFName)) {
        // Moves on as the number edits do; if the key were not swallowed, Enter could press the
        // default OK button.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return SmallDialog::eventFilter(watched, event);
}

void TfrmPeakFind::Button1Click(int tag)
{
    // Saving has nothing to do with FileKindSel, so it is finished here, before the code that load
    // and refer share.
    if (tag == 2) {
        mca::FileRequest r;
        r.parent = this;
        r.title = QStringLiteral("Write Peak Find Parameter File");
        r.filter = kPfdFilter;
        const QString path = AskSaveName(r, QStringLiteral(".pfd"));
        if (path.isEmpty())
            return;
        if (SaveParFile(path) != 0)
            errorBox(QStringLiteral("%1\n%2").arg(QStringLiteral("Pead Find parameter file save"),
                                                  QStringLiteral("The error occurred!")));
        return;
    }
    // Load ignores where the focus was; Refer, with tag 0, keeps the remembered kind.
    if (tag == 1)
        FileKindSel = ParameterFile;
    mca::FileRequest r;
    r.parent = this;
    switch (FileKindSel) {
    case EnergyTable:
        r.title = QStringLiteral("Read Energy Table File");
        r.filter = EngTableFilter();
        break;
    case IsotopeTable:
        r.title = QStringLiteral("Read Isotope Table File");
        r.filter = IsoTableFilter();
        break;
    default:
        r.title = QStringLiteral("Read Peak Find Parameter File");
        r.filter = kPfdFilter;
        break;
    }
    const QString path = mca::Prompts::instance().fileName(r);
    if (path.isEmpty())
        return;
    // Choosing a table only concerns its path in the edit; the table file is not opened here. A
    // parameter file is loaded at once.
    if (FileKindSel == EnergyTable) {
        PutTablePath(*editEngFName, path, kEnergyTablePathName);
    } else if (FileKindSel == IsotopeTable) {
        PutTablePath(*editIsoFName, path, kIsotopeTablePathName);
    } else if (LoadParFile(path) != 0) {
        errorBox(QStringLiteral("%1\n\n%2").arg(QStringLiteral("Pead Find parameter file load"),
                                                QStringLiteral("The error occurred!")));
    }
}

PeakFindParFields TfrmPeakFind::Fields() const
{
    // Numbers are taken as typed, without conversion, and lists as their index, so 0 stands for
    // the first item.
    PeakFindParFields f;
    f.lowCh = Edit1->text();
    f.highCh = Edit2->text();
    f.sensitivity = Edit3->text();
    f.estFwhm = Edit4->text();
    f.filterWidth = Edit5->text();
    f.recognizedCh = Edit6->text();
    f.engCalibSwitch = ComboBox1->currentIndex();
    f.engFileName = editEngFName->text();
    f.engDifference = Edit7->text();
    f.calibType = ComboBox2->currentIndex();
    f.knownCh = Edit8->text();
    f.knownEnergy = Edit9->text();
    f.reportChoice = ComboBox3->currentIndex();
    f.isoFileName = editIsoFName->text();
    f.isoDifference = Edit10->text();
    return f;
}

void TfrmPeakFind::setEditIfFits(QLineEdit* edit, const QString& text)
{
    // Only the number edits have a NumericEdit attached; finding none marks the edit as one of the
    // two file names.
    mca::NumericEdit* n = mca::NumericEdit::of(edit);
    if (!n) {
        // A file name, as it stands; one longer than the edit is refused.
        const QString what = edit == editIsoFName ? kIsotopeTablePathName : kEnergyTablePathName;
        // Checked before setText, because a QLineEdit would cut a longer text at its limit without
        // a word, leaving a path to some other file.
        if (TablePathFits(text, edit->maxLength(), what))
            edit->setText(text);
        return;
    }
    // For Edit1, limited to 4 characters, 512 with blanks around it is tested as 512, while 12345
    // is too long. A refused number leaves the old text and gives no message.
    const QString t = text.trimmed();
    if (t.size() <= edit->maxLength() && mca::NumericEdit::hasForm(t, n->options().form))
        edit->setText(t); // a number, without the blanks around it
}

// Each value is judged by itself, so one bad entry in the file does not keep the others out.
void TfrmPeakFind::SetFields(const PeakFindParFields& f)
{
    setEditIfFits(Edit1, f.lowCh);
    setEditIfFits(Edit2, f.highCh);
    setEditIfFits(Edit3, f.sensitivity);
    setEditIfFits(Edit4, f.estFwhm);
    setEditIfFits(Edit5, f.filterWidth);
    setEditIfFits(Edit6, f.recognizedCh);
    // An index the list does not have would leave the combo box with nothing selected, so the
    // present choice stays instead.
    if (f.engCalibSwitch >= 0 && f.engCalibSwitch < ComboBox1->count())
        ComboBox1->setCurrentIndex(f.engCalibSwitch);
    setEditIfFits(editEngFName, f.engFileName);
    setEditIfFits(Edit7, f.engDifference);
    if (f.calibType >= 0 && f.calibType < ComboBox2->count())
        ComboBox2->setCurrentIndex(f.calibType);
    setEditIfFits(Edit8, f.knownCh);
    setEditIfFits(Edit9, f.knownEnergy);
    if (f.reportChoice >= 0 && f.reportChoice < ComboBox3->count())
        ComboBox3->setCurrentIndex(f.reportChoice);
    setEditIfFits(editIsoFName, f.isoFileName);
    setEditIfFits(Edit10, f.isoDifference);
}

int TfrmPeakFind::LoadParFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -2;
    // Starts from the present widget values, so a setting that the file's lines do not supply
    // keeps what it had. If the open above fails, no field has been changed.
    PeakFindParFields fields = Fields();
    applyPeakFindParLines(peakFindParLines(readPeakFindParHead(f)), fields);
    SetFields(fields);
    return 0;
}

int TfrmPeakFind::SaveParFile(const QString& path)
{
    // Gives the same -2 as a failed load; Button1Click tests only for a nonzero result and shows
    // the message.
    return mca::writeWholeFile(path, formatPeakFindParFile(Fields())) ? 0 : -2;
}

} // namespace kespa
