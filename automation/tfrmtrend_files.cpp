// The ROI trend window's files: ROIMCS.INF, roimcs.tmp and its .RMC copy,
// result files written and read on request, and the slice spectra.
#include "automation/tfrmtrend.h"

#include "automation/trend_files.h"
#include "core/ascii_report.h"
#include "core/comdata.h"
#include "core/file_extension.h"
#include "core/trend_status_block.h"
#include "core/whole_file.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace kespa {

namespace {

// Moves the trend window's header, slice results and spectra between memory and disk. Sets[0] is
// the Monitor set that a run fills, and Sets[1] receives a result file loaded on request. During a
// run the data take one path: CreateTempFile writes the head, WriteSliceLine appends one line per
// finished slice, and SaveRmcResult copies the finished text to its lasting name. WriteRmcFile
// instead builds its text from the displayed set in memory. Failures are reported by return value,
// message or both, and none of them throws here.
constexpr qint64 kMaxResultFileBytes = 64 * 1024 * 1024;
const QString kRmcFilter = QStringLiteral("ROIMCS data (*.RMC *.rmc);;dat (*.dat *.DAT);;All (*)");

// Copies the text with its terminating zero, but at most N bytes, so a text of N or more
// characters fills the field without a terminator. Bytes behind a shorter text keep their old
// content: "V" writes two bytes only.
template <std::size_t N> void putText(char (&field)[N], const char* text)
{
    std::memcpy(field, text, std::min(std::strlen(text) + 1, N));
}

} // namespace

QString TfrmTrend::InfPath() const { return QDir(ComData->DataDir).filePath(QStringLiteral("ROIMCS.INF")); }

QString TfrmTrend::TempPath() const { return QDir(ComData->DataDir).filePath(QStringLiteral("roimcs.tmp")); }

// Fills the header of the displayed set, with the ROI limits and colours taken from the live slot.
// Preset and SliceCount are not set here, and tbtnRUNClick refuses to start while either is zero.
void TfrmTrend::InitDefaults()
{
    TrendStatus& h = Sets[DispSet == 1 ? 1 : 0].Header;
    const SpcStatus& m = ComData->Status[1];
    putText(h.Identifier, "Vexane Co.");
    h.HeaderFlag = 1;
    h.SliceAxis = 1024;
    h.EngCoefA = 0.0f;
    h.EngCoefB = 0.5f;
    h.EngCoefC = 0.0f;
    std::copy(std::begin(m.RoiLow), std::end(m.RoiLow), h.RoiLow);
    std::copy(std::begin(m.RoiHigh), std::end(m.RoiHigh), h.RoiHigh);
    std::copy(std::begin(m.RoiColor), std::end(m.RoiColor), h.RoiColor);
    h.MeasMode = 1;
    h.TimeUnit = 0;
    h.NowStyle = 1;
    h.AcqState = 0;
    h.DevicePreset = 1000;
    h.LiveTime = 0;
    h.RealTime = 0;
    h.VertScaleCode = 99;
    h.Reserved752 = 0;
    h.Reserved754 = 0;
    h.SliceAxisCopy = 1024;
    h.Reserved758 = 0;
    h.RoiDisplay = 1;
    h.FrameDisplay = 1;
    h.AutoScale = 1;
    putText(h.UnitText, "V");
    putText(h.Comment, "Vexo:");
    h.Reserved838 = 3.0f;
    // The third value is derived from SliceAxis, 1024 - 6 = 1018, so SliceAxis has to be assigned
    // before this line.
    const int16_t r842[7] = {5, 20, int16_t(h.SliceAxis - 6), 2, 100, 1, 3};
    std::copy(std::begin(r842), std::end(r842), h.Reserved842);
    h.Reserved856[0] = h.Reserved856[1] = 0.0f;
    // The mode is the character '0', not the number: MeasureStep compares with '0' to choose
    // ContinueStep over ClearStep.
    h.ClearMode = '0';
    putText(h.ReservedText871, "0000");
    h.Reserved895 = '0';
    h.LineStyle = '0';
    h.SelectedRoi = 1;
    // Exactly four characters are written, without the terminating zero that putText would add
    // where it fits.
    std::memcpy(h.FlagChars, "0000", 4);
    h.StepInterval = 300;
    h.DisplayInterval = 1000;
    for (int i = 0; i < 10; ++i)
        h.ColorIndex[i] = char(uint8_t(m.ColorIndex[i]));
    // The live slot supplies ten colour indexes; the eleventh is fixed, here and in TakeRoiTables.
    h.ColorIndex[10] = 10;
    h.RightButtonMode = '0';
    h.LogDecades = 6;
}

