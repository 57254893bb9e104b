/*
 * Asks for a spectrum file through the prompt seam, reads it in one go and has it decoded into
 * Header and SpcB, the second operand of the MEM arithmetic.
 */
#include "analysis/tcalcmodule.h"

#include "analysis/module_spc_reader.h"
#include "core/station_helpers.h"
#include "core/spc_file.h"
#include "platform/seams/prompts.h"

#include <QFile>

namespace kespa {

TCalcModule::TCalcModule(QObject* owner) : QObject(owner) { setObjectName(QStringLiteral("CalcModule")); }

int32_t TCalcModule::OpenByMode(const QString& path, char mode) { return mca::openFile(path, mode); }

int32_t TCalcModule::ReadSpcFile(const QString& title)
{
    mca::FileRequest req;
    req.title = title;
    req.filter = QStringLiteral("Vexo Form(VEXO Data) (*.DAT *.dat);;All (*)");
    const QString path = mca::Prompts::instance().fileName(req);
    if (path.isEmpty())
        return 1;
    // Set before the open, so it names the chosen file even when reading it fails.
    FileName = path;

    auto openFailed = [this] {
        mca::ask({QStringLiteral("Error"), QStringLiteral("%1\n%2").arg(QStringLiteral("Open File"), MsgText[2]),
                  mca::MsgIcon::Critical, mca::MsgButtons::Yes});
        return -2;
    };
    const int fd = OpenByMode(path, 'R');
    if (fd < 0)
        return openFailed();
    // QFile takes the handle over: with AutoCloseHandle, close() also closes the descriptor, and
    // nothing else may close it.
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return openFailed();
    const QByteArray bytes = f.read(qint64(mca::spcfile::kMaxSize));
    f.close();

    const ModuleSpcRead r = DecodeModuleSpcFile(bytes, Header, SpcB);
    // The reset is only reported here; the result still follows from the status below, so this box
    // does not by itself mean failure.
    if (r.headerReset)
        mca::ask({QStringLiteral("Confirm"),
                  QStringLiteral("%1\n\n%2").arg(QStringLiteral("Open Type"),
                                                 QStringLiteral("Wrong file type !\nchange normal header.")),
                  mca::MsgIcon::Question, mca::MsgButtons::Yes});
    switch (r.status) {
    case ModuleSpcRead::Status::Ok: return 0;
    case ModuleSpcRead::Status::BadChannelCount: return -1;
    case ModuleSpcRead::Status::Short: break;
    }
    // Shorter than its header and counts: refused like an unreadable file.
    return openFailed();
}

} // namespace kespa
