// The Print menu: the spectrum count, ROI and MCA setup reports, the hard
// copy of the window, the job's print requests and the page set-up. The
// reports' lines are report_printer.h's; this file asks for the range and the
// printer, and runs one document per copy.

#include "mainwindow/tmainform.h"

#include "core/busy_cursor.h"
#include "core/comdata.h"
#include "display/display_state.h"
#include "display/page_range_canvas.h"
#include "display/print_canvas.h"
#include "dialogs/range_dialog.h"
#include "display/report_printer.h"
#include "mainwindow/print_file_name.h"
#include "mainwindow/printer_setup_dialog.h"
#include "platform/seams/prompts.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>

#include <algorithm>

namespace kespa {

namespace {

// Colour-table entries of the hard copy on white: spectrum, background,
// frame, cursor, overlap.
constexpr int16_t kWhiteColors[5] = {7, 6, 7, 7, 7};

} // namespace

void TMainForm::BindPrintCommands()
{
    connect(DataCounts1, &QAction::triggered, this, &TMainForm::DataCounts1Click);
    connect(RoiInfo1, &QAction::triggered, this, &TMainForm::RoiInfo1Click);
    connect(MCASetup1, &QAction::triggered, this, &TMainForm::MCASetup1Click);
    connect(Hard1, &QAction::triggered, this, &TMainForm::Hard1Click);
    connect(PrinterSetup1, &QAction::triggered, this, &TMainForm::PrinterSetup1Click);
    connect(PROIdata, &QAction::triggered, this, &TMainForm::PROIdataClick);
    connect(CurrentROI, &QAction::triggered, this, &TMainForm::CurrentROIClick);
    connect(AllROI1, &QAction::triggered, this, &TMainForm::AllROI1Click);
    connect(CurrentROI1, &QAction::triggered, this, &TMainForm::CurrentROI1Click);
    for (QAction* a : {DataCounts1, RoiInfo1, MCASetup1, Hard1, PrinterSetup1, PROIdata, CurrentROI, AllROI1,
                       CurrentROI1})
        ReleasePendingItem(a);
}

// The one printer of the window, made on first use and kept. The dialogs and print routines share
// it, so copies, page range and output file set in one place still hold at the next print; code
// that wants other values for a single print must put the old ones back.
QPrinter& TMainForm::PrinterDevice()
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setResolution(kPrintDpi);
    }
    return *printer_;
}

// --- documents ---------------------------------------------------------------------

bool TMainForm::PrintDocuments(const QString& title, const std::function<void(PrintCanvas&)>& body)
{
    QPrinter& printer = PrinterDevice();
    printer.setDocName(title);
    // A printer that makes the copies itself gets one document; otherwise
    // each copy is a document of its own.
    const int documents = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    // With a copy count of 3, a printer that multiplies copies itself gets one pass here, and one
    // that does not gets three. The canvas lives inside the loop, so each is destroyed before the
    // next is made on the same printer.
    for (int i = 0; i < documents; ++i) {
        mca::BusyCursor wait;
        std::unique_ptr<PrintCanvas> canvas;
        // The factory, when set, replaces the real canvas, and a null result from it ends the
        // print with false.
        if (PrintCanvasFactory) {
            canvas = PrintCanvasFactory(printer);
        } else {
            auto real = std::make_unique<PrinterCanvas>(printer);
            if (!real->isActive()) {
                StatusBar1->showMessage(QStringLiteral("The printer cannot be opened."));
                return false;
            }
            canvas = std::move(real);
        }
        if (!canvas)
            return false;
        // Pages the print dialog asked for: the others are laid out and dropped.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            // A last page below the first is raised to it: from 3 to 0 prints page 3 alone. The
            // body does not know about the range and draws every page.
            PageRangeCanvas range(*canvas, printer.fromPage(), std::max(printer.fromPage(), printer.toPage()));
            body(range);
        } else {
            body(*canvas);
        }
    }
    return true;
}

// Turns a report into a document body. Prn is set only while the report runs, and the print
// methods of the form do nothing when it is null, so they may be called outside a report without
// effect.
bool TMainForm::PrintReportDocuments(const QString& title, const std::function<void()>& report)
{
    return PrintDocuments(title, [&](PrintCanvas& canvas) {
        ReportPrinter p(canvas);
        // Prn has to be set before the font call, which goes through it.
        Prn = &p;
        SetPrinterFont();
        report();
        // The ReportPrinter is a local of this pass; a pointer left behind would outlive it.
        Prn = nullptr;
    });
}

