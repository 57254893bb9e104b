/*
 * Saves the online units' spectra by a sequence of small steps, one for each call of Step. The
 * step number and the file format live with the owner and are changed here through references, so
 * a step can repeat or skip others by changing the number. The way leads from the online check
 * through the read stop and the dialogs to writeAll, which reads the units, writes their files and
 * reports what failed. Each way out after the read stop is set must clear it again, and the timer
 * is off whenever a dialog is open.
 */
#include "controller/save_files.h"

#include "controller/unit_spc_file.h"
#include "core/spc_file.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>

namespace kespamon {

namespace {
constexpr int kFirstUnit = 1;
constexpr int kLastUnit = 18;
} // namespace

// The step and the format are held by reference, so the owner's variables must outlive this
// object.
SaveFilesSequence::SaveFilesSequence(TComData& data, SaveFilesHost& host, int32_t& step, bool& binary)
    : d_(data), host_(host), step_(step), binary_(binary)
{
}

int SaveFilesSequence::onlineUnits() const
{
    int n = 0;
    for (int u = kFirstUnit; u <= kLastUnit; ++u)
        if (d_.UnitRec[u].ConnectFlag == '1')
            ++n;
    return n;
}

QString SaveFilesSequence::FileName(const TComData& d, int u)
{
    // A unit without a directory of its own saves beside the program, never
    // at the root of the file system.
    QString dir = d.UnitDirText(u);
    if (dir.isEmpty())
        dir = d.ProgramDir;
    // The base name is shared and the unit number keeps the files apart: base "run" gives
    // "run.#03" for unit 3, even when units share a directory.
    const QString base = mca::fieldText(d.PathRec[0].BaseName);
    return QDir(dir).filePath(QStringLiteral("%1.#%2").arg(base).arg(u, 2, 10, QLatin1Char('0')));
}

bool SaveFilesSequence::TakeBaseName(TComData& d, const QString& typed, bool& binary, QString* why)
{
    QString base = typed.left(kBaseNameChars);
    // The extension is looked for in the whole typed text, the base only in its first 15
    // characters. "sample.v2.ASC" gives the base "sample" and ASCII files, and ".asc" counts even
    // when it lies behind the 15th character.
    const int dot = typed.lastIndexOf(QLatin1Char('.'));
    const bool ascii = dot >= 0 && typed.mid(dot).compare(QLatin1String(".asc"), Qt::CaseInsensitive) == 0;
    const int first = base.indexOf(QLatin1Char('.'));
    if (first >= 0)
        base.truncate(first);
    // A refused name returns before anything is stored, so the old base name and the format stay.
    if (base.isEmpty() || base.contains(QLatin1Char('/'))) {
        if (why)
            *why = base.isEmpty() ? QStringLiteral("The file name is empty.")
                                  : QStringLiteral("The file name must not hold \"/\"; the directories are set "
                                                   "per unit (Set File Path).");
        return false;
    }
    mca::setFieldText(d.PathRec[0].BaseName, base);
    // The flag is only ever cleared here; the caller must set it to true beforehand to get native
    // files by default.
    if (ascii)
        binary = false;
    return true;
}

bool SaveFilesSequence::WriteUnit(TComData& d, int u, bool binary, QString* why)
{
    const QString name = FileName(d, u);
    SpcStatus& s = d.UnitRec[u];
    // The header names the unit and carries the comment typed for it in the
    // comment step (or in Set File Comment).
    s.McaNo = int16_t(u);
    // The copy takes the whole field as raw bytes, so both fields must have the same size.
    static_assert(sizeof s.Comment == sizeof d.PathRec[u].UnitComment);
    std::memcpy(s.Comment, d.PathRec[u].UnitComment, sizeof s.Comment);
    if (!binary) {
        if (d.WriteAsciiFile(u, name, 1, 1, 1, 0, mca::spcChannelsOf(s)) == 0)
            return true;
        if (why)
            *why = name;
        return false;
    }
    // A PHA spectrum carries its live and real time in channels 0 and 1.
    if (s.MeasMode == 1) {
        // This changes the unit's display spectrum too, not just the file: the counts of channels
        // 0 and 1 are replaced.
        d.DispBank[u][0] = s.LiveTime;
        d.DispBank[u][1] = s.RealTime;
    }
    if (WriteUnitSpcFile(d, name, u) == 0)
        return true;
    if (why)
        *why = name;
    return false;
}

bool SaveFilesSequence::checkOnline()
{
    if (onlineUnits() > 0)
        return true;
    // The timer stops before the message opens, because a modal dialog runs the event loop and a
    // tick could enter Step again. The read stop is not set yet at steps 0 and 5, so there is none
    // to clear.
    host_.setSaveTimer(false);
    mca::confirmOnly(QStringLiteral("All OffLine !!"));
    return false;
}

void SaveFilesSequence::end(bool clearFlag)
{
    host_.setSaveTimer(false);
    if (clearFlag)
        d_.ClearStopRead();
}

void SaveFilesSequence::askBaseName()
{
    // Set at each asking, so an ".asc" typed for an earlier save does not carry over.
    binary_ = true;
    host_.setSaveTimer(false);
    mca::InputRequest r;
    r.title = QStringLiteral("Input Box");
    r.label = QStringLiteral("保存データファイル名［1～15 char.］");
    r.initial = mca::fieldText(d_.PathRec[0].BaseName);
    const std::optional<QString> typed = mca::Prompts::instance().input(r);
    // On cancel the timer stays off, so the sequence ends here although Step still adds 1.
    if (!typed) {
        d_.ClearStopRead();
        return;
    }
    QString why;
    if (!TakeBaseName(d_, *typed, binary_, &why)) {
        d_.ShowWarning(why, QStringLiteral("Save Files"));
        // Asked again at the next tick.
        step_ -= 1;
    }
    host_.setSaveTimer(true);
}

void SaveFilesSequence::writeAll()
{
    // This is the last step, so the timer is not started again.
    host_.setSaveTimer(false);
    notSaved_.clear();
    notRead_.clear();
    // Each unit's spectrum and status read through first, not the display as
    // the polling last left it.
    for (int u : host_.readOnlineUnits())
        notRead_ << QStringLiteral("MCA #%1").arg(u, 2, 10, QLatin1Char('0'));
    for (int u = kFirstUnit; u <= kLastUnit; ++u) {
        if (d_.UnitRec[u].ConnectFlag != '1')
            continue;
        QString why;
        // A failure is only noted, so the remaining units are still saved.
        if (!WriteUnit(d_, u, binary_, &why))
            notSaved_ << QStringLiteral("MCA #%1: %2").arg(u, 2, 10, QLatin1Char('0')).arg(why);
    }
    // The read stop is lifted before the warning is shown, so it does not last until the user
    // answers.
    d_.ClearStopRead();
    QStringList parts;
    if (!notRead_.isEmpty())
        parts << QStringLiteral("These units could not be read; their files hold the spectrum last read:\n") +
                     notRead_.join(QLatin1Char('\n'));
    if (!notSaved_.isEmpty())
        parts << QStringLiteral("These files could not be written:\n") + notSaved_.join(QLatin1Char('\n'));
    if (!parts.isEmpty())
        d_.ShowWarning(parts.join(QStringLiteral("\n\n")), QStringLiteral("Save Files"));
}

void SaveFilesSequence::Step()
{
    switch (step_) {
    case 0:
    case 5:
        // Returning without the increment leaves the step number where it was.
        if (!checkOnline())
            return;
        break;
    case 1:
    case 6:
        d_.SetStopRead();
        break;
    case 3:
    case 4: {
        host_.setSaveTimer(false);
        // Step 3 edits the comments and step 4 the directories. Cancelling either ends the whole
        // sequence and clears the read stop set at step 1.
        if (!host_.editUnitTexts(step_ == 3 ? 0 : 1)) {
            end(true);
            return;
        }
        host_.setSaveTimer(true);
        // 4 + 3 and the increment below give 8, which passes over steps 5 to 7 of Quick Save; both
        // ways meet again before step 10.
        if (step_ == 4)
            step_ += 3; // on to step 8
        break;
    }
    case 10:
        askBaseName();
        break;
    case 12:
        writeAll();
        break;
    // The other numbers, such as 2 or 11, only let one tick pass.
    default:
        break;
    }
    step_ += 1;
}

} // namespace kespamon
