// The main window's small dialogs, each on a record of its own: filled from
// the record, edited through their controls and read back.
#include "core/spc_status.h"
#include "dialogs/color_swatch.h"
#include "dialogs/taboutbox.h"
#include "dialogs/tchngroicoldlg.h"
#include "dialogs/tchngvcoldlg.h"
#include "dialogs/tclearroidlg.h"
#include "dialogs/tfrmcopytextdata.h"
#include "dialogs/tfrmnaturalch.h"
#include "dialogs/tfrmoutpdlg.h"
#include "dialogs/trefreshintdlg.h"
#include "dialogs/tsetcmntdlg.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <cstring>
#include <QStyle>
#include <QTableWidget>
#include <QFontMetrics>
#include <gtest/gtest.h>

using mca::SpcStatus;

namespace {

// Entries 14 and 16 are the same gray. Looking a colour up from the front therefore gives 14 and
// from the back 16, and the colour dialogs below differ in just this.
const QRgb kTable[17] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF, 0x000000, 0x000080,
                         0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0x808080, 0xC0C0C0, 0x808080};

// Holds the records and the colour table that the dialogs work on. The dialogs are created inside
// the tests and refer to these members, so they are gone before the fixture is.
class SmallDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything starts at zero, and several tests rely on it: an entry that a dialog must not
        // write is expected to be 0 afterwards.
        std::memset(&record, 0, sizeof record);
        std::memset(&mirror, 0, sizeof mirror);
        for (int i = 0; i < 17; ++i)
            colors[i] = QColor::fromRgb(kTable[i]);
        // An empty function keeps the tests silent while beepCount goes on counting. TearDown
        // takes it out again, because the setting outlives the fixture.
        mca::setBeepSound([] {});
    }
    void TearDown() override { mca::setBeepSound({}); }

    // Clicks a control in the middle with the left button.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    SpcStatus record{};
    // Second record that the colour dialogs keep in step with the first when they are given a
    // pointer to it.
    SpcStatus mirror{};
    QColor colors[17];
};

// ---- comment ---------------------------------------------------------------

TEST_F(SmallDialogsTest, CommentDialogEditsTheRecordsCommentOnlyOnOk)
{
    mca::setFieldText(record.Comment, QStringLiteral("old"));
    {
        kespa::TSetCmntDlg dlg(record);
        EXPECT_EQ(dlg.Edit1->text(), "old");
        // The edit limits characters, not bytes. Double-byte text can still be too long for the
        // field, so the dialog has to cut it when Ok is pressed.
        EXPECT_EQ(dlg.Edit1->maxLength(), 63);
        dlg.Edit1->setText(QStringLiteral("cancelled"));
        dlg.CancelBtn->click();
        EXPECT_EQ(dlg.OkFlag, 0);
    }
    EXPECT_EQ(mca::fieldText(record.Comment), "old");

    kespa::TSetCmntDlg dlg(record);
    // 63 characters of two bytes each: the field keeps what fits in 63 bytes.
    dlg.Edit1->setText(QString(63, QChar(0x3042)));
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.OkFlag, 1);
    // 31 characters take 62 bytes. A 32nd would need 64, so byte 63 of the allowance stays unused
    // instead of holding half a character.
    EXPECT_EQ(mca::fieldText(record.Comment), QString(31, QChar(0x3042)));
    EXPECT_EQ(record.Comment[63], 0);
}

// ---- channel range -----------------------------------------------------------

