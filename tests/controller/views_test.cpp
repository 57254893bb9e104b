// The status panel's rows, the multi display's boxes and layout, the viewer's
// binding, markers, text report and files.

#include "controller/multi_box.h"
#include "controller/status_rows.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmstatuspanel.h"
#include "controller/tfrmworkmain.h"
#include "controller/tmainform.h"
#include "controller/unit_spc_file.h"
#include "controller/unit_text_report.h"
#include "display/clipboard_report.h"
#include "core/spc_file.h"
#include "display/spc_paint_box.h"
#include "dialogs/tfrmcopytextdata.h"
#include "platform/seams/codepage.h"
#include "tests/controller/controller_fixture.h"
#include "tests/controller/views_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>

namespace {

using kmtest::DataFixture;
using kmtest::ViewsWindowTest;

// Calls the row and report functions straight on the fixture's data module, so the tests that use
// it need no controller window, panel or viewer.
class RowsTest : public DataFixture {
protected:
    // Returns a reference into the live record, not a copy, so a field changed through it later
    // shows in the next row call. The connect flag is needed first: without it a unit gives the
    // dashed row, as unit 5 does below.
    mca::SpcStatus& unit(int u)
    {
        mca::SpcStatus& s = d->UnitRec[u];
        s.ConnectFlag = '1';
        return s;
    }
};

// One row holds eight texts. A PHA unit fills all of them, an MCS unit leaves the last two empty
// because they carry the discriminator and zero settings, and a unit that is not connected shows
// dashes in the first cell only.
TEST_F(RowsTest, SettingsRowsOfPhaMcsAndOfflineUnits)
{
    mca::SpcStatus& pha = unit(3);
    pha.MeasMode = 1;
    pha.StopMode = 1;
    pha.PhaChannels = 1024;
    // Time unit code 2 is a step of 100 seconds, and the row shows the preset already multiplied:
    // 30 x 100 gives "3000".
    pha.PhaTimeUnit = 2;
    pha.PresetTime = 30;
    pha.Lld = 12;
    pha.Uld = 1000;
    pha.Zero = -3;
    mca::SpcStatus& mcs = unit(4);
    mcs.MeasMode = 2;
    mcs.McsMode = 1;
    mcs.McsChannels = 2048;
    mcs.McsTimeUnit = 3;
    mcs.PresetSweeps = 100;
    mcs.DwellTime = 5;

    using Row = std::array<QString, 8>;
    // The unit number is padded to four places, as wide as the dashes of an offline unit.
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3),
              (Row{"   3", "PHA Live", "1024", "100sec", "3000", "12", "1000", "-3"}));
    // In MCS mode the preset cell is the number of sweeps and the next one the dwell time, both
    // unscaled: 100 and 5, with the time unit "10ms" in its own cell.
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 4), (Row{"   4", "MCS MCSR", "2048", "10ms", "100", "5", "", ""}));
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 5), (Row{"----", "", "", "", "", "", "", ""}));
    // The same record with the other stop mode and time unit code 0, a step of one second, so the
    // preset of 30 now appears as it is.
    pha.StopMode = 0;
    pha.PhaTimeUnit = 0;
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3)[1], "PHA Real");
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3)[4], "30");
}

TEST_F(RowsTest, CodesOutsideTheTablesGiveEmptyTexts)
{
    // Kespa can store PHA time units 4..8 and MCS -1; RMCS has its name.
    mca::SpcStatus& s = unit(2);
    s.MeasMode = 1;
    // The codes lie on both sides of the table: 4 and 8 past its end, -1 before its start. A
    // lookup that checks just the upper bound would read outside the table for -1.
    for (int16_t code : {4, 8, -1}) {
        s.PhaTimeUnit = code;
        EXPECT_EQ(kespamon::SettingsRowTexts(*d, 2)[3], "") << code;
    }
    s.MeasMode = 2;
    s.McsTimeUnit = -1;
    s.McsMode = 2;
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 2)[3], "");
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 2)[1], "MCS RMCS");
    EXPECT_EQ(kespamon::UnitInfo(*d, 2).mode, "RMCS");
    // The mode name has a bounded lookup too: a code without a name gives an empty text.
    s.McsMode = 7;
    EXPECT_EQ(kespamon::UnitInfo(*d, 2).mode, "");
    // Of the four states tried, 0 and 1 have a text; a negative state and one past the end leave
    // the cell empty.
    for (auto [state, text] : {std::pair{0, "Done"}, {1, "Busy"}, {-5, ""}, {2, ""}}) {
        s.AcqState = int16_t(state);
        EXPECT_EQ(kespamon::RunRowTexts(*d, 2)[0], text) << state;
    }
}