// Loads the Monitor set's header. When the file is missing or cannot be opened, the header in
// memory stays in force and is written out instead.
void TfrmTrend::ReadInfFile()
{
    const QString path = InfPath();
    if (!QFileInfo::exists(path)) {
        WriteInfFile();
        return;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ComData->ShowMsg(QStringLiteral("The error occurred!"), QStringLiteral("Open Inf. File load"), 'E');
        WriteInfFile();
        return;
    }
    // A short file leaves the fields beyond its end as they were.
    TrendStatus& h = Sets[0].Header;
    // Encoding the present header first gives a full-size block for the file's bytes to overlay. A
    // file of 100 bytes replaces the first 100 and no more, and the read limit keeps a longer file
    // from overrunning the block.
    mca::TrendStatusBytes b = mca::encodeTrendBlock(h);
    const QByteArray bytes = f.read(qint64(b.size()));
    std::copy(bytes.begin(), bytes.end(), b.begin());
    h = mca::decodeTrendBlock(b);
    // The decoded values come straight from disk, so this call has to precede any use of them.
    BoundTrendHeader(h);
}

// Stores the Monitor header whichever set is displayed. Returns 0, or -2 after telling the user.
int32_t TfrmTrend::WriteInfFile()
{
    TrendStatus& h = Sets[0].Header;
    h.HeaderFlag = 1;
    const mca::TrendStatusBytes b = mca::encodeTrendBlock(h);
    if (!mca::writeWholeFile(InfPath(), QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())))) {
        ComData->ShowMsg(QStringLiteral("The error occurred!"), QStringLiteral("Open Inf. File write"), 'E');
        return -2;
    }
    return 0;
}

// Gives roimcs.tmp the head of the Monitor set as its whole content. tbtnRUNClick calls it before
// the timers stop and the threads start, so a nonzero result cancels the run with nothing to undo.
int32_t TfrmTrend::CreateTempFile()
{
    if (!mca::writeWholeFile(TempPath(), TrendResultHead(Sets[0].Header))) {
        mca::warningBox(QStringLiteral("Can't initialyze save file !!"), mca::MsgButtons::Ok);
        return -1;
    }
    return 0;
}

// Opens and closes the file for each line, so no handle stays open between slices. A short write
// counts as a failure just like a failed open.
int32_t TfrmTrend::AppendTempFile(const QByteArray& text)
{
    QFile f(TempPath());
    const QByteArray line = text + '\n';
    // The line goes through the file's buffer: a disk that does not take it
    // says so only when the buffer is written out.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(line) != line.size() || !f.flush()) {
        mca::warningBox(QStringLiteral("Can't save data !!"), mca::MsgButtons::Ok);
        return -1;
    }
    return 0;
}

// The slice number counts from zero. Callers run StoreAreas first, because the line is built from
// the set's table, and advance SliceIndex only afterwards.
void TfrmTrend::WriteSliceLine(int slice)
{
    AppendTempFile(TrendSliceLine(Sets[0], slice));
    // This changes the working directory of the whole process: relative paths used after a slice
    // resolve against the data directory.
    QDir::setCurrent(ComData->DataDir);
}

// FinishRun calls this after the last slice. QDir::filePath returns an absolute name unchanged, so
// only a relative copy name lands in the data directory.
bool TfrmTrend::SaveRmcResult()
{
    QFile source(TempPath());
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // An empty save path is the data directory, where roimcs.tmp lies.
    return mca::writeWholeFile(QDir(ComData->DataDir).filePath(RmcCopyName(Sets[0].Header)), source.readAll());
}

