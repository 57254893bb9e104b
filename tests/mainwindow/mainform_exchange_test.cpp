// The Edit menu's clipboard commands and the File menu's ASCII report through
// the main window: the text report, the bitmap taken at the next redraw, a
// spectrum handed over by Copy Data File and Paste Data File, and an ASCII
// file written and read back.
#include "mainform_fixture.h"

#include "display/clipboard_report.h"
#include "display/spc_paint_box.h"
#include "dialogs/tclearroidlg.h"
#include "dialogs/tfrmoutpdlg.h"
#include "platform/seams/codepage.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>

namespace {

// Each test starts with the window up, an empty clipboard and slot 1 selected, holding a PHA
// spectrum of 1024 channels. The count of channel c is 3c + 1, so a count names its channel: 16
// can only come from channel 5. Answers to dialogs and messages are queued in prompts before a
// command is triggered, and the base TearDown fails the test when one is left over.
class MainFormExchangeTest : public kespatest::MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        QApplication::clipboard()->clear();
        cd->CurSlot = 1;
        form->RadioButton2->setChecked(true);
        kespa::SpcStatus& s = cd->Status[1];
        s.MeasMode = 1;
        s.PhaChannels = 1024;
        mca::setFieldText(s.Comment, QStringLiteral("Cs-137"));
        for (int c = 0; c < 1024; ++c)
            cd->Slots[1][std::size_t(c)] = 3 * c + 1;
    }

    // Queues the answer for one range dialog. The lambda runs only when the command opens the
    // dialog, after this function has returned, which is why it copies both strings. They are
    // typed as they are, so a test can leave a field empty or reverse the range.
    void answerRange(const QString& first, const QString& last)
    {
        prompts.answerDialog([=](QDialog& d) {
            testsupport::control<QLineEdit>(d, "Edit1")->setText(first);
            testsupport::control<QLineEdit>(d, "Edit2")->setText(last);
            return int(QDialog::Accepted);
        });
    }
    static QString clipText() { return QApplication::clipboard()->text(); }
};

TEST_F(MainFormExchangeTest, ExchangeItemsAreEnabled)
{
    for (const char* n : {"CopyTextData1", "CopyBitmapData1", "CopyDataFile1", "PasteDataFile1", "FileWriteASCI1",
                          "ASCIIFileRead"})
        EXPECT_TRUE(action(n)->isEnabled()) << n;
}

TEST_F(MainFormExchangeTest, CopyTextDataPutsTheReportOnTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("old"));
    // Channels count from 0, so 1024 is one past the last channel, 1023, and the range is refused
    // with message 10 before the copy question comes up.
    answerRange(QStringLiteral("5"), QStringLiteral("1024"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->CopyTextData1->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(10));

    answerRange(QStringLiteral("5"), QStringLiteral("23"));
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    form->CopyTextData1->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(14));
    EXPECT_EQ(prompts.messages().back().title, form->Msg(13));
    EXPECT_EQ(clipText(), QStringLiteral("old"));

    prompts.answerDialog([this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), form->Msg(15));
        testsupport::control<QLineEdit>(d, "Edit1")->setText(QStringLiteral("5"));
        testsupport::control<QLineEdit>(d, "Edit2")->setText(QStringLiteral("23"));
        return int(QDialog::Accepted);
    });
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->CopyTextData1->trigger();
    const QStringList lines = clipText().split(QLatin1Char('\n'));
    // Seven heading lines (0 to 6), the rows for 0, 10 and 20, and the empty string that split()
    // yields after the final newline: 7 + 3 + 1 = 11.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("[ SPECTRUM DATA ]\tReport\t")));
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("\tMCA# 1")));
    EXPECT_EQ(lines[2], QStringLiteral("Comment\tCs-137"));
    // A row is labelled with its first channel and has ten columns. Channels 0 to 4 lie before the
    // range and stay as empty cells, so channel 5 keeps its column: 3 * 5 + 1 = 16, up to 3 * 9 +
    // 1 = 28 for channel 9.
    EXPECT_EQ(lines[7], QStringLiteral("0\t\t\t\t\t\t16\t19\t22\t25\t28"));
    EXPECT_EQ(lines[9], QStringLiteral("20\t61\t64\t67\t70"));
}

