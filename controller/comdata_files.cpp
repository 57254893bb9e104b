// The read-stop flag, the ASCII report of a unit, the start stamp, the
// path-record texts and the boxes; the file and program helpers are the ones
// Kespa's data module uses too.

#include "controller/comdata.h"
#include "core/ascii_report.h"
#include "core/station_helpers.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kespamon {

// Built anew from ProgramDir at each call, so setting and clearing reach the same file only while
// ProgramDir stays the same.
QString TComData::StopReadPath() const { return QDir(ProgramDir).filePath(QStringLiteral("STOPREAD.TMP")); }

namespace {

// The flag is the file's attribute: owner-writable means set, read-only clear.
void setStopReadState(const QString& path, bool writable)
{
    // The read bits are part of both states, so changing the flag never stops anyone from reading
    // the file; only the write bits of owner and user tell set from clear.
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions wanted =
        writable ? readOnly | QFileDevice::WriteOwner | QFileDevice::WriteUser : readOnly;
    // A missing file is created first, since permissions need a file to sit on. An existing one
    // keeps its content. When creation fails the function returns silently and no flag exists.
    if (!QFileInfo::exists(path)) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("STOP", 4);
        f.close();
    }
    // Comes after the write and close, because a new file takes its mode from the process defaults
    // and would not yet show the wanted state.
    QFile::setPermissions(path, wanted);
}

} // namespace

void TComData::SetStopRead() { setStopReadState(StopReadPath(), true); }
void TComData::ClearStopRead() { setStopReadState(StopReadPath(), false); }

void TComData::NowText(QString& text, uint16_t& year, uint16_t& month, uint16_t& day, uint16_t& hour,
                       uint16_t& minute, uint16_t& second, uint16_t& msec) const
{
    mca::nowText(text, year, month, day, hour, minute, second, msec);
}

void TComData::StampStartTime(int32_t u)
{
    // A number that IsUnit rejects stamps nothing and is not reported.
    if (IsUnit(u))
        mca::stampStartTime(UnitRec[u]);
}

int32_t TComData::OpenFile(const QString& name, char mode) { return mca::openFile(name, mode); }
int32_t TComData::OpenWrite(const QString& name, int32_t create) { return mca::openWrite(name, create); }
int32_t TComData::RunProgram(const QString& file, int16_t wait, int16_t run)
{
    return mca::runProgram(file, wait, run);
}

int32_t TComData::WriteAsciiFile(int32_t u, const QString& path, int32_t header, int32_t oneColumn,
                                 int32_t channelNumbers, int32_t start, int32_t end)
{
    // Tested before u indexes UnitRec and DispBank. The job's WRITE takes every result other than
    // 0 as a failure, so -1 ends up in its list of units not written.
    if (!IsUnit(u))
        return -1;
    const SpcStatus& s = UnitRec[u];
    return mca::writeAsciiReport(path, s, DispBank[u].data(), mca::reportDeadPercent(s), header, oneColumn,
                                 channelNumbers, start, end);
}

// A rejected unit gives an empty string, which the caller cannot tell from an empty field.
QString TComData::UnitDirText(int32_t u) const { return IsUnit(u) ? mca::fieldText(PathRec[u].UnitDir) : QString(); }
QString TComData::UnitCommentText(int32_t u) const
{
    return IsUnit(u) ? mca::fieldText(PathRec[u].UnitComment) : QString();
}
void TComData::SetUnitDir(int32_t u, const QString& text)
{
    if (IsUnit(u))
        mca::setFieldText(PathRec[u].UnitDir, text);
}
void TComData::SetUnitComment(int32_t u, const QString& text)
{
    if (IsUnit(u))
        mca::setFieldText(PathRec[u].UnitComment, text);
}

void TComData::ShowWarning(const QString& text, const QString& caption)
{
    mca::MessageRequest r;
    r.title = caption;
    r.text = text;
    r.icon = mca::MsgIcon::Warning;
    r.buttons = mca::MsgButtons::Ok;
    // With OK as the only button there is no choice to return, so the answer is dropped.
    mca::Prompts::instance().message(r);
}

} // namespace kespamon
