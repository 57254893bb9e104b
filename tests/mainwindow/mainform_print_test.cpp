// The Print menu through the main window: range questions and their refusals,
// the print dialog, reports into a PDF, the hard copy on white and the job's
// print requests.
#include "mainform_fixture.h"

#include "display/page_range_canvas.h"
#include "display/print_canvas.h"
#include "display/spc_paint_box.h"
#include "dialogs/tfrmcopytextdata.h"
#include "mainwindow/print_file_name.h"
#include "mainwindow/printer_setup_dialog.h"
#include "platform/seams/codepage.h"
#include "tests/support/forwarding_canvas.h"
#include "tests/support/test_files.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPageLayout>
#include <QRadioButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <vector>

namespace {

using kespa::RecordingCanvas;

using testsupport::ForwardingCanvas;

// Fixture with slot 1 displayed and known counts in it. Answers to dialogs, messages and file
// questions are queued before the action that raises them, in the order they will be asked: the
// range first, then the print dialog. Tests that call record() read their output from canvas; the
// others let the form's own printer write a PDF.
class MainFormPrintTest : public kespatest::MainFormTest {
protected:
    // Runs after the base set-up and start(), so the values below replace what starting left in
    // slot 1. Channel c holds 10 * c counts, which lets a report line be predicted: channel 20
    // prints 200, channel 25 prints 250.
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        cd->CurSlot = 1;
        form->RadioButton2->setChecked(true);
        kespa::SpcStatus& s = cd->Status[1];
        s.MeasMode = 1;
        s.PhaChannels = 1024;
        for (int c = 0; c < 1024; ++c)
            cd->Slots[1][std::size_t(c)] = 10 * c;
        // The first two channels leave the 10 * c pattern: they hold 90 and 100 instead of 0 and
        // 10.
        cd->Slots[1][0] = 90;
        cd->Slots[1][1] = 100;
    }

    // Swaps the form's canvas for one that passes its calls on to the fixture's canvas. The form
    // owns only the forwarding object, so the recording outlives the print. Output of successive
    // prints lands in the same canvas, which is why tests that print again assign a new
    // RecordingCanvas first.
    void record()
    {
        form->PrintCanvasFactory = [this](QPrinter&) {
            ++documents;
            return std::make_unique<ForwardingCanvas>(canvas);
        };
    }