// For prints started without the print dialog. The callback must print through PrinterDevice(),
// since the file name and page range are set there just before it runs.
void TMainForm::PrintUnasked(const std::function<bool()>& print)
{
    QPrinter& printer = PrinterDevice();
    // Only PDF output with a name counts as printing to a file; otherwise there is no file name to
    // renew and no message afterwards.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile)
        printer.setOutputFileName(FreshPrintFileName(printer.outputFileName()));
    // Every page: a page range belongs to the dialog that asked for it.
    const QPrinter::PrintRange range = printer.printRange();
    // PrintDocuments looks at the print range to decide on dropping pages, so this makes it draw
    // on the canvas directly. The user's choice is put back whether or not the print succeeded.
    printer.setPrintRange(QPrinter::AllPages);
    const bool printed = print();
    printer.setPrintRange(range);
    if (printed && toFile)
        StatusBar1->showMessage(QStringLiteral("Printed to ") + printer.outputFileName());
}

namespace {

// The print dialog with page numbers allowed; true on OK.
bool AskPrinter(QWidget* owner, QPrinter& printer)
{
    QPrintDialog dlg(&printer, owner);
    dlg.setObjectName(QStringLiteral("PrintDialog1"));
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The number of pages is not known until the report is laid out, hence a wide limit instead of
    // a real last page.
    dlg.setMinMax(1, 9999);
    return mca::execDialog(dlg) == QDialog::Accepted;
}

} // namespace

void TMainForm::SetPrinterFont()
{
    if (Prn)
        Prn->SetPrinterFont();
}

void TMainForm::PrintSpacedText(const QString& text)
{
    if (Prn)
        Prn->PrintSpacedText(text);
}

// --- count report --------------------------------------------------------------------

void TMainForm::DataCounts1Click() { PrintCountDialog(); }

// Both questions come before any output, and cancelling either prints nothing. The slot is fixed
// before the printer dialog, so the report covers the slot whose channel count the range was
// checked against.
void TMainForm::PrintCountDialog()
{
    TComData& cd = *ComData;
    int first = 0, last = 0;
    if (!AskRange(this, ChannelRangeLayout(Msg(4), Msg(5), Msg(6)), first, last))
        return;
    const int slot = DisplayedSlot(cd);
    if (!ChannelRangeValid(first, last, SlotChannels(cd, slot))) {
        mca::showPlain(Msg(10));
        return;
    }
    if (!AskPrinter(this, PrinterDevice()))
        return;
    // Painted at once, because printing starts without going back to the event loop and the closed
    // dialog's area would otherwise stay unpainted meanwhile.
    repaint();
    PrintReportDocuments(QStringLiteral("Data Counts"), [&] { PrintCountReport(slot, first, last); });
}

void TMainForm::PrintCountReport(int slot, int first, int last)
{
    // The namespace is needed: inside the class the plain name finds the member function, which
    // hides the free one.
    if (Prn)
        kespa::PrintCountReport(*Prn, *ComData, slot, first, last, ReadFileName);
}

// --- ROI report ------------------------------------------------------------------------

void TMainForm::RoiInfo1Click()
{
    int first = 0, last = 0;
    if (!AskRange(this, RoiRangeLayout(Msg(7), Msg(8), Msg(9)), first, last))
        return;
    if (!RoiRangeValid(first, last)) {
        mca::showPlain(Msg(10));
        return;
    }
    PrintRoiDialog(first, last);
}

void TMainForm::PrintRoiDialog(int first, int last)
{
    if (!AskPrinter(this, PrinterDevice()))
        return;
    repaint();
    const int slot = DisplayedSlot(*ComData);
    PrintReportDocuments(QStringLiteral("ROI Data"), [&] { PrintRoiReport(slot, first, last); });
}

// Roi -1 stands for all, giving 1 to 99; 5 gives 5 to 5. Numbers such as 0 or 100 fail the range
// test and print nothing.
void TMainForm::PrintRoiJob(int roi)
{
    const int slot = DisplayedSlot(*ComData);
    const int first = roi == -1 ? 1 : roi, last = roi == -1 ? 99 : roi;
    if (first < 1 || last > 99)
        return;
    QPrinter& printer = PrinterDevice();
    // A job prints one document, whatever copies the last dialog asked for.
    const int copies = printer.copyCount();
    // The count is set before PrintDocuments reads it and restored afterwards, so the next print
    // from the menu keeps the user's number.
    printer.setCopyCount(1);
    PrintUnasked([&] {
        return PrintReportDocuments(QStringLiteral("ROI Data"), [&] { PrintRoiReport(slot, first, last); });
    });
    printer.setCopyCount(copies);
}

void TMainForm::PrintRoiReport(int slot, int first, int last)
{
    // The area calculation stays in the form and is passed in as a callback, so the report printer
    // needs no access to the window.
    if (Prn)
        kespa::PrintRoiReport(*Prn, *ComData, slot, first, last,
                              [this](int r, float& gross) { return CalcRoiArea(r, gross); });
}

// --- MCA setup ---------------------------------------------------------------------------

void TMainForm::MCASetup1Click()
{
    QPrinter& printer = PrinterDevice();
    printer.setDocName(QStringLiteral("MCA status print"));
    if (!AskPrinter(this, printer))
        return;
    repaint();
    const int slot = DisplayedSlot(*ComData);
    PrintReportDocuments(QStringLiteral("MCA status print"), [&] { PrintMcaSetup(slot); });
}

