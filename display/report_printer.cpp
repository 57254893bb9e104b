/*
 * Lays out three text reports on a canvas: channel counts, ROI data and the MCA setup.
 * SetPrinterFont turns the canvas's font and page size into a line height and a line limit, and
 * must run before a report and again after a font change. The reports then share PrnLine, the next
 * line to write, which they advance themselves, and PrnHeaderDone, which NewPage clears so that
 * the two paged reports repeat their header. Table rows and their heading go through
 * PrintSpacedText, which fixes the columns whatever the font.
 */
#include "display/report_printer.h"

#include "display/display_navigation.h"
#include "display/display_state.h"

#include "platform/seams/clock.h"
#include "platform/seams/codepage.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace kespa {

namespace {

QString nowStamp()
{
    const QDateTime now = mca::Clock::instance().localNow();
    return QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", now.date().year(), now.date().month(),
                             now.date().day(), now.time().hour(), now.time().minute(), now.time().second());
}

// Element 3 of StartDate is skipped; the time starts at element 4. The count report separates the
// time with dashes, the ROI report with colons.
QString startStamp(const SpcStatus& s, char timeSeparator)
{
    return QString::asprintf("%02d/%02d/%02d %02d%c%02d%c%02d", s.StartDate[0], s.StartDate[1], s.StartDate[2],
                             s.StartDate[4], timeSeparator, s.StartDate[5], timeSeparator, s.StartDate[6]);
}

// Four characters for the channel number, then nine for each of the ten columns: the same widths
// as the "%4d" and countCell() of a row, so they must change together.
const QString kChannelHeading = QStringLiteral(
    " Ch  -   0  - -   1  - -   2  - -   3  - -   4  - -   5  - -   6  - -   7  - -   8  - -   9  -");

QString countCell(const TComData& d, int slot, int c, int low, int high)
{
    // Channels outside the range become nine blanks, as wide as a printed count, so the cells
    // after them keep their columns.
    if (c < low || c > high)
        return QString(9, QLatin1Char(' '));
    return QString::asprintf(" %8ld", long(SlotCount(d, slot, c)));
}

} // namespace

// --- geometry --------------------------------------------------------------------

void ReportPrinter::SetPrinterFont()
{
    // Example: 8 pt at 600 dpi is 66.7, rounded to 67 pixels; x 1.4 gives 93.8, cut to 93. A page
    // of 6814 pixels holds 73 such lines, so the limit is 70.
    const int size = std::abs(int(std::lround(double(canvas_.fontPointSize()) * canvas_.dpiY() / 72.0)));
    PrnLineHeight = std::max(1, int(size * 1.4));
    PrnLinesPerPage = canvas_.pageHeight() / PrnLineHeight - 3;
    PrnLeft = 356;
    PrnLine = 1;
    PrnHeaderDone = false;
}

void ReportPrinter::PrintText(const QString& text) { canvas_.textOut(PrnLeft, PrnLine * PrnLineHeight, text); }

void ReportPrinter::PrintSpacedText(const QString& text)
{
    const int w = canvas_.textWidth(QStringLiteral("c"));
    const int y = PrnLine * PrnLineHeight;
    // Blanks draw nothing but still take up an index, so the characters after them stay in their
    // columns.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] != QLatin1Char(' '))
            canvas_.textOut(PrnLeft + int(i) * w, y, QString(text[i]));
}

void ReportPrinter::NewPage()
{
    canvas_.newPage();
    PrnLine = 1;
    PrnHeaderDone = false;
}

// --- small texts -----------------------------------------------------------------

QString ReportSlotLabel(int slot)
{
    switch (slot) {
    case 0: return QStringLiteral("FDD");
    case 5: return QStringLiteral("Calc");
    case 6: return QStringLiteral("Mem");
    default: return QString::asprintf("MCA#%2d", slot);
    }
}

QString SetupSlotLabel(int slot)
{
    switch (slot) {
    case 0: return QStringLiteral("FDD");
    case 5: return QStringLiteral("Calc");
    case 6: return QStringLiteral("Mem");
    default: return QString::asprintf("#%2d", slot);
    }
}

int32_t ReportDeadTime(const TComData& d, int slot)
{
    // Channel 0 holds the live time and channel 1 the real time: live 900 and real 1000 give 10. A
    // live time above the real time gives a negative result.
    const int64_t live = SlotCount(d, slot, 0), real = SlotCount(d, slot, 1);
    return real == 0 ? 0 : int32_t((real - live) * 100 / real);
}

