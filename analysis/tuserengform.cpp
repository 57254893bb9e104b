/*
 * Lets the user edit twenty energies and choose the file name they go to, without writing the file
 * itself. The opener sets the energies and coefficients and calls the two Show methods, which turn
 * them into text. OK raises OKFlag and asks to close; FormCloseQuery then settles the name, asks
 * about overwriting and parses the edits. Energies and Path change only once every check has
 * passed, and a refusal leaves Result at -1 with the form open.
 */
#include "analysis/tuserengform.h"
#include "analysis/c_format.h"

#include "analysis/peak_dialog_fields.h"
#include "analysis/table_file_filters.h"
#include "analysis/table_path.h"
#include "core/named_control.h"
#include "core/numeric_edit.h"
#include "platform/seams/prompts.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace kespa {

namespace {


} // namespace

TUserEngForm::TUserEngForm(QWidget* owner) : SmallDialog(owner)
{
    setObjectName(QStringLiteral("UserEngForm"));
    setWindowTitle(QStringLiteral("Edit User Energy Table"));
    // A title bar without border icons: the form closes through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setOuterSize(473, 310);

    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("File Name :"));
    Label1->setGeometry(16, 12, 80, 21);
    PathEdit = mca::named(new QLineEdit(this), "PathEdit");
    PathEdit->setGeometry(96, 10, 250, 21);
    PathEdit->setMaxLength(kTablePathChars);
    // Left untouched, this starting text begins with "*", so OK leads to the file box in
    // FormCloseQuery.
    PathEdit->setText(QStringLiteral("*.eng"));
    PathEdit->setToolTip(QStringLiteral("Save energy file name"));
    Button3 = makeButton("Button3", QStringLiteral("Refer..."), 360, 8, 89);
    Button3->setToolTip(QStringLiteral("Select load energy file"));

    Label2 = mca::namedLabel(this, "Label2", QStringLiteral("Last Check Date       :"));
    Label2->setGeometry(16, 38, 150, 17);
    Label3 = mca::namedLabel(this, "Label3", QStringLiteral("0000/00/00 00:00:00"));
    Label3->setGeometry(164, 38, 200, 17);
    Label4 = mca::namedLabel(this, "Label4", QStringLiteral("Eng=A*ch^2+B*ch+C  :"));
    Label4->setGeometry(16, 58, 150, 17);
    Label5 = mca::namedLabel(this, "Label5", QString());
    Label5->setGeometry(164, 58, 299, 17);

    mca::NumericEdit::Options opts;
    opts.realKeys = true;
    opts.enterMovesFocus = true;
    opts.form = mca::NumericEdit::Form::Signed;
    // Two columns of ten, filled downwards: i = 10 starts the second column at x = 242, y = 82.
    // The last row sits at y = 235 and ends at 251, just above the buttons at 252, so a taller row
    // pitch means moving the buttons too.
    for (int i = 0; i < 20; ++i) {
        const int col = i / 10, row = i % 10;
        const int x = 16 + col * 226, y = 82 + row * 17;
        const QByteArray labelName = "EditLabel" + QByteArray::number(i + 1);
        EditLabels[std::size_t(i)] =
            mca::namedLabel(this, labelName.constData(), CFormat("STD Energy # %2d", i + 1));
        EditLabels[std::size_t(i)]->setGeometry(x, y, 116, 16);
        const QByteArray name = "Edit" + QByteArray::number(i + 1);
        QLineEdit* e = mca::named(new QLineEdit(this), name.constData());
        e->setGeometry(x + 118, y, 84, 16);
        e->setMaxLength(9);
        new mca::NumericEdit(e, opts);
        Edits[std::size_t(i)] = e;
    }

    Button1 = makeButton("Button1", QStringLiteral("OK"), 120, 252);
    Button1->setToolTip(QStringLiteral("Write energy table to file."));
    Button2 = makeButton("Button2", QStringLiteral("Cancel"), 270, 252);
    // Enter moves the focus in the edits. A default button in a QDialog would also be pressed by
    // Enter and could close the form in the middle of typing.
    Button1->setDefault(false);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    Button3->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    // Enter in the file name moves on.
    connect(PathEdit, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
}