TEST_F(MainFormExchangeTest, CopyTextRefusesAnEmptyFieldAndAReversedRange)
{
    QApplication::clipboard()->setText(QStringLiteral("old"));
    const struct {
        const char* first;
        const char* last;
    } refused[] = {{"5", ""}, {"", "23"}, {"", ""}, {"23", "5"}, {"0", "1024"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.first) + ".." + c.last);
        answerRange(QString::fromLatin1(c.first), QString::fromLatin1(c.last));
        prompts.answerMessage(mca::MsgAnswer::Ok);
        const std::size_t asked = prompts.messages().size();
        form->CopyTextData1->trigger();
        ASSERT_EQ(prompts.messages().size(), asked + 1) << "only message 10, no copy question";
        EXPECT_EQ(prompts.messages().back().text, form->Msg(10));
        EXPECT_EQ(clipText(), QStringLiteral("old"));
    }
    // One channel is a range.
    answerRange(QStringLiteral("7"), QStringLiteral("7"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->CopyTextData1->trigger();
    // Row 0 with one tab after the label, seven empty cells for channels 0 to 6, and then channel
    // 7: 3 * 7 + 1 = 22.
    EXPECT_TRUE(clipText().endsWith(QStringLiteral("\n0\t\t\t\t\t\t\t\t22\n")));
}

TEST_F(MainFormExchangeTest, OneChannelCountAcrossCommands)
{
    // An MCS spectrum whose mode is not the MCS code 2 (ROIMCS, 3, as
    // another program's file may hold): the display and every command count
    // its McsChannels, never its PhaChannels.
    kespa::SpcStatus& s = cd->Status[1];
    s.MeasMode = 3;
    // The two counts must differ here: code that took PhaChannels would show 1024 where 256 is
    // expected.
    s.McsChannels = 256;
    s.PhaChannels = 1024;
    form->CheckCursorRange();
    EXPECT_EQ(form->maxChannels, 256);

    // Copy Text and Data Counts end at channel 255.
    for (QAction* command : {form->CopyTextData1, form->DataCounts1}) {
        SCOPED_TRACE(command->objectName().toStdString());
        // Channel 256 is the first that does not exist. With PhaChannels as the limit, 0..256
        // would be a good range and message 10 would not appear.
        answerRange(QStringLiteral("0"), QStringLiteral("256"));
        prompts.answerMessage(mca::MsgAnswer::Ok);
        command->trigger();
        EXPECT_EQ(prompts.messages().back().text, form->Msg(10));
    }
    answerRange(QStringLiteral("0"), QStringLiteral("255"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->CopyTextData1->trigger();
    EXPECT_TRUE(clipText().endsWith(QStringLiteral("\n250\t751\t754\t757\t760\t763\t766\n")))
        << clipText().right(60).toStdString();

    // The ASCII file holds 256 channels.
    prompts.answerFile(fileInDir("mcs.asc"));
    prompts.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    form->FileWriteASCI1->trigger();
    const QByteArray asc = testsupport::readFileBytes(fileInDir("mcs.asc"));
    EXPECT_TRUE(asc.contains("End ch,255\n")) << asc.left(400).toStdString();
    EXPECT_FALSE(asc.contains("\n 256,"));

    // Pasted into MEM, it is shown over its 256 channels.
    form->CopyDataFile1->trigger();
    form->PasteDataFile1->trigger();
    EXPECT_EQ(cd->CurSlot, 6);
    EXPECT_EQ(cd->Disp[6].ChCount, 256);
    EXPECT_EQ(cd->Disp[6].CursorCh, 128);
    EXPECT_EQ(form->maxChannels, 256);
}

// The command itself copies no image. It stores the choice in BitmapPending, 'S' for the spectrum
// area or 'F' for the form, and the next DrawSpectrum puts the image on the clipboard and sets the
// field back to 0.
TEST_F(MainFormExchangeTest, CopyBitmapTakesTheImageAtTheNextRedraw)
{
    // An empty clipboard: no question.
    prompts.answerDialog([this](QDialog& d) {
        auto& dlg = static_cast<kespa::TClearRoiDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), form->Msg(128));
        EXPECT_TRUE(dlg.RadioButton2->isChecked());
        return int(QDialog::Accepted);
    });
    form->CopyBitmapData1->trigger();
    EXPECT_EQ(form->BitmapPending, 'S');
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    form->DrawSpectrum();
    EXPECT_EQ(form->BitmapPending, 0);
    const QImage spectrum = QApplication::clipboard()->image();
    EXPECT_EQ(spectrum.size(), form->SPCPntBox->size());

    // Now the clipboard holds an image: asked first; No keeps it.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    // The question comes before the choice dialog, so declining it needs no dialog answer here.
    form->CopyBitmapData1->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(14));
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerDialog([](QDialog& d) {
        static_cast<kespa::TClearRoiDlg&>(d).RadioButton1->click();
        return int(QDialog::Accepted);
    });
    form->CopyBitmapData1->trigger();
    EXPECT_EQ(form->BitmapPending, 'F');
    form->DrawSpectrum();
    // The form's image leaves out the strip above the central widget, whose height is the widget's
    // y.
    EXPECT_EQ(QApplication::clipboard()->image().size(), form->size() - QSize(0, form->centralWidget()->y()));

    // Cancel in the choice leaves nothing pending.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    form->CopyBitmapData1->trigger();
    EXPECT_EQ(form->BitmapPending, 0);
}

