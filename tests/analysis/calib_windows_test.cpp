// The two-point and multi-point calibration windows and the energy unit
// dialog, on a data module of their own.
#include "analysis/tfrmecalm.h"
#include "analysis/tfrmecals.h"
#include "analysis/tfrmkev.h"

#include "core/comdata.h"
#include "platform/seams/beep.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using kespa::TfrmEcalM;
using kespa::TfrmEcalS;

// Tests the two calibration windows and the energy unit dialog against a data module owned by the
// fixture, which the windows reach through the global ComData. Points enter as typed edits, marker
// arrays, grid cells or a text table, and OKBtnClick turns them into coefficients for one slot and
// for Template. The two-point window writes to its TargetSlot, the multi-point window to the slot
// that is current. All coefficients start at 9, so a refused calibration or an untouched slot can
// be recognised.
class CalibWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mca::setBeepSound([] {});
        // Set before a test creates its window, since the windows are given no data module of
        // their own.
        kespa::ComData = &cd;
        cd.Template.EngCoefB = 9.0f;
        cd.Template.EngCoefC = 9.0f;
        for (auto& s : cd.Status) {
            // 9 is a value that no calibration in these tests produces.
            s.EngCoefA = 9.0f;
            s.EngCoefB = 9.0f;
            s.EngCoefC = 9.0f;
        }
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.done());
        // cd is a member of the fixture and dies with it, so the global pointer must not outlast
        // the test.
        kespa::ComData = nullptr;
        mca::setBeepSound({});
    }

    kespa::TComData cd;
    testsupport::ScriptedPrompts prompts;
    QTemporaryDir dir;
};

TEST_F(CalibWindowTest, TwoPointsGiveTheStraightLineInSlotAndTemplate)
{
    TfrmEcalS w;
    w.TargetSlot = 6;
    // Edit1 and Edit3 are energies, Edit2 and Edit4 their channels: (600 − 100) / (1200 − 200) =
    // 0.5, and 100 − 0.5 × 200 = 0.
    w.Edit1->setText("100");
    w.Edit2->setText("200");
    w.Edit3->setText("600");
    w.Edit4->setText("1200");
    ASSERT_TRUE(w.OKBtnClick());
    for (const kespa::SpcStatus* s : {&cd.Status[6], &cd.Template}) {
        EXPECT_FLOAT_EQ(s->EngCoefA, 0.0f);
        EXPECT_FLOAT_EQ(s->EngCoefB, 0.5f);
        // An absolute tolerance, because EXPECT_FLOAT_EQ allows next to nothing around 0 and the
        // subtraction may leave a small remainder.
        EXPECT_NEAR(s->EngCoefC, 0.0f, 1e-4);
    }
    EXPECT_EQ(cd.Status[1].EngCoefB, 9.0f);
}

TEST_F(CalibWindowTest, TwoPointRefusesEqualChannelsAndEmptyEdits)
{
    TfrmEcalS w;
    w.TargetSlot = 1;
    // Equal channels (500 twice, which would divide by 0), an empty energy, and a lone minus sign.
    const std::vector<std::array<const char*, 4>> bad = {
        {"100", "500", "600", "500"}, {"", "200", "600", "1200"}, {"100", "200", "-", "1200"}};
    for (const auto& t : bad) {
        w.Edit1->setText(t[0]);
        w.Edit2->setText(t[1]);
        w.Edit3->setText(t[2]);
        w.Edit4->setText(t[3]);
        // Every refusal shows one message and makes OKBtnClick return false.
        prompts.answerMessage(mca::MsgAnswer::Ok);
        EXPECT_FALSE(w.OKBtnClick());
    }
    EXPECT_EQ(cd.Status[1].EngCoefA, 9.0f);
    EXPECT_EQ(cd.Template.EngCoefB, 9.0f);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Equal channels")));
}

TEST_F(CalibWindowTest, TwoPointTakesTheTwoSmallestMarkers)
{
    TfrmEcalS w;
    w.Edit2->setText("11");
    w.Edit4->setText("22");
    w.FormShow(); // no markers: the edits stay
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("11"));
    // -1 marks an unused place, and the used ones may stand anywhere and in any order.
    std::array<int32_t, 14> m;
    m.fill(-1);
    m[2] = 900;
    m[5] = 150;
    m[9] = 2000;
    w.SetMarkers(m);
    w.FormShow();
    // 150 and 900 are the two smallest of the three, padded to four places; 2000 is left out.
    EXPECT_EQ(w.Edit2->text(), QStringLiteral(" 150"));
    EXPECT_EQ(w.Edit4->text(), QStringLiteral(" 900"));
    m.fill(-1);
    m[0] = 42;
    w.SetMarkers(m);
    // With a single marker only the first channel is replaced, so Edit4 keeps the 900 of the
    // previous call.
    w.FormShow();
    EXPECT_EQ(w.Edit2->text(), QStringLiteral("  42"));
    EXPECT_EQ(w.Edit4->text(), QStringLiteral(" 900"));
}