    // Queues the answer to a From/To question. The lambda captures by value because it runs later,
    // when the triggered action opens the dialog and this call's arguments are gone. With accept
    // false the fields are still filled, so a refusal is due to the result alone.
    void answerRange(const QString& first, const QString& last, bool accept = true)
    {
        prompts.answerDialog([=](QDialog& d) {
            testsupport::control<QLineEdit>(d, "Edit1")->setText(first);
            testsupport::control<QLineEdit>(d, "Edit2")->setText(last);
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }

    // The print dialog answered without letting it change the printer.
    void answerPrinter(bool accept = true)
    {
        // setResult stores only the outcome; the dialog's own accept() would also copy its
        // widgets' settings into the printer. The cast check catches answers that have got out of
        // step with the questions, such as a range dialog arriving here.
        prompts.answerDialog([accept](QDialog& d) {
            EXPECT_NE(qobject_cast<QPrintDialog*>(&d), nullptr);
            d.setResult(accept ? QDialog::Accepted : QDialog::Rejected);
            return d.result();
        });
    }

    // A report printed into a PDF in the test's directory; kept in the
    // directory KESPA_PRINT_DIR names, when set.
    QString pdfPrinter(const QString& name)
    {
        // This is the form's own printer, not a copy, so the format and file name stay in force
        // for later prints until they are set again.
        QPrinter& p = form->PrinterDevice();
        p.setOutputFormat(QPrinter::PdfFormat);
        const QString path = QDir(fileInDir("")).filePath(name);
        p.setOutputFileName(path);
        return path;
    }
    static void keep(const QString& path)
    {
        // With the variable unset nothing is copied, and the PDF stays only in the test's
        // directory.
        const QString dir = qEnvironmentVariable("KESPA_PRINT_DIR");
        if (!dir.isEmpty()) {
            const QString to = QDir(dir).filePath(QFileInfo(path).fileName());
            // QFile::copy refuses to overwrite, so a copy left by an earlier run has to go first.
            QFile::remove(to);
            QFile::copy(path, to);
        }
    }

    // Pages count from 0 here, whereas the print dialog counts them from 1.
    QStringList lines(int page = 0) const { return canvas.trimmedLines(page, 356); }

    RecordingCanvas canvas;
    // Counts the canvases the form asked for through the factory. Zero after an action means that
    // it stopped before printing began, not merely that it drew nothing.
    int documents = 0;
};

TEST_F(MainFormPrintTest, ReportItemsAreEnabledAndTheHiddenOnesDoNothing)
{
    for (const char* n : {"DataCounts1", "RoiInfo1", "MCASetup1", "Hard1", "PrinterSetup1"})
        EXPECT_TRUE(action(n)->isEnabled()) << n;
    record();
    // No answers are queued, as these actions are expected to open no dialog either.
    for (const char* n : {"PROIdata", "CurrentROI", "AllROI1", "CurrentROI1"})
        action(n)->trigger();
    EXPECT_EQ(documents, 0);
    // A submenu is shown or hidden through its menuAction(), the entry it has in the parent menu,
    // so that is what is checked.
    EXPECT_FALSE(form->findChild<QMenu*>(QStringLiteral("Printer1"))->menuAction()->isVisible());
    EXPECT_FALSE(form->findChild<QMenu*>(QStringLiteral("Clipboard1"))->menuAction()->isVisible());
}

TEST_F(MainFormPrintTest, CountRangeOutsideTheSpectrumIsRefused)
{
    record();
    // Slot 1 has 1024 channels, numbered 0 to 1023, so "1024" is the first number past the end.
    // The other cases are an empty first field, an empty last field, a last channel far outside,
    // and a reversed range.
    struct Case {
        const char* first;
        const char* last;
    } refused[] = {{"0", "1024"}, {"", "10"}, {"5", ""}, {"0", "9999"}, {"23", "5"}};
    for (const Case& c : refused) {
        answerRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        prompts.answerMessage(mca::MsgAnswer::Ok);
        form->DataCounts1->trigger();
        EXPECT_EQ(prompts.messages().back().text, form->Msg(10)) << c.first << ".." << c.last;
        EXPECT_EQ(prompts.messages().back().buttons, mca::MsgButtons::Ok);
    }
    // A cancelled range question ends the command quietly: no message answer is queued for it. The
    // valid range after it gets as far as the print dialog, and cancelling there must also leave
    // the document count at 0.
    answerRange(QStringLiteral("0"), QStringLiteral("10"), false);
    form->DataCounts1->trigger();
    answerRange(QStringLiteral("0"), QStringLiteral("10"));
    answerPrinter(false);
    form->DataCounts1->trigger();
    EXPECT_EQ(documents, 0);
}

TEST_F(MainFormPrintTest, RoiRangeEmptyReversedOrOutsideIsRefused)
{
    record();
    // Only ROI 2 is defined, covering channels 20 to 25.
    cd->Status[1].RoiLow[2] = 20;
    cd->Status[1].RoiHigh[2] = 25;
    const struct {
        // ROI numbers start at 1 for this question, so a first number of 0 is refused even for
        // "0".."5", which would take in the defined ROI 2.
        const char* first;
        const char* last;
    } refused[] = {{"1", ""}, {"", "5"}, {"", ""}, {"9", "3"}, {"0", "5"}, {"0", "0"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        answerRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        prompts.answerMessage(mca::MsgAnswer::Ok); // no print dialog is asked for
        form->RoiInfo1->trigger();
        EXPECT_EQ(prompts.messages().back().text, form->Msg(10));
        EXPECT_EQ(documents, 0);
    }
    // The counter-check: equal first and last numbers make a valid range of one ROI, so the
    // refusals above are not simply the command failing every time.
    answerRange(QStringLiteral("2"), QStringLiteral("2"));
    answerPrinter();
    form->RoiInfo1->trigger();
    EXPECT_EQ(documents, 1);
}

// Both commands use the same dialog class, each with its own captions, positions and field
// lengths. The channel question comes first and the ROI question second, so the second must not
// show the first one's layout. Both are rejected, so nothing goes on to print.
TEST_F(MainFormPrintTest, CountDialogHasTheChannelLayout)
{
    record();
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = static_cast<kespa::TfrmCopyTextData&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(4));
        EXPECT_EQ(dlg.Label1->text(), form->Msg(5));
        EXPECT_EQ(dlg.Label2->text(), form->Msg(6));
        EXPECT_EQ(dlg.Edit1->x(), 92);
        EXPECT_EQ(dlg.Edit1->width(), 65);
        // Four digits are enough for the last channel, 1023; the ROI fields below take two.
        EXPECT_EQ(dlg.Edit2->maxLength(), 4);
        EXPECT_EQ(dlg.OKBtn->x(), 12);
        EXPECT_EQ(dlg.CancelBtn->x(), 100);
        return int(QDialog::Rejected);
    });
    form->DataCounts1->trigger();
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = static_cast<kespa::TfrmCopyTextData&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(7));
        EXPECT_EQ(dlg.Edit1->x(), 160);
        EXPECT_EQ(dlg.Edit1->width(), 41);
        EXPECT_EQ(dlg.Edit1->maxLength(), 2);
        EXPECT_EQ(dlg.OKBtn->x(), 35);
        EXPECT_EQ(dlg.CancelBtn->x(), 115);
        return int(QDialog::Rejected);
    });
    form->RoiInfo1->trigger();
}