// The dead time is the part of the real time that was not live, in percent: (100 - 80) / 100 gives
// "20".
TEST_F(RowsTest, RunRowShowsTimesStartDateAndDeadTime)
{
    mca::SpcStatus& s = unit(6);
    s.AcqState = 1;
    s.LiveTime = 80;
    s.RealTime = 100;
    // The fourth element is not part of the shown text: the hour is taken from the fifth, so 5, 6,
    // 7 become 05:06:07. Month, day and the time parts are padded to two digits.
    const int16_t date[7] = {2026, 3, 4, 0, 5, 6, 7};
    std::copy(std::begin(date), std::end(date), s.StartDate);
    const auto row = kespamon::RunRowTexts(*d, 6);
    EXPECT_EQ(row, (std::array<QString, 5>{"Busy", "2026/03/04 05:06:07", "80", "100", "20"}));
    // With a real time of zero the percentage has no divisor; the cell must read "0" and the call
    // must not divide.
    s.RealTime = 0;
    EXPECT_EQ(kespamon::RunRowTexts(*d, 6)[4], "0");
    // The date is still in the record, but a unit that is not connected shows none.
    s.ConnectFlag = '0';
    EXPECT_EQ(kespamon::StartDateText(*d, 6), "");
}

// --- boxes ------------------------------------------------------------------------

class BoxTest : public DataFixture {
protected:
    // The base set-up comes first because it makes the data module used here. Three channels on a
    // picture 40 pixels wide put each channel on a column of its own, and the frame starts
    // switched off so that a test sees the spectrum alone unless it asks for more.
    void SetUp() override
    {
        DataFixture::SetUp();
        image = QImage(40, 30, QImage::Format_RGB32);
        d->UnitRec[0].FrameDisplay = 0;
        d->DispChannels[5] = 3;
        d->DispBank[5].fill(0);
    }
    // Looks the spectrum colour up through unit 0's colour index, where the display settings
    // shared by the units are kept.
    QRgb ink() const { return d->Colors[d->UnitRec[0].ColorIndex[0]].rgb(); }
    // Gives the topmost spectrum pixel of a column, scanning downwards, so a vertical stroke is
    // measured by its upper end. The result is -1 when the column has no such pixel, which no
    // expected row can equal.
    int rowOf(int x) const
    {
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == ink())
                return y;
        return -1;
    }
    QImage image;
};

// A count of zero has no logarithm and a count of one has logarithm zero, so both need a place of
// their own: zero on the bottom line, one a pixel above it, which keeps a single count visible.
TEST_F(BoxTest, LogCountsZeroAndOneSitOnAndJustAboveTheBottomLine)
{
    d->LinearMode = 0;
    d->VertDivisor = 6;
    d->DispBank[5][0] = 0;
    d->DispBank[5][1] = 1;
    d->DispBank[5][2] = 1000000;
    kespamon::DrawSpectrumBox(image, *d, 5);
    // The lowest row used for the spectrum is 28 in a picture 30 high; the last row is left to the
    // frame.
    const int ymax = image.height() - 2;
    // xs = (W - 2) / 3 = 12.67: channels at x 1, 13, 26.
    EXPECT_EQ(rowOf(1), ymax);
    EXPECT_EQ(rowOf(13), ymax - 1);
    const double ys = ymax / 6.0;
    // With six decades over 28 rows, a million counts take 6 x 28 / 6 = 28 rows, and 28 + 3 - 28
    // puts the point on row 3. The clamp keeps it between row 1 and the bottom line.
    EXPECT_EQ(rowOf(26), std::clamp(ymax + 3 - int(6 * ys), 1, ymax));
}

TEST_F(BoxTest, LinearCountsAndFrameLines)
{
    d->LinearMode = 1;
    // On the linear scale the divisor is the count at full height, not a number of decades: 28
    // rows for 100 counts is 0.28 row per count.
    d->VertDivisor = 100;
    d->DispBank[5][0] = 0;
    d->DispBank[5][1] = 50;
    d->DispBank[5][2] = 5000; // above the top: held at row 1
    d->UnitRec[0].FrameDisplay = 1;
    kespamon::DrawSpectrumBox(image, *d, 5);
    const int ymax = image.height() - 2;
    const double ys = ymax / 100.0;
    EXPECT_EQ(rowOf(1), ymax);
    // 50 counts are 14 rows, so the point is on row 28 + 2 - 14 = 16. The linear offset is 2 where
    // the logarithmic one is 3.
    EXPECT_EQ(rowOf(13), ymax + 2 - int(50 * ys));
    EXPECT_EQ(rowOf(26), 1);
    const QRgb frame = d->Colors[d->UnitRec[0].ColorIndex[2]].rgb();
    // The frame's bottom line is on row 29, one below the lowest spectrum row, so an empty channel
    // does not cover it.
    EXPECT_EQ(image.pixel(30, image.height() - 1), frame);
    // Dotted division line at H - H/5, every other pixel.
    const int y1 = image.height() - image.height() / 5;
    // One fifth of 30 is 6, which puts the first division line on row 24. Column 20 carries a dot
    // and column 21 a gap.
    EXPECT_EQ(image.pixel(20, y1), frame);
    EXPECT_NE(image.pixel(21, y1), frame);
}