void TMainForm::PrintMcaSetup(int slot)
{
    if (Prn)
        kespa::PrintMcaSetup(*Prn, *ComData, slot);
}

// --- hard copy -----------------------------------------------------------------------------

void TMainForm::SetHardCopyColors(int16_t saved[5])
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    const int base = UsesMemColors(slot) ? 5 : 0;
    for (int i = 0; i < 5; ++i) {
        saved[i] = cd.Status[slot].ColorIndex[base + i];
        cd.Status[slot].ColorIndex[base + i] = kWhiteColors[i];
    }
    cd.DisplayChanged = true;
    // The window image is grabbed from the widgets, so the new colours must be drawn, and waiting
    // paint events handled, before the grab.
    DrawSpectrum();
    QCoreApplication::processEvents();
}

// Works out slot and colour set afresh, so the same slot must be displayed as when the colours
// were saved. It only marks the display as changed; drawing is left to the caller or the next
// refresh.
void TMainForm::RestoreHardCopyColors(const int16_t saved[5])
{
    TComData& cd = *ComData;
    const int slot = DisplayedSlot(cd);
    const int base = UsesMemColors(slot) ? 5 : 0;
    for (int i = 0; i < 5; ++i)
        cd.Status[slot].ColorIndex[base + i] = saved[i];
    cd.DisplayChanged = true;
}

bool TMainForm::PrintWindowImage()
{
    // The window as it is on the screen, at its screen size on the page
    // (made smaller only when it would not fit).
    const QImage image = FormImage();
    const bool printed = PrintDocuments(QStringLiteral("Hard Copy Print"), [&](PrintCanvas& canvas) {
        const double screenDpi = std::max(1, logicalDpiX());
        // Printer units per screen pixel. At 600 dpi on paper and 96 on screen this is 6.25, so
        // 1000 pixels take 6250 units; on a page 4800 wide the scale drops to 4.8. The height test
        // then uses that smaller scale and can only reduce it further, which keeps the
        // proportions.
        double scale = double(canvas.dpiY()) / screenDpi;
        if (image.width() * scale > canvas.pageWidth())
            scale = double(canvas.pageWidth()) / image.width();
        if (image.height() * scale > canvas.pageHeight())
            scale = double(canvas.pageHeight()) / image.height();
        canvas.drawImage(QRect(0, 0, int(image.width() * scale), int(image.height() * scale)), image);
    });
    QCoreApplication::processEvents();
    return printed;
}

QImage TMainForm::FormImage()
{
    // Applies layout changes still waiting, so the picture has the final geometry.
    if (layout())
        layout()->activate();
    // Whatever lies above the central widget, such as the menu bar, is cut off: in a window 800
    // high with the central widget at 30, the lower 770 rows are taken.
    const int top = centralWidget() ? centralWidget()->y() : 0;
    return grab(QRect(0, top, width(), height() - top)).toImage();
}

void TMainForm::Hard1Click() { HardCopy(); }

void TMainForm::HardCopy()
{
    TComData& cd = *ComData;
    bool onWhite = false;
    // A background that is already white needs no question. Otherwise 1 prints in the white-paper
    // colours, -1 gives up, and another answer prints the colours as displayed.
    if (DisplayColor(cd, DisplayRole::Background).rgb() != cl::White) {
        const int32_t answer = cd.AskYesNoCancel(Msg(3), Msg(2), 'W');
        if (answer == -1) // Cancel
            return;
        onWhite = answer == 1;
    }
    mca::BusyCursor wait;
    int16_t saved[5];
    if (onWhite)
        SetHardCopyColors(saved);
    PrintUnasked([this] { return PrintWindowImage(); });
    if (onWhite)
        RestoreHardCopyColors(saved);
}

// The unattended form of the hard copy: no question, white-paper colours, one copy. Colours and
// copy count are restored even when printing fails, and the window is redrawn here directly.
void TMainForm::JobHardCopy()
{
    mca::BusyCursor wait;
    int16_t saved[5];
    SetHardCopyColors(saved);
    QPrinter& printer = PrinterDevice();
    const int copies = printer.copyCount();
    printer.setCopyCount(1);
    PrintUnasked([this] { return PrintWindowImage(); });
    printer.setCopyCount(copies);
    RestoreHardCopyColors(saved);
    DrawSpectrum();
}

// --- page set-up -------------------------------------------------------------------------------

void TMainForm::PrinterSetup1Click()
{
    QPrinter& printer = PrinterDevice();
    printer.setDocName(QStringLiteral("Printer setup"));
    // The dialog is given the shared printer itself, not one of its own.
    PrinterSetupDialog dlg(printer, QPrinterInfo::availablePrinterNames(), this);
    mca::execDialog(dlg);
}

} // namespace kespa
