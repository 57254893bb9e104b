/*
 * Shows the measurement settings of one status record as text and list items and reads the user's
 * changes back. Everything passes through the copy Work: FormShow fills Work from the record and
 * the controls from Work, while FormCloseQuery parses the controls into Work and then copies the
 * edited fields out, for slot 1 into the template record as well. PHA and MCS share several
 * controls, so fillModeLists decides what these mean, and FormCloseQuery must split the modes the
 * same way. A number that does not parse, or a list without a selection, leaves the old value.
 */
#include "dialogs/tchngstatdlg.h"

#include "core/numeric_edit.h"
#include "core/scan_number.h"
#include "core/scan_real.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kespa {

namespace {

// Stays below the 32-bit maximum of 2147483647, so the cast in readCount fits.
constexpr double kCountLimit = 2000000000.0;
// "%9.6E" of a negative number with a two-digit exponent: -1.234567E-05.
constexpr int kCoefChars = 13;
// The position here is also the item index in ComboBox3, both when showing and when reading back.
constexpr int kMemSizes[8] = {64, 128, 256, 512, 1024, 2048, 4096, 8192};

// strtok's reading of a date or time: the first field ends at `first`, the
// later ones at any of "/,.: "; empty fields are skipped.
QStringList splitFields(const QString& text, QChar first)
{
    static const QString later = QStringLiteral("/,.: ");
    QStringList fields;
    QString current;
    for (QChar ch : text) {
        // Until one field is complete only `first` cuts. With '/' as `first`, "24.05.07" stays one
        // field, while "24/05.07" gives three.
        const bool cut = fields.isEmpty() ? ch == first : later.contains(ch);
        if (!cut) {
            current += ch;
            continue;
        }
        if (!current.isEmpty()) {
            fields << current;
            current.clear();
        }
    }
    if (!current.isEmpty())
        fields << current;
    return fields;
}

// A field read as "%d" into a 16-bit record field: no number, or one
// outside the field's range, keeps the old value.
void readShort(const QString& text, int16_t& field)
{
    // 40000 does not fit 16 bits, so the field keeps its value instead of wrapping.
    const std::optional<int> v = mca::scanInt(text);
    if (v && *v >= std::numeric_limits<int16_t>::min() && *v <= std::numeric_limits<int16_t>::max())
        field = int16_t(*v);
}

// A count read as "%lf" or "%ld" and held to +-2e9 (ten digits overflow 32 bits).
void readCount(const QString& text, int32_t& field)
{
    const std::optional<double> v = scanReal(text);
    if (!v)
        return;
    // Clamped before the cast: "9999999999" becomes 2000000000. Fractions are cut towards zero, so
    // 12.7 gives 12.
    field = int32_t(std::trunc(std::clamp(*v, -kCountLimit, kCountLimit)));
}

void readFloat(const QString& text, float& field)
{
    const std::optional<double> v = scanReal(text);
    // A value such as 1e39 is beyond float and keeps the old coefficient; a NaN fails the
    // comparison as well.
    if (v && std::abs(*v) <= double(std::numeric_limits<float>::max()))
        field = float(*v);
}

QString coefText(float v)
{
    // 1.5 is shown as 1.500000E+00. OK reads this text back, so a coefficient returns with seven
    // significant digits.
    return QString::asprintf("%9.6E", double(v));
}

int boundedIndex(int value, int count)
{
    // -1 leaves a combo box without a selection, which FormCloseQuery takes as "keep the stored
    // value".
    return value >= 0 && value < count ? value : -1;
}

void setItems(QComboBox* c, const QStringList& items, int selected)
{
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(boundedIndex(selected, int(items.size())));
}

} // namespace

