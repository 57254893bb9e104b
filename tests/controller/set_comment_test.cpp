// The per-unit comment and save-path editor.

#include "tests/controller/window_fixture.h"

#include "automation/tfrmhelppath.h"
#include "controller/tfrmsetcomment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using kmtest::WindowTest;

// Opens each test on a running window with units 2 and 4 marked online and known directories and a
// comment already stored. The dialog is built on the same data object, so a test edits grid cells
// and then reads the result back through the unit accessors.
class SetCommentTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The marks are written before start(), and units 2 and 4 are the online ones once the
        // window runs.
        writeMarks({2, 4});
        start();
        d->SetUnitDir(2, QStringLiteral("/data/two"));
        d->SetUnitDir(4, QStringLiteral("/data/four"));
        d->SetUnitComment(2, QStringLiteral("sample two"));
    }
    // Rows count from 0 and units from 1, so unit 4 is row 3. The item pointer is used unchecked,
    // so the cell must exist.
    static QString cell(kespamon::TfrmSetComment& dlg, int row, int col) { return dlg.grid()->item(row, col)->text(); }
    static QPushButton* refer(kespamon::TfrmSetComment& dlg)
    {
        return dlg.findChild<QPushButton*>(QStringLiteral("btnRefer"));
    }
};

TEST_F(SetCommentTest, PathModeShowsTheOnlineUnitsAndOkWritesOnlyThem)
{
    kespamon::TfrmSetComment dlg(*d);
    // Mode chooses what column 1 edits, 1 for directories and 0 for comments. It is set before
    // FormShow, which fills the title and grid.
    dlg.Mode = 1;
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Setup Save File Path"));
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Set Save File Path (ex. c:/mcadata) -->"));
    EXPECT_FALSE(refer(dlg)->isHidden());
    for (int r = 0; r < 16; ++r) {
        if (r == 1 || r == 3) {
            EXPECT_EQ(cell(dlg, r, 0), QString::asprintf("#%02d", r + 1));
        } else {
            EXPECT_EQ(cell(dlg, r, 0), QStringLiteral("#--")) << r;
            EXPECT_EQ(cell(dlg, r, 1), QStringLiteral("----")) << r;
        }
    }
    EXPECT_EQ(cell(dlg, 1, 1), QStringLiteral("/data/two"));
    EXPECT_EQ(cell(dlg, 3, 1), QStringLiteral("/data/four"));

    // Unit 7 is offline and sits in row 6. Its directory is remembered so that text typed in that
    // row can be shown to have no effect after OK.
    const QString before7 = d->UnitDirText(7);
    dlg.grid()->item(1, 1)->setText(QStringLiteral("/new/two"));
    dlg.grid()->item(6, 1)->setText(QStringLiteral("/typed/for/offline"));
    dlg.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(dlg.LastTag, 1);
    EXPECT_EQ(d->UnitDirText(2), QStringLiteral("/new/two"));
    EXPECT_EQ(d->UnitDirText(4), QStringLiteral("/data/four"));
    EXPECT_EQ(d->UnitDirText(7), before7);
}

TEST_F(SetCommentTest, CommentModeKeeps63CharactersAndCancelKeepsNothing)
{
    {
        kespamon::TfrmSetComment dlg(*d);
        dlg.Mode = 0;
        dlg.FormShow();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Setup File Comment"));
        EXPECT_TRUE(refer(dlg)->isHidden());
        EXPECT_EQ(cell(dlg, 1, 1), QStringLiteral("sample two"));
        dlg.grid()->item(1, 1)->setText(QString(80, QLatin1Char('x')));
        dlg.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        EXPECT_EQ(dlg.LastTag, 0);
        EXPECT_EQ(d->UnitCommentText(2), QStringLiteral("sample two"));
    }
    // Through the menu, answered by role.
    prompts.answerDialog([](QDialog& dlg) {
        // The cast is unchecked, so the menu command must open this very dialog. Returning
        // Accepted is enough to store the text, with no click on Button1.
        auto& editor = static_cast<kespamon::TfrmSetComment&>(dlg);
        editor.grid()->item(3, 1)->setText(QString(80, QLatin1Char('y')));
        return QDialog::Accepted;
    });
    w->SetFileComment1Click();
    // Of the 80 characters typed, the first 63 are stored.
    EXPECT_EQ(d->UnitCommentText(4), QString(63, QLatin1Char('y')));
    EXPECT_TRUE(prompts.done());
}

TEST_F(SetCommentTest, ReferFollowsTheSelectedRowAndSetsTheDirectoryAtOnce)
{
    kespamon::TfrmSetComment dlg(*d);
    dlg.Mode = 1;
    dlg.FormShow();
    EXPECT_FALSE(refer(dlg)->isEnabled()) << "unit 1 is offline";
    dlg.grid()->setCurrentCell(3, 1);
    EXPECT_EQ(dlg.SelRow, 3);
    EXPECT_TRUE(refer(dlg)->isEnabled());
    dlg.grid()->setCurrentCell(5, 1);
    EXPECT_FALSE(refer(dlg)->isEnabled());

    // The selection goes back to unit 4 because Refer works on the selected row.
    dlg.grid()->setCurrentCell(3, 1);
    prompts.answerDialog([](QDialog& path) {
        auto& help = static_cast<mca::TfrmHelpPath&>(path);
        EXPECT_EQ(help.windowTitle(), QStringLiteral("Setup Path"));
        EXPECT_EQ(help.Edit1->text(), QStringLiteral("/data/four"));
        EXPECT_EQ(help.Rec.Filter, QStringLiteral("Vexo Format(*.DAT)|*.dat|All(*.*)|*.*"));
        // The text is set before OK is clicked, because the click is what takes it over.
        help.Edit1->setText(QStringLiteral("/chosen/dir"));
        path.findChild<QPushButton*>(QStringLiteral("Button1"))->click(); // OK
        return QDialog::Accepted;
    });
    dlg.btnReferClick();
    EXPECT_EQ(d->UnitDirText(4), QStringLiteral("/chosen/dir"));
    EXPECT_EQ(cell(dlg, 3, 1), QStringLiteral("/chosen/dir"));
    // Unlike text typed into a cell, a directory chosen through Refer does not wait for the
    // editor's OK, so rejecting the editor cannot undo it.
    dlg.reject();
    EXPECT_EQ(d->UnitDirText(4), QStringLiteral("/chosen/dir")) << "kept after CANCEL";

    // CANCEL in the path dialog changes nothing.
    prompts.answerDialog([](QDialog& path) {
        path.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        return QDialog::Rejected;
    });
    dlg.btnReferClick();
    EXPECT_EQ(d->UnitDirText(4), QStringLiteral("/chosen/dir"));
    EXPECT_TRUE(prompts.done());
}

} // namespace
