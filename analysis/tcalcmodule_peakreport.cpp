// The peak-search reports of the module: the printer page, the printed report
// and the clipboard report. Their texts are peak_report.h's.

#include "analysis/tcalcmodule.h"
#include "analysis/c_format.h"

#include "analysis/peak_report.h"
#include "display/print_canvas.h"
#include "platform/seams/codepage.h"
#include "platform/seams/prompts.h"

#include <QClipboard>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cmath>

namespace kespa {

namespace {

// Takes one snapshot of all that a report shows, so the texts no longer depend on later changes to
// the module. The clock is read once, here.
PeakReportData reportData(const TCalcModule& m, int32_t calibSwitch)
{
    PeakReportData d;
    d.record = m.PeakRecord;
    d.fileName = m.FileName;
    d.comment = mca::fieldText(m.Header.Comment);
    std::copy(std::begin(m.RepDate), std::end(m.RepDate), d.date);
    d.liveTime = m.RepLiveTime;
    d.realTime = m.RepRealTime;
    d.calibSwitch = calibSwitch;
    d.now = QDateTime::currentDateTime();
    return d;
}

// The record holds paths as takeTablePath wrote them, in QFile::encodeName's bytes; decodeName is
// the inverse, where the code page of the other text fields could garble them.
QString pathText(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

} // namespace

// Has to run before PrintPeakReport on the same canvas: it sets the row height, page length and
// margin which that method uses, and resets the row counter.
void TCalcModule::SetupPrintPage(PrintCanvas& canvas)
{
    RepLine = 1;
    RepHeaderDone = 0;
    // "System": the default sans serif face at 10 points.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    // Narrowed so that the widest numbers of a row stay inside their columns.
    font.setStretch(QFont::SemiCondensed);
    canvas.setFont(font);
    // Points become device pixels at 72 points to the inch: 10 points at 600 dpi give 83.3,
    // rounded to 83, and the row height is then int(83 * 1.4) = 116.
    const int h = std::abs(int(std::lround(double(canvas.fontPointSize()) * canvas.dpiY() / 72.0)));
    // At least 1, because the next line divides by it.
    RepLineHeight = std::max(1, int(h * 1.4));
    // Keeps four rows free at the foot; a page 6600 pixels high with rows of 116 has 56 rows, of
    // which 52 are used.
    RepLinesPerPage = canvas.pageHeight() / RepLineHeight - 4;
    RepLeftMargin = canvas.dpiY() + 100;
}

void TCalcModule::PrintPeakReport(PrintCanvas& canvas, int32_t calibSwitch)
{
    // Loaded before anything is drawn, so a table that fails leaves the canvas untouched; its box
    // has been shown by then.
    const std::optional<marnok::IsotopeTable> table = LoadReportIsotopes(PeakRecord, PeakReportKind::Printed);
    if (!table)
        return;
    const PeakReportData d = reportData(*this, calibSwitch);
    const marnok::PeakFindRecord& r = d.record;
    const marnok::PeakFindParams& p = r.params;
    const int m = RepLeftMargin;
    // Offsets in device pixels from the margin; at 600 dpi the last column, 2034, lies 3.39 inches
    // to its right.
    const int c1 = m + 235, c2 = m + 836, c3 = m + 1572, c4 = m + 2034;
    // Draws on the current row without advancing, so several calls share a row until RepLine
    // changes.
    auto at = [&](int x, const QString& text) { canvas.textOut(x, RepLine * RepLineHeight, text); };
    auto next = [&] { ++RepLine; };
    // Advances first and then draws, so the row it wrote stays current and the next block must
    // step on before drawing.
    auto pair = [&](const char* l1, const QString& v1, const char* l2, const QString& v2) {
        next();
        at(c1, QString::fromLatin1(l1));
        at(c2, v1);
        at(c3, QString::fromLatin1(l2));
        at(c4, v2);
    };
    // The value goes to the third column, since these labels are too long for the second.
    auto labelled = [&](const char* label, const QString& value) {
        next();
        at(c1, QString::fromLatin1(label));
        at(c3, value);
    };

    // SetupPrintPage leaves RepLine at 1, so the title lands on row 2.
    next();
    at(m, QStringLiteral("[ AUTOMATIC PEAK SEARCH (Find) ]"));
    at(c3, CFormat("%-9s", "Report  ") + ReportDateText(d.now));
    next();
    at(m, QStringLiteral("Data File:  ") + d.fileName);
    next();
    at(m, QStringLiteral("Comment  :  ") + d.comment);
    next();
    // Element 3 of the date is the unused slot and is skipped.
    at(m, CFormat("Measure  :  Date %02d/%02d/%02d %02d:%02d:%02d", d.date[0], d.date[1], d.date[2], d.date[4],
                            d.date[5], d.date[6]));
    at(c3, CFormat("Live %-8ld    Real %-8ld", long(d.liveTime), long(d.realTime)));

    // Two steps leave one blank row between the blocks.
    RepLine += 2;
    at(m, QStringLiteral("Parameter:"));
    pair("Ch Size", CFormat("= %-4d", p.channelCount), "Start Ch", CFormat("= %-4d", p.startChannel));
    pair("Stop Ch", CFormat("= %-4d", p.stopChannel), "Sensitive",
         CFormat("= %-4.1f", double(p.sensitivity)));
    pair("Est. FWHM", CFormat("= %-4d", p.estimatedFwhm), "Filter Width",
         CFormat("= %-4d", p.filterWidth));
    pair("Recognize Ch", CFormat("= %-4d", p.recognizedChannels), "Max Peak",
         CFormat("= %-4d", p.maximumPeaks));
    labelled("Isotope Table File Name", QStringLiteral("= ") + pathText(marnok::fieldText(r.isotopePath)));
    labelled("Diff Eng from Iso Table (Pkf)", CFormat("= %-3.1f", double(p.isotopeDifference)));
    if (calibSwitch == 1) {
        labelled("Energy Table File Name", QStringLiteral("= ") + pathText(marnok::fieldText(r.energyPath)));
        labelled("Diff Eng from Eng Table (Ecal)", CFormat("= %-3.1f", double(p.energyDifference)));
        labelled("Energy Calib Type", CFormat("= %-2d", p.calibrationType));
        // The known peak is printed for type 2 only; under other types these two values are left
        // out.
        if (p.calibrationType == 2) {
            labelled("Known Peak Ch", CFormat("= %-8.2f", double(p.knownChannel)));
            labelled("Known Standard Energy", CFormat("= %-8.2f", double(p.knownEnergy)));
        }
    }

    RepLine += 2;
    at(m, CFormat("Energy[keV] = [%13.6e]*Ch^2 + [%13.6e]*Ch + [%13.6e]", double(r.coefA), double(r.coefB),
                            double(r.coefC)));
    next();
    at(m, CFormat("FWHM  [keV] = [%13.6e]*sqrt(Eng) + [%13.6e]", double(r.fwhmA), double(r.fwhmB)));
    RepLine += 2;

    const int last = ReportLastEntry(r);
    for (int i = 1; i <= last; ++i) {
        const std::size_t k = std::size_t(i);
        // The column heads are drawn by the first row of each page, when the flag is 0, and not by
        // the page change itself; a report without peaks therefore has none.
        if (RepHeaderDone == 0) {
            at(m + 20, QStringLiteral("No."));
            at(m + 340, CFormat("%8s", "Pk[ch]"));
            at(m + 740, QStringLiteral("Pk[KeV]"));
            at(m + 1140, CFormat("%9s", "Net[cts]"));
            at(m + 1540, QStringLiteral("Bg.[cts]"));
            at(m + 1940, CFormat("%7s", "Err[s/net]"));
            at(m + 2360, CFormat("%8s", "FWHM[ch]"));
            next();
            RepHeaderDone = 1;
        }
        at(m + 20, CFormat("%3d", i));
        at(m + 315, CFormat("%8.2f", double(r.peakChannel[k])));
        at(m + 740, CFormat("%8.2f", double(PeakEnergy(r, i))));
        at(m + 1137, CFormat("%9.1f", double(r.netArea[k])));
        at(m + 1520, CFormat("%9.1f", double(r.background[k])));
        at(m + 1950, CFormat("%7.2f", double(r.error[k])));
        at(m + 2360, CFormat("%8.2f", double(r.fwhm[k])));
        // Flags of 1 and above share one mark and -1 has its own; 0 and values below -1 print
        // nothing.
        if (r.flag[k] >= 1)
            at(m + 2760, QStringLiteral(" *DB*"));
        else if (r.flag[k] == -1)
            at(m + 2760, QStringLiteral(" Weak"));
        const QString name = NuclideName(r, *table, i);
        if (!name.isEmpty())
            at(m + 3080, name);
        // Keeps the number of the row just drawn, as the page test is about that row and not the
        // next one.
        const int before = RepLine;
        next();
        // A new page starts only while another peak remains, so a list ending on the last row
        // leaves no blank page behind. With 52 rows, a peak drawn on row 52 sends the next to a
        // page with heads on row 1 and the peak on row 2.
        if (before >= RepLinesPerPage && i < last) {
            canvas.newPage();
            RepLine = 1;
            RepHeaderDone = 0;
        }
    }
}

void TCalcModule::CopyPeakReport(int32_t calibSwitch)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // May be null, which counts as empty, and then no question is asked.
    const QMimeData* held = clipboard->mimeData();
    if (held && !held->formats().isEmpty()) {
        const mca::MsgAnswer a = mca::ask({QStringLiteral("Confirmation"),
                                           QStringLiteral("Something is copied in Clip Board.\n\nIs the content of "
                                                          "Clip Board deleted?"),
                                           mca::MsgIcon::Question, mca::MsgButtons::YesNo});
        if (a != mca::MsgAnswer::Yes)
            return;
    }
    // From here the old content is gone, even when the isotope table then fails to load and
    // nothing new is put in.
    clipboard->clear();
    const std::optional<marnok::IsotopeTable> table = LoadReportIsotopes(PeakRecord, PeakReportKind::Copied);
    if (!table)
        return;
    clipboard->setText(CopiedPeakReport(reportData(*this, calibSwitch), *table));
}

} // namespace kespa