// Copy Data File writes the selected slot to cliptemp.dat in DataDir and puts only a text with the
// file's path and the slot number on the clipboard. Paste Data File reads that text, loads the
// file into slot 6 and selects it.
TEST_F(MainFormExchangeTest, CopyAndPasteDataFileMovesTheSpectrumIntoMem)
{
    form->CopyDataFile1->trigger();
    const QString path = QFileInfo(QDir(cd->DataDir).filePath(QStringLiteral("cliptemp.dat"))).absoluteFilePath();
    EXPECT_EQ(clipText(), QStringLiteral("Vexo:RuzIruv McaFile=") + path + QStringLiteral("(MCA #01)"));
    // A 1024-byte header and four bytes for each of the 1024 channels: 5120 bytes.
    EXPECT_EQ(QFileInfo(path).size(), 1024 + 4 * 1024);

    // Set after the file was written, so the file cannot hold these values: finding them in slot 6
    // shows that paste takes them from Template.
    cd->Template.ColorIndex[5] = 12;
    cd->Template.RightButtonMode = '2';
    form->PasteDataFile1->trigger();
    for (int c = 2; c < 1024; ++c)
        ASSERT_EQ(cd->Slots[6][std::size_t(c)], 3 * c + 1) << c;
    EXPECT_EQ(cd->CurSlot, 6);
    EXPECT_TRUE(form->RadioButton7->isChecked());
    EXPECT_EQ(cd->Status[6].ColorIndex[5], 12) << "the receiving program's colours";
    EXPECT_EQ(cd->Status[6].RightButtonMode, '2');
    EXPECT_EQ(cd->Status[6].CurRoi, 1);
    EXPECT_EQ(cd->Disp[6].StartCh, 0);
    EXPECT_EQ(cd->Disp[6].ChCount, 1024);
    EXPECT_EQ(cd->Disp[6].CursorCh, 512);
}

TEST_F(MainFormExchangeTest, PasteRefusesOtherTextsAndMissingFiles)
{
    // There are two kinds of refusal, each with its own message: a text that is not a file
    // reference, the empty one included, and a well-formed reference whose file does not exist.
    struct Case {
        QString text;
        QString message, caption;
    } cases[] = {
        {QStringLiteral("hello"), QStringLiteral(u"データタイプ型がいます!"), QStringLiteral(u"データタイプのチェック")},
        {QString(), QStringLiteral(u"データタイプ型がいます!"), QStringLiteral(u"データタイプのチェック")},
        {kespa::ClipRefText(fileInDir("none.dat")), QStringLiteral(u"データ読み込みでエラーが生じました!"),
         QStringLiteral(u"ファイルを開く")},
    };
    for (const Case& c : cases) {
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        auto* m = new QMimeData;
        m->setText(c.text);
        QApplication::clipboard()->setMimeData(m);
        prompts.answerMessage(mca::MsgAnswer::Ok);
        form->PasteDataFile1->trigger();
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_EQ(prompts.messages().back().text, c.message) << c.text.toStdString();
        EXPECT_EQ(prompts.messages().back().title, c.caption);
        EXPECT_EQ(cd->CurSlot, 1);
    }
    // A clipboard without text: nothing happens.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    // An image offers no text at all, unlike the empty text above, which does get a message. No
    // answer is queued, as none should be asked for.
    form->PasteDataFile1->trigger();
}