TEST_F(MainFormPrintTest, CountReportGoesToAPdf)
{
    // record() is not called here, so the report goes through the real printer and the file can be
    // checked.
    const QString path = pdfPrinter(QStringLiteral("counts.pdf"));
    form->ReadFileName = QStringLiteral("/data/run7.dat");
    answerRange(QStringLiteral("0"), QStringLiteral("1023"));
    answerPrinter();
    form->DataCounts1->trigger();
    const QByteArray pdf = testsupport::readFileBytes(path);
    ASSERT_TRUE(pdf.startsWith("%PDF")) << pdf.left(20).toStdString();
    // 103 rows at about 65 a page: two pages.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page>>") + pdf.count("/Type /Page "), 2)
        << "pages of the PDF";
    keep(path);
}

TEST_F(MainFormPrintTest, PageRangeOfTheDialogIsPrintedAndJobsPrintEveryPage)
{
    record();
    // The whole report first.
    answerRange(QStringLiteral("0"), QStringLiteral("1023"));
    answerPrinter();
    form->DataCounts1->trigger();
    // A copy by value, so clearing canvas below leaves the full report intact for the comparison.
    const RecordingCanvas whole = canvas;
    ASSERT_GE(whole.pages(), 2);

    // "Pages 2 to 2" in the print dialog: one page, the report's second.
    canvas = RecordingCanvas();
    answerRange(QStringLiteral("0"), QStringLiteral("1023"));
    prompts.answerDialog([](QDialog& d) {
        auto* pd = qobject_cast<QPrintDialog*>(&d);
        EXPECT_NE(pd, nullptr);
        EXPECT_TRUE(pd->testOption(QAbstractPrintDialog::PrintPageRange));
        // As the dialog leaves the printer after OK (its own accept would
        // take the range from its widgets).
        pd->printer()->setPrintRange(QPrinter::PageRange);
        // The printer numbers pages from 1, so 2 to 2 is the page that the recording holds at
        // index 1.
        pd->printer()->setFromTo(2, 2);
        d.setResult(QDialog::Accepted);
        return d.result();
    });
    form->DataCounts1->trigger();
    EXPECT_EQ(canvas.pages(), 1);
    EXPECT_TRUE(canvas.lines(0, 356) == whole.lines(1, 356)) << "the report's second page";

    // The job's ROI print that follows asks nothing and prints every page.
    for (int r = 1; r <= 40; ++r) {
        // Forty ROIs that do not overlap, to make the report longer than one page. ROI 1 covers
        // channels 22 to 35 and ROI 40 covers 802 to 815, still inside the 1024 channels.
        cd->Status[1].RoiLow[r] = uint16_t(20 * r + 2);
        cd->Status[1].RoiHigh[r] = uint16_t(20 * r + 15);
    }
    canvas = RecordingCanvas();
    // The printer still carries the range 2 to 2 from the dialog. If the job obeyed it, one page
    // would come out and ROI 1 would be missing from it.
    form->PrintRoiJob(-1);
    EXPECT_GE(canvas.pages(), 2);
    // The space after the number keeps ROI 10 to 19 from matching as well.
    EXPECT_EQ(lines(0).filter(QStringLiteral("ROI No. 1 ")).size(), 1);
    EXPECT_EQ(form->PrinterDevice().printRange(), QPrinter::PageRange) << "the dialog's choice stays for the next dialog";
}

