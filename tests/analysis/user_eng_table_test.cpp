// The user energy table: a new table saved under a typed or asked-for name,
// a table loaded and its load errors, overwrite refused, a failed save that
// brings the editor back with what was typed, and the editor's checks.
#include "analysis/tcalcmodule.h"
#include "analysis/tuserengform.h"
#include "platform/marnok/marnok.h"
#include "platform/seams/beep.h"
#include "tests/support/scripted_prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::control;

// Drives the module's table editing from start to end without a user: answers for message boxes,
// file dialogs and the editor are queued first, then EditUserEngTable runs and uses them up.
// Messages, files and dialogs are recorded separately, each list indexed in the order asked.
class UserEngTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mca::setBeepSound([] {});
        // Shown by the editor as "2024/02/03 04:05:06": the fourth element, 0, does not appear in
        // that text, and the time starts at the fifth.
        const int16_t date[7] = {2024, 2, 3, 0, 4, 5, 6};
        std::copy(std::begin(date), std::end(date), m.Header.StartDate);
        m.Header.EngCoefB = 0.5f;
    }
    void TearDown() override
    {
        // Checked after each test, so an answer that was queued but never asked for fails the test
        // even if its own checks pass.
        EXPECT_TRUE(prompts.done());
        mca::setBeepSound({});
    }
    std::array<float, 20> read(const QString& path)
    {
        // Zeroed first, so after a failed read the caller gets zeros and a recorded failure, not
        // random values. The count 20 is the one the tests also write with.
        std::array<float, 20> e{};
        EXPECT_EQ(FileEngRead(QFile::encodeName(path).constData(), e.data(), 20), 0);
        return e;
    }
    // The editor: type a name and some energies, press OK.
    void answerEditor(const QString& name, std::vector<std::pair<int, QString>> edits = {},
                      std::function<void(QDialog&)> look = {})
    {
        // Captured by value because the function runs later, inside EditUserEngTable, when the
        // parameters of answerEditor are gone. The look step comes first so that it sees the
        // editor before anything is typed.
        prompts.answerDialog([name, edits, look](QDialog& d) {
            if (look)
                look(d);
            // A null name leaves the path as the editor shows it; an empty but non-null one would
            // clear it.
            if (!name.isNull())
                control<QLineEdit>(d, "PathEdit")->setText(name);
            // The numbers follow the control names and start at 1: {2, "136.4"} goes into Edit2
            // and ends up in element 1 of the saved table.
            for (const auto& [i, text] : edits)
                control<QLineEdit>(d, ("Edit" + std::to_string(i)).c_str())->setText(text);
            control<QPushButton>(d, "Button1")->click();
            return int(QDialog::Accepted);
        });
    }
    void answerCancel()
    {
        prompts.answerDialog([](QDialog& d) {
            control<QPushButton>(d, "Button2")->click();
            return int(QDialog::Rejected);
        });
    }

    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    kespa::TCalcModule m;
};