TChngStatDlg::Options TChngStatDlg::Options::fromTimeUnitNames(const QString (&names)[10])
{
    Options o;
    // Entry 8 ("100sec") is a PHA unit: MCS offers 10μs to EXT only.
    for (int i = 0; i <= 7; ++i)
        o.mcsTimeUnits << names[i];
    // PhaTimeUnit is a position in this short list, not in `names`: unit 2 shows names[8].
    o.phaTimeUnits << names[5] << names[6] << names[8] << names[9];
    return o;
}

int TChngStatDlg::MemSizeItem(int channels)
{
    for (int i = 0; i < 8; ++i)
        if (kMemSizes[i] == channels)
            return i;
    // An unlisted size selects item 2, which is 256 channels, and OK then stores 256.
    return 2;
}

TChngStatDlg::TChngStatDlg(mca::SpcStatus& record, mca::SpcStatus* templateRecord, int16_t slot,
                           const Options& options, QWidget* owner)
    : SmallDialog(owner), Slot(slot), record_(record), template_(templateRecord), options_(options)
{
    for (int i = 0; i < 4; ++i)
        ModeTexts[i] = options_.modeTexts[i];
    setObjectName(QStringLiteral("ChngStatDlg"));
    setWindowTitle(QStringLiteral(u"ｽﾃｰﾀｽﾃﾞｰﾀの変更"));
    setClientSize(457, 296);

    // Label widths hold the captions of both shipped language files (the
    // longest, "プリセットスイープ", needs 108 pixels).
    auto label = [this](const char* name, const QString& text, int x, int y, int w = 110) {
        QLabel* l = mca::namedLabel(this, name, text);
        // Three pixels down brings the 16-pixel label level with the middle of the 21-pixel
        // control beside it.
        l->setGeometry(x, y + 3, w, 16);
        return l;
    };
    auto edit = [this](const char* name, int maxLength, int x, int y, int w) {
        auto* e = mca::named(new QLineEdit(this), name);
        e->setMaxLength(maxLength);
        e->setGeometry(x, y, w, 21);
        e->installEventFilter(this);
        return e;
    };
    auto digits = [&](const char* name, int maxLength, int x, int y, int w) {
        QLineEdit* e = edit(name, maxLength, x, y, w);
        mca::NumericEdit::Options o;
        o.form = mca::NumericEdit::Form::Digits;
        new mca::NumericEdit(e, o);
        // Qt calls the filter installed last first, so removing and adding it again moves this
        // dialog to the front.
        e->removeEventFilter(this);
        e->installEventFilter(this); // ahead of the number edit, for Enter
        return e;
    };
    auto list = [this](const char* name, const QStringList& items, int x, int y, int w) {
        auto* c = mca::named(new QComboBox(this), name);
        c->addItems(items);
        c->setGeometry(x, y, w, 21);
        c->installEventFilter(this);
        return c;
    };

    constexpr int lx = 8, cx = 120, rx = 232, rcx = 304;
    Label1 = label("Label1", QStringLiteral("MCA No."), lx, 8);
    MaskEdit1 = digits("MaskEdit1", 1, cx, 8, 30);
    Label2 = label("Label2", QStringLiteral("Mode"), lx, 34);
    ComboBox1 = list("ComboBox1", {QStringLiteral("PHA"), QStringLiteral("MCS")}, cx, 34, 104);
    Label3 = label("Label3", QStringLiteral("Memory size"), lx, 60);
    QStringList sizes;
    for (int v : kMemSizes)
        sizes << QString::number(v);
    ComboBox3 = list("ComboBox3", sizes, cx, 60, 104);
    Label4 = label("Label4", QStringLiteral("Time unit"), lx, 86);
    // Left empty, like ComboBox4, because its items depend on the mode; fillModeLists adds them.
    ComboBox2 = list("ComboBox2", {}, cx, 86, 104);
    Label5 = label("Label5", ModeTexts[0], lx, 112);
    ComboBox4 = list("ComboBox4", {}, cx, 112, 104);
    Label6 = label("Label6", ModeTexts[1], lx, 138);
    // Holds the preset time in PHA mode and the preset sweeps in MCS mode.
    MaskEdit2 = digits("MaskEdit2", 10, cx, 138, 104);
    Label7 = label("Label7", QStringLiteral("Live time"), lx, 164);
    MaskEdit3 = digits("MaskEdit3", 10, cx, 164, 104);
    Label8 = label("Label8", QStringLiteral("Real time"), lx, 190);
    MaskEdit4 = digits("MaskEdit4", 10, cx, 190, 104);
    Label14 = label("Label14", QStringLiteral("Dwell"), lx, 216);
    MaskEdit7 = digits("MaskEdit7", 2, cx, 216, 30);

    Label9 = label("Label9", QStringLiteral("Start date"), rx, 8, 70);
    MaskEdit5 = edit("MaskEdit5", 10, rcx, 8, 84);
    MaskEdit6 = edit("MaskEdit6", 8, rcx + 88, 8, 62);
    Label10 = label("Label10", QStringLiteral("Eng=A*Ch^2+B*Ch+C"), rx, 32, 218);
    label("lblEngA", QStringLiteral("A:"), rx + 40, 52, 20);
    Edit7 = edit("Edit7", kCoefChars, rcx, 52, 120);
    label("lblEngB", QStringLiteral("B:"), rx + 40, 76, 20);
    Edit8 = edit("Edit8", kCoefChars, rcx, 76, 120);
    label("lblEngC", QStringLiteral("C:"), rx + 40, 100, 20);
    Edit9 = edit("Edit9", kCoefChars, rcx, 100, 120);
    Label11 = label("Label11", QStringLiteral("FWHM=A*sqrt(Eng)+B"), rx, 126, 218);
    label("lblFwhmA", QStringLiteral("A:"), rx + 40, 146, 20);
    Edit10 = edit("Edit10", kCoefChars, rcx, 146, 120);
    label("lblFwhmB", QStringLiteral("B:"), rx + 40, 170, 20);
    Edit11 = edit("Edit11", kCoefChars, rcx, 170, 120);
    Label12 = label("Label12", QStringLiteral("Energy unit"), rx, 196, 92);
    Edit1 = edit("Edit1", 3, rcx + 24, 196, 50);
    Label13 = label("Label13", QStringLiteral("Comment"), lx, 242);
    Edit2 = edit("Edit2", 60, cx, 242, 329);

    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 290, 268, 75, 24);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 374, 268, 75, 24);
    connect(OKBtn, &QPushButton::clicked, this, &TChngStatDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TChngStatDlg::CancelBtnClick);
    // `activated` fires only on a user's choice, so the setCurrentIndex in FormShow does not start
    // a second fill.
    connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Change(); });
    FormShow();
}