TEST_F(MainFormPrintTest, PrinterSetupChoosesThePrinterPaperAndOrientation)
{
    const QString out = fileInDir("setup-out.pdf");
    QPrinter& printer = form->PrinterDevice();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    // A4 portrait is set explicitly, so that Letter and landscape later show up as changes
    // whatever the default printer uses.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);

    // Cancel changes nothing.
    prompts.answerDialog([](QDialog& d) {
        // Letter is selected before Cancel is clicked, so a dialog that wrote each choice straight
        // to the printer would fail the A4 check.
        testsupport::control<QComboBox>(d, "cbxPaperSize")->setCurrentText(QPageSize::name(QPageSize::Letter));
        testsupport::control<QPushButton>(d, "CancelBtn")->click();
        return d.result();
    });
    form->PrinterSetup1->trigger();
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);

    // To a file, with no name yet: OK asks for one; cancelling it keeps the
    // dialog open. Then a name, Letter, landscape, OK.
    bool stayedOpen = false;
    prompts.answerDialog([&](QDialog& d) {
        auto* printers = testsupport::control<QComboBox>(d, "cbxPrinter");
        EXPECT_EQ(printers->itemText(printers->count() - 1), kespa::PrinterSetupDialog::FileEntry());
        EXPECT_EQ(printers->currentIndex(), printers->count() - 1) << "a PDF printer starts on the file entry";
        EXPECT_TRUE(testsupport::control<QLineEdit>(d, "edtFileName")->isEnabled());
        // The first OK comes with an empty file name, which raises the file question. Its empty
        // answer is queued further down, but before the trigger, and it is the trigger that runs
        // this lambda.
        testsupport::control<QPushButton>(d, "OKBtn")->click();
        // Accepted is 1 and Rejected is 0, so -1 means that the dialog has not been closed either
        // way.
        stayedOpen = d.result() == -1;
        testsupport::control<QLineEdit>(d, "edtFileName")->setText(out);
        testsupport::control<QComboBox>(d, "cbxPaperSize")->setCurrentText(QPageSize::name(QPageSize::Letter));
        testsupport::control<QRadioButton>(d, "rbtnLandscape")->setChecked(true);
        testsupport::control<QPushButton>(d, "OKBtn")->click();
        return d.result();
    });
    prompts.answerFile(QString()); // the file question, cancelled
    form->PrinterSetup1->trigger();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Print to File"));
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.outputFileName(), out);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);

    // The next report goes there.
    answerPrinter();
    // answerPrinter() leaves the printer untouched, so the report reaches this file only if the
    // setup dialog stored the name in the form's printer.
    form->MCASetup1->trigger();
    EXPECT_TRUE(testsupport::readFileBytes(out).startsWith("%PDF"));

    // The dialog shows what was chosen.
    prompts.answerDialog([&](QDialog& d) {
        EXPECT_EQ(testsupport::control<QLineEdit>(d, "edtFileName")->text(), out);
        EXPECT_EQ(testsupport::control<QComboBox>(d, "cbxPaperSize")->currentText(), QPageSize::name(QPageSize::Letter));
        EXPECT_TRUE(testsupport::control<QRadioButton>(d, "rbtnLandscape")->isChecked());
        return int(QDialog::Rejected);
    });
    form->PrinterSetup1->trigger();
}