TEST_F(SmallDialogsTest, ChannelRangeEditsTakeDigitsAndThePointOnlyInDecimalMode)
{
    kespa::TfrmCopyTextData dlg;
    // The counter runs on through the whole process, so only the difference from this starting
    // value means anything.
    const int beeps = mca::beepCount();
    // The point, the minus and the x are refused with one beep each, and the digits around them go
    // in, which leaves 125.
    QTest::keyClicks(dlg.Edit1, "12.5-x");
    EXPECT_EQ(dlg.Edit1->text(), "125");
    EXPECT_EQ(mca::beepCount(), beeps + 3);
    QTest::keyClicks(dlg.Edit2, "4.0");
    EXPECT_EQ(dlg.Edit2->text(), "40");

    // The mode is looked at for each key, so it can be switched while the dialog exists.
    dlg.DecimalMode = 1;
    dlg.Edit1->clear();
    QTest::keyClicks(dlg.Edit1, "661.6");
    EXPECT_EQ(dlg.Edit1->text(), "661.6");
    QTest::keyClicks(dlg.Edit1, ".");             // a second point is put back
    EXPECT_EQ(dlg.Edit1->text(), "661.6");
    // Edit2 holds no point yet and still refuses one, so decimal mode opens only Edit1 to it.
    QTest::keyClicks(dlg.Edit2, ".");
    EXPECT_EQ(dlg.Edit2->text(), "40");
}

TEST_F(SmallDialogsTest, ChannelRangeOkReadsBothEditsAndAnEmptyEditGivesMinusOne)
{
    // An empty edit gives -1 and so stays distinct from channel 0, which "0" gives. A fraction is
    // cut off, not rounded: "12.9" is channel 12.
    struct Case {
        const char* start;
        const char* end;
        int startCh, endCh;
    } cases[] = {{"10", "200", 10, 200}, {"", "5", -1, 5}, {"7", "", 7, -1}, {"12.9", "0", 12, 0}};
    for (const Case& c : cases) {
        kespa::TfrmCopyTextData dlg;
        dlg.Edit1->setText(QString::fromLatin1(c.start));
        dlg.Edit2->setText(QString::fromLatin1(c.end));
        dlg.OKBtn->click();
        EXPECT_EQ(dlg.OkFlag, 1);
        EXPECT_EQ(dlg.StartCh, c.startCh) << c.start;
        EXPECT_EQ(dlg.EndCh, c.endCh) << c.end;
    }
    // The typed 3 does not reach StartCh, since the edits are read on Ok and not while typing.
    kespa::TfrmCopyTextData dlg;
    dlg.Edit1->setText(QStringLiteral("3"));
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.OkFlag, 0);
    EXPECT_EQ(dlg.StartCh, 0);
}

// ---- two choices -------------------------------------------------------------------

TEST_F(SmallDialogsTest, TwoChoiceDialogShowsTheCallersTextsAndReportsTheChoice)
{
    kespa::TClearRoiDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Roi Clear");
    // The second button is ticked at the start, so pressing Ok without a choice reports 0.
    EXPECT_TRUE(dlg.RadioButton2->isChecked());
    EXPECT_EQ(dlg.AllRoi, 0);
    // Only the captions change. AllRoi keeps its meaning of 1 for the first button and 0 for the
    // second, whatever the caller writes on them.
    dlg.SetTexts(QStringLiteral("Copy to clipboard"), QStringLiteral("&Main form"), QStringLiteral("&Spectrum area"));
    EXPECT_EQ(dlg.windowTitle(), "Copy to clipboard");
    EXPECT_EQ(dlg.RadioButton1->text(), "&Main form");
    EXPECT_EQ(dlg.RadioButton2->text(), "&Spectrum area");
    dlg.RadioButton1->click();
    // The member follows each click at once, before Ok, so a caller has to look at OkFlag before
    // using it.
    EXPECT_EQ(dlg.AllRoi, 1);
    dlg.RadioButton2->click();
    EXPECT_EQ(dlg.AllRoi, 0);
    dlg.RadioButton1->click();
    dlg.OKBtn->click();
    EXPECT_EQ(dlg.OkFlag, 1);
    EXPECT_EQ(dlg.AllRoi, 1);
}

// ---- ROI colour -----------------------------------------------------------------

TEST_F(SmallDialogsTest, RoiColourDialogStoresTheFirstEqualTableIndexInRecordAndMirror)
{
    // CurRoi picks the entry of RoiColor that the dialog shows and stores; it must be set before
    // the dialog is constructed.
    record.CurRoi = 4;
    record.RoiColor[4] = 2;
    kespa::TChngRoiColDlg dlg(record, &mirror, colors);
    EXPECT_EQ(dlg.Label12->text(), "4");
    EXPECT_EQ(dlg.Label10->color(), colors[2]);
    // The dialog takes over the colour, and the index to store is found by searching the table for
    // it. Aqua occurs once, so the result is 4 again.
    click(dlg.Swatches[4]); // aqua
    EXPECT_EQ(dlg.Label10->color(), colors[4]);
    dlg.OKBtn->click();
    EXPECT_EQ(record.RoiColor[4], 4);
    EXPECT_EQ(mirror.RoiColor[4], 4);
}

