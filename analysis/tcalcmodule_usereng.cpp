// The user energy table: a new table from the built-in energies or one loaded
// from a file, edited in TUserEngForm and saved through the library.

#include "analysis/tcalcmodule.h"
#include "analysis/c_format.h"

#include "analysis/table_file_filters.h"
#include "analysis/table_path.h"
#include "analysis/tuserengform.h"
#include "platform/seams/prompts.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>

namespace kespa {

namespace {

// Co-57, Ce-139, Cs-137, Y-88 and Co-60 lines, keV.
constexpr std::array<float, 20> kDefaultEnergies = {122.06f, 136.47f, 165.86f, 661.66f, 898.04f,
                                                    1173.24f, 1332.5f, 1836.06f};

} // namespace

int32_t TCalcModule::EditUserEngTable()
{
    TUserEngForm form;
    form.Label3->setText(QStringLiteral("0000/00/00 00:00:00"));
    form.CoefA = Header.EngCoefA;
    form.CoefB = Header.EngCoefB;
    form.CoefC = Header.EngCoefC;
    form.ShowCoefficients();
    form.Energies = kDefaultEnergies;

    const mca::MsgAnswer answer =
        mca::ask({QStringLiteral("Confirmation"), QStringLiteral("  ** Edit User EngTbl **\n\nNew Create ?"),
                  mca::MsgIcon::Question, mca::MsgButtons::YesNoCancel});
    if (answer == mca::MsgAnswer::Cancel)
        return 0;
    if (answer == mca::MsgAnswer::No) {
        const int16_t* d = Header.StartDate;
        form.Label3->setText(CFormat("%04d/%02d/%02d %02d:%02d:%02d", d[0], d[1], d[2], d[4], d[5], d[6]));
        mca::FileRequest r;
        r.title = QStringLiteral("Read Energy Table File");
        r.filter = EngTableFilter();
        const QString path = mca::Prompts::instance().fileName(r);
        if (!path.isEmpty()) {
            // The table is read from the whole path; a path the editor cannot
            // hold is not offered as the name to save to ("*.eng" asks).
            PutTablePath(*form.PathEdit, path, kUserTablePathName);
            const QByteArray bytes = QFile::encodeName(path);
            const int32_t rc = Library.engRead(bytes.constData(), form.Energies.data(), 20);
            if (rc != 0) {
                const QString why = rc == -11   ? QStringLiteral("Can't open file !!")
                                    : rc == -12 ? QStringLiteral("Can't read data !!")
                                                : path;
                mca::warningBox(QStringLiteral("Energy table File load\n") + why);
                OKFlag = 0;
                return rc;
            }
        }
    }

    form.ShowEnergies();
    for (;;) {
        form.OKFlag = 0;
        form.Result = -1;
        mca::execDialog(form);
        // Closed by Escape or the close box after a refused OK: cancelled.
        OKFlag = char(form.OKFlag == 1 && form.Result == 1 ? 1 : 0);
        if (OKFlag != 1)
            return 0;
        const QByteArray bytes = QFile::encodeName(form.Path);
        if (Library.engWrite(bytes.constData(), form.Energies.data(), 20) >= 0)
            return 0;
        // Not saved: the editor comes back with the table as typed, so the
        // user can choose another file or cancel.
        mca::warningBox(QStringLiteral("Energy table File Save\nCan't save file !!"));
    }
}

} // namespace kespa