// Eight boxes in two rows of four. The width left after 37 pixels of margins and gaps is shared by
// four, the height less 12 by two.
TEST(BoxLayoutTest, ArrangeBoxesSizesAndPositions)
{
    const kespamon::BoxLayout l = kespamon::ArrangeBoxes(561, 246, QPoint(4, 4));
    // Here w is 524 / 4 = 131 and h is 234 / 2 = 117, so the second box starts at 4 + 131 + 7 =
    // 142 and the fourth at 418.
    const int w = (561 - 37) / 4, h = (246 - 12) / 2;
    EXPECT_EQ(l.panels[0], QRect(4, 4, w, h));
    EXPECT_EQ(l.panels[1], QRect(4 + w + 7, 4, w, h));
    EXPECT_EQ(l.panels[3].left(), 4 + 3 * (w + 7));
    // The lower row follows the upper one directly, at 4 + 117 = 121; only the columns have a gap
    // of 7.
    EXPECT_EQ(l.panels[4], QRect(4, 4 + h, w, h));
    EXPECT_EQ(l.panels[7].topLeft(), QPoint(4 + 3 * (w + 7), 4 + h));
    // Each panel keeps 24 pixels of its height outside the drawing area, which leaves 131 by 93.
    EXPECT_EQ(l.paintBox, QSize(w, h - 24));
    // Box numbers start at 1: unit 11 in a display that begins at unit 9 is box 11 - 9 + 1 = 3. A
    // unit below the range gives 0, which means not shown, so a caller must test for it before
    // using the number as an index.
    EXPECT_EQ(kespamon::BoxOfUnit(11, 9), 3);
    EXPECT_EQ(kespamon::BoxOfUnit(3, 9), 0);
    EXPECT_EQ(kespamon::BoxOfUnit(16, 9), 8);
}

// --- viewer data: text report and file ------------------------------------------------

TEST_F(RowsTest, TextReportOfUnit3Channels5To23)
{
    // The comment field is cleared first because only six characters are copied, without a
    // terminator; the zeros behind them end the text.
    mca::SpcStatus& s = d->UnitRec[3];
    std::memset(s.Comment, 0, sizeof s.Comment);
    std::memcpy(s.Comment, "soil A", 6);
    const int16_t date[7] = {2026, 1, 2, 0, 3, 4, 5};
    std::copy(std::begin(date), std::end(date), s.StartDate);
    s.LiveTime = 98;
    s.RealTime = 100;
    s.PresetTime = 300;
    for (int i = 0; i < 30; ++i)
        d->DispBank[3][std::size_t(i)] = 100 + i;
    // The time of the report is passed in, so the header line can be compared exactly and does not
    // depend on the clock.
    const kespamon::ReportTime now{2026, 12, 26, 11, 22, 33};
    const QString expected = QStringLiteral(
        "[ SPECTRUM DATA ],Report,2026/12/26,11:22:33,RV2800 No.3\n"
        "Comment,soil A\n"
        "Date,2026/01/02,03:04:05\n"
        "Live Time,98,Real Time,100,Preset time,300\n"
        "Spectrum Data,Lch,5,Hch,23\n"
        " Ch,0,1,2,3,4,5,6,7,8,9\n"
        "0,,,,,,105,106,107,108,109\n"
        "10,110,111,112,113,114,115,116,117,118,119\n"
        "20,120,121,122,123\n");
    // Each count is 100 plus its channel, so a shifted column shows at once. Lines start at
    // multiples of ten: channels 0 to 4 lie before the range and stay as empty fields, while the
    // last line simply stops after channel 23.
    EXPECT_EQ(kespamon::UnitTextReport(*d, 3, 5, 23, now).toLatin1(), expected.toLatin1());
    // A range that ends on a full line of ten closes with one more line break than one that ends
    // inside a line, so 20 to 29 leaves an empty line at the end.
    EXPECT_TRUE(kespamon::UnitTextReport(*d, 3, 20, 29, now).endsWith("129\n\n"));
}

// The check gives a true value for an error. Channel 1023 is the last of 1024 and passes; 1024 is
// one too far, and a reversed range or a negative start is refused as well.
TEST_F(RowsTest, TextReportRangesBeyondTheUnitAreRefused)
{
    d->UnitRec[3].MeasMode = 1;
    d->UnitRec[3].PhaChannels = 1024;
    EXPECT_FALSE(kespamon::TextReportRangeError(*d, 3, 0, 1023));
    for (auto [first, last] : {std::pair{0, 1024}, {0, 9999}, {30, 20}, {-1, 5}})
        EXPECT_TRUE(kespamon::TextReportRangeError(*d, 3, first, last)) << first << ".." << last;
}