TEST_F(SmallDialogsTest, RoiColourDialogBoundsTheRoiAndTheStoredIndex)
{
    // A CurRoi outside 1 to 99 is moved to the nearer end, and a stored index above 16 shows entry
    // 16. For {150, 40} the dialog works on ROI 99 and displays the second gray.
    struct Case {
        int16_t curRoi;
        uint16_t stored;
        int roi;
        int shown;
    } cases[] = {{0, 3, 1, 3}, {150, 40, 99, 16}, {-2, 7, 1, 7}};
    for (const Case& c : cases) {
        // The previous case has written its index on Ok, so the record is cleared before each new
        // one.
        std::memset(&record, 0, sizeof record);
        record.CurRoi = c.curRoi;
        record.RoiColor[c.roi] = c.stored;
        // The mirror is optional; with a null pointer only the record is updated.
        kespa::TChngRoiColDlg dlg(record, nullptr, colors);
        EXPECT_EQ(dlg.Label12->text(), QString::number(c.roi));
        EXPECT_EQ(dlg.Label10->color(), colors[c.shown]);
        dlg.OKBtn->click();
        // Gray shown for a stored 40 goes back as the first gray, 14.
        EXPECT_EQ(record.RoiColor[c.roi], c.shown == 16 ? 14 : c.shown);
    }
    // A colour that is not in the table leaves the old index.
    record.CurRoi = 5;
    record.RoiColor[5] = 3;
    kespa::TChngRoiColDlg dlg(record, nullptr, colors);
    // The handler is called directly because no swatch offers this colour. The search finds no
    // entry, and the index 3 must survive Ok.
    dlg.SwatchClick(QColor(1, 2, 3));
    dlg.OKBtn->click();
    EXPECT_EQ(record.RoiColor[5], 3);
}

// ---- view colours ----------------------------------------------------------------

TEST_F(SmallDialogsTest, ViewColourDialogEditsTheTenItemsAndStoresTheLastEqualIndex)
{
    // Each item starts with an entry that has no double in the table, so an untouched item maps
    // back to the index it came from.
    const int16_t start[10] = {3, 7, 1, 1, 4, 5, 7, 1, 1, 4};
    std::copy(std::begin(start), std::end(start), record.ColorIndex);
    kespa::TChngVColDlg dlg(record, &mirror, colors);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(dlg.ItemColors[i], colors[start[i]]) << i;
        EXPECT_EQ(dlg.ItemLabels[i]->color(), colors[start[i]]) << i;
    }
    EXPECT_EQ(dlg.SelectedItem, 0);
    // A swatch click goes to the item selected by the radio buttons, which is item 0 at first. The
    // gray of entry 14 is stored as 16, because this dialog keeps the last equal index.
    click(dlg.Swatches[14]); // gray into MCA spectrum
    dlg.RadioButtons[6]->click(); // MEM back
    EXPECT_EQ(dlg.SelectedItem, 6);
    click(dlg.Swatches[8]); // navy
    dlg.RadioButtons[9]->click();
    click(dlg.Swatches[12]); // teal
    dlg.OKBtn->click();
    // Items 0, 6 and 9 were clicked. The other seven are written back with their old indices.
    const int16_t expected[10] = {16, 7, 1, 1, 4, 5, 8, 1, 1, 12};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(record.ColorIndex[i], expected[i]) << i;
        EXPECT_EQ(mirror.ColorIndex[i], expected[i]) << i;
    }
}