TEST_F(CalibWindowTest, MultiPointGridFromMarkersAndItsFit)
{
    TfrmEcalM w;
    std::array<int32_t, 14> ch;
    ch.fill(-1);
    std::array<float, 14> e{};
    // ch and e belong together by index. The grid sorts by channel and must carry each energy
    // along: 150 with 75 comes first, although it was given second.
    ch[0] = 900, e[0] = 450.0f;
    ch[1] = 150, e[1] = 75.0f;
    ch[4] = 2000, e[4] = 1000.0f;
    // Three markers fill rows 1 to 3, so this text in row 4 must survive FormShow.
    w.SetCell(1, 4, "keep");
    w.SetMarkers(ch, e);
    w.FormShow();
    EXPECT_EQ(w.StringGrid1->columnWidth(1), 66);
    EXPECT_EQ(w.Cell(0, 20), QStringLiteral("20"));
    EXPECT_EQ(w.Cell(2, 1), QStringLiteral(" 150"));
    EXPECT_EQ(w.Cell(1, 1), QStringLiteral("   75.00"));
    EXPECT_EQ(w.Cell(2, 2), QStringLiteral(" 900"));
    EXPECT_EQ(w.Cell(2, 3), QStringLiteral("2000"));
    EXPECT_EQ(w.Cell(1, 3), QStringLiteral(" 1000.00"));
    EXPECT_EQ(w.Cell(1, 4), QStringLiteral("keep"));
    // Emptied again so that only the three marker rows are in the table when the fit runs.
    w.SetCell(1, 4, "");

    // Set only after FormShow, so the result must go to the slot that is current when OK is
    // clicked.
    cd.CurSlot = 5;
    ASSERT_TRUE(w.OKBtnClick());
    EXPECT_EQ(w.FilledRows, 3);
    for (const kespa::SpcStatus* s : {&cd.Status[5], &cd.Template}) {
        // The points lie on energy = 0.5 × channel, so A and C should vanish. A needs the tightest
        // limit because it is multiplied by the squared channel: 1e-7 × 2000² is already 0.4.
        EXPECT_NEAR(s->EngCoefA, 0.0f, 1e-7);
        EXPECT_NEAR(s->EngCoefB, 0.5f, 1e-5);
        EXPECT_NEAR(s->EngCoefC, 0.0f, 1e-2);
    }
}

TEST_F(CalibWindowTest, MultiPointRefusesTooFewRowsAndCellsThatAreNoNumber)
{
    TfrmEcalM w;
    w.FormShow();
    w.SetCell(1, 1, "100");
    w.SetCell(2, 1, "200");
    // One filled row is too few for a fit.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_FALSE(w.OKBtnClick());
    // A decimal comma makes the cell no number, and the whole table is refused instead of the row
    // being skipped.
    w.SetCell(1, 2, "600,5");
    w.SetCell(2, 2, "1200");
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_FALSE(w.OKBtnClick());
    w.SetCell(1, 2, "600");
    w.SetCell(2, 2, "200");
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_FALSE(w.OKBtnClick()); // one channel twice: no curve
    // None of the three refusals may have written anything, neither to Template nor to the slot.
    EXPECT_EQ(cd.Template.EngCoefB, 9.0f);
    EXPECT_EQ(cd.Status[0].EngCoefB, 9.0f);
}

TEST_F(CalibWindowTest, EnterWalksTheGrid)
{
    TfrmEcalM w;
    w.FormShow();
    w.StringGrid1->setCurrentCell(3, 1);
    // From the energy column Enter goes to the channel of the same row, and from there to the
    // energy of the next row.
    w.StringGrid1KeyPress();
    EXPECT_EQ(w.StringGrid1->currentColumn(), 2);
    EXPECT_EQ(w.StringGrid1->currentRow(), 3);
    w.StringGrid1KeyPress();
    EXPECT_EQ(w.StringGrid1->currentColumn(), 1);
    EXPECT_EQ(w.StringGrid1->currentRow(), 4);
    // The last cell of the grid: there is no next row, so Enter beeps and stays.
    w.StringGrid1->setCurrentCell(20, 2);
    mca::resetBeepCount();
    w.StringGrid1KeyPress();
    EXPECT_EQ(mca::beepCount(), 1);
    EXPECT_EQ(w.StringGrid1->currentRow(), 20);
}