bool TChngStatDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter steps to the next control as Tab does. Returning true consumes the key, so it
            // reaches neither the edit nor the default button.
            focusNextChild();
            return true;
        }
    }
    return SmallDialog::eventFilter(watched, event);
}

void TChngStatDlg::TransferStatus(int direction)
{
    // Direction 0 loads Work from the record; any other value writes Work back.
    const mca::SpcStatus& from = direction == 0 ? record_ : Work;
    // Copies just the fields this dialog edits. The rest of the target keeps its present contents,
    // even if they changed after Work was loaded.
    auto copyInto = [&from](mca::SpcStatus& to, bool withMcsTimeUnit) {
        to.McaNo = from.McaNo;
        to.PhaChannels = from.PhaChannels;
        to.EngCoefA = from.EngCoefA;
        to.EngCoefB = from.EngCoefB;
        to.EngCoefC = from.EngCoefC;
        // Index 3 is left out because the dialog neither shows nor reads it.
        for (int i : {0, 1, 2, 4, 5, 6})
            to.StartDate[i] = from.StartDate[i];
        to.MeasMode = from.MeasMode;
        to.PhaTimeUnit = from.PhaTimeUnit;
        to.StopMode = from.StopMode;
        to.PresetTime = from.PresetTime;
        to.LiveTime = from.LiveTime;
        to.RealTime = from.RealTime;
        std::copy(std::begin(from.EngUnit), std::end(from.EngUnit), to.EngUnit);
        std::copy(std::begin(from.Comment), std::end(from.Comment), to.Comment);
        to.FwhmCoefA = from.FwhmCoefA;
        to.FwhmCoefB = from.FwhmCoefB;
        if (withMcsTimeUnit)
            to.McsTimeUnit = from.McsTimeUnit;
        to.McsChannels = from.McsChannels;
        to.DwellTime = from.DwellTime;
        to.McsMode = from.McsMode;
        to.PresetSweeps = from.PresetSweeps;
    };
    if (direction == 0) {
        Work = record_;
        return;
    }
    copyInto(record_, true);
    // Only slot 1 updates the template, and the template keeps its own McsTimeUnit.
    if (Slot == 1 && template_)
        copyInto(*template_, false);
}