// The size follows the measuring mode: 1024 bytes of status block and four bytes per channel, so
// 1024 + 4 x 1024 = 5120 in PHA mode. The two channel counts differ on purpose, to show which one
// was taken.
TEST_F(RowsTest, ViewerFileIsTheUnitBlockThenTheCountsByMode)
{
    mca::SpcStatus& s = d->UnitRec[2];
    s.MeasMode = 1;
    s.PhaChannels = 1024;
    s.McsChannels = 256;
    // These five bytes are not held in the status record; they are kept beside it and fill the end
    // of the block, bytes 1019 to 1023.
    d->UnitFiller[2] = {1, 2, 3, 4, 5};
    // The first counts are negative (-7, -4, -1), so the sign has to survive the trip through the
    // file.
    for (int i = 0; i < 1024; ++i)
        d->DispBank[2][std::size_t(i)] = i * 3 - 7;
    const QByteArray bytes = kespamon::EncodeUnitSpcFile(*d, 2);
    ASSERT_EQ(bytes.size(), 5120);
    const mca::SpcStatusBytes block = kespamon::encodeUnitBlock(s, d->UnitFiller[2]);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 1024), bytes.left(1024));
    EXPECT_EQ(bytes.mid(1019, 5), QByteArray("\x01\x02\x03\x04\x05", 5));
    const auto* c = reinterpret_cast<const uint8_t*>(bytes.constData()) + 1024;
    for (int i : {0, 1, 1023}) {
        // Puts the value together from its bytes, lowest first, so the check holds the file to
        // little-endian order whatever the order of the machine.
        const int32_t v = int32_t(c[4 * i] | c[4 * i + 1] << 8 | c[4 * i + 2] << 16 | uint32_t(c[4 * i + 3]) << 24);
        EXPECT_EQ(v, i * 3 - 7) << i;
    }
    s.MeasMode = 2;
    EXPECT_EQ(kespamon::EncodeUnitSpcFile(*d, 2).size(), 1024 + 4 * 256);
}

TEST_F(RowsTest, ViewerFileReplacesALongerFileAndTakesDatOnlyForANameWithoutDot)
{
    d->UnitRec[2].MeasMode = 1;
    d->UnitRec[2].PhaChannels = 1024;
    // The directory name has a dot and the file name has none, so ".dat" must still be added. A
    // search for a dot in the whole path would miss that.
    QDir(dir.path()).mkdir(QStringLiteral("run.1"));
    const QString bare = dir.filePath(QStringLiteral("run.1/spc"));
    {
        QFile old(bare + ".dat");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is longer than the new data; if it were not cut on opening, its tail would
        // remain and the size would stay 40000.
        old.write(QByteArray(40000, 'x'));
    }
    ASSERT_EQ(kespamon::WriteUnitSpcFile(*d, bare, 2), 0);
    EXPECT_EQ(QFileInfo(bare + ".dat").size(), 5120);
    // A name that already has an extension is kept, whatever the extension is.
    EXPECT_EQ(kespamon::SpcFilePath(dir.filePath("a.b/name.x")), dir.filePath("a.b/name.x"));
    // A directory that does not exist cannot be written into, and the call reports that with -1
    // where success is 0.
    EXPECT_EQ(kespamon::WriteUnitSpcFile(*d, dir.filePath("missing/dir/spc"), 2), -1);
}

// --- windows ---------------------------------------------------------------------------

TEST_F(ViewsWindowTest, StatusPanelShowsOnlineRowsAndDashesForTheOthers)
{
    online(1, 1, 1024);
    online(2, 2, 2048);
    kespamon::frmMain->DispStatusPanel1Click();
    kespamon::TfrmStatusPanel& p = *kespamon::frmStatusPanel;
    EXPECT_EQ(p.cell(1, 0, 4), "   Preset");
    EXPECT_EQ(p.cell(1, 1, 4), "Preset Swp");
    EXPECT_EQ(p.cell(2, 1, 2), "     Sweep");
    EXPECT_EQ(p.cell(1, 2, 0), "   1");
    EXPECT_EQ(p.cell(1, 2, 2), "1024");
    EXPECT_EQ(p.cell(1, 3, 1).left(4), "MCS ");
    EXPECT_EQ(p.cell(1, 4, 0), "----");
    EXPECT_EQ(p.cell(1, 17, 0), "----");
    d->UnitRec[1].LiveTime = 9;
    // One row is renewed in the open panel, without filling the grids again.
    kespamon::frmMain->UpdateRunRow(1);
    EXPECT_EQ(p.cell(2, 2, 2), "9");
    // Units 17 and 18 have no row.
    online(17, 1, 1024);
    kespamon::frmMain->UpdateRunRow(17);
    kespamon::frmMain->UpdateSettingsRow(18);
    // Row 17 belongs to unit 16, which is offline; a row computed for unit 17 or 18 must not land
    // on it or beyond the grid.
    EXPECT_EQ(p.cell(1, 17, 0), "----");
}

