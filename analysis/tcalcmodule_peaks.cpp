// The peak search and the automatic energy calibration: the parameter
// dialog, the calibration, the search, the report and the results copied into
// the module's header.

#include "analysis/tcalcmodule.h"
#include "analysis/c_format.h"

#include "analysis/peak_dialog_fields.h"
#include "analysis/peak_report.h"
#include "analysis/table_file_filters.h"
#include "analysis/table_path.h"
#include "analysis/tfrmpeakfind.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>
#include <new>

namespace kespa {

using marnok::PeakFindParams;
using marnok::PeakFindRecord;

namespace {

// Upper bound for the number of entries that RunPeakFind copies into the header's ROI tables.
constexpr int kMaxPeaks = 100;
constexpr int kLastChannel = mca::kChannels - 1;


void workAreaBox()
{
    mca::warningBox(QStringLiteral("** Make work area **\n\nCan't make work area on memory."));
}

void calibErrorBox()
{
    mca::warningBox(QStringLiteral("  ** Peak Find **\n\nAuto Energy Calib Calculation Error!\nFit Position is not "
                              "Found.\nOr Patameter is Wrong. Or Others."));
}

// A default table in the data directory, or "*" (ask for it) when it is
// missing or its path does not fit the dialog's edit; the latter is said in a
// message naming `what`, unless `what` is empty (a table the dialog does not
// show).
QString defaultTable(const QString& dataDir, const QString& name, const QString& what)
{
    const QString path = dataDir.size() < 5 ? dataDir + name : dataDir + QLatin1Char('/') + name;
    // Existence is tested before length, so an overlong path to a missing table brings no message.
    if (!QFileInfo::exists(path))
        return QStringLiteral("*");
    if (path.size() > kTablePathChars) {
        if (!what.isEmpty())
            TablePathFits(path, kTablePathChars, what);
        return QStringLiteral("*");
    }
    return path;
}

// Asks for a table file when the name begins with "*"; empty on Cancel.
QString chooseTable(const QString& name, const QString& title, const QString& filter)
{
    // A name without the star is returned as it stands, with no test that the file exists. An
    // empty name passes through too, and takeTablePath then treats it like Cancel.
    if (!name.startsWith(QLatin1Char('*')))
        return name;
    mca::FileRequest r;
    r.title = title;
    r.filter = filter;
    return mca::Prompts::instance().fileName(r);
}

// The library opens the table itself: a path that does not fit its field
// stops the operation rather than being cut into another path.
bool pathFits(const QByteArray& path, int field, const QString& what)
{
    // One byte of the field is kept for the terminator, so a field of 128 takes 127 bytes. The
    // count is of encoded bytes, which can exceed the number of characters in the edit.
    if (path.size() <= field - 1)
        return true;
    mca::warningBox(QStringLiteral("%1 is longer than %2 bytes:\n%3")
                   .arg(what)
                   .arg(field - 1)
                   .arg(QFile::decodeName(path)));
    return false;
}

// Does not check the length itself: callers do so first, takeTablePath through pathFits and
// PeakFind by its own comparison.
template <std::size_t N> void putPath(std::array<char, N>& field, const QByteArray& path)
{
    marnok::setFieldText(field, std::string_view(path.constData(), std::size_t(path.size())));
}

// The table the user names (asked for when the name begins with "*") put into
// the record's path field; empty on Cancel or when the path does not fit.
template <std::size_t N>
QString takeTablePath(const QString& name, const QString& title, const QString& filter, std::array<char, N>& field,
                      const QString& what)
{
    const QString path = chooseTable(name, title, filter);
    if (path.isEmpty())
        return path;
    // The limit is tested on the bytes the library will open, so the encoding comes before the
    // check.
    const QByteArray bytes = QFile::encodeName(path);
    if (!pathFits(bytes, int(N), what))
        return QString();
    putPath(field, bytes);
    return path;
}

// The search values come from the header, whose PeakParams slots are not in the record's order.
// The isotope, energy and calibration values have no source there and start from fixed defaults at
// each call.
void fillParams(PeakFindParams& p, const mca::SpcStatus& h)
{
    p.channelCount = h.PhaChannels;
    p.startChannel = h.PeakParams[1];
    p.stopChannel = h.PeakParams[2];
    p.sensitivity = h.PeakSensitivity;
    p.estimatedFwhm = h.PeakParams[0];
    p.filterWidth = h.PeakParams[6];
    p.recognizedChannels = h.PeakParams[3];
    p.maximumPeaks = h.PeakParams[4];
    p.isotopeDifference = 0.5f;
    p.energyDifference = 2.0f;
    p.calibrationType = 1;
    p.knownChannel = 1988.0f;
    p.knownEnergy = 1460.8f;
}

// The inverse of fillParams for the search values; a slot changed in one must change in the other.
// The channel count is not written back, and the values have to fit 16 bits.
void storeSearchParams(mca::SpcStatus& h, const PeakFindParams& p)
{
    h.PeakParams[1] = int16_t(p.startChannel);
    h.PeakParams[2] = int16_t(p.stopChannel);
    h.PeakSensitivity = p.sensitivity;
    h.PeakParams[0] = int16_t(p.estimatedFwhm);
    h.PeakParams[6] = int16_t(p.filterWidth);
    h.PeakParams[3] = int16_t(p.recognizedChannels);
    h.PeakParams[4] = int16_t(p.maximumPeaks);
}

// A channel pair and colour the ROI tables can hold.
bool roiEntryValid(const PeakFindRecord& r, int i)
{
    // Low may equal high, which is an ROI of one channel. Excluding negative values here is what
    // lets RunPeakFind cast the three to uint16_t without wrapping.
    const int32_t lo = r.leftChannel[std::size_t(i)];
    const int32_t hi = r.rightChannel[std::size_t(i)];
    const int32_t at = r.attribute[std::size_t(i)];
    return lo >= 0 && lo <= kLastChannel && hi >= 0 && hi <= kLastChannel && lo <= hi && at >= 0 && at <= 7;
}

// Runs the calibration with the record's parameters, but for the given
// sensitivity; the coefficients go into the record. The library's result.
int32_t runCalibration(const PeakLibrary& lib, const CalcSpectrum& spectrum, PeakFindRecord& rec, float sensitivity)
{
    // The given sensitivity goes into a copy, so the record keeps its own.
    PeakFindParams p = rec.params;
    p.sensitivity = sensitivity;
    marnok::PeakFindParamBytes block{};
    marnok::encodePeakFindParams(p, block.data());
    // Starts from the record's coefficients and is copied back only on success, so a failed
    // calibration leaves the record's energy scale as it was.
    float coeffs[3] = {rec.coefA, rec.coefB, rec.coefC};
    // Held in a local because the library gets a pointer into it for the length of the call.
    const std::string eng = marnok::fieldText(rec.energyPath);
    const int32_t r = lib.engCalib(spectrum.data(), block.data(), eng.c_str(), coeffs);
    if (r >= 0) {
        rec.coefA = coeffs[0];
        rec.coefB = coeffs[1];
        rec.coefC = coeffs[2];
    }
    return r;
}

} // namespace

// Fills a record from the header, lets the dialog edit it, obtains the energy table and calibrates
// on SpcA. On success the header gets the new coefficients; no peak search is run.
int32_t TCalcModule::AutoEngCalib()
{
    // Cleared first, so that a return before the dialog does not leave the flag of an earlier run.
    OKFlag = 0;
    // The nothrow form gives null instead of an exception, which lets a lack of memory end in a
    // box and -1.
    std::unique_ptr<PeakFindRecord> rec(new (std::nothrow) PeakFindRecord{});
    std::unique_ptr<PeakFindRecord> work(new (std::nothrow) PeakFindRecord{});
    if (!rec || !work) {
        workAreaBox();
        return -1;
    }
    fillParams(rec->params, Header);
    const QString iso = defaultTable(DataDir, QStringLiteral("mca.iso"), QString()); // not shown here
    QString eng = defaultTable(DataDir, QStringLiteral("std_mix.eng"), kEnergyTablePathName);
    mca::setFieldText(IsoPath, iso);
    mca::setFieldText(EngPath, eng);

    TfrmPeakFind dlg;
    dlg.SetMode(1);
    FillPeakDialog(dlg, rec->params, eng);
    mca::execDialog(dlg);
    OKFlag = char(dlg.OKFlag);
    if (OKFlag != 1)
        return 0;

    *work = *rec;
    ReadSearchRows(dlg, work->params);
    ReadCalibRows(dlg, work->params);
    // Stored before the table is chosen, so the header keeps the dialog's search values even if
    // the file dialog is then cancelled. OKFlag stays 1 on that path, and a caller has to look at
    // the result as well.
    storeSearchParams(Header, work->params);

    eng = takeTablePath(dlg.editEngFName->text(), QStringLiteral("Read Energy Table File"), EngTableFilter(),
                        work->energyPath, kEnergyTablePathName);
    if (eng.isEmpty())
        return -1;
    mca::setFieldText(EngPath, eng);
    dlg.editEngFName->setText(eng);

    *rec = *work;
    // Uses the sensitivity from the dialog, unlike the calibration inside RunPeakFind, which is
    // given 10.0.
    if (runCalibration(Library, SpcA, *rec, rec->params.sensitivity) < 0) {
        calibErrorBox();
        return -1;
    }
    Header.EngCoefA = rec->coefA;
    Header.EngCoefB = rec->coefB;
    Header.EngCoefC = rec->coefC;
    return 0;
}

// Collects everything that can be asked of the user, with the dialog's values going into a second
// record, and hands over to RunPeakFind once the tables are settled.
int32_t TCalcModule::PeakFind()
{
    OKFlag = 0;
    std::unique_ptr<PeakFindRecord> rec(new (std::nothrow) PeakFindRecord{});
    std::unique_ptr<PeakFindRecord> work(new (std::nothrow) PeakFindRecord{});
    if (!rec || !work) {
        workAreaBox();
        return -1;
    }
    FillPeakRecord(*rec);
    QString iso = defaultTable(DataDir, QStringLiteral("mca.iso"), kIsotopeTablePathName);
    QString eng = defaultTable(DataDir, QStringLiteral("std_mix.eng"), kEnergyTablePathName);
    mca::setFieldText(IsoPath, iso);
    mca::setFieldText(EngPath, eng);

    int calibSwitch = 0;
    int reportChoice = 0;
    {
        // The block ends the dialog's life before the search and its report begin.
        TfrmPeakFind dlg;
        dlg.SetMode(0);
        FillPeakDialog(dlg, rec->params, eng);
        dlg.ComboBox1->setCurrentIndex(0);
        dlg.ComboBox3->setCurrentIndex(0);
        dlg.editIsoFName->setText(iso);
        // The format pads to eight characters on the right, so 0.5 becomes "0.50" and four spaces;
        // trimming keeps the spaces out of the edit.
        dlg.Edit10->setText(CFormat("%-8.2f", double(rec->params.isotopeDifference)).trimmed());
        mca::execDialog(dlg);
        OKFlag = char(dlg.OKFlag);
        if (OKFlag != 1)
            return 0;

        *work = *rec;
        ReadSearchRows(dlg, work->params);
        storeSearchParams(Header, work->params);
        calibSwitch = dlg.ComboBox1->currentIndex();
        // Only index 1 needs the energy table, so only then can a cancelled or overlong energy
        // path stop the search. Otherwise the calibration rows are not read and fillParams's
        // defaults stay.
        if (calibSwitch == 1) {
            eng = takeTablePath(dlg.editEngFName->text(), QStringLiteral("Read Energy Table File"), EngTableFilter(),
                                work->energyPath, kEnergyTablePathName);
            if (eng.isEmpty())
                return -1;
            mca::setFieldText(EngPath, eng);
            dlg.editEngFName->setText(eng);
            ReadCalibRows(dlg, work->params);
        } else {
            // Not opened without the calibration; kept only when it fits whole.
            const QByteArray bytes = QFile::encodeName(eng);
            // Strictly less, which leaves room for the terminator; a longer path leaves the field
            // as FillPeakRecord left it.
            if (bytes.size() < int(work->energyPath.size()))
                putPath(work->energyPath, bytes);
        }
        reportChoice = dlg.ComboBox3->currentIndex();
        // Required whatever the report choice, so cancelling here ends the operation with -1 even
        // when no report is wanted.
        iso = takeTablePath(dlg.editIsoFName->text(), QStringLiteral("Read Isotope Table File"), IsoTableFilter(),
                            work->isotopePath, kIsotopeTablePathName);
        if (iso.isEmpty())
            return -1;
        mca::setFieldText(IsoPath, iso);
        ScanFloat(dlg.Edit10->text(), work->params.isotopeDifference);
    }

    *rec = *work;
    return RunPeakFind(*rec, calibSwitch, reportChoice);
}


// Besides the record it fills the module's RepDate, RepLiveTime and RepRealTime, which reportData
// reads; a search started without this call would print stale or zero times.
void TCalcModule::FillPeakRecord(PeakFindRecord& rec)
{
    fillParams(rec.params, Header);
    for (int i = 0; i < 7; ++i) {
        rec.startDate[std::size_t(i)] = Header.StartDate[i];
        RepDate[i] = Header.StartDate[i];
    }
    rec.liveTime = RepLiveTime = Header.LiveTime;
    rec.realTime = RepRealTime = Header.RealTime;
    // The data file name is only printed: cut on a character boundary.
    const QByteArray name = mca::toSjis(mca::cutToSjisBytes(FileName, int(rec.dataFileName.size()) - 1));
    marnok::setFieldText(rec.dataFileName, std::string_view(name.constData(), std::size_t(name.size())));
    const QByteArray comment =
        mca::toSjis(mca::cutToSjisBytes(mca::fieldText(Header.Comment), int(rec.comment.size()) - 1));
    marnok::setFieldText(rec.comment, std::string_view(comment.constData(), std::size_t(comment.size())));
    // These serve the search when no calibration runs, and are the starting values when one does.
    rec.coefA = Header.EngCoefA;
    rec.coefB = Header.EngCoefB;
    rec.coefC = Header.EngCoefC;
}

// Calibrates if asked, searches, reports and then updates the header, in that order. A failure in
// any but the report step returns -1 before the header is touched.
int32_t TCalcModule::RunPeakFind(PeakFindRecord& rec, int32_t calibSwitch, int32_t reportChoice)
{
    if (calibSwitch == 1) {
        // The calibration always searches at sensitivity 10.0; the search
        // afterwards keeps the dialog's value.
        const PeakFindParams dialogParams = rec.params;
        const int32_t r = runCalibration(Library, SpcA, rec, 10.0f);
        if (r < 0) {
            calibErrorBox();
            return -1;
        }
        rec.calibrationResult = r;
        rec.params = dialogParams;
    }

    // The library reads and writes one flat byte block in place, so the record is encoded for the
    // call and decoded again from the same bytes.
    marnok::PeakFindBytes bytes = marnok::encodePeakFindRecord(rec);
    if (Library.peakFind(SpcA.data(), bytes.data()) < 0) {
        mca::warningBox(QStringLiteral("  ** Peak Find **\n\nPeak Find Calculation DLL Error!\nPatameter is Wrong. Or Others."));
        return -1;
    }
    rec = marnok::decodePeakFindRecord(bytes.data());
    // Has to precede the reports, since they read PeakRecord and not the local record.
    PeakRecord = rec;

    if (reportChoice == 1) {
        auto body = [this, calibSwitch](PrintCanvas& canvas) {
            SetupPrintPage(canvas);
            PrintPeakReport(canvas, calibSwitch);
        };
        if (PrintJob)
            PrintJob(body);
        else
            PrintOnDefaultPrinter(body);
    } else if (reportChoice == 2) {
        CopyPeakReport(calibSwitch);
    }

    // Read after the decoding, so it is the count as the search left it and not the limit from the
    // dialog. Zero is valid and copies no ROI.
    const int n = rec.params.maximumPeaks;
    bool valid = n >= 0 && n <= kMaxPeaks;
    // All entries are checked before the first is copied, so one bad entry leaves the header's
    // ROIs whole instead of half replaced.
    for (int i = 0; valid && i < n; ++i)
        valid = roiEntryValid(rec, i);
    if (!valid) {
        mca::warningBox(QStringLiteral(u"Calcエラー\n\nCalcデータが範囲外です!"));
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        Header.RoiLow[i] = uint16_t(rec.leftChannel[std::size_t(i)]);
        Header.RoiHigh[i] = uint16_t(rec.rightChannel[std::size_t(i)]);
        Header.RoiColor[i] = uint16_t(rec.attribute[std::size_t(i)]);
    }
    // Takes the record as the search left it, so PeakParams[4] becomes n, and the next fillParams
    // starts from that value.
    storeSearchParams(Header, rec.params);
    Header.FwhmCoefA = rec.fwhmA;
    Header.FwhmCoefB = rec.fwhmB;
    Header.EngCoefA = rec.coefA;
    Header.EngCoefB = rec.coefB;
    Header.EngCoefC = rec.coefC;
    Header.RoiDisplay = 1;
    return 0;
}

} // namespace kespa