void TChngStatDlg::fillModeLists(bool mcs, bool fromShow)
{
    // Values come from Work, not from the controls, so a preset typed before a mode switch is
    // replaced by the stored one. The memory size is reselected only on a show; after a switch the
    // user's selection stays.
    if (mcs) {
        Label5->setText(ModeTexts[2]);
        Label6->setText(ModeTexts[3]);
        MaskEdit2->setText(QString::number(Work.PresetSweeps));
        Label14->show();
        MaskEdit7->show();
        MaskEdit7->setText(QString::number(Work.DwellTime));
        if (fromShow)
            ComboBox3->setCurrentIndex(MemSizeItem(Work.McsChannels));
        setItems(ComboBox2, options_.mcsTimeUnits, Work.McsTimeUnit);
        // Any non-zero McsMode shows as MCSR and is stored as 1 on OK.
        setItems(ComboBox4, {QStringLiteral("MCSS"), QStringLiteral("MCSR")}, Work.McsMode == 0 ? 0 : 1);
    } else {
        Label5->setText(ModeTexts[0]);
        Label6->setText(fromShow ? QStringLiteral("Preset Time") : ModeTexts[1]);
        if (fromShow)
            ComboBox3->setCurrentIndex(MemSizeItem(Work.PhaChannels));
        setItems(ComboBox2, options_.phaTimeUnits, Work.PhaTimeUnit);
        MaskEdit2->setText(QString::number(Work.PresetTime));
        Label14->hide();
        MaskEdit7->hide();
        setItems(ComboBox4, {QStringLiteral("RTime"), QStringLiteral("LTime")}, Work.StopMode);
    }
}

void TChngStatDlg::FormShow()
{
    SmallDialog::FormShow();
    // Has to precede the fills below, which all read Work. A repeated show thereby drops earlier
    // unsaved edits.
    TransferStatus(0);
    MaskEdit1->setText(QString::number(Work.McaNo));
    // MeasMode 1 is item 0 (PHA) and 2 is item 1 (MCS). Other values select nothing, and the
    // shared controls then follow PHA.
    ComboBox1->setCurrentIndex(boundedIndex(Work.MeasMode - 1, 2));
    ComboBox2->clear();
    ComboBox4->clear();
    fillModeLists(Work.MeasMode == 2, true);

    const int year = Work.StartDate[0];
    // Year 5 gives "05", 124 stays "124", and 2024 gives "2024/05/07", which just fills the ten
    // characters of MaskEdit5.
    const char* dateFormat = year < 100 ? "%02d/%02d/%02d" : year < 1000 ? "%03d/%02d/%02d" : "%04d/%02d/%02d";
    MaskEdit5->setText(QString::asprintf(dateFormat, year, int(Work.StartDate[1]), int(Work.StartDate[2])));
    MaskEdit6->setText(QString::asprintf("%02d:%02d:%02d", int(Work.StartDate[4]), int(Work.StartDate[5]),
                                         int(Work.StartDate[6])));
    MaskEdit3->setText(QString::number(Work.LiveTime));
    MaskEdit4->setText(QString::number(Work.RealTime));
    Edit7->setText(coefText(Work.EngCoefA));
    Edit8->setText(coefText(Work.EngCoefB));
    Edit9->setText(coefText(Work.EngCoefC));
    Edit10->setText(coefText(Work.FwhmCoefA));
    Edit11->setText(coefText(Work.FwhmCoefB));
    Edit1->setText(mca::fieldText(Work.EngUnit));
    Edit2->setText(mca::fieldText(Work.Comment));
}