// Qt's warnings while a test runs.
std::vector<std::string>* warningsSeen = nullptr;
// A Qt message handler is a plain function and cannot capture anything, so it reaches the test's
// list through warningsSeen; while that is null, messages are dropped. Debug and info output is
// ignored.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (warningsSeen && type != QtDebugMsg && type != QtInfoMsg)
        warningsSeen->push_back(text.toStdString());
}

TEST_F(CalibWindowTest, TypingTheTableWithEnterFillsItQuietly)
{
    TfrmEcalM w;
    w.show();
    w.activateWindow();
    // Without an active window there is no focus widget, and the keys below would have no
    // receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    std::vector<std::string> warnings;
    // Connected before the handler is installed, so no warning is lost in between.
    warningsSeen = &warnings;
    const QtMessageHandler old = qInstallMessageHandler(keepWarning);
    // What a user types: energy, Enter, channel, Enter, row after row, each
    // key to whatever has the focus (the cell editor the grid opened).
    const char* cells[][2] = {{"59.5", "119"}, {"661.7", "1323"}, {"1173.2", "2346"}, {"1332.5", "2665"},
                              {"1460.8", "2921"}};
    for (const auto& row : cells)
        for (const char* text : row) {
            // Asked for anew for each text, because the Enter before it has moved the focus on. It
            // is asked for once more before Return, as typing may have opened a cell editor that
            // now has the focus.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus);
            QTest::keyClicks(focus, text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    // The previous handler returns before the list is disconnected, so later messages take their
    // usual way.
    qInstallMessageHandler(old);
    warningsSeen = nullptr;
    // Grid row 0 holds the headings, so cells[r - 1] belongs to row r.
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(w.Cell(1, r), QString::fromLatin1(cells[r - 1][0])) << "row " << r;
        EXPECT_EQ(w.Cell(2, r), QString::fromLatin1(cells[r - 1][1])) << "row " << r;
    }
    // Ten Enters through two columns end five rows further down, at the energy of row 6.
    EXPECT_EQ(w.StringGrid1->currentRow(), 6);
    EXPECT_EQ(w.StringGrid1->currentColumn(), 1);
    // Gathers the texts so that a failure shows which warnings came.
    std::string all;
    for (const std::string& t : warnings)
        all += "\n  " + t;
    EXPECT_TRUE(warnings.empty()) << "warnings:" << all;
}

TEST_F(CalibWindowTest, TextTableWrittenReadAndRefused)
{
    TfrmEcalM w;
    w.FormShow();
    w.SetCell(1, 1, "122.06");
    w.SetCell(2, 1, "244");
    w.SetCell(1, 2, "661.66");
    w.SetCell(2, 2, "1323");
    w.SetCell(1, 3, "1332.5"); // no channel: not counted
    // The name is given without an extension, and the file must appear as table.txt.
    prompts.answerFile(dir.filePath("table"));
    w.WriteTextFile1Click();
    EXPECT_TRUE(prompts.files().back().save);
    // Energy, comma, channel, with a line feed between rows and none after the last. Row 3 has no
    // channel and is left out.
    EXPECT_EQ(testsupport::readFileBytes(dir.filePath("table.txt")), QByteArray("122.06,244\n661.66,1323"));

    // Reading replaces the whole table.
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("one.txt"), "59.5,119\r\n"));
    // Row 5 is filled to show that reading clears rows the file does not reach. The file ends its
    // line with \r\n, and the \r must not end up in the channel cell.
    w.SetCell(1, 5, "old");
    w.SetCell(2, 5, "99");
    prompts.answerFile(dir.filePath("one.txt"));
    w.ReadTextFile1Click();
    EXPECT_EQ(w.Cell(1, 1), QStringLiteral("59.5"));
    EXPECT_EQ(w.Cell(2, 1), QStringLiteral("119"));
    for (int r = 2; r <= 20; ++r) {
        EXPECT_TRUE(w.Cell(1, r).isEmpty()) << r;
        EXPECT_TRUE(w.Cell(2, r).isEmpty()) << r;
    }

    // A file that cannot be read or written: the message, nothing changed.
    w.ReadFailText = QStringLiteral("The file cannot be read !");
    w.WriteFailText = QStringLiteral("The file cannot be written !");
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // -1 reports the failure, and the table read before stays in the grid.
    EXPECT_EQ(w.ReadTable(dir.filePath("missing.txt")), -1);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The file cannot be read !"));
    EXPECT_EQ(w.Cell(1, 1), QStringLiteral("59.5"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // The directory does not exist, so the file cannot be created.
    EXPECT_EQ(w.WriteTable(dir.filePath("no/such/dir/t.txt")), -1);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("The file cannot be written !"));
}

