/*
 * Builds the text of a finished peak search for the clipboard and supplies the pieces a report
 * needs: date, peak energies, nuclide names and access to the printer. LoadReportIsotopes comes
 * first, since CopiedPeakReport needs the table it returns; on failure it has already told the
 * user and gives nothing. CopiedPeakReport then writes a tab-separated heading and one line per
 * peak, using PeakEnergy and NuclideName for each. PrintOnDefaultPrinter leaves the drawing to a
 * callback.
 */
#include "analysis/peak_report.h"
#include "analysis/c_format.h"

#include "display/print_canvas.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QFile>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kespa {

namespace {

QString isoBoxText(marnok::IsotopeReadStatus status, PeakReportKind kind)
{
    // The clipboard report's boxes spell "FIle" as they always have.
    const QString file = kind == PeakReportKind::Printed ? QStringLiteral("File") : QStringLiteral("FIle");
    const QString title = QStringLiteral("  ** Read ISO File **\n\n");
    // Only three statuses have a text of their own; the rest share the general table message.
    switch (status) {
    case marnok::IsotopeReadStatus::CannotOpen: return title + QStringLiteral("Can't read ISO %1.").arg(file);
    case marnok::IsotopeReadStatus::NoCount: return title + QStringLiteral("Can't read ISO %1 of number.").arg(file);
    case marnok::IsotopeReadStatus::NoComment: return title + QStringLiteral("Can't read ISO %1 comment.").arg(file);
    default: return QStringLiteral("  ** Read ISO table **\n\nCan't read ISO table.");
    }
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

} // namespace

std::optional<marnok::IsotopeTable> LoadReportIsotopes(const marnok::PeakFindRecord& record, PeakReportKind kind)
{
    marnok::IsotopeTable table;
    const std::string path = marnok::fieldText(record.isotopePath);
    marnok::IsotopeReadStatus status;
    try {
        status = marnok::readIsotopeTable(path.c_str(), table);
    } catch (const std::bad_alloc&) {
        // Running out of memory while the table is read is reported like a read failure and ends
        // the same way, with no table. Other exceptions pass on to the caller.
        const QString text = QStringLiteral("  ** Make new ISO table **\n\nCan't make ISO table on memory.");
        if (kind == PeakReportKind::Printed)
            mca::ask({QStringLiteral("Warning"), text, mca::MsgIcon::Warning, mca::MsgButtons::Yes});
        else
            mca::ask({QStringLiteral("Confirmation"), text, mca::MsgIcon::Question, mca::MsgButtons::Yes});
        return std::nullopt;
    }
    if (status == marnok::IsotopeReadStatus::Ok)
        return table;
    const QString text = isoBoxText(status, kind);
    if (kind == PeakReportKind::Printed) {
        mca::ask({QStringLiteral("Warning"), text, mca::MsgIcon::Warning, mca::MsgButtons::Yes});
    } else {
        // The choice of buttons changes only the look of the box: the answer is not used, and the
        // function returns no table either way.
        const bool yesNo =
            status == marnok::IsotopeReadStatus::NoCount || status == marnok::IsotopeReadStatus::NoComment;
        mca::ask({QStringLiteral("Confirmation"), text, mca::MsgIcon::Question,
                  yesNo ? mca::MsgButtons::YesNo : mca::MsgButtons::Yes});
    }
    return std::nullopt;
}

QString ReportDateText(const QDateTime& now)
{
    const QDate d = now.date();
    const QTime t = now.time();
    // The fields are not padded, so five past nine on 3 March 2024 reads "2024/3/3 9:5:0".
    return CFormat("%d/%d/%d %d:%d:%d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

int ReportLastEntry(const marnok::PeakFindRecord& record)
{
    // The result is an index, not a count: the report's rows run from entry 1 up to it. A count of
    // 0 or below gives 0 and so no rows, and a count that is too large stops at the last array
    // entry.
    return std::clamp(record.peaksFound, 0, marnok::kPeakEntries - 1);
}

// Evaluates the calibration curve at the peak's channel in float steps. With a = 0, b = 0.5 and c
// = 1, channel 1000 gives 501 keV. The index is not checked here, so i must lie within the
// record's arrays.
float PeakEnergy(const marnok::PeakFindRecord& record, int i)
{
    const float ch = record.peakChannel[std::size_t(i)];
    const float a = record.coefA, b = record.coefB, c = record.coefC;
    const float ach2 = a * ch * ch;
    const float bch = b * ch;
    return ach2 + bch + c;
}

QString NuclideName(const marnok::PeakFindRecord& record, const marnok::IsotopeTable& table, int i)
{
    const int32_t k = record.isotopeIndex[std::size_t(i)];
    // The index comes from the search record while the table was read separately from a file, so
    // it may not fit; a negative or too large one gives no name.
    if (k < 0 || std::size_t(k) >= table.entries.size())
        return {};
    const float diff = PeakEnergy(record, i) - table.entries[std::size_t(k)].energy;
    // Dropping the fraction before the comparison widens the match: a difference of 1.9 counts as
    // 1 and passes a limit of 1.5, while 2.0 does not.
    const double d = std::trunc(double(diff));
    // Written as a negated "less than" so that a NaN energy or limit also ends without a name.
    if (!(std::fabs(d) < double(record.params.isotopeDifference)))
        return {};
    return mca::fromSjis(QByteArray::fromStdString(table.entries[std::size_t(k)].name));
}

QString CopiedPeakReport(const PeakReportData& data, const marnok::IsotopeTable& table)
{
    const marnok::PeakFindRecord& r = data.record;
    const marnok::PeakFindParams& p = r.params;
    // The path's bytes are decoded as a file name and encoded again as UTF-8 for "%s". Both arrays
    // have names because constData points into them and they are used much further down.
    const QByteArray iso = utf8(QFile::decodeName(QByteArray::fromStdString(marnok::fieldText(r.isotopePath))));
    const QByteArray eng = utf8(QFile::decodeName(QByteArray::fromStdString(marnok::fieldText(r.energyPath))));
    QString t;
    t.reserve(8192);
    t += CFormat("[ AUTOMATIC PEAK SEARCH (Find) ]\tReport\t%s", utf8(ReportDateText(data.now)).constData());
    t += QStringLiteral("\n");
    t += QStringLiteral("Data File:\t") + data.fileName + QStringLiteral("\n");
    t += QStringLiteral("Comment:\t") + data.comment + QStringLiteral("\n");
    // Element 3 of date is passed over: 0 to 2 make the date, 4 to 6 the time. The casts to long
    // match "%ld", since the width of long differs between platforms.
    t += CFormat("Measure:\tDate\t%02d/%02d/%02d %02d:%02d:%02d\t%14s\t%-8ld\tReal\t%-8ld", data.date[0],
                           data.date[1], data.date[2], data.date[4], data.date[5], data.date[6], "Live",
                           long(data.liveTime), long(data.realTime));
    t += QStringLiteral("\n\n\n");
    t += CFormat("Parameter:\t\t%-12s%6s\t%-4d\t%18s%5s\t%-4d", "Ch Size", "=", p.channelCount, "Start Ch",
                           "=", p.startChannel);
    t += QStringLiteral("\n");
    t += CFormat("\t%s%10s\t%-4d\t%19s%5s\t%-4.1f", "Stop Ch", "=", p.stopChannel, "Sensitive", "=",
                           double(p.sensitivity));
    t += QStringLiteral("\n");
    t += CFormat("\t%s%7s\t%-4d\t%23s%3s\t%-4d", "Est. FWHM", "=", p.estimatedFwhm, "Filter Width", "=",
                           p.filterWidth);
    t += QStringLiteral("\n");
    t += CFormat("\t%s%4s\t%-4d\t%18s%5s\t%-4d", "Recognize Ch", "=", p.recognizedChannels, "Max Peak", "=",
                           p.maximumPeaks);
    t += QStringLiteral("\n");
    t += CFormat("\t%s%9s\t%s", "Isotope Table File Name", "=", iso.constData());
    t += QStringLiteral("\n");
    t += CFormat("\t%s%4s\t%-3.1f", "Diff Eng from Iso Table (Pkf)", "=", double(p.isotopeDifference));
    // Without energy calibration the table block is left out, and the blank line before the
    // equations is written here instead.
    if (data.calibSwitch == 0) {
        t += QStringLiteral("\n\n");
    } else {
        t += QStringLiteral("\n");
        // A single blank printed under "%14s" indents the line by 14 columns.
        t += CFormat("%14s%s%10s\t%s", " ", "Energy Table File Name", "=", eng.constData());
        t += QStringLiteral("\n");
        t += CFormat("%14s%s =\t%-3.1f", " ", "Diff Eng from Eng Table (Ecal)", double(p.energyDifference));
        t += QStringLiteral("\n");
        t += CFormat("%14s%s%16s\t%-2d", " ", "Energy Calib Type", "=", p.calibrationType);
        t += QStringLiteral("\n\n");
        // The known peak and its energy are listed for type 2 only.
        if (p.calibrationType == 2) {
            t += CFormat("%14s%s%19s\t%-8.2f", " ", "Known Peak Ch", "=", double(p.knownChannel));
            t += QStringLiteral("\n");
            t += CFormat("%14s%s%10s\t%-8.2f\n", " ", "Known Standard Energy", "=", double(p.knownEnergy));
            t += QStringLiteral("\n\n");
        }
    }
    t += CFormat("Energy[keV]   =\t[%8.6e]\t*Ch^2 +\t[%8.6e]\t*Ch +\t[%8.6e]", double(r.coefA),
                           double(r.coefB), double(r.coefC));
    t += QStringLiteral("\n");
    t += CFormat("FWHM  [keV] =\t[%8.6e]\t*sqrt(Eng) +\t[%8.6e]", double(r.fwhmA), double(r.fwhmB));
    t += QStringLiteral("\n\n\n");
    t += QStringLiteral("  No.\tPk[ch]\tPk[KeV]\tNet[cts]\tBg.[cts]\tErr[s/net]\tFWHM[ch]");
    t += QStringLiteral("\n");
    const int last = ReportLastEntry(r);
    // Entry 0 is not listed, so the number in the first column is also the index into the record's
    // arrays.
    for (int i = 1; i <= last; ++i) {
        const std::size_t k = std::size_t(i);
        t += CFormat(" %3d\t%8.2f\t%8.2f\t%9.1f\t%9.1f\t%7.2f\t%8.2f", i, double(r.peakChannel[k]),
                               double(PeakEnergy(r, i)), double(r.netArea[k]), double(r.background[k]),
                               double(r.error[k]), double(r.fwhm[k]));
        // Each branch writes two tabs, which keeps the nuclide name in the same column with or
        // without a mark. A flag of 0 or below -1 gives no mark.
        if (r.flag[k] >= 1)
            t += QStringLiteral("\t*DB*\t");
        else if (r.flag[k] == -1)
            t += QStringLiteral("\tWeak\t");
        else
            t += QStringLiteral("\t\t");
        // An empty name adds nothing, so an unmatched peak still gets its full row.
        t += NuclideName(r, table, i);
        t += QStringLiteral("\n");
    }
    return t;
}

bool PrintOnDefaultPrinter(const std::function<void(PrintCanvas&)>& body)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Peak Find Report"));
    // Declared after the printer, the canvas is destroyed before it, when the function returns.
    PrinterCanvas canvas(printer);
    // When the canvas did not become active, body is not called at all, and false lets the caller
    // tell this from a printed report.
    if (!canvas.isActive())
        return false;
    body(canvas);
    return true;
}

} // namespace kespa