int SlotChannels(const TComData& d, int slot)
{
    return SlotChannels(d.Status[std::clamp(slot, 0, 7)]);
}

QString SetupModeName(int measMode)
{
    static const char* const names[] = {"PHA", "MCA", "ROIMCS"};
    return measMode >= 1 && measMode <= 3 ? QString::fromLatin1(names[measMode - 1]) : QStringLiteral("???");
}

QString PhaTimeUnitName(int u)
{
    static const char* const names[] = {"1sec", "10sec", "100sec", "255sec"};
    return u >= 0 && u <= 3 ? QString::fromLatin1(names[u]) : QString();
}

QString McsTimeUnitName(int u)
{
    static const char* const names[] = {"1\u03bcs", "10\u03bcs", "100\u03bcs", "1ms", "10ms",
                                        "100ms",    "1sec",      "10sec",       "EXT"};
    // The record keeps the device's unit less one.
    const int i = u + 1;
    // fromUtf8() is needed for the Greek mu, which Latin-1 does not contain. A stored 2 becomes
    // index 3 and reads "1ms".
    return i >= 0 && i <= 8 ? QString::fromUtf8(names[i]) : QString();
}

// --- count report ------------------------------------------------------------------

namespace {

// Advances eight lines, the blank one and the column heading included; the caller sets
// PrnHeaderDone.
void countHeader(ReportPrinter& p, const TComData& d, int slot, int first, int last, const QString& fileName)
{
    const SpcStatus& s = d.Status[slot];
    auto line = [&p](const QString& t) {
        p.PrintText(t);
        ++p.PrnLine;
    };
    line(QStringLiteral("[ SPECTRUM DATA ]    Report  ") + nowStamp() + QStringLiteral("  ") + ReportSlotLabel(slot));
    line(QStringLiteral("Data File : ") + fileName);
    line(QStringLiteral("Comment   : ") + mca::fieldText(s.Comment) + QLatin1Char(' '));
    line(QStringLiteral("Date      : ") + startStamp(s, '-'));
    line(QString::asprintf("Live Time= %-8ld  Real Time= %-8ld  Preset time= %-8ld  Dead Time= %-3d (%%)",
                           long(SlotCount(d, slot, 0)), long(SlotCount(d, slot, 1)), long(s.PresetTime),
                           int(ReportDeadTime(d, slot))));
    ++p.PrnLine;
    line(QString::asprintf("Spectrum Data:    Lch = %-4d    Hch = %-4d", first, last));
    p.PrintSpacedText(kChannelHeading);
    ++p.PrnLine;
}

} // namespace

void PrintCountReport(ReportPrinter& p, const TComData& d, int slot, int first, int last, const QString& fileName)
{
    slot = std::clamp(slot, 0, 7);
    ++p.PrnLine;
    p.PrnHeaderDone = false;
    QString row;
    // Starts at the multiple of ten at or below first, so that each column stands for one last
    // digit: channels 25..42 print the rows 20, 30 and 40, with blanks for 20 to 24.
    for (int c = first - first % 10; c <= last; ++c) {
        const bool rowStart = c % 10 == 0;
        if (rowStart && p.PrnLine >= p.PrnLinesPerPage && p.PrnHeaderDone)
            p.NewPage();
        if (!p.PrnHeaderDone) {
            countHeader(p, d, slot, first, last, fileName);
            p.PrnHeaderDone = true;
        }
        if (rowStart)
            row = QString::asprintf("%4d", c);
        row += countCell(d, slot, c, first, last);
        if (c % 10 == 9) {
            p.PrintSpacedText(row);
            ++p.PrnLine;
            row.clear();
        }
    }
    // Prints a last row that stopped short of column 9; after a full row the string is empty and
    // nothing is drawn. The line counter stays on this row.
    p.PrintSpacedText(row);
}

// --- ROI report --------------------------------------------------------------------