TEST(PageRangeCanvas, KeepsThePagesAskedForFromTheFirstPageOn)
{
    // The range is inclusive and counts from 1. {3, 9} runs past the last page and keeps just p3;
    // {5, 6} lies wholly beyond it and keeps nothing.
    const struct { int from, to; std::vector<QString> pages; } cases[] = {
        {1, 3, {"p1", "p2", "p3"}}, {2, 3, {"p2", "p3"}}, {2, 2, {"p2"}}, {3, 9, {"p3"}}, {5, 6, {}},
    };
    for (const auto& c : cases) {
        RecordingCanvas below;
        kespa::PageRangeCanvas range(below, c.from, c.to);
        // newPage() is called between pages, not before the first, as a report does it. With {2,
        // 3}, p1 is dropped, p2 lands on page 0 below and p3 on page 1.
        for (int p = 1; p <= 3; ++p) {
            if (p > 1)
                range.newPage();
            range.textOut(356, 100, QStringLiteral("p%1").arg(p));
        }
        std::vector<QString> got;
        for (const auto& t : below.texts())
            got.push_back(t.text);
        EXPECT_EQ(got, c.pages) << c.from << ".." << c.to;
        // Skipped pages must not leave blank sheets, so the kept ones are numbered from 0 without
        // gaps.
        for (std::size_t i = 0; i < below.texts().size(); ++i)
            EXPECT_EQ(below.texts()[i].page, int(i)) << "each kept page on a page of its own";
    }
}

TEST_F(MainFormPrintTest, RoiAndSetupReportsOfTheDisplayedSlot)
{
    record();
    cd->Status[1].RoiLow[2] = 20;
    cd->Status[1].RoiHigh[2] = 25;
    // Refused because of the 0, although the range includes the defined ROI 2.
    answerRange(QStringLiteral("0"), QStringLiteral("5"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->RoiInfo1->trigger();
    EXPECT_EQ(documents, 0);

    // An end far beyond the defined ROIs is accepted. Undefined ROIs add no lines, so the whole
    // report is six lines, all about ROI 2.
    answerRange(QStringLiteral("1"), QStringLiteral("99"));
    answerPrinter();
    form->RoiInfo1->trigger();
    ASSERT_EQ(documents, 1);
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], QStringLiteral("MCA# 1 ROI Data  Measure Start:  ") +
                        QString::asprintf("%02d/%02d/%02d %02d:%02d:%02d", cd->Status[1].StartDate[0],
                                          cd->Status[1].StartDate[1], cd->Status[1].StartDate[2],
                                          cd->Status[1].StartDate[4], cd->Status[1].StartDate[5],
                                          cd->Status[1].StartDate[6]));
    EXPECT_TRUE(l[3].startsWith(QLatin1String("ROI No. 2    Lch:  20    Hch:  25    Gross:"))) << l[3].toStdString();
    // The row starts with its first channel and then gives the counts from SetUp(): channels 20 to
    // 25 at 10 * c are 200 to 250.
    EXPECT_EQ(l[5], QStringLiteral("  20") + QString::asprintf(" %8d %8d %8d %8d %8d %8d", 200, 210, 220, 230, 240, 250));

    canvas = RecordingCanvas();
    answerPrinter();
    form->MCASetup1->trigger();
    EXPECT_EQ(form->PrinterDevice().docName(), QStringLiteral("MCA status print"));
    ASSERT_GE(lines().size(), 5);
    EXPECT_EQ(lines()[1], QStringLiteral("MCA No.               = # 1"));
    EXPECT_EQ(lines()[4], QStringLiteral("MCA Mode            = PHA"));
}

