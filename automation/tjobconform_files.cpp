// The job window's files: job files chosen by the user, and the automatic
// save file beside the program (<program><NN>.TMP), written at every close
// and read at every show.

#include "automation/file_filter.h"
#include "automation/job_file.h"
#include "automation/tjobconform.h"
#include "core/comdata.h"
#include "core/file_extension.h"
#include "platform/seams/prompts.h"

#include <QFileInfo>
#include <QTableWidget>

namespace kespa {

namespace {

const QString kJobFilter = QStringLiteral("Jobcon Form(*.job)|*.job|All(*.*)|*.*");

} // namespace

void TJobconForm::Load1Click()
{
    if (LoadJobDialog() == 0)
        TableToGridRows();
}

void TJobconForm::Save1Click() { SaveJobDialog(); }

QString TJobconForm::TmpJobPath() const
{
    return mca::ReplaceLastExtension(ProgramFile, QString::asprintf("%02d.TMP", int(ComData->UnitNo)));
}

int TJobconForm::LoadJobFile(const QString& path)
{
    mca::JobEntry loaded[mca::kJobRows];
    if (!mca::readJobFile(path, loaded))
        return -1;
    for (int r = 1; r <= mca::JobRows::kRows; ++r) {
        grid_.setCell(r, 0, QString());
        grid_.setCell(r, 1, QString());
    }
    std::copy(std::begin(loaded), std::end(loaded), ComData->JobTable);
    grid_.setCell(1, 0, QStringLiteral("END"));
    TableToGrid();
    return 0;
}

int TJobconForm::LoadJobDialog()
{
    mca::FileRequest r;
    r.parent = this;
    r.title = QStringLiteral("Load VEXO jobcon data");
    r.filter = mca::qtFileFilter(kJobFilter);
    const QString path = mca::Prompts::instance().fileName(r);
    if (path.isEmpty())
        return 1;
    if (LoadJobFile(path) == -1) {
        ComData->ShowMsg(JobTexts[12], QStringLiteral("Open File"), 's');
        return -2;
    }
    return 0;
}

void TJobconForm::SaveJobDialog()
{
    GridToTable(false);
    mca::FileRequest r;
    r.parent = this;
    r.title = QStringLiteral("Save VEXO jobcon data");
    r.filter = mca::qtFileFilter(kJobFilter);
    r.save = true;
    r.confirmOverwrite = false;
    const QString chosen = mca::Prompts::instance().fileName(r);
    if (chosen.isEmpty())
        return;
    const QString path = mca::ReplaceLastExtension(chosen, QStringLiteral(".job"));
    QString error;
    if (!mca::writeJobFile(path, ComData->JobTable, &error))
        ComData->ShowMsg(QStringLiteral("The job file cannot be written.\n%1\n%2").arg(path, error),
                         QStringLiteral("Save File"), 's');
}

int TJobconForm::LoadTmpJob()
{
    const QString path = TmpJobPath();
    if (!QFileInfo::exists(path))
        return 0;
    if (LoadJobFile(path) == -1) {
        ComData->ShowMsg(JobTexts[11], QStringLiteral("Open File"), 's');
        return -2;
    }
    return 0;
}

void TJobconForm::SaveTmpJob()
{
    GridToTable(false);
    // The automatic save stays silent; a failed write leaves the old file whole.
    mca::writeJobFile(TmpJobPath(), ComData->JobTable);
}

} // namespace kespa