TEST_F(CalibWindowTest, WritingATableAsksAboutTheNameItGets)
{
    // The dialog does not ask: the name it returns may still get ".txt",
    // so the question is about the file that would be replaced.
    struct Case {
        const char* what;
        const char* chosen;
        const char* existing; // a file there before, holding "old"
        std::optional<mca::MsgAnswer> answer; // none: no question
        const char* written;  // the file that then holds the table, or nullptr
    } cases[] = {
        {"appended name exists, No", "t1", "t1.txt", mca::MsgAnswer::No, nullptr},
        {"appended name exists, Yes", "t2", "t2.txt", mca::MsgAnswer::Yes, "t2.txt"},
        {"only the typed name exists", "t3", "t3", std::nullopt, "t3.txt"},
        {"typed name with its extension exists", "t4.txt", "t4.txt", mca::MsgAnswer::Yes, "t4.txt"},
        {"a new name", "t5", nullptr, std::nullopt, "t5.txt"},
    };
    TfrmEcalM w;
    w.FormShow();
    w.SetCell(1, 1, "122.06");
    w.SetCell(2, 1, "244");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.existing)
            ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath(c.existing), "old"));
        // The message list grows over all cases, so the number before this one tells whether this
        // case asked.
        const std::size_t asked = prompts.messages().size();
        prompts.answerFile(dir.filePath(c.chosen));
        if (c.answer)
            prompts.answerMessage(*c.answer);
        // Goes through the menu action and not the method, so the connection between the two is
        // tested too.
        w.WriteTextFile1->trigger();
        EXPECT_FALSE(prompts.files().back().confirmOverwrite);
        ASSERT_EQ(prompts.messages().size(), asked + (c.answer ? 1 : 0));
        if (c.answer) {
            const mca::MessageRequest& q = prompts.messages().back();
            // The question names the file alone, without its directory, and with the extension it
            // gets: "t1" was typed, but the text begins with "t1.txt".
            EXPECT_TRUE(q.text.startsWith(QFileInfo(QString::fromLatin1(c.existing)).fileName() +
                                          QStringLiteral(" already exists.")))
                << q.text.toStdString();
            EXPECT_EQ(q.buttons, mca::MsgButtons::YesNo);
        }
        // The old file must be intact when it is not the one written: t1.txt after No, and t3,
        // beside which t3.txt was created.
        if (c.existing && (!c.written || QString::fromLatin1(c.existing) != QString::fromLatin1(c.written)))
            EXPECT_EQ(testsupport::readFileBytes(dir.filePath(c.existing)), QByteArray("old"));
        if (c.written)
            EXPECT_EQ(testsupport::readFileBytes(dir.filePath(c.written)), QByteArray("122.06,244"));
    }
}

TEST_F(CalibWindowTest, NewTableAsksAndClears)
{
    TfrmEcalM w;
    w.FormShow();
    w.NewQuestionText = QStringLiteral("Clear the table and start a new one?");
    w.NewQuestionCaption = QStringLiteral("New table");
    w.SetCell(1, 1, "1");
    // Cancel keeps the table, and only Ok clears it.
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    w.NewCreate1Click();
    EXPECT_EQ(w.Cell(1, 1), QStringLiteral("1"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    w.NewCreate1Click();
    EXPECT_TRUE(w.Cell(1, 1).isEmpty());
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Clear the table and start a new one?"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("New table"));
    EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::Information);
}

TEST_F(CalibWindowTest, EnergyUnitNeedsThreeLetters)
{
    mca::setFieldText(cd.Template.EngUnit, QStringLiteral("keV"));
    // The dialog works on the record it is given: it shows that record's unit at once and writes
    // back on accept().
    kespa::TfrmKev dlg(cd.Template);
    EXPECT_EQ(dlg.MaskEdit1->text(), QStringLiteral("keV"));
    EXPECT_TRUE(dlg.MaskEdit1->font().bold());
    dlg.MaskEdit1->setText("MeV");
    dlg.accept();
    EXPECT_EQ(dlg.OkFlag, 1);
    EXPECT_EQ(mca::fieldText(cd.Template.EngUnit), QStringLiteral("MeV"));

    kespa::TfrmKev again(cd.Template);
    // A single letter is refused: accept() leaves OkFlag at 0 and the unit from the first dialog
    // in place.
    again.MaskEdit1->setText("e");
    again.accept();
    EXPECT_EQ(again.OkFlag, 0);
    EXPECT_EQ(mca::fieldText(cd.Template.EngUnit), QStringLiteral("MeV"));
}

} // namespace