TEST_F(SmallDialogsTest, ViewColourDefaultAndCancel)
{
    kespa::TChngVColDlg dlg(record, &mirror, colors);
    // The button fills in the default colours in the dialog alone. The record still holds zeros
    // after Cancel, which the second half of this test builds on.
    dlg.Button1->click();
    const int lime = 3, black = 7, red = 1, aqua = 4;
    const int defaults[10] = {lime, black, red, red, aqua, lime, black, red, red, aqua};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dlg.ItemColors[i], colors[defaults[i]]);
    dlg.CancelBtn->click();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.ColorIndex[i], 0);

    // The five-item shape: one column, five radio buttons.
    kespa::TChngVColDlg::Options five;
    five.items = 5;
    five.itemNames[4] = QStringLiteral("Marker");
    // The name of the fifth item is replaced through the options, and the mirror is left out.
    kespa::TChngVColDlg small(record, nullptr, colors, five);
    EXPECT_EQ(small.findChildren<QRadioButton*>().size(), 5);
    EXPECT_EQ(small.RadioButtons[4]->text(), "Marker");
    // isVisibleTo tells whether the label would appear if the dialog were shown, so the window
    // need not be opened.
    EXPECT_FALSE(small.Label2->isVisibleTo(&small));
    EXPECT_EQ(small.height(), 264);
    small.Button1->click();
    small.OKBtn->click();
    // With five items Ok writes the first five entries and leaves the rest alone; they keep the
    // zeros from SetUp.
    const int16_t stored[10] = {3, 7, 1, 1, 4, 0, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record.ColorIndex[i], stored[i]) << i;
}

// ---- refresh interval ----------------------------------------------------------

TEST_F(SmallDialogsTest, RefreshDialogReadsBothTimesAndAnEmptyEditKeepsTheStoredValue)
{
    record.RefreshInterval = 800;
    record.DataReadTime = 16;
    // An empty edit keeps the stored 800 or 16, while "0" and "-5" are taken as they are. The
    // dialog applies no range to them, so limits are up to the code that uses the values.
    struct Case {
        const char* refresh;
        const char* read;
        int refreshOut, readOut;
    } cases[] = {{"50", "16", 50, 16}, {"", "", 800, 16}, {"-5", "30", -5, 30}, {"1200", "0", 1200, 0}};
    for (const Case& c : cases) {
        // A copy for each case keeps the stored values that an empty edit falls back to.
        SpcStatus r = record;
        kespa::TRefreshIntDlg dlg(r);
        EXPECT_EQ(dlg.DispMaskEdit->text(), "800");
        EXPECT_EQ(dlg.ReadMaskEdit->text(), "16");
        // The read time is hidden but still filled and read on Ok. The result goes to ReadTime and
        // not into the record.
        EXPECT_FALSE(dlg.ReadMaskEdit->isVisibleTo(&dlg));
        dlg.DispMaskEdit->setText(QString::fromLatin1(c.refresh));
        dlg.ReadMaskEdit->setText(QString::fromLatin1(c.read));
        dlg.OKBtn->click();
        EXPECT_EQ(r.RefreshInterval, c.refreshOut) << c.refresh;
        EXPECT_EQ(dlg.ReadTime, c.readOut) << c.read;
        EXPECT_EQ(r.DataReadTime, 16); // the caller decides
    }
    SpcStatus r = record;
    kespa::TRefreshIntDlg dlg(r);
    dlg.DispMaskEdit->setText(QStringLiteral("5"));
    dlg.CancelBtn->click();
    EXPECT_EQ(r.RefreshInterval, 800);
}

// ---- natural channels -----------------------------------------------------------

