// The main window's native spectrum files: Binary File Write with its comment
// and bitmap, Binary File Read into WK, refused files, the Image Write toggle
// and dropped files.
#include "mainform_fixture.h"

#include "core/spc_file.h"
#include "display/spc_paint_box.h"
#include "platform/seams/codepage.h"
#include "tests/support/test_files.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include <cstring>

namespace {

using kespatest::MainFormTest;

void drop(QWidget* target, const QStringList& paths);

// The tests write slot 1 to a file and read files into slot 0 (WK) or slot 7. SetUp fills slot 1
// but does not select it, so a test that writes it through the menu calls selectSlot1() first.
// Some tests call WriteSpcFile() and OpenSpcDialog() directly and check the result: 0 for success,
// -1 for a failed write, 1 for a cancelled dialog and -2 for a refused file.
class MainFormFilesTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start();
        // A spectrum of 1024 channels in MCA#1 with a peak and live/real times.
        cd->Status[1].MeasMode = 1;
        cd->Status[1].PhaChannels = 1024;
        // Channels 501 to 519 hold 5100 and form the peak; elsewhere the count is 100 + c % 7, for
        // example 103 in channel 10.
        for (int c = 0; c < 1024; ++c)
            cd->Slots[1][std::size_t(c)] = 100 + (c > 500 && c < 520 ? 5000 : c % 7);
        cd->Slots[1][0] = 300;
        cd->Slots[1][1] = 310;
        cd->Slots[1][2000] = 77; // beyond N: not written
    }

    // Answers the comment dialog with `comment` (accept) or cancels it.
    void answerComment(const QString& comment, bool accept = true)
    {
        // The lambda runs later, when the command opens the dialog, so it copies its arguments.
        // The text is typed even when the dialog is then cancelled, so there is a real comment to
        // drop.
        prompts.answerDialog([comment, accept](QDialog& d) {
            if (auto* e = testsupport::control<QLineEdit>(d, "Edit1"))
                e->setText(comment);
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Set file comment"));
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }

    // The slot's status record in its encoded form, so that one comparison covers every field that
    // goes into the block.
    QByteArray slotRecordBytes(int slot) const
    {
        const mca::SpcStatusBytes b = mca::encodeStatusBlock(cd->Status[slot]);
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
    bool slotCountsAre(int slot, const kespa::SpcSlot& counts) const { return cd->Slots[slot] == counts; }

    void selectSlot1()
    {
        cd->CurSlot = 1;
        form->RadioButton2->setChecked(true);
    }
};

TEST_F(MainFormFilesTest, WrittenSpectrumReadsBackIntoWk)
{
    selectSlot1();
    const QString base = fileInDir("run42");
    // The command asks for the comment first and the file name second. The name is given without
    // an extension, and the writer adds .dat.
    answerComment(QStringLiteral("Cs-137 source"));
    prompts.answerFile(base);
    form->BinaryFileWrite1->trigger();

    const QByteArray file = testsupport::readFileBytes(base + ".dat");
    ASSERT_EQ(file.size(), 1024 + 4 * 1024);
    // The comment field starts at byte 774. The length 14 covers the 13 characters and the closing
    // zero, which a plain string comparison would leave out.
    EXPECT_EQ(QByteArray(file.constData() + 774, 14), QByteArray("Cs-137 source\0", 14));
    EXPECT_EQ(uint8_t(file[730]), 99) << "the logarithmic scale is stored";
    ASSERT_EQ(prompts.files().size(), 1u);
    EXPECT_EQ(prompts.files()[0].title, QStringLiteral("Save VEXO format SPC data"));
    EXPECT_TRUE(prompts.files()[0].save);
    EXPECT_TRUE(prompts.files()[0].filter.contains(QStringLiteral("*.dat *.DAT")));
    EXPECT_EQ(form->SaveFileName, base + ".dat") << "the name the file got";
    EXPECT_EQ(form->SaveDir, QFileInfo(base).absolutePath());

    // Read it into WK through the open dialog.
    cd->Template.ColorIndex[5] = 11;
    cd->Template.RightButtonMode = '2';
    prompts.answerFile(base + ".dat");
    form->BinaryFileRead1->trigger();
    EXPECT_EQ(prompts.files().back().title, QStringLiteral("Load VEXO format SPC data"));
    EXPECT_TRUE(prompts.files().back().filter.contains(QStringLiteral("*.dat *.DAT")));
    for (int c = 0; c < 1024; ++c)
        ASSERT_EQ(cd->Slots[0][std::size_t(c)], cd->Slots[1][std::size_t(c)]) << c;
    EXPECT_EQ(cd->Slots[0][2000], 0);
    EXPECT_EQ(cd->CurSlot, 0);
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_EQ(form->edtCmnt->text(), QStringLiteral("Cs-137 source"));
    EXPECT_EQ(cd->SlotNames[0], base + ".dat");
    EXPECT_EQ(cd->SlotNames[7], QStringLiteral(" , Cs-137 source"));
    EXPECT_EQ(form->SPCPntBox->statusTip(), base + ".dat , Cs-137 source");
    EXPECT_EQ(form->ReadDir, QFileInfo(base).absolutePath());
    EXPECT_EQ(cd->Status[0].ColorIndex[5], 11) << "colours come from the settings";
    EXPECT_EQ(cd->Status[0].RightButtonMode, '2');
    EXPECT_EQ(cd->Status[0].CurRoi, 1);
    EXPECT_EQ(cd->Disp[0].StartCh, 0);
    EXPECT_EQ(cd->Disp[0].ChCount, 1024);
    EXPECT_EQ(cd->Disp[0].CursorCh, 512);
    EXPECT_EQ(mca::fieldText(cd->Status[0].Comment), QStringLiteral("Cs-137 source"));
}

TEST_F(MainFormFilesTest, CancelledCommentOrDialogWritesNothing)
{
    // Cancelled at the comment, the command does not get to the file dialog, so no file answer is
    // queued. The second time the comment is accepted and the empty name stands for a cancelled
    // file dialog.
    answerComment(QStringLiteral("x"), false);
    form->BinaryFileWrite1->trigger();
    answerComment(QStringLiteral("x"));
    prompts.answerFile(QString());
    form->BinaryFileWrite1->trigger();
    EXPECT_TRUE(QDir(fileInDir("")).entryList({QStringLiteral("*.dat")}).isEmpty());
}

TEST_F(MainFormFilesTest, ImageWriteSavesAFramedBitmapBesideTheFile)
{
    // The toggle is kept in two places, in the settings and in slot 1's own record, and both must
    // change together, here and when it is switched off at the end.
    form->ImageWrite1->trigger();
    EXPECT_EQ(cd->Template.ImageWrite, '1');
    EXPECT_EQ(cd->Status[1].ImageWrite, '1');
    EXPECT_TRUE(form->ImageWrite1->isChecked());
    selectSlot1();
    form->DrawSpectrum();

    // A dotted directory: the bitmap and ".dat" work on the file name only.
    ASSERT_TRUE(QDir(fileInDir("")).mkdir(QStringLiteral("x.old")));
    const QString base = fileInDir("x.old/spc");
    answerComment(QStringLiteral("with image"));
    prompts.answerFile(base);
    form->BinaryFileWrite1->trigger();
    EXPECT_EQ(QFileInfo(base + ".dat").size(), 1024 + 4 * 1024);
    const QImage bmp(base + ".bmp", "BMP");
    ASSERT_FALSE(bmp.isNull());
    EXPECT_EQ(bmp.size(), form->Image1.size());
    // The sample points touch all four edges: two opposite corners, the middle of the top and left
    // edges, and a point on the right edge. Opaque black there is the frame.
    for (const QPoint p : {QPoint(0, 0), QPoint(bmp.width() - 1, bmp.height() - 1), QPoint(bmp.width() / 2, 0),
                           QPoint(0, bmp.height() / 2), QPoint(bmp.width() - 1, 5)})
        EXPECT_EQ(bmp.pixel(p), 0xFF000000u) << p.x() << "," << p.y();
    // This name would result from cutting the path at its first dot, which lies in the directory
    // x.old, instead of in the file name.
    EXPECT_FALSE(QFileInfo::exists(fileInDir("x.bmp")));

    // The bitmap exists now: No writes neither file, Yes both.
    QFile::remove(base + ".dat");
    answerComment(QStringLiteral("again"));
    prompts.answerFile(base + ".dat");
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    form->BinaryFileWrite1->trigger();
    EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Bitmap File Save"));
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The same Bitmap file exists.Do you overwrite?"));
    EXPECT_FALSE(QFileInfo::exists(base + ".dat"));

    answerComment(QStringLiteral("again"));
    prompts.answerFile(base + ".dat");
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->BinaryFileWrite1->trigger();
    EXPECT_TRUE(QFileInfo::exists(base + ".dat"));

    form->ImageWrite1->trigger();
    EXPECT_EQ(cd->Template.ImageWrite, '0');
    EXPECT_EQ(cd->Status[1].ImageWrite, '0');
    EXPECT_FALSE(form->ImageWrite1->isChecked());
}

TEST_F(MainFormFilesTest, FailedWriteIsReportedAndGetsNoBitmap)
{
    form->ImageWrite1->trigger();
    selectSlot1();
    const QString base = fileInDir("missing/spc");
    answerComment(QStringLiteral("c"));
    prompts.answerFile(base);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    form->BinaryFileWrite1->trigger();
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The file cannot be written !"));
    EXPECT_FALSE(QFileInfo::exists(base + ".bmp"));
}

TEST_F(MainFormFilesTest, WriterReplacesALongerOldFileAndStoresTheLinearScale)
{
    const QString path = fileInDir("old.dat");
    // The old file has 40000 bytes against the 5120 that are written: without truncation its tail
    // would stay and the size check would fail.
    ASSERT_TRUE(testsupport::writeFileBytes(path, QByteArray(40000, 'x')));
    selectSlot1();
    cd->Disp[1].Linear = 1;
    cd->LinScaleIndex = 20;
    EXPECT_EQ(form->WriteSpcFile(path, 1), 0);
    const QByteArray file = testsupport::readFileBytes(path);
    EXPECT_EQ(file.size(), 1024 + 4 * 1024);
    // Byte 730 holds the scale code: 3 for this linear setting, against 99 for the logarithmic
    // scale in the read-back test. The writer also leaves the code in the slot's record.
    EXPECT_EQ(uint8_t(file[730]), 3);
    EXPECT_EQ(cd->Status[1].VertScaleCode, 3);
    EXPECT_EQ(form->WriteSpcFile(fileInDir("none/x.dat"), 1), -1);
}

// A refused file must not change the slot at all, so the checks on it have to be finished before
// anything is copied there; otherwise a failed read would destroy the spectrum in WK.
TEST_F(MainFormFilesTest, RefusedFilesLeaveWkUnchanged)
{
    selectSlot1();
    const QString good = fileInDir("good.dat");
    ASSERT_EQ(form->WriteSpcFile(good, 1), 0);
    const QByteArray bytes = testsupport::readFileBytes(good);
    // Shorter than the 1024-byte header as well, yet reported as a type error: the wrong start
    // decides, whereas the 600 bytes with a good start get only the general message.
    QByteArray foreign = bytes.left(1000);
    foreign[0] = 'Z';
    QByteArray badN = bytes;
    // The channel count is stored low byte first: 0xE8 + 0x03 * 256 = 232 + 768 = 1000. The file
    // is long enough for that many channels, so it is the number itself that is refused.
    badN[54] = char(0xE8); // 1000 channels
    badN[55] = char(0x03);
    const struct { const char* name; QByteArray bytes; bool typeError; } cases[] = {
        {"halfheader.dat", bytes.left(600), false},
        {"foreign.dat", foreign, true},
        {"badn.dat", badN, false},
    };
    for (int k = 0; k < 7; ++k) // WK holds something of its own
        cd->Slots[0][std::size_t(k)] = 9000 + k;
    std::strcpy(cd->Status[0].Comment, "before");
    const QByteArray recordBefore = slotRecordBytes(0);
    const kespa::SpcSlot countsBefore = cd->Slots[0];
    for (const auto& c : cases) {
        const QString path = fileInDir(c.name);
        ASSERT_TRUE(testsupport::writeFileBytes(path, c.bytes));
        prompts.answerFile(path);
        if (c.typeError)
            prompts.answerMessage(mca::MsgAnswer::Ok);
        prompts.answerMessage(mca::MsgAnswer::Ok);
        const std::size_t before = prompts.messages().size();
        EXPECT_EQ(form->OpenSpcDialog(0, QStringLiteral("Load VEXO format SPC data")), -2) << c.name;
        ASSERT_EQ(prompts.messages().size(), before + (c.typeError ? 2 : 1)) << c.name;
        if (c.typeError) {
            EXPECT_EQ(prompts.messages()[before].text, QStringLiteral("File type error!"));
            EXPECT_EQ(prompts.messages()[before].title, QStringLiteral("Vexo: File Format Check"));
        }
        EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The file cannot be read !"));
        EXPECT_EQ(prompts.messages().back().title, QStringLiteral("Open File"));
        EXPECT_EQ(slotRecordBytes(0), recordBefore) << c.name;
        EXPECT_TRUE(slotCountsAre(0, countsBefore)) << c.name;
    }
    // A dialog cancelled reads nothing.
    prompts.answerFile(QString());
    EXPECT_EQ(form->OpenSpcDialog(0, QStringLiteral("t")), 1);
}

TEST_F(MainFormFilesTest, TruncatedFileIsReadAndTheStatusBarSaysSo)
{
    // The copy of a measurement that ends after 700 of its 1024 channels:
    // read, not refused; the missing counts are 0 and the status bar says it.
    selectSlot1();
    const QString good = fileInDir("good.dat");
    ASSERT_EQ(form->WriteSpcFile(good, 1), 0);
    const QString cut = fileInDir("cut.dat");
    // 1024 + 4 * 700 = 3824 bytes: a full header that still promises 1024 channels, and counts for
    // channels 0 to 699.
    ASSERT_TRUE(testsupport::writeFileBytes(cut, testsupport::readFileBytes(good).left(1024 + 4 * 700)));
    const QString note = QStringLiteral("cut.dat ended early: 700 of 1024 channels, the rest are 0");
    auto label = [&] { return form->StatusBar1->findChild<QLabel*>(QStringLiteral("lblReadNote")); };
    auto checkWk = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_EQ(cd->CurSlot, 0);
        EXPECT_EQ(cd->Disp[0].ChCount, 1024);
        for (int c = 0; c < 1024; ++c)
            ASSERT_EQ(cd->Slots[0][std::size_t(c)], c < 700 ? cd->Slots[1][std::size_t(c)] : 0) << c;
        EXPECT_EQ(form->StatusBar1->currentMessage(), note);
        // The note stays at the bar's end while WK is shown, whatever the
        // bar's message becomes.
        ASSERT_NE(label(), nullptr);
        EXPECT_EQ(label()->text(), note);
        // isHidden() reports the label's own state; isVisible() would also be false whenever the
        // window itself is not shown.
        EXPECT_FALSE(label()->isHidden());
        EXPECT_EQ(label()->toolTip(), cut + QLatin1Char('\n') + note);
    };
    // Puts old counts under the missing part: channels 700 to 1023 must be set to 0 by the read
    // and not merely left alone.
    for (int k = 0; k < 1024; ++k)
        cd->Slots[0][std::size_t(k)] = 5;
    prompts.answerFile(cut);
    form->BinaryFileRead1->trigger();
    checkWk("Binary File Read");

    // Filled again, because the first read has already cleared these channels and would hide a
    // drop that does not.
    for (int k = 0; k < 1024; ++k)
        cd->Slots[0][std::size_t(k)] = 5;
    drop(form, {cut});
    checkWk("dropped");

    // MCA#1 shown: no note; WK again: the note is back.
    form->RadioButton2->setChecked(true);
    // The note belongs to the slot, not to the window: it is kept in ReadNotes and its label
    // follows the selection.
    EXPECT_TRUE(label()->isHidden());
    form->RadioButton1->setChecked(true);
    EXPECT_FALSE(label()->isHidden());
    EXPECT_EQ(label()->text(), note);

    // A complete file read next says nothing of the kind.
    prompts.answerFile(good);
    form->BinaryFileRead1->trigger();
    EXPECT_FALSE(form->StatusBar1->currentMessage().contains(QStringLiteral("ended early")));
    EXPECT_TRUE(form->ReadNotes[0].isEmpty());
    EXPECT_TRUE(label()->isHidden());
}

TEST_F(MainFormFilesTest, OverlapReadKeepsTheDisplay)
{
    selectSlot1();
    const QString path = fileInDir("ov.dat");
    ASSERT_EQ(form->WriteSpcFile(path, 1), 0);
    const kespa::DispParams before = cd->Disp[1];
    prompts.answerFile(path);
    // Slot 7 takes the overlap: the read does not select it or move the display of slot 1, and
    // entry 7 of SlotNames then holds the path, where a read into slot 0 puts the comment.
    EXPECT_EQ(form->OpenSpcDialog(7, QStringLiteral("Overlap")), 0);
    EXPECT_EQ(cd->CurSlot, 1);
    EXPECT_EQ(cd->Disp[1].StartCh, before.StartCh);
    EXPECT_EQ(cd->Slots[7][600], cd->Slots[1][600]);
    EXPECT_EQ(cd->SlotNames[7], path);
}

// A drop as the window gets it: local file URLs, handed to the window's
// event handler (outside a real drag the application would not deliver it).
void drop(QWidget* target, const QStringList& paths)
{
    // The event only borrows the mime data, so it is deleted below, after the event has been
    // handled.
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    mime->setUrls(urls);
    QDropEvent ev(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    // QWidget::event() is protected but QObject::event() is public; the call is virtual, so it
    // still reaches the window's own handler.
    static_cast<QObject*>(target)->event(&ev);
    delete mime;
}

TEST_F(MainFormFilesTest, DroppedFileIsShownInWk)
{
    selectSlot1();
    // A long path: nothing is cut at 255 characters.
    QString dirPath = fileInDir("");
    // Each round adds 56 characters, 6 * 56 = 336 in all, while each single directory name has 55
    // and stays below the usual limit for one name.
    for (int i = 0; i < 6; ++i) {
        dirPath += QStringLiteral("/directory-with-a-long-name-%1-abcdefghijklmnopqrstuvwxyz").arg(i);
        ASSERT_TRUE(QDir().mkpath(dirPath));
    }
    const QString path = dirPath + "/dropped spectrum.dat";
    ASSERT_GT(path.size(), 300);
    std::strcpy(cd->Status[1].Comment, "dropped");
    ASSERT_EQ(form->WriteSpcFile(path, 1), 0);

    cd->Template.ColorIndex[6] = 12;
    drop(form, {path});
    EXPECT_EQ(cd->CurSlot, 0);
    EXPECT_TRUE(form->RadioButton1->isChecked());
    EXPECT_EQ(cd->Slots[0][510], cd->Slots[1][510]);
    EXPECT_EQ(cd->SlotNames[0], path);
    EXPECT_EQ(cd->SlotNames[7], QStringLiteral(" , dropped"));
    EXPECT_EQ(cd->Status[0].ColorIndex[6], 12);
    EXPECT_EQ(cd->Disp[0].ChCount, 1024);
    EXPECT_EQ(cd->Disp[0].CursorCh, 512);
    EXPECT_EQ(form->SPCPntBox->statusTip(), path + " , dropped");
}

TEST_F(MainFormFilesTest, RefusedDrops)
{
    const QString a = fileInDir("a.dat"), b = fileInDir("b.dat");
    ASSERT_EQ(form->WriteSpcFile(a, 1), 0);
    ASSERT_EQ(form->WriteSpcFile(b, 1), 0);
    ASSERT_TRUE(testsupport::writeFileBytes(fileInDir("junk.dat"), QByteArray(2000, 'j')));
    const kespa::SpcSlot before = cd->Slots[0];

    // Only junk.dat, which exists but has the wrong start, gives the format message before the
    // general one; the missing file gives just the general one.
    const struct { QStringList paths; const char* text; bool typeError; } cases[] = {
        {{a, b}, "Drop exactly one file !", false},
        {{}, "Drop exactly one file !", false},
        {{fileInDir("junk.dat")}, "The dropped file could not be read !", true},
        {{fileInDir("missing.dat")}, "The dropped file could not be read !", false},
    };
    for (const auto& c : cases) {
        if (c.typeError)
            prompts.answerMessage(mca::MsgAnswer::Ok);
        prompts.answerMessage(mca::MsgAnswer::Yes);
        form->DropFiles(c.paths);
        const mca::MessageRequest& m = prompts.messages().back();
        EXPECT_EQ(m.text, QString::fromLatin1(c.text));
        EXPECT_EQ(m.buttons, mca::MsgButtons::Yes);
        EXPECT_EQ(m.icon, mca::MsgIcon::Question);
        EXPECT_TRUE(slotCountsAre(0, before));
    }

    // While a job runs even a good file is turned away, and with a line in the status bar instead
    // of a box, so no answer is queued.
    cd->JobRunning = 1;
    form->DropFiles({a});
    EXPECT_EQ(form->StatusBar1->currentMessage(), QStringLiteral("Now JOBCON !!"));
    EXPECT_TRUE(slotCountsAre(0, before));
    cd->JobRunning = 0;
}

} // namespace