TEST_F(ViewsWindowTest, MultiDisplayRangeNineToSixteenAndItsMinimumSize)
{
    online(11, 1, 1024);
    online(3, 1, 1024);
    kespamon::frmMain->DispMonitorClick(1);
    // The fixture does not make this window, so the click must have done it before the pointer is
    // used.
    ASSERT_TRUE(kespamon::frmWorkMain);
    kespamon::TfrmWorkMain& w = *kespamon::frmWorkMain;
    EXPECT_EQ(d->MultiDispFirst, 9);
    // The arrays are counted from 0: unit 11 in a range from 9 is index 2. Its port reads COM1
    // because online() takes the last digit of the unit number.
    EXPECT_EQ(w.labels[2]->text(), "MCA#11");
    EXPECT_EQ(w.portLabels[2]->text(), "COM1");
    EXPECT_EQ(w.portLabels[3]->text(), ""); // unit 12 is offline
    // Unit 3 is not shown: its box (box 3) keeps unit 11's picture.
    const QImage before = w.boxes[2]->shown();
    // The copy counter catches a redraw that would happen to give the same picture; comparing the
    // images alone would not.
    const int copies = w.copies;
    d->DispBank[3].fill(5);
    w.DrawSpectrumBox(3);
    EXPECT_EQ(w.copies, copies);
    EXPECT_EQ(w.boxes[2]->shown(), before);
    w.resize(300, 200);
    EXPECT_GE(w.width(), kespamon::TfrmWorkMain::kMinWidth);
    EXPECT_GE(w.height(), kespamon::TfrmWorkMain::kMinHeight);
    w.close();
    EXPECT_FALSE(d->MultiDispShown);
}

TEST_F(ViewsWindowTest, ViewerBindsAUnitAndKeepsFifteenMarkers)
{
    online(4, 1, 1024);
    online(5, 2, 2048);
    d->PathRec[6].OnlineMark = '0';
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(4);
    // Binding puts the cursor in the middle of the unit's memory, counted by its mode: 1024 / 2 =
    // 512 here and 2048 / 2 = 1024 for the MCS unit below.
    EXPECT_EQ(v.DispCursor[4], 512);
    EXPECT_EQ(d->DispChannels[4], 1024);
    EXPECT_EQ(v.windowTitle(), "Tarvex monitoring program for windows. [ COM4 ]");
    showUnit(5);
    EXPECT_EQ(v.DispCursor[5], 1024);
    EXPECT_EQ(d->DispChannels[5], 2048);
    showUnit(6);
    EXPECT_TRUE(v.windowTitle().endsWith("COM? ]"));
    showUnit(4);
    v.show();
    EXPECT_EQ(v.Label9->text(), "1024");
    // One call more than there are places: the markers used must stop at 15 and the extra call
    // must not write past the table.
    for (int i = 0; i < 16; ++i)
        v.AddMarker();
    int used = 0;
    for (const auto& e : v.markers().entries)
        used += e.used == '1';
    EXPECT_EQ(used, 15);
    EXPECT_EQ(mca::beepCount(), 2);
    // F6 zooms in on the cursor.
    v.FormKeyUp(Qt::Key_F6);
    // The window halves to 512 channels and is centred on the cursor: 512 - 256 gives the start
    // 256.
    EXPECT_EQ(d->DispChannels[4], 512);
    EXPECT_EQ(v.DispStart[4], 256);
    v.close();
    EXPECT_EQ(d->ViewerOpen, 0);
}

TEST_F(ViewsWindowTest, CopyDataFileAndCopyTextData)
{
    online(12, 1, 1024);
    d->SelUnit = 12;
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(12);
    v.CopyDataFile1Click();
    const QString path = QDir(d->ProgramDir).filePath("cliptemp.dat");
    // The clipboard gets a text that names this file, not the data, so the file must be complete
    // on disk for a later paste.
    EXPECT_EQ(QFileInfo(path).size(), 5120);
    const QString ref = QGuiApplication::clipboard()->text();
    EXPECT_EQ(ref, "Vexo:RuzIruv McaFile=" + path + "(MCA #01)");
    // Kespa's Paste Data File takes the path back out and reads the file.
    const kespa::ClipRef parsed = kespa::ParseClipRef(ref);
    EXPECT_EQ(parsed.tag, kespa::kClipRefTag);
    EXPECT_EQ(parsed.path, path);
    mca::SpcStatus read{};
    std::array<int32_t, mca::kChannels> counts{};
    EXPECT_TRUE(mca::readSpcFile(parsed.path, d->UnitRec[12].Identifier, read, counts).ok());

    // A range past the unit's channels is refused before the clipboard question.
    prompts.answerDialog([](QDialog& dlg) {
        dlg.findChild<QLineEdit*>("Edit1")->setText("0");
        dlg.findChild<QLineEdit*>("Edit2")->setText("9999");
        return QDialog::Accepted;
    });
    // The answers are queued before the command because its dialogs are modal and take them while
    // the command runs.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    v.CopyTextData1Click();
    // The single message is the refusal. The clipboard still holds the text from the copy above,
    // so a question about it would have been a second message.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, "Copy Text Data");
    EXPECT_TRUE(prompts.done());
}