TEST_F(MainFormPrintTest, JobRoiPrintNeedsNoDialog)
{
    record();
    // Three ROIs with gaps in their numbers: 2 covers channels 20 to 23, 5 covers 50 to 53 and 9
    // covers 90 to 93.
    for (int r : {2, 5, 9}) {
        cd->Status[1].RoiLow[r] = uint16_t(10 * r);
        cd->Status[1].RoiHigh[r] = uint16_t(10 * r + 3);
    }
    // -1 prints every defined ROI, while a number prints that one alone. Each call makes one
    // document, hence two at the end.
    form->PrintRoiJob(-1);
    EXPECT_EQ(lines().filter(QStringLiteral("ROI No.")).size(), 3);
    canvas = RecordingCanvas();
    form->PrintRoiJob(5);
    EXPECT_EQ(lines().filter(QStringLiteral("ROI No.")), QStringList{lines()[3]});
    EXPECT_TRUE(lines()[3].startsWith(QLatin1String("ROI No. 5")));
    EXPECT_EQ(documents, 2);
}

TEST_F(MainFormPrintTest, HardCopyOnWhiteAndBack)
{
    record();
    // The hard copy changes the colour indices for the time of the print, so they are saved here
    // to compare afterwards.
    std::array<int16_t, 10> before;
    std::copy(std::begin(cd->Status[1].ColorIndex), std::end(cd->Status[1].ColorIndex), before.begin());
    // A dark window asks first; Cancel prints nothing.
    ASSERT_NE(cd->Colors[cd->Status[1].ColorIndex[1]].rgb(), 0xFFFFFFFFu);
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    form->Hard1->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(3));
    EXPECT_EQ(prompts.messages().back().title, form->Msg(2));
    EXPECT_EQ(prompts.messages().back().buttons, mca::MsgButtons::YesNoCancel);
    EXPECT_EQ(documents, 0);

    // Yes: the window is printed black on white, then gets its colours back.
    prompts.answerMessage(mca::MsgAnswer::Yes);
    form->Hard1->trigger();
    ASSERT_EQ(canvas.images().size(), 1u);
    EXPECT_EQ(form->PrinterDevice().docName(), QStringLiteral("Hard Copy Print"));
    const QImage& shot = canvas.images()[0].image;
    // The picture starts at the top of the central widget and leaves out the strip above it.
    // Points taken in form coordinates therefore need the same y offset subtracted, as is done for
    // mid.
    EXPECT_EQ(shot.size(), form->size() - QSize(0, form->centralWidget()->y())) << "the client area";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), std::begin(cd->Status[1].ColorIndex)));
    EXPECT_TRUE(cd->DisplayChanged);
    // The probe is halfway across the spectrum area and 3 pixels below its top edge, first mapped
    // to the form and then to the picture.
    const QPoint mid = form->SPCPntBox->mapTo(form, QPoint(form->SPCPntBox->width() / 2, 3)) -
                      QPoint(0, form->centralWidget()->y());
    EXPECT_EQ(shot.pixel(mid), 0xFFFFFFFFu) << "the spectrum area on white";

    // No: printed as shown (once the display tick has redrawn it).
    form->DrawSpectrum();
    prompts.answerMessage(mca::MsgAnswer::No);
    form->Hard1->trigger();
    ASSERT_EQ(canvas.images().size(), 2u);
    EXPECT_NE(canvas.images()[1].image.pixel(mid), 0xFFFFFFFFu);

    // A white window asks nothing.
    cd->Status[1].ColorIndex[1] = 6;
    // ColorIndex[1] is the entry that decides whether to ask. Entry 6 counts as white, so no
    // message answer is queued for this print.
    form->Hard1->trigger();
    EXPECT_EQ(canvas.images().size(), 3u);
}