TEST_F(SmallDialogsTest, NaturalChannelsListElevenChannelsAroundTheCentre)
{
    // Static storage keeps the large arrays off the stack. The values rise with the channel, so a
    // cell's number reveals which channel it was taken from.
    static kespa::TFrmNaturalCh::Counts counts{}, overlap{};
    for (int i = 0; i < 8192; ++i) {
        counts[std::size_t(i)] = i * 10;
        overlap[std::size_t(i)] = i + 1;
    }
    // The list starts five below the centre, but not before first and not so late that fewer than
    // eleven channels remain. For centre 1020 in the window 512 to 1023 that would be 1015, which
    // is pulled back to 1013.
    struct Case {
        int centre, first, count, firstListed;
    } cases[] = {
        {2, 0, 4096, 0},        // near channel 0: channels 0 to 10
        {100, 0, 4096, 95},     // centred
        {4095, 0, 4096, 4085},  // on the last shown channel: the last eleven
        {1020, 512, 512, 1013}, // within five of the window's end
        {8191, 0, 8192, 8181},
    };
    kespa::TFrmNaturalCh w;
    w.show();
    EXPECT_EQ(w.Shown, 1);
    EXPECT_EQ(w.StringGrid->item(0, 0)->text(), " Ch ");
    EXPECT_EQ(w.StringGrid->item(0, 1)->text(), "     data");
    EXPECT_EQ(w.StringGrid->item(0, 2)->text(), "      Ovr");
    for (const Case& c : cases) {
        w.ShowChannels(counts, &overlap, c.centre, c.first, c.count);
        EXPECT_EQ(w.firstListed(), c.firstListed) << c.centre;
        // Row 0 holds the headings, so row r shows channel firstListed + r - 1.
        for (int r = 1; r <= 11; ++r) {
            const int ch = c.firstListed + r - 1;
            EXPECT_EQ(w.StringGrid->item(r, 0)->text(), QString::number(ch));
            EXPECT_EQ(w.StringGrid->item(r, 1)->text(), QString::asprintf("%10d", ch * 10));
            EXPECT_EQ(w.StringGrid->item(r, 2)->text(), QString::asprintf("%10d", ch + 1));
        }
    }
    const int withOverlap = w.width();
    // Without overlap counts the third column is hidden and the window shrinks to the grid. Its
    // cells are emptied too, so numbers from the calls above do not linger there.
    w.ShowChannels(counts, nullptr, 50, 0, 4096);
    EXPECT_TRUE(w.StringGrid->isColumnHidden(2));
    EXPECT_LT(w.width(), withOverlap);
    EXPECT_EQ(w.width(), w.StringGrid->width());
    EXPECT_EQ(w.StringGrid->item(1, 2)->text(), "");
    w.close();
    EXPECT_EQ(w.Shown, 0);
}

// Every cell's text inside its cell and every cell inside the window: the
// widest channel and the widest count of a 32-bit spectrum, twelve rows.
TEST_F(SmallDialogsTest, NaturalChannelsShowEveryNumberWholeAndOpenCentred)
{
    static kespa::TFrmNaturalCh::Counts counts{};
    // Written as a difference because 2147483648 does not fit an int. With its sign the number has
    // eleven characters, one more than the "%10d" field, so it is the widest text a cell can get.
    counts.fill(-2147483647 - 1);
    QWidget owner;
    // The owner is placed and shown first, since the window takes its position from it.
    owner.setGeometry(100, 80, 800, 600);
    owner.show();
    kespa::TFrmNaturalCh w(&owner);
    w.ShowChannels(counts, &counts, 8191, 0, 8192);
    w.show();
    QTableWidget* g = w.StringGrid;
    EXPECT_EQ(g->item(11, 0)->text(), "8191");
    EXPECT_EQ(g->item(11, 1)->text(), "-2147483648");
    const QRect window = w.rect();
    // Qt's item views keep this margin free at both sides of a text, so the text must fit into the
    // cell's width less twice the margin.
    const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
    const QFontMetrics fm(g->font());
    for (int r = 0; r < 12; ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(QString::asprintf("row %d column %d", r, c).toStdString());
            // visualItemRect counts from the viewport's corner. Mapped into the window, the
            // rectangle can be compared with the window's own.
            const QRect cell = g->visualItemRect(g->item(r, c)).translated(g->viewport()->mapTo(&w, QPoint()));
            EXPECT_TRUE(window.contains(cell)) << "cell cut by the window";
            EXPECT_GE(cell.height(), fm.height());
            // Leading blanks serve only for alignment and are trimmed, and one pixel of the cell
            // is left to the grid line.
            EXPECT_LE(fm.horizontalAdvance(g->item(r, c)->text().trimmed()) + 2 * margin, cell.width() - 1)
                << g->item(r, c)->text().toStdString();
        }
    // Centred on its owner's window at its first show.
    EXPECT_LE(std::abs(w.frameGeometry().center().x() - owner.frameGeometry().center().x()), 2);
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - owner.frameGeometry().center().y()), 2);
}