void TChngStatDlg::ComboBox1Change()
{
    fillModeLists(ComboBox1->currentIndex() == 1, false);
}

bool TChngStatDlg::FormCloseQuery()
{
    // With no mode selected the stored MeasMode stands, even one outside 1 and 2.
    const int mode = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentIndex() + 1 : Work.MeasMode;
    const int sizeItem = ComboBox3->currentIndex();
    const int n = sizeItem >= 0 && sizeItem < 8 ? kMemSizes[sizeItem] : -1;
    // For slot 1, MCS refuses 64, 128 and 256 channels; 512 passes. The test precedes every write
    // to Work, so a refusal changes nothing and SmallDialog::done keeps the dialog open.
    if (mode == 2 && Slot == 1 && n >= 0 && n < 512) {
        mca::ask({windowTitle(), options_.rangeErrorText, mca::MsgIcon::Warning, mca::MsgButtons::Ok});
        return false;
    }

    readShort(MaskEdit1->text(), Work.McaNo);
    Work.MeasMode = int16_t(mode);
    // Only the chosen mode's fields are read; the other mode's size, unit and preset stay as Work
    // holds them.
    if (mode == 2) {
        if (n > 0)
            Work.McsChannels = uint16_t(n);
        if (ComboBox2->currentIndex() >= 0)
            Work.McsTimeUnit = int16_t(ComboBox2->currentIndex());
        readCount(MaskEdit2->text(), Work.PresetSweeps);
        readShort(MaskEdit7->text(), Work.DwellTime);
        if (ComboBox4->currentIndex() >= 0)
            Work.McsMode = int16_t(ComboBox4->currentIndex());
    } else {
        if (n > 0)
            Work.PhaChannels = uint16_t(n);
        readCount(MaskEdit2->text(), Work.PresetTime);
        if (ComboBox2->currentIndex() >= 0)
            Work.PhaTimeUnit = int16_t(ComboBox2->currentIndex());
        if (ComboBox4->currentIndex() >= 0)
            Work.StopMode = int16_t(ComboBox4->currentIndex());
    }

    const QStringList date = splitFields(MaskEdit5->text(), QLatin1Char('/'));
    // Missing parts keep their old values: "2024/05" changes the year and month but not the day.
    for (int i = 0; i < 3 && i < date.size(); ++i)
        readShort(date[i], Work.StartDate[i]);
    const QStringList time = splitFields(MaskEdit6->text(), QLatin1Char(':'));
    // Hour, minute and second sit at indices 4 to 6, past the skipped index 3.
    for (int i = 0; i < 3 && i < time.size(); ++i)
        readShort(time[i], Work.StartDate[4 + i]);

    readCount(MaskEdit3->text(), Work.LiveTime);
    readCount(MaskEdit4->text(), Work.RealTime);
    readFloat(Edit7->text(), Work.EngCoefA);
    readFloat(Edit8->text(), Work.EngCoefB);
    readFloat(Edit9->text(), Work.EngCoefC);
    readFloat(Edit10->text(), Work.FwhmCoefA);
    readFloat(Edit11->text(), Work.FwhmCoefB);
    mca::setFieldText(Work.EngUnit, Edit1->text());
    mca::setFieldText(Work.Comment, Edit2->text());
    // The record changes only here, once every control has been read.
    TransferStatus(1);
    return true;
}

} // namespace kespa