void PrintRoiReport(ReportPrinter& p, const TComData& d, int slot, int first, int last, const RoiAreaFn& area)
{
    slot = std::clamp(slot, 0, 7);
    first = std::max(first, 1);
    last = std::min(last, mca::kRoiCount - 1);
    const SpcStatus& s = d.Status[slot];
    ++p.PrnLine;
    p.PrnHeaderDone = false;
    auto line = [&p](const QString& t) {
        p.PrintText(t);
        ++p.PrnLine;
    };
    auto header = [&] {
        if (p.PrnHeaderDone)
            return;
        line(ReportSlotLabel(slot) + QStringLiteral(" ROI Data  Measure Start:  ") + startStamp(s, ':'));
        line(QString::asprintf("Preset time:%8d", int(d.Template.PresetTime)));
        line(QString::asprintf("Live time:%8d    Real time:%8d    Dead time:%3d(%%)", int(SlotCount(d, slot, 0)),
                               int(SlotCount(d, slot, 1)), int(ReportDeadTime(d, slot))));
        p.PrnHeaderDone = true;
    };
    for (int r = first; r <= last; ++r) {
        const int low = s.RoiLow[r], high = s.RoiHigh[r];
        if (low == 0)
            continue;
        float gross = 0;
        const float net = area ? area(r, gross) : 0.0f;
        auto roiLines = [&] {
            ++p.PrnLine;
            line(QString::asprintf("ROI No.%2d    Lch:%4d    Hch:%4d    Gross:%8ld    Net:%8ld", r, low, high,
                                   long(gross), long(net)));
            p.PrintSpacedText(kChannelHeading);
            ++p.PrnLine;
        };
        if (p.PrnLine > p.PrnLinesPerPage)
            p.NewPage();
        header();
        roiLines();
        for (int row = low - low % 10;; row += 10) {
            // Tested before each row rather than after, so a report ending exactly at the limit
            // begins no empty page. The new page repeats the report header and the ROI's own
            // lines, whose heading labels the columns.
            if (p.PrnLine > p.PrnLinesPerPage) {
                p.NewPage();
                header();
                roiLines();
            }
            QString text = QString::asprintf("%4d", row);
            for (int c = row; c < row + 10; ++c)
                text += countCell(d, slot, c, low, high);
            p.PrintSpacedText(text);
            ++p.PrnLine;
            // Tested after printing, so at least one row comes out: 25..42 stops after row 40, as
            // 49 >= 42; a pair with low above high gives one row without counts.
            if (row + 9 >= high)
                break;
        }
    }
}

// --- MCA setup report ----------------------------------------------------------------

void PrintMcaSetup(ReportPrinter& p, const TComData& d, int slot)
{
    slot = std::clamp(slot, 0, 7);
    const SpcStatus& s = d.Status[slot];
    auto line = [&p](const QString& t) {
        p.PrintText(t);
        ++p.PrnLine;
    };
    ++p.PrnLine;
    p.PrintText(QStringLiteral("[ MCA Setup Information ]    Report  ") + nowStamp());
    p.PrnLine += 2;
    line(QStringLiteral("MCA No.               = ") + SetupSlotLabel(slot));
    const QString port = mca::fieldText(s.PortCode);
    // A code longer than four characters is labelled as an IP address, a shorter one as an I/O
    // address.
    line((port.size() > 4 ? QStringLiteral("IP Address           = ") : QStringLiteral("I/O Address          = ")) +
         port);
    line(s.AcqState == 1 ? QStringLiteral("MCA Acquire         =Acquire") : QStringLiteral("MCA Acquire         =Stop"));
    const QString mode = SetupModeName(s.MeasMode);
    if (s.MeasMode == 1) {
        line(QStringLiteral("MCA Mode            = ") + mode);
        line(QStringLiteral("PHA Setup Mode    = ") +
             (s.StopMode != 0 ? QStringLiteral("Live Time") : QStringLiteral("Real Time")));
        line(QString::asprintf("PHA Memory Size  = %d", int(s.PhaChannels)));
        line(QStringLiteral("PHA Time Unit      = ") + PhaTimeUnitName(s.PhaTimeUnit));
        line(QString::asprintf("PHA Preset Time   = %ld", long(s.PresetTime)));
    } else if (s.MeasMode == 2) {
        line(QStringLiteral("MCA Mode          = ") + mode);
        line(QStringLiteral("MCS Mode          = ") + (s.McsMode == 0 ? QStringLiteral("MCSS") : QStringLiteral("MCSR")));
        line(QString::asprintf("MCS Memory Size   = %d", int(s.McsChannels)));
        line(QStringLiteral("MCS Time Unit     = ") + McsTimeUnitName(s.McsTimeUnit));
        line(QString::asprintf("MCS Dwell Time    = %ld", long(s.DwellTime)));
        line(QString::asprintf("MCS Preset Sweep  = %ld", long(s.PresetSweeps)));
    } else {
        line(QStringLiteral("MCA Mode          = ") + mode);
    }
}

} // namespace kespa