TEST_F(MainFormPrintTest, JobHardCopyAlwaysOnWhite)
{
    record();
    std::array<int16_t, 10> before;
    std::copy(std::begin(cd->Status[1].ColorIndex), std::end(cd->Status[1].ColorIndex), before.begin());
    // The window is dark here and no answer is queued: the job neither asks nor prints the dark
    // colours.
    form->JobHardCopy();
    ASSERT_EQ(canvas.images().size(), 1u);
    const QPoint mid = form->SPCPntBox->mapTo(form, QPoint(form->SPCPntBox->width() / 2, 3)) -
                      QPoint(0, form->centralWidget()->y());
    EXPECT_EQ(canvas.images()[0].image.pixel(mid), 0xFFFFFFFFu);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), std::begin(cd->Status[1].ColorIndex)));
    // Checked without a DrawSpectrum() call in between: the job's hard copy redraws the spectrum
    // itself, whereas the menu test calls it before printing again.
    EXPECT_NE(form->Image1.pixel(form->Image1.width() / 2, 3), 0xFFFFFFFFu) << "redrawn in its own colours";
}

TEST_F(MainFormPrintTest, PrintsWithoutADialogNeverReplaceAnEarlierFile)
{
    // The station prints to a file: the MCA setup goes to mcasetup.pdf
    // through the dialog; the hard copy and the job's requests that follow
    // ask nothing and must leave it (and each other) alone.
    form->Connect1->trigger(); // the job's requests are served for a connected unit
    ASSERT_TRUE(cd->Connected);
    const QString setup = pdfPrinter(QStringLiteral("mcasetup.pdf"));
    answerPrinter();
    form->MCASetup1->trigger();
    const QByteArray setupBytes = testsupport::readFileBytes(setup);
    ASSERT_TRUE(setupBytes.startsWith("%PDF"));

    cd->Status[1].ColorIndex[1] = 6; // a white window: Hard Copy asks nothing
    cd->Status[1].RoiLow[3] = 30;
    cd->Status[1].RoiHigh[3] = 40;
    const QString dir = QFileInfo(setup).absolutePath() + QLatin1Char('/');
    // The order matters, since each file name counts on from the print before. A job request is
    // simulated by setting its fields and running the display timer handler once: PrintRequest 1
    // is the hard copy, 2 the ROI print with its number in PrintRoi.
    const struct {
        const char* what;
        std::function<void()> print;
        const char* file;
    } steps[] = {
        {"Hard Copy", [&] { form->Hard1->trigger(); }, "mcasetup-2.pdf"},
        {"job HCOPY", [&] { cd->JobRunning = 1; cd->PrintRequest = 1; form->DispTimerTimer(); }, "mcasetup-3.pdf"},
        {"job PRINTROI", [&] { cd->JobRunning = 1; cd->PrintRequest = 2; cd->PrintRoi = 3; form->DispTimerTimer(); },
         "mcasetup-4.pdf"},
    };
    std::vector<std::pair<QString, QByteArray>> written{{setup, setupBytes}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.print();
        const QString file = dir + QString::fromLatin1(step.file);
        const QByteArray bytes = testsupport::readFileBytes(file);
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Printed to ") + file);
        // Every file written so far is read again after each step, so overwriting any earlier one
        // is caught, not just the latest. The new file joins the list only after this check.
        for (const auto& [path, before] : written)
            EXPECT_EQ(testsupport::readFileBytes(path), before) << path.toStdString();
        written.emplace_back(file, bytes);
    }
    // A served request is cleared, otherwise the next timer tick would print it again.
    EXPECT_EQ(cd->PrintRequest, 0);
    cd->JobRunning = 0;

    // A dialog print goes where the dialog says (its own overwrite question
    // is the dialog's), and a print without one counts on from there.
    answerPrinter();
    form->MCASetup1->trigger();
    // The printer keeps the last name used, so this dialog print writes over mcasetup-4.pdf. The
    // hard copy after it finds that name taken and moves to -5.
    EXPECT_EQ(form->PrinterDevice().outputFileName(), dir + "mcasetup-4.pdf");
    form->Hard1->trigger();
    EXPECT_EQ(form->PrinterDevice().outputFileName(), dir + "mcasetup-5.pdf");
}