TEST_F(UserEngTableTest, NewTableIsShownAndSavedWithEngAdded)
{
    prompts.answerMessage(mca::MsgAnswer::Yes);
    QStringList shown;
    const QString name = dir.filePath("lab");
    answerEditor(name, {{2, "136.4"}}, [&shown](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Edit User Energy Table");
        // No border icons: a title bar without a close box.
        EXPECT_TRUE(d.windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_FALSE(d.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
        shown << control<QLabel>(d, "Label3")->text() << control<QLabel>(d, "Label5")->text();
        for (int i = 1; i <= 9; ++i)
            shown << control<QLineEdit>(d, ("Edit" + std::to_string(i)).c_str())->text();
    });
    EXPECT_EQ(m.EditUserEngTable(), 0);
    EXPECT_EQ(m.OKFlag, 1);
    EXPECT_EQ(prompts.messages()[0].text, "  ** Edit User EngTbl **\n\nNew Create ?");
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::YesNoCancel);
    EXPECT_EQ(shown, QStringList({"0000/00/00 00:00:00", "A=0.0000e+00 B=5.0000e-01 C=0.0000e+00", "122.1",
                                  "136.5", "165.9", "661.7", "898.0", "1173.2", "1332.5", "1836.1", "0.0"}));
    const auto e = read(name + ".eng");
    // Energies left as shown keep their digits; the typed one is taken.
    EXPECT_FLOAT_EQ(e[0], 122.06f);
    EXPECT_FLOAT_EQ(e[1], 136.4f);
    EXPECT_FLOAT_EQ(e[7], 1836.06f);
    EXPECT_FLOAT_EQ(e[8], 0.0f);
}

TEST_F(UserEngTableTest, EngIsAddedOnlyWhenTheFileNameHasNoDot)
{
    const struct { const char* typed; const char* saved; } cases[] = {
        {"run.2024/lab", "run.2024/lab.eng"}, // a dot in a directory does not count
        {"plain/lab.tbl", "plain/lab.tbl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(c.typed)).path()));
        prompts.answerMessage(mca::MsgAnswer::Yes);
        answerEditor(dir.filePath(c.typed));
        EXPECT_EQ(m.EditUserEngTable(), 0);
        EXPECT_FLOAT_EQ(read(dir.filePath(c.saved))[0], 122.06f);
    }
}

TEST_F(UserEngTableTest, LoadedTableIsEditedAndAnExistingFileNeedsYes)
{
    const QString path = dir.filePath("old.eng");
    std::array<float, 20> e{};
    e[0] = 59.54f;
    e[1] = 661.66f;
    ASSERT_EQ(FileEngWrite(QFile::encodeName(path).constData(), e.data(), 20), 0);

    prompts.answerMessage(mca::MsgAnswer::No);
    prompts.answerFile(path);
    QString date, pathShown, first;
    bool stayedOpen = false;
    // Capturing by reference is fine here because the locals outlive the EditUserEngTable call in
    // which the function runs.
    prompts.answerDialog([&](QDialog& d) {
        date = control<QLabel>(d, "Label3")->text();
        pathShown = control<QLineEdit>(d, "PathEdit")->text();
        first = control<QLineEdit>(d, "Edit1")->text();
        control<QLineEdit>(d, "Edit3")->setText("1460.82");
        control<QPushButton>(d, "Button1")->click(); // overwrite? No: the editor stays
        // A refused close leaves -1 as the result, which tells a dialog still open from one
        // accepted or rejected.
        stayedOpen = d.result() == -1;
        control<QPushButton>(d, "Button1")->click(); // Yes
        return int(QDialog::Accepted);
    });
    // Queued after the dialog but still before the call that needs them. The message answers are
    // used in order: No to creating a new table, No to overwriting, then Yes.
    prompts.answerMessage(mca::MsgAnswer::No);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    EXPECT_EQ(m.EditUserEngTable(), 0);
    EXPECT_TRUE(stayedOpen);
    // Unlike a new table, a loaded one is shown with the start date from the module's header.
    EXPECT_EQ(date, "2024/02/03 04:05:06");
    EXPECT_EQ(pathShown, path);
    EXPECT_EQ(first, "59.5");
    EXPECT_EQ(prompts.messages()[1].text, "File Save\n\nThe same file exists.Do you overwrite?");
    EXPECT_EQ(prompts.files()[0].title, "Read Energy Table File");
    const auto saved = read(path);
    EXPECT_FLOAT_EQ(saved[0], 59.54f);
    EXPECT_FLOAT_EQ(saved[2], 1460.82f);
}

TEST_F(UserEngTableTest, LoadErrorsEndWithTheirMessage)
{
    QFile bad(dir.filePath("bad.eng"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a table\n");
    bad.close();
    const struct {
        QString path;
        const char* text;
    } cases[] = {
        {dir.filePath("missing.eng"), "Energy table File load\nCan't open file !!"},
        {dir.filePath("bad.eng"), "Energy table File load\nCan't read data !!"},
    };
    for (const auto& c : cases) {
        // The order of one round: No to a new table, the file to load, and Yes to close the
        // warning. The editor never opens, so no dialog answer is queued.
        prompts.answerMessage(mca::MsgAnswer::No);
        prompts.answerFile(c.path);
        prompts.answerMessage(mca::MsgAnswer::Yes);
        EXPECT_LT(m.EditUserEngTable(), 0);
        EXPECT_EQ(m.OKFlag, 0);
        // The recorded messages pile up over the rounds, so the newest is taken from the back.
        EXPECT_EQ(prompts.messages().back().text, c.text);
        EXPECT_EQ(prompts.messages().back().icon, mca::MsgIcon::Warning);
    }
    // No, then no file: the default table; Cancel at the question: nothing at all.
    prompts.answerMessage(mca::MsgAnswer::No);
    prompts.answerFile(QString());
    answerCancel();
    EXPECT_EQ(m.EditUserEngTable(), 0);
    prompts.answerMessage(mca::MsgAnswer::Cancel);
    EXPECT_EQ(m.EditUserEngTable(), 0);
    // Only the cancelled default table opened the editor; neither the two load errors nor Cancel
    // at the question did.
    EXPECT_EQ(prompts.dialogs().size(), 1u);
}

TEST_F(UserEngTableTest, FailedSaveReopensTheEditorWithTheTableAsTyped)
{
    int writes = 0;
    // Replaces the library's write function: the first call reports failure without touching the
    // disk, and later calls do the real write, so the retry can succeed.
    m.Library.engWrite = [&writes](const char* path, const float* e, int32_t n) {
        return ++writes == 1 ? -1 : FileEngWrite(path, e, n);
    };
    prompts.answerMessage(mca::MsgAnswer::Yes);
    answerEditor("*.eng", {{1, "88.03"}});
    prompts.answerFile(dir.filePath("asked")); // "*" asks for the name
    prompts.answerMessage(mca::MsgAnswer::Yes); // Can't save file !!
    QString again;
    // Only OK is pressed this time. No second file name is queued, so the reopened editor must
    // still hold the name chosen before, as well as the typed energy.
    prompts.answerDialog([&again](QDialog& d) {
        again = control<QLineEdit>(d, "Edit1")->text();
        control<QPushButton>(d, "Button1")->click();
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(m.EditUserEngTable(), 0);
    EXPECT_EQ(prompts.files()[0].title, "Write Energy Table File");
    EXPECT_TRUE(prompts.files()[0].save);
    EXPECT_EQ(prompts.messages()[1].text, "Energy table File Save\nCan't save file !!");
    EXPECT_EQ(again, "88.03");
    EXPECT_FLOAT_EQ(read(dir.filePath("asked.eng"))[0], 88.03f);
}

TEST_F(UserEngTableTest, EditorChecksAndKeys)
{
    // The form is used directly, without the module; FormCloseQuery is called by hand to see
    // whether it would let the form close.
    kespa::TUserEngForm form;
    form.Energies = {};
    form.ShowEnergies();
    form.PathEdit->setText(dir.filePath("x.eng"));
    // A field that is no number keeps the form open.
    form.Edits[4]->setText("-");
    // Puts the form in the state it has after OK, so that the close query runs its checks.
    form.OKFlag = 1;
    prompts.answerMessage(mca::MsgAnswer::Yes);
    EXPECT_FALSE(form.FormCloseQuery());
    EXPECT_EQ(form.Result, -1);
    // The message counts from 1, so Edits[4] is reported as # 5.
    EXPECT_EQ(prompts.messages().back().text, "STD Energy # 5 is not a number.");
    // "*" and Cancel in the save dialog keeps it open too.
    form.Edits[4]->setText("5");
    form.PathEdit->setText("*.eng");
    prompts.answerFile(QString());
    EXPECT_FALSE(form.FormCloseQuery());
    // Refer... fills the name and its hint.
    prompts.answerFile(dir.filePath("ref.eng"));
    form.Button3->click();
    EXPECT_EQ(form.PathEdit->text(), dir.filePath("ref.eng"));
    EXPECT_EQ(form.PathEdit->toolTip(), dir.filePath("ref.eng"));
    EXPECT_TRUE(form.FormCloseQuery());
    // The accepted close is what carries the text of the fields over into Energies.
    EXPECT_FLOAT_EQ(form.Energies[4], 5.0f);
    EXPECT_EQ(form.Edits[0]->maxLength(), 9);
    EXPECT_EQ(form.PathEdit->maxLength(), 63);
}

// The user table's name is held by its 63-character edit: a longer path is
// refused with a message that names it on every route, and never cut (a cut
// "...table.eng" saved to "...table.e").
TEST_F(UserEngTableTest, NamesLongerThanTheEditAreRefusedNeverCut)
{
    const QString deep = dir.filePath(QString(70, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString longName = deep + QStringLiteral("/table.eng");
    std::array<float, 20> e{};
    e[0] = 59.54f;
    ASSERT_EQ(FileEngWrite(QFile::encodeName(longName).constData(), e.data(), 20), 0);
    const auto named = [&](const QString& text) {
        return prompts.messages().back().text.contains(longName) && text.contains(QLatin1String("63"));
    };

    // Loaded: the table comes in, the name to save to is asked for.
    prompts.answerMessage(mca::MsgAnswer::No); // not a new table
    prompts.answerFile(longName);
    prompts.answerMessage(mca::MsgAnswer::Yes); // the name is refused
    QString shown;
    float first = 0;
    prompts.answerDialog([&](QDialog& d) {
        shown = control<QLineEdit>(d, "PathEdit")->text();
        first = static_cast<kespa::TUserEngForm&>(d).Energies[0];
        control<QPushButton>(d, "Button2")->click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(m.EditUserEngTable(), 0);
    EXPECT_TRUE(named(prompts.messages().back().text));
    EXPECT_EQ(shown, "*.eng");
    EXPECT_FLOAT_EQ(first, 59.54f);

    kespa::TUserEngForm form;
    form.ShowEnergies();
    // Refer...: the edit keeps its text.
    form.PathEdit->setText(dir.filePath("x.eng"));
    prompts.answerFile(longName);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    form.Button3->click();
    EXPECT_EQ(form.PathEdit->text(), dir.filePath("x.eng"));
    EXPECT_TRUE(named(prompts.messages().back().text));
    // The save dialog: refused, the form stays open.
    form.PathEdit->setText("*.eng");
    form.OKFlag = 1;
    prompts.answerFile(longName);
    prompts.answerMessage(mca::MsgAnswer::Yes);
    EXPECT_FALSE(form.FormCloseQuery());
    EXPECT_EQ(form.Result, -1);
    EXPECT_TRUE(named(prompts.messages().back().text));
}

} // namespace