TEST_F(ViewsWindowTest, BinaryFileWriteStoresTheNewCommentAndKespaReadsItBack)
{
    online(7, 1, 1024);
    d->UnitRec[7].Lld = 21;
    // Image writing is off, so no bitmap is made and no question about one can come up.
    d->UnitRec[7].ImageWrite = '0';
    for (int i = 0; i < 1024; ++i)
        d->DispBank[7][std::size_t(i)] = 1000 - i;
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(7);
    prompts.answerDialog([](QDialog& dlg) {
        dlg.findChild<QLineEdit*>("Edit1")->setText("run 12");
        return QDialog::Accepted;
    });
    prompts.answerFile(dir.filePath("spc"));
    v.BinaryFileWrite1Click();
    // True once the scripted answers are used up; a dialog that was skipped would leave one
    // waiting.
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(prompts.files().at(0).title, "Save VEXO format SPC data");
    const QString path = dir.filePath("spc.dat");
    ASSERT_EQ(QFileInfo(path).size(), 5120);

    mca::SpcStatus read{};
    std::array<int32_t, mca::kChannels> counts{};
    const mca::SpcReadResult r = mca::readSpcFile(path, d->UnitRec[7].Identifier, read, counts);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.channels, 1024);
    EXPECT_EQ(mca::fieldText(read.Comment), "run 12");
    EXPECT_EQ(read.Lld, 21);
    EXPECT_EQ(counts[0], 1000);
    // The last count is -23, so the reader must bring back negative values too.
    EXPECT_EQ(counts[1023], 1000 - 1023);
}