TEST(PrintFileName, FreshNameBesideTheLast)
{
    QTemporaryDir tmp;
    const QDir d(tmp.path());
    // ASSERT_TRUE needs a function returning void and leaves only this lambda when it fails, not
    // the test.
    auto touch = [&](const char* n) { ASSERT_TRUE(testsupport::writeFileBytes(d.filePath(n), "x")); };
    EXPECT_EQ(kespa::FreshPrintFileName(d.filePath("new.pdf")), d.filePath("new.pdf")) << "nothing there yet";
    // An empty name, meaning no output file is set, stays empty and gains no number.
    EXPECT_EQ(kespa::FreshPrintFileName(QString()), QString());
    touch("a.pdf");
    EXPECT_EQ(kespa::FreshPrintFileName(d.filePath("a.pdf")), d.filePath("a-2.pdf"));
    touch("a-2.pdf");
    touch("a-3.pdf");
    // -2 and -3 are both taken by now, so the first free number is 4.
    EXPECT_EQ(kespa::FreshPrintFileName(d.filePath("a.pdf")), d.filePath("a-4.pdf"));
    // The existing "-2" is taken off before counting; otherwise the result would be a-2-2.pdf.
    EXPECT_EQ(kespa::FreshPrintFileName(d.filePath("a-2.pdf")), d.filePath("a-4.pdf")) << "counts on from the stem";
    touch("report");
    EXPECT_EQ(kespa::FreshPrintFileName(d.filePath("report")), d.filePath("report-2")) << "no extension";
    touch("x.y.ps");
    // Only the last extension is split off: the number goes after "x.y" and before ".ps".
    EXPECT_EQ(kespa::FreshPrintFileName(d.filePath("x.y.ps")), d.filePath("x.y-2.ps"));
}

// Sends the hard copy, the setup report and the ROI report through the real printer. Each gets its
// own file name first, as all three share the form's printer.
TEST_F(MainFormPrintTest, HardCopyIntoAPdf)
{
    const QString path = pdfPrinter(QStringLiteral("hardcopy.pdf"));
    prompts.answerMessage(mca::MsgAnswer::Yes);
    form->Hard1->trigger();
    EXPECT_TRUE(testsupport::readFileBytes(path).startsWith("%PDF"));
    keep(path);
    const QString setup = pdfPrinter(QStringLiteral("setup.pdf"));
    answerPrinter();
    form->MCASetup1->trigger();
    EXPECT_TRUE(testsupport::readFileBytes(setup).startsWith("%PDF"));
    keep(setup);
    const QString roi = pdfPrinter(QStringLiteral("roi.pdf"));
    // Twelve ROIs of 29 channels each, from 53 to 81 for ROI 1 up to 603 to 631 for ROI 12.
    for (int r = 1; r <= 12; ++r) {
        cd->Status[1].RoiLow[r] = uint16_t(50 * r + 3);
        cd->Status[1].RoiHigh[r] = uint16_t(50 * r + 31);
    }
    answerRange(QStringLiteral("1"), QStringLiteral("99"));
    answerPrinter();
    form->RoiInfo1->trigger();
    EXPECT_TRUE(testsupport::readFileBytes(roi).startsWith("%PDF"));
    keep(roi);
}

} // namespace