// Call this after filling Energies: shown_ records the texts so that FormCloseQuery can tell
// edited values from untouched ones. If Energies changes later without a new call, the edits keep
// showing the old figures while the new values count as unedited.
void TUserEngForm::ShowEnergies()
{
    for (int i = 0; i < 20; ++i) {
        shown_[std::size_t(i)] = CFormat("%-2.1f", double(Energies[std::size_t(i)]));
        Edits[std::size_t(i)]->setText(shown_[std::size_t(i)]);
    }
}

void TUserEngForm::ShowCoefficients()
{
    // Display only, in exponent form: 0.5 shows as 5.0000e-01. Nothing reads the coefficients back
    // from the label.
    Label5->setText(CFormat("A=%6.4e B=%6.4e C=%6.4e", double(CoefA), double(CoefB), double(CoefC)));
}

void TUserEngForm::Button1Click()
{
    Result = 1;
    // Must be set before accept(), because FormCloseQuery skips its checks for any value but 1. It
    // stays 1 after a refused close, so Result is needed as well to know that the table is ready
    // to save.
    OKFlag = 1;
    accept();
}

void TUserEngForm::Button2Click()
{
    Result = 0;
    OKFlag = 0;
    reject();
}

void TUserEngForm::Button3Click()
{
    mca::FileRequest r;
    r.parent = this;
    r.title = QStringLiteral("Write Energy Table File");
    r.filter = EngTableFilter();
    const QString path = mca::Prompts::instance().fileName(r);
    if (path.isEmpty())
        return;
    // Only the edit changes here; Path is not set until the form closes through OK.
    PutTablePath(*PathEdit, path, kUserTablePathName);
}

bool TUserEngForm::FormCloseQuery()
{
    // Cancel clears the flag, so it closes without looking at the name or the energies.
    if (OKFlag != 1)
        return true;
    QString path = PathEdit->text();
    // Only the file name counts: a dot in a directory's name does not.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".eng");
    // The suffix step comes first, so a bare "*" has become "*.eng" by now and still lands here.
    if (path.startsWith(QLatin1Char('*'))) {
        mca::FileRequest r;
        r.parent = this;
        r.title = QStringLiteral("Write Energy Table File");
        r.filter = EngTableFilter();
        r.save = true;
        r.confirmOverwrite = false; // asked below, as for a typed name
        path = mca::Prompts::instance().fileName(r);
        if (path.isEmpty()) {
            Result = -1;
            return false;
        }
        // The name from the file box has not been through the suffix step above, so "co60" becomes
        // "co60.eng" here. This has to precede the existence test, which must look at the final
        // name.
        if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
            path += QStringLiteral(".eng");
    }
    // The name the table is written to shows whole in the edit afterwards.
    if (!TablePathFits(path, PathEdit->maxLength(), kUserTablePathName)) {
        Result = -1;
        return false;
    }
    if (QFileInfo::exists(path)) {
        const mca::MsgAnswer a = mca::ask({QStringLiteral("Confirmation"),
                                           QStringLiteral("File Save\n\nThe same file exists.Do you overwrite?"),
                                           mca::MsgIcon::Question, mca::MsgButtons::YesNo});
        if (a != mca::MsgAnswer::Yes) {
            Result = -1;
            return false;
        }
    }
    // Parsing goes into a copy: if entry 7 fails, entries 1 to 6 have not yet reached Energies,
    // which stays as the opener set it.
    std::array<float, 20> energies = Energies;
    for (int i = 0; i < 20; ++i) {
        // An energy left as shown keeps all its digits (122.06 is shown 122.1).
        if (Edits[std::size_t(i)]->text() == shown_[std::size_t(i)])
            continue;
        if (!ScanFloat(Edits[std::size_t(i)]->text(), energies[std::size_t(i)])) {
            mca::ask({QStringLiteral("Warning"),
                      QStringLiteral("STD Energy # %1 is not a number.").arg(i + 1), mca::MsgIcon::Warning,
                      mca::MsgButtons::Yes});
            // Puts the cursor on the first entry that failed; later ones are not examined until
            // the next OK.
            Edits[std::size_t(i)]->setFocus();
            Result = -1;
            return false;
        }
    }
    // Every check has passed, so the results are stored together. The edit gets the final name,
    // including an added ".eng" or the choice from the file box.
    Energies = energies;
    Path = path;
    PathEdit->setText(path);
    Result = 1;
    return true;
}

} // namespace kespa