// Here n counts from one, unlike SliceIndex. A failed save is noted in the status text and does
// not end the run.
bool TfrmTrend::SaveSliceSpectrum(int n, const int32_t* buffer)
{
    const TrendStatus& h = Sets[0].Header;
    const SpcStatus& m = ComData->Status[1];
    const int channels = std::clamp<int>(m.PhaChannels, 0, mca::kChannels);
    QString name = MakeSliceFileName(mca::fieldText(h.SavePath), mca::fieldText(h.ResultName), n);
    bool ok;
    if (IsAsciiSliceName(name)) {
        // WriteTextSpectrum takes its counts from Buffer and has no buffer argument, so a text
        // save of any other buffer is refused rather than written with the wrong counts.
        ok = buffer == Buffer.data() && WriteTextSpectrum(name, 1, 1, 1, 0, channels) == 0;
    } else {
        name = mca::ReplaceLastExtension(name, QStringLiteral(".dat"));
        ok = mca::writeWholeFile(name, SliceSpectrumBytes(h, m, buffer, channels));
    }
    if (!ok)
        NoteUnsavedSlice(QFileInfo(name).fileName());
    return ok;
}

int32_t TfrmTrend::WriteTextSpectrum(const QString& name, int32_t header, int32_t oneColumn,
                                     int32_t channelNumbers, int32_t first, int32_t count)
{
    // The report's header: the live slot's comment, the slice's start, times
    // and preset from the trend header, PHA.
    const TrendStatus& h = Sets[0].Header;
    // A copy, so that the trend's times and preset go into the report without altering the live
    // slot.
    SpcStatus r = ComData->Status[1];
    std::copy(std::begin(h.StartDate), std::end(h.StartDate), r.StartDate);
    r.LiveTime = h.LiveTime;
    r.RealTime = h.RealTime;
    r.PresetTime = h.DevicePreset;
    r.MeasMode = 1;
    // Turns the count into an end channel, so first 256 and count 256 give 512; the limits keep it
    // within the buffer's channels.
    const int32_t end = std::clamp<int32_t>(first + count, 0, mca::kChannels);
    return mca::writeAsciiReport(name, r, Buffer.data(), mca::reportDeadPercent(r), header, oneColumn,
                                 channelNumbers, first, end) == 0
               ? 0
               : -1;
}

void TfrmTrend::WriteRmcFile()
{
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Save ROIMCS data");
    req.directory = lastRmcWriteDir_;
    req.filter = kRmcFilter;
    req.save = true;
    QString name = mca::Prompts::instance().fileName(req);
    if (name.isEmpty())
        return;
    lastRmcWriteDir_ = QFileInfo(name).absolutePath();
    // Only a name without a suffix gets one: "run1" becomes "run1.RMC", while "run1.dat" stays as
    // typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".RMC");
    if (!mca::writeWholeFile(name, TrendResultText(Sets[DispSet == 1 ? 1 : 0])))
        mca::warningBox(QStringLiteral("Can't save file !!"), mca::MsgButtons::Ok);
}

// Loads into Sets[1] only, so the Monitor set and a run that is filling it are left alone.
void TfrmTrend::ReadRmcFile()
{
    mca::FileRequest req;
    req.parent = this;
    req.title = QStringLiteral("Load ROIMCS data");
    req.directory = lastRmcReadDir_;
    req.filter = kRmcFilter;
    const QString name = mca::Prompts::instance().fileName(req);
    if (name.isEmpty())
        return;
    lastRmcReadDir_ = QFileInfo(name).absolutePath();
    QFile f(name);
    // The size is tested before readAll takes the file into memory; a file of exactly 64 MiB still
    // passes.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxResultFileBytes) {
        mca::warningBox(QStringLiteral("Can't load file !!"), mca::MsgButtons::Ok);
        return;
    }
    if (ParseTrendResult(f.readAll(), Sets[1]) < 0) {
        mca::warningBox(QStringLiteral("The format of data is different !"), mca::MsgButtons::Ok);
        return;
    }
    // The MEM view starts over on the file's slice axis: cursor in the
    // middle, the whole axis visible, linear unless the header asks for log.
    View.Restart(Sets[1].Header);
    // Comes after the restart because it keeps the cursor visible and draws with the view as it
    // then stands.
    ShowDispSet(1);
}

void TfrmTrend::FileWrite1Click() { WriteRmcFile(); }

void TfrmTrend::FileRead1Click() { ReadRmcFile(); }

} // namespace kespa