TEST_F(MainFormExchangeTest, CopyDataFileThatCannotBeWrittenSaysSo)
{
    // The directory does not exist, so cliptemp.dat cannot be created. The clipboard must keep its
    // text then, as a reference to a file that was not written would be of no use to paste.
    cd->DataDir = fileInDir("missing");
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->CopyDataFile1->trigger();
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("Can't copy data to Clip Board!"));
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Copied in Clip Board."));
    EXPECT_EQ(clipText(), QStringLiteral("kept"));
}

TEST_F(MainFormExchangeTest, AsciiFileWrittenAndReadFromTheMenus)
{
    // An MCS spectrum of 2048 channels is written whole.
    kespa::SpcStatus& s = cd->Status[1];
    s.MeasMode = 2;
    s.McsChannels = 2048;
    s.PhaChannels = 512;
    s.McsMode = 1;
    for (int c = 0; c < 2048; ++c)
        cd->Slots[1][std::size_t(c)] = 7 * c;
    // The chosen name ends in .txt, yet the file is saved as report.asc: the extension is
    // replaced, not added to.
    prompts.answerFile(fileInDir("report.txt"));
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = static_cast<kespa::TfrmOutPDlg&>(d);
        EXPECT_EQ(dlg.ShowCompress, 0);
        return int(QDialog::Accepted);
    });
    form->FileWriteASCI1->trigger();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("PHA data ASCII file save"));
    EXPECT_TRUE(prompts.files().back().filter.contains(QStringLiteral("*.asc")));
    const QString asc = fileInDir("report.asc");
    ASSERT_TRUE(QFileInfo::exists(asc));
    EXPECT_FALSE(QFileInfo::exists(fileInDir("report.txt")));

    cd->Status[0].RoiLow[3] = 10;
    cd->Status[0].RoiHigh[3] = 20;
    // Region 4 of the settings has limits and a colour. After the read only the colour reaches
    // slot 0; the limits there are 0, not 30 and 40.
    cd->Template.RoiLow[4] = 30;
    cd->Template.RoiHigh[4] = 40;
    cd->Template.RoiColor[4] = 9;
    prompts.answerFile(asc);
    form->ASCIIFileRead->trigger();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("PHA data ASCII file Load"));
    EXPECT_EQ(cd->CurSlot, 0);
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_EQ(cd->Status[0].MeasMode, 2);
    EXPECT_EQ(cd->Status[0].McsChannels, 2048);
    for (int c = 0; c < 2048; ++c)
        ASSERT_EQ(cd->Slots[0][std::size_t(c)], 7 * c) << c;
    EXPECT_EQ(cd->Disp[0].ChCount, 2048);
    EXPECT_EQ(cd->Disp[0].CursorCh, 1024);
    EXPECT_EQ(cd->Status[0].RoiLow[4], 0);
    EXPECT_EQ(cd->Status[0].RoiHigh[4], 0);
    EXPECT_EQ(cd->Status[0].RoiColor[4], 9) << "ROI colours stay";
    EXPECT_EQ(cd->Status[0].RoiDisplay, 0);
    EXPECT_EQ(form->edtCmnt->text(), QStringLiteral("Cs-137"));
    EXPECT_EQ(cd->SlotNames[0], asc);
    EXPECT_EQ(cd->SlotNames[7], QStringLiteral(" , Cs-137"));

    // Cancel in either dialog writes nothing.
    prompts.answerFile(QString());
    // The empty name stands for a cancelled file dialog. That dialog comes before the options
    // dialog, for which nothing is queued in this round.
    form->FileWriteASCI1->trigger();
    prompts.answerFile(fileInDir("other.asc"));
    prompts.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    form->FileWriteASCI1->trigger();
    EXPECT_FALSE(QFileInfo::exists(fileInDir("other.asc")));
}

TEST_F(MainFormExchangeTest, AsciiWriteThatFailsIsReported)
{
    // The target directory is missing, so the write fails after both dialogs were accepted;
    // message 79 then reports it.
    prompts.answerFile(fileInDir("missing/x.asc"));
    prompts.answerDialog([](QDialog&) { return int(QDialog::Accepted); });
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->FileWriteASCI1->trigger();
    EXPECT_EQ(prompts.messages().back().text, form->Msg(79));
}

} // namespace