TEST_F(ViewsWindowTest, BinaryFileWriteAsksAboutTheNameWithItsDatBeforeReplacingIt)
{
    // The dialog is given "spc"; the file written is spc.dat, so the question
    // must be about spc.dat.
    online(7, 1, 1024);
    d->UnitRec[7].ImageWrite = '0';
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(7);
    v.show();
    const QString path = dir.filePath("spc.dat");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    auto ok = [](QDialog&) { return QDialog::Accepted; };
    prompts.answerDialog(ok);
    prompts.answerFile(dir.filePath("spc"));
    prompts.answerMessage(mca::MsgAnswer::No);
    v.BinaryFileWrite1Click();
    // After the answer No the three bytes of "old" are still there: the question comes before the
    // file is opened for writing.
    EXPECT_EQ(QFileInfo(path).size(), 3);
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages().back().text.contains("spc.dat"));
    // The file dialog must not ask about replacing by itself, as it knows just the typed "spc" and
    // not the name with ".dat".
    EXPECT_FALSE(prompts.files().back().confirmOverwrite);

    prompts.answerDialog(ok);
    prompts.answerFile(dir.filePath("spc"));
    prompts.answerMessage(mca::MsgAnswer::Yes);
    v.BinaryFileWrite1Click();
    EXPECT_EQ(QFileInfo(path).size(), 5120);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ViewsWindowTest, ImageWriteAsksBeforeReplacingTheBitmapAndThenWritesTheView)
{
    online(7, 1, 1024);
    d->UnitRec[7].ImageWrite = '1';
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(7);
    v.show();
    const QString bmp = dir.filePath("spc.bmp");
    {
        QFile f(bmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    auto ok = [](QDialog&) { return QDialog::Accepted; };
    prompts.answerDialog(ok);
    prompts.answerFile(dir.filePath("spc.dat"));
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    // The spectrum file does not exist yet, so the one question is about the bitmap. Cancel stops
    // the whole command, which is why it has to be asked before the spectrum is written.
    v.WriteBinaryFile();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("spc.dat")));
    EXPECT_EQ(QFileInfo(bmp).size(), 3);
    EXPECT_EQ(prompts.messages().back().text, "The same Bitmap file exists.Do you overwrite?");

    prompts.answerDialog(ok);
    prompts.answerFile(dir.filePath("spc.dat"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    v.WriteBinaryFile();
    EXPECT_EQ(QFileInfo(dir.filePath("spc.dat")).size(), 5120);
    // The bitmap has the size of the viewer's picture, not of the window.
    EXPECT_EQ(QImage(bmp).size(), v.Image1.size());
    EXPECT_TRUE(prompts.done());
}

TEST_F(ViewsWindowTest, ImageWriteNamesTheBitmapAtTheFirstDotOfTheFileNameOnly)
{
    // As in Kespa: the file name is cut at its first dot, and a dot in a
    // directory is never taken for one.
    online(7, 1, 1024);
    d->UnitRec[7].ImageWrite = '1';
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(7);
    v.show();
    ASSERT_TRUE(QDir(dir.path()).mkpath("runs.2027"));
    // Paths relative to the test's directory. In the first case the spectrum keeps its full name
    // while the bitmap is cut to "co60"; in the second the spectrum gains ".dat". The bitmaps
    // differ, so neither case meets an existing file and no question needs an answer.
    struct Case {
        const char* chosen;
        const char* spectrum;
        const char* bitmap;
    } cases[] = {
        {"runs.2027/co60.day2.dat", "runs.2027/co60.day2.dat", "runs.2027/co60.bmp"},
        {"runs.2027/spc", "runs.2027/spc.dat", "runs.2027/spc.bmp"},
    };
    QAction* write = v.findChild<QAction*>("BinaryFileWrite1");
    ASSERT_NE(write, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        prompts.answerDialog([](QDialog&) { return QDialog::Accepted; });
        prompts.answerFile(dir.filePath(c.chosen));
        write->trigger();
        EXPECT_EQ(QFileInfo(dir.filePath(c.spectrum)).size(), 5120);
        EXPECT_EQ(QImage(dir.filePath(c.bitmap)).size(), v.Image1.size());
    }
    // This name would come from cutting the path at the first dot of the directory.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("runs.bmp")));
    EXPECT_TRUE(prompts.done());
}

TEST_F(ViewsWindowTest, ViewerDrawsTheFrameInBothScales)
{
    online(4, 1, 1024);
    d->DispBank[4].fill(3);
    kespamon::TMainForm& v = *kespamon::MainForm;
    d->UnitRec[0].FrameDisplay = 1;
    showUnit(4);
    v.show();
    const QRgb frame = d->Colors[d->UnitRec[0].ColorIndex[2]].rgb();
    for (int linear : {0, 1}) {
        // The button switches between the scales, so it is pressed only when the mode is not the
        // wanted one; the test then does not depend on the mode it starts in.
        if (d->LinearMode != linear)
            v.PlotCntrlButton(1);
        v.DrawSpectrum();
        EXPECT_EQ(v.Image1.pixel(v.Image1.width() / 2, v.Image1.height() - 1), frame) << linear;
        // The linear grid has five divisions, the logarithmic one a division per decade. The first
        // line above the bottom is one division up, and column 2 is an even column, where the
        // dotted line has a dot.
        const int divisions = linear ? 5 : d->UnitRec[0].LogDecades;
        EXPECT_EQ(v.Image1.pixel(2, v.Image1.height() - v.Image1.height() / divisions), frame) << linear;
    }
}

TEST_F(ViewsWindowTest, AsciiWriteOfAnMcsUnitCoversItsMcsChannelsUnderTheAscName)
{
    online(9, 2, 2048);
    // A different PHA size, so that a write that took the wrong count would stop at 101023.
    d->UnitRec[9].PhaChannels = 1024;
    for (int i = 0; i < mca::kChannels; ++i)
        d->DispBank[9][std::size_t(i)] = 100000 + i;
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(9);
    // Only the last extension gives way: "run.2024.txt" is written as "run.2024.asc".
    prompts.answerFile(dir.filePath("run.2024.txt"));
    prompts.answerDialog([](QDialog&) { return QDialog::Accepted; });
    v.findChild<QAction*>(QStringLiteral("ASCIIFileWrite1"))->trigger();
    EXPECT_TRUE(prompts.done());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("run.2024.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("run.asc")));
    QFile f(dir.filePath("run.2024.asc"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The last of 2048 channels is 2047 and holds 102047. The number 102048 belongs to the channel
    // behind it, which must not be written although the display array has it.
    EXPECT_TRUE(text.contains("102047"));
    EXPECT_FALSE(text.contains("102048"));
}

TEST_F(ViewsWindowTest, AFailedAsciiWriteIsReported)
{
    online(9, 1, 1024);
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(9);
    // The directory is not created, so opening the file fails after both dialogs were accepted.
    const QString path = dir.filePath("missing/run.asc");
    prompts.answerFile(path);
    prompts.answerDialog([](QDialog&) { return QDialog::Accepted; });
    prompts.answerMessage(mca::MsgAnswer::Ok);
    v.findChild<QAction*>(QStringLiteral("ASCIIFileWrite1"))->trigger();
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, "PHA data ASCII file save");
    EXPECT_TRUE(prompts.messages()[0].text.contains(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Copy Bitmap Data asks for a redraw of the plot, and that redraw makes the
// copy: no polling runs here, so nothing else would draw the viewer.
TEST_F(ViewsWindowTest, CopyBitmapWithAnEmptyClipboardAsksNothingAndCopiesAtOnce)
{
    online(4, 1, 1024);
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(4);
    v.show();
    QCoreApplication::processEvents();
    QAction* copy = v.findChild<QAction*>(QStringLiteral("CopyBitmapData1"));
    ASSERT_TRUE(copy);
    // Emptied first because the clipboard is shared by the whole process, and a text left by
    // another test would bring up the question.
    QGuiApplication::clipboard()->clear();
    prompts.answerDialog([](QDialog&) { return QDialog::Accepted; }); // "&Spectrum area" preselected
    copy->trigger();
    EXPECT_TRUE(prompts.messages().empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(v.CopyKey, 0);
    const QImage area = QGuiApplication::clipboard()->image();
    EXPECT_EQ(area.size(), v.SPCPntBox->size());
    // The picture is cut to the plot's size before comparing. The format is converted because two
    // images of different formats are not equal even when they look the same.
    EXPECT_EQ(area.convertToFormat(QImage::Format_RGB32), v.Image1.copy(QRect(QPoint(), v.SPCPntBox->size())));

    // "&Main form": the whole window, once the clipboard's question is answered.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerDialog([](QDialog& dlg) {
        dlg.findChild<QRadioButton*>(QStringLiteral("RadioButton1"))->setChecked(true);
        return QDialog::Accepted;
    });
    copy->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.CopyKey, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), v.size());

    // Now the clipboard holds something: the question comes first.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    copy->trigger();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[1].title, "Something is copied in Clip Board;");
    // Cancel leaves no copy pending, and since no dialog answer was queued, the choice of area
    // must not have opened.
    EXPECT_EQ(v.CopyKey, 0);
    EXPECT_TRUE(prompts.done());
}

// Any paint of the plot (the window uncovered, shown again) redraws it from
// the unit's display spectrum.
TEST_F(ViewsWindowTest, APaintOfThePlotRedrawsIt)
{
    online(4, 1, 1024);
    d->DispBank[4].fill(0);
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(4);
    v.show();
    QCoreApplication::processEvents();
    const QImage empty = v.Image1.copy();
    d->DispBank[4].fill(1000);
    // repaint() paints before it returns, so the picture can be compared without running the event
    // loop.
    v.SPCPntBox->repaint();
    EXPECT_NE(v.Image1, empty);
}

TEST_F(ViewsWindowTest, RoiChoiceArrowKeysAndMarkerClear)
{
    online(4, 1, 1024);
    mca::SpcStatus& s = d->UnitRec[4];
    s.RoiLow[5] = 100;
    s.RoiHigh[5] = 109;
    s.RoiLow[6] = 0;
    s.RoiHigh[6] = 50;
    d->DispBank[4].fill(10);
    for (int ch = 100; ch <= 109; ++ch)
        d->DispBank[4][std::size_t(ch)] = 110;
    kespamon::TMainForm& v = *kespamon::MainForm;
    showUnit(4);
    v.show();
    v.ComboBox1Change(4);
    EXPECT_EQ(s.CurRoi, 5);
    EXPECT_EQ(v.lblLch->text(), "100");
    EXPECT_EQ(v.lblRch->text(), "109");
    EXPECT_EQ(v.DispCursor[4], 100);
    // Ten channels of 110 counts give 1100 gross. The level of 10 counts around them, taken over
    // the same ten channels, is 100 and leaves 1000 net.
    EXPECT_EQ(v.GRSLbl->text(), "1100");
    EXPECT_EQ(v.NETLbl->text(), "1000");
    v.ComboBox1Change(5); // low channel 0
    // A region that starts at channel 0 shows zero for both sums, although its channels hold
    // counts.
    EXPECT_EQ(v.NETLbl->text(), "0");
    EXPECT_EQ(v.GRSLbl->text(), "0");

    // Right stops at the last channel.
    v.DispCursor[4] = 1022;
    // The first step reaches 1023 and the other two must leave the cursor there.
    for (int i = 0; i < 3; ++i)
        v.ListBox1KeyDown(Qt::Key_Right);
    EXPECT_EQ(v.DispCursor[4], 1023);
    v.ListBox1KeyUp(Qt::Key_Right);

    v.AddMarker();
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    v.ClearMarks();
    // Cancel keeps the marker; only the Ok below clears the set.
    EXPECT_EQ(v.markers().count, 1);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    v.ClearMarks();
    EXPECT_EQ(v.markers().count, 0);
    EXPECT_EQ(prompts.messages().back().text, QString::fromUtf8("All Mark Clear \uff2f\uff2b\uff1f"));
    EXPECT_EQ(prompts.messages().back().title, "Clear mark");
    // F1 does nothing but redraw.
    const int32_t cursor = v.DispCursor[4];
    v.FormKeyUp(Qt::Key_F1);
    EXPECT_EQ(v.DispCursor[4], cursor);
    EXPECT_TRUE(prompts.done());
}

} // namespace

// All eighteen rows (two headers, units 1 to 16) lie inside each grid as the
// panel shows it, so units 15 and 16 are not cut off.
TEST_F(ViewsWindowTest, StatusPanelShowsEveryUnitRow)
{
    for (int u = 1; u <= 16; ++u)
        online(u, 1, 1024);
    kespamon::frmMain->DispStatusPanel1Click();
    kespamon::TfrmStatusPanel& p = *kespamon::frmStatusPanel;
    // Lets the pending layout and resize events run, so the geometry read below is that of the
    // shown panel.
    QCoreApplication::processEvents();
    for (QTableWidget* g : {p.StringGrid1, p.StringGrid2}) {
        ASSERT_EQ(g->rowCount(), 18);
        // The viewport is the area where the cells are drawn, without the grid's frame, so a cell
        // inside it is really visible.
        const QRect inside = g->viewport()->rect();
        for (int row = 0; row < g->rowCount(); ++row) {
            const QRect cell = g->visualItemRect(g->item(row, 0));
            // The whole cell must be inside; an overlap would also accept a last row that is cut
            // in half.
            EXPECT_TRUE(inside.contains(cell)) << g->objectName().toStdString() << " row " << row;
        }
        // A grid taller than the panel would pass the check above and still be cut off by the
        // window's edge.
        EXPECT_LE(g->geometry().bottom(), p.centralWidget()->rect().bottom()) << g->objectName().toStdString();
    }
    EXPECT_EQ(p.cell(1, 17, 0), "  16");
}