// ---- output options ---------------------------------------------------------------

TEST_F(SmallDialogsTest, OutputOptionsFollowTheBoxesAndLists)
{
    kespa::TfrmOutPDlg dlg;
    // The entry at index i stands for the factor i + 1, so index 7 means 8 and index 63 means 64.
    ASSERT_EQ(dlg.cmbbxXCmp->count(), 64);
    EXPECT_EQ(dlg.cmbbxXCmp->itemText(0), "1");
    EXPECT_EQ(dlg.cmbbxYCmp->itemText(63), "64");
    EXPECT_TRUE(dlg.chkbxHead->isChecked() && dlg.chkbxRow->isChecked() && dlg.chkbxChn->isChecked());
    // Three flags and two factors, each expected to be 1: everything is ticked and nothing is
    // compressed.
    EXPECT_EQ(dlg.Header + dlg.OneRow + dlg.ChNumbers + dlg.XCompress + dlg.YCompress, 5);
    dlg.chkbxRow->click();
    EXPECT_EQ(dlg.OneRow, 0);
    // A list reports a change made by code as well as one made by the user, so the factors follow
    // without a click. A box changed by setChecked does not send clicked.
    dlg.cmbbxXCmp->setCurrentIndex(7);
    dlg.cmbbxYCmp->setCurrentIndex(63);
    EXPECT_EQ(dlg.XCompress, 8);
    EXPECT_EQ(dlg.YCompress, 64);
    dlg.chkbxHead->setChecked(false); // set without a click: Ok reads it
    dlg.Button1->click();
    EXPECT_EQ(dlg.OkFlag, 1);
    EXPECT_EQ(dlg.Header, 0);
    EXPECT_EQ(dlg.OneRow, 0);
    EXPECT_EQ(dlg.ChNumbers, 1);

    kespa::TfrmOutPDlg cancelled;
    cancelled.Button2->click();
    EXPECT_EQ(cancelled.OkFlag, 0);
}

TEST_F(SmallDialogsTest, OutputOptionsWithoutCompressAreNarrowAndTheOtherShapeStartsUnticked)
{
    kespa::TfrmOutPDlg dlg;
    // Set before the dialog is shown; the positions and the width checked below are those after
    // show.
    dlg.ShowCompress = 0;
    dlg.show();
    EXPECT_FALSE(dlg.GroupBox2->isVisible());
    EXPECT_EQ(dlg.Button1->x(), 4);
    EXPECT_EQ(dlg.Button2->x(), 70);
    EXPECT_EQ(dlg.Button1->width(), 61);
    EXPECT_EQ(dlg.width(), 142); // the group whole, with its margin at both sides
    dlg.hide();

    kespa::TfrmOutPDlg::Options other;
    other.oneRowTicked = false;
    // With this option off, Ok does not look at the boxes again and the members change by clicks
    // alone, so a box and its member may differ when the dialog closes.
    other.okReadsChecks = false;
    kespa::TfrmOutPDlg o(other);
    EXPECT_FALSE(o.chkbxRow->isChecked());
    EXPECT_EQ(o.OneRow, 0);
    o.chkbxHead->setChecked(false); // not a click: the member stays
    o.Button1->click();
    EXPECT_EQ(o.OkFlag, 1);
    EXPECT_EQ(o.Header, 1);
}

TEST_F(SmallDialogsTest, AboutBoxHasItsStoredTexts)
{
    kespa::TAboutBox box;
    // The title is in half-width kana, so the comparison would fail on the usual full-width
    // spelling.
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報"));
    EXPECT_EQ(box.ProductName->text(), "Saverno.EXE");
    EXPECT_EQ(box.lblWinVers->text(), "for Windows");
    EXPECT_EQ(box.size(), QSize(255, 191));
    // The box is not shown or executed; a click on the button alone sets the dialog's result.
    box.OKButton->click();
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

} // namespace
