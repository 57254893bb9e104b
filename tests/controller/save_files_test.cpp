// Save Files and Quick Save: the file names, the steps driven through Timer2
// with the dialogs answered, and what lands on disk.

#include "tests/controller/window_fixture.h"

#include "controller/kespamon_job_actions.h"
#include "controller/save_files.h"
#include "controller/tfrmsetcomment.h"
#include "core/spc_status_defaults.h"
#include "core/spc_file.h"
#include "platform/seams/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTableWidget>

namespace {

using kespamon::KespamonJobActions;
using kespamon::SaveFilesSequence;
using kmtest::WindowTest;

// The stop-read flag these tests watch is the owner's write permission on the file at
// StopReadPath, not its content: writable means raised, not writable means cleared.
bool writable(const QString& path)
{
    return QFileInfo(path).permissions() & QFileDevice::WriteOwner;
}

// A file that cannot be opened gives an empty array, so a missing file shows up as a failed check
// in the caller.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What Kespa makes of a file: its own identifier, its own reader.
mca::SpcReadResult readAsKespa(const QString& path, mca::SpcStatus& rec, std::array<int32_t, mca::kChannels>& counts)
{
    // The buffer starts zeroed and at most 49 of its 50 bytes are copied, so the identifier stays
    // terminated whatever its length.
    char id[50] = {};
    std::strncpy(id, mca::defaults::Identifier, sizeof id - 1);
    return mca::decodeSpcFile(fileBytes(path), id, rec, counts);
}

TEST(SaveFilesNames, BaseNamesAndJobWriteNames)
{
    // One name as typed, whether TakeBaseName accepts it, and the base name and file kind expected
    // to stand afterwards.
    struct Typed {
        const char* typed;
        bool taken;
        const char* base;
        bool binary;
    };
    const Typed typed[] = {
        {"PELDOR", true, "PELDOR", true},
        {"ABCDEFGHIJKLMNOPQRST", true, "ABCDEFGHIJKLMNO", true}, // first 15 characters
        {"run.ASC", true, "run", false},                          // ASCII in any case
        {"a.b.c", true, "a", true},                               // cut at the first "."
        {"x.asc.dat", true, "x", true},                           // the last extension decides
        {"", false, "OLD", true},                                 // refused: empty
        {".asc", false, "OLD", true},                             // refused: nothing before the dot
        {"dir/name", false, "OLD", true},                         // refused: a directory
    };
    for (const Typed& t : typed) {
        kespamon::TComData d;
        // The base name sits in record 0, which serves all units. It starts as "OLD" in a fresh
        // TComData, so a refused name must show that it left the former one untouched.
        mca::setFieldText(d.PathRec[0].BaseName, QStringLiteral("OLD"));
        // It starts as true so that the refused ".asc" also proves that a refusal leaves the file
        // kind alone, although the extension alone would have meant ASCII.
        bool binary = true;
        QString why;
        EXPECT_EQ(SaveFilesSequence::TakeBaseName(d, QString::fromUtf8(t.typed), binary, &why), t.taken) << t.typed;
        EXPECT_EQ(mca::fieldText(d.PathRec[0].BaseName), QString::fromLatin1(t.base)) << t.typed;
        EXPECT_EQ(binary, t.binary) << t.typed;
        // A reason is given exactly when the name is refused.
        EXPECT_EQ(why.isEmpty(), t.taken) << t.typed;
    }

    // The unit's directory, or the program's when it has none (never "/").
    kespamon::TComData d;
    d.ProgramDir = QStringLiteral("/data/station");
    mca::setFieldText(d.PathRec[0].BaseName, QStringLiteral("PELDOR"));
    d.SetUnitDir(3, QStringLiteral("/data/u3"));
    // Unit 1 has no directory of its own and falls back to ProgramDir; unit 3 has one. The unit
    // number is written with two digits after ".#".
    EXPECT_EQ(SaveFilesSequence::FileName(d, 1), QStringLiteral("/data/station/PELDOR.#01"));
    EXPECT_EQ(SaveFilesSequence::FileName(d, 3), QStringLiteral("/data/u3/PELDOR.#03"));
    // A directory already ending in "/" must not get a second one.
    d.SetUnitDir(5, QStringLiteral("/data/u5/"));
    EXPECT_EQ(SaveFilesSequence::FileName(d, 5), QStringLiteral("/data/u5/PELDOR.#05"));

    // The job's WRITE names (without ".#NN").
    struct Job {
        const char* p;
        bool loop;
        int32_t writeNumber;
        int16_t loop2Remaining;
        const char* name;
    };
    // Inside a loop the name takes two numbers, writeNumber + 1 and then loop2Remaining + 1, each
    // zero-padded to as many digits as there are '$'. With "RUN$$$", 2 and 0 this gives 003 and
    // 001, hence RUN003001. The numbers go in before the extension.
    const Job jobs[] = {
        {"C:/DATA/RUN$$$.dat", true, 2, 0, "C:/DATA/RUN003001.dat"},
        {"RUN$$.dat", true, 0, 0, "RUN0101.dat"},
        {"RUN$$.dat", true, 1, 0, "RUN0201.dat"},
        {"A.dat", true, 0, 0, "A11.dat"},                // no '$': the numbers are appended
        {"A$.dat", false, 0, 0, "A$.dat"},               // outside a LOOP: the parameter
        {"A", true, 0, 10, "A111"},                      // (1, 11) ...
        {"A", true, 10, 0, "A111"},                      // ... and (11, 1) give one name
        {"B$$$$$$$$$$$$", true, 0, 0, "B00000000010000000001"}, // ten digits each from 10 '$' on
        {"/d/DATA.V2/RUN$.dat", true, 4, 1, "/d/DATA.V2/RUN52.dat"}, // a directory's dot stays
    };
    for (const Job& j : jobs)
        EXPECT_EQ(KespamonJobActions::WriteBaseName(QString::fromLatin1(j.p), j.loop, j.writeNumber, j.loop2Remaining),
                  QString::fromLatin1(j.name))
            << j.p;
}

class SaveFilesTest : public WindowTest {
protected:
    // Runs Timer2 ticks until it stops; returns the steps run.
    std::vector<int> runSteps()
    {
        std::vector<int> steps;
        // The ticks are called directly, without waiting for the timer. The bound of 40 makes a
        // sequence that never stops its timer fail on its step list instead of hanging the test.
        for (int i = 0; i < 40 && w->timer2()->isActive(); ++i) {
            // The step is noted before the tick, because the tick itself moves SaveStep on.
            steps.push_back(w->SaveStep);
            w->Timer2Timer();
            // SaveStep stands at 2 once step 1 of Save Files has run, and at 7 once step 6 of
            // Quick Save has run. By then the flag must be up, so it is sampled here.
            if (w->SaveStep == 2 || w->SaveStep == 7)
                flagDuringRun = writable(d->StopReadPath());
        }
        return steps;
    }
    QString inDir(const QString& name) const { return dir.filePath(name); }
    bool flagDuringRun = false;
};

TEST_F(SaveFilesTest, SaveFilesRunsItsStepsAndReplacesEachOnlineUnitsFile)
{
    writeMarks({1, 3});
    start();
    QDir(dir.path()).mkdir(QStringLiteral("u1"));
    // Unit 1 gets its own directory while unit 3 keeps none, so one run covers both places a file
    // can go.
    d->SetUnitDir(1, inDir(QStringLiteral("u1")));
    d->UnitRec[1].LiveTime = 1234;
    d->UnitRec[1].RealTime = 1300;
    // An older, longer file of unit 3's name loses its tail.
    {
        QFile old(inDir(QStringLiteral("PELDOR.#03")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Even 8192 channels make a file of only 1024 + 4 * 8192 = 33792 bytes, so a write that
        // did not truncate would leave 40000 bytes and fail the size check below.
        old.write(QByteArray(40000, 'x'));
    }
    int shownModes[2] = {-1, -1};
    int shown = 0;
    // The same editor class comes up twice, so each answer records the Mode it was shown with. The
    // answers run later, inside runSteps, and write to these locals by reference.
    for (int i = 0; i < 2; ++i)
        prompts.answerDialog([&](QDialog& dlg) {
            shownModes[shown++] = static_cast<kespamon::TfrmSetComment&>(dlg).Mode;
            return int(QDialog::Accepted);
        });
    prompts.answerInput(QStringLiteral("PELDOR"));

    w->findChild<QAction*>(QStringLiteral("SaveFiles1"))->trigger();
    const std::vector<int> steps = runSteps();
    // Save Files goes from step 4 straight to 8: steps 5 to 7 are the opening of Quick Save, and
    // both commands share the steps from 8 on.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 8, 9, 10, 11, 12}));
    EXPECT_EQ(shownModes[0], 0);
    EXPECT_EQ(shownModes[1], 1);
    EXPECT_TRUE(prompts.done());
    EXPECT_TRUE(flagDuringRun);
    EXPECT_FALSE(writable(d->StopReadPath()));

    for (int u : {1, 3}) {
        const QString path = u == 1 ? inDir(QStringLiteral("u1/PELDOR.#01")) : inDir(QStringLiteral("PELDOR.#03"));
        const int n = d->UnitRec[u].PhaChannels;
        // The status block takes 1024 bytes and each channel 4 more, so a unit of 1024 channels
        // would give 5120 bytes.
        EXPECT_EQ(QFileInfo(path).size(), 1024 + 4 * n) << u;
        mca::SpcStatus rec{};
        std::array<int32_t, mca::kChannels> counts{};
        ASSERT_TRUE(readAsKespa(path, rec, counts).ok()) << u;
        EXPECT_EQ(rec.PhaChannels, n);
        // Channels 0 and 1 carry the live and real time instead of counts. They are compared with
        // what UnitRec holds after the run, not with the numbers set above.
        EXPECT_EQ(counts[0], d->UnitRec[u].LiveTime);
        EXPECT_EQ(counts[1], d->UnitRec[u].RealTime);
        EXPECT_EQ(counts[100], d->DispBank[u][100]);
    }
    // Unit 2 is not marked, so it must get no file.
    EXPECT_FALSE(QFileInfo::exists(inDir(QStringLiteral("PELDOR.#02"))));
}

// The files take each unit's spectrum and status as read through at step 12,
// not the display spectra as the polling last left them (none ran here); a
// unit that does not answer is named.
TEST_F(SaveFilesTest, EachUnitIsReadThroughBeforeItsFileIsWritten)
{
    writeMarks({1, 2});
    start();
    w->measBtnCntrl(0);
    // No polling tick follows this jump, so the live time and counts checked below can only come
    // from the read made during the save.
    clock.advance(1100 * 1000); // past the preset of 1000 s
    // The last argument keeps the fault in force for every later read, so repeating the read
    // cannot cure it and unit 2 has to be reported.
    sim().injectFault(2, "Vexo_PHA_Read", vintrel::sim::FaultKind::ShortRead, false);
    prompts.answerInput(QStringLiteral("Q"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    w->QuickSaveFiles1Click();
    runSteps();
    EXPECT_TRUE(prompts.done());
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_EQ(prompts.messages().back().title, "Save Files");
    EXPECT_TRUE(prompts.messages().back().text.contains(QStringLiteral("MCA #02")));
    EXPECT_FALSE(prompts.messages().back().text.contains(QStringLiteral("MCA #01")));

    mca::SpcStatus rec{};
    std::array<int32_t, mca::kChannels> counts{};
    ASSERT_TRUE(readAsKespa(inDir(QStringLiteral("Q.#01")), rec, counts).ok());
    // 1100 s have passed, but the live time stops at the preset of 1000 s.
    EXPECT_EQ(rec.LiveTime, 1000);
    EXPECT_EQ(counts[0], 1000);
    qint64 sum = 0;
    // The sum starts at channel 2, since the times in channels 0 and 1 would otherwise count as
    // spectrum.
    for (int ch = 2; ch < rec.PhaChannels; ++ch)
        sum += counts[std::size_t(ch)];
    EXPECT_GT(sum, 10000);
    EXPECT_EQ(counts[700], d->DispBank[1][700]);
}

TEST_F(SaveFilesTest, EachFileCarriesTheCommentTypedForItsUnitAndItsOwnNumber)
{
    writeMarks({2, 5});
    start();
    // The comments typed into the editor's grid, then OK; the paths as they are.
    prompts.answerDialog([](QDialog& dlg) {
        auto& editor = static_cast<kespamon::TfrmSetComment&>(dlg);
        // Rows count from 0 and units from 1, so row 1 is unit 2 and row 4 is unit 5. The text
        // goes in column 1.
        editor.grid()->item(1, 1)->setText(QStringLiteral("two: Cs-137 source"));
        editor.grid()->item(4, 1)->setText(QString::fromUtf8("五: background"));
        // Clicking the button, rather than just returning Accepted, runs the editor's own OK
        // handling on the typed texts; the result it sets is then passed back.
        editor.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        return int(editor.result());
    });
    prompts.answerDialog([](QDialog& dlg) {
        dlg.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        return int(dlg.result());
    });
    prompts.answerInput(QStringLiteral("RUN"));
    w->findChild<QAction*>(QStringLiteral("SaveFiles1"))->trigger();
    runSteps();
    EXPECT_TRUE(prompts.done());

    const std::pair<int, QString> units[] = {{2, QStringLiteral("two: Cs-137 source")},
                                             {5, QString::fromUtf8("五: background")}};
    for (const auto& [u, comment] : units) {
        mca::SpcStatus rec{};
        std::array<int32_t, mca::kChannels> counts{};
        ASSERT_TRUE(readAsKespa(inDir(QStringLiteral("RUN.#%1").arg(u, 2, 10, QLatin1Char('0'))), rec, counts).ok());
        EXPECT_EQ(rec.McaNo, u);
        EXPECT_EQ(mca::fieldText(rec.Comment, sizeof rec.Comment), comment) << u;
    }

    // ASCII reports carry them too.
    prompts.answerInput(QStringLiteral("rep.asc"));
    // Quick Save opens no editor, so the comments in these reports must be the ones kept from the
    // run before.
    w->QuickSaveFiles1Click();
    runSteps();
    const QByteArray report = fileBytes(inDir(QStringLiteral("rep.#05")));
    // The report is in Shift-JIS, so the comment is converted to those bytes before the search.
    EXPECT_TRUE(report.contains(mca::toSjis(QString::fromUtf8("五: background")))) << report.left(300).toStdString();
    EXPECT_TRUE(prompts.done());
}

TEST_F(SaveFilesTest, CancelInTheCommentOrThePathEditorEndsTheSequenceAndWritesNothing)
{
    writeMarks({1, 3});
    start();
    d->SetUnitComment(1, QStringLiteral("kept"));
    d->SetUnitDir(3, inDir(QStringLiteral("kept")));
    // The row is captured by value because the returned answer runs only after this call has
    // ended.
    const auto cancelTyping = [](int row) {
        return [row](QDialog& dlg) {
            auto& editor = static_cast<kespamon::TfrmSetComment&>(dlg);
            editor.grid()->item(row, 1)->setText(QStringLiteral("typed, then cancelled"));
            editor.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
            return int(editor.result());
        };
    };
    struct Case {
        int cancelledMode;
        std::vector<int> steps;
    };
    // Cancelling the comments ends the run at step 3, cancelling the paths at step 4. Both cases
    // use one window, so the second also shows that the command can start again after a cancel.
    for (const Case& c : {Case{0, {0, 1, 2, 3}}, Case{1, {0, 1, 2, 3, 4}}}) {
        if (c.cancelledMode == 0) {
            prompts.answerDialog(cancelTyping(0));
        } else {
            prompts.answerDialog([](QDialog& dlg) {
                dlg.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                return int(dlg.result());
            });
            // Row 2 is unit 3, the unit whose directory was set to "kept".
            prompts.answerDialog(cancelTyping(2));
        }
        w->findChild<QAction*>(QStringLiteral("SaveFiles1"))->trigger();
        EXPECT_EQ(runSteps(), c.steps) << c.cancelledMode;
        EXPECT_FALSE(w->timer2()->isActive());
        // The flag must be down again after a cancel, or it would stay raised with no save
        // running.
        EXPECT_FALSE(writable(d->StopReadPath())) << c.cancelledMode;
        EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.#*")}).isEmpty()) << c.cancelledMode;
        EXPECT_EQ(d->UnitCommentText(1), QStringLiteral("kept"));
        EXPECT_EQ(d->UnitDirText(3), inDir(QStringLiteral("kept")));
    }
    EXPECT_TRUE(prompts.done());
}

TEST_F(SaveFilesTest, WithNoUnitOnlineNothingIsWrittenAndTheFlagStaysClear)
{
    writeMarks({});
    start();
    for (int i = 0; i < 2; ++i)
        prompts.answerMessage(mca::MsgAnswer::Yes);
    w->QuickSaveFiles1Click();
    // Quick Save enters at step 5 and Save Files at step 0; with no unit online each stops at its
    // first step, after one message.
    EXPECT_EQ(runSteps(), std::vector<int>{5});
    w->SaveFiles1Click();
    EXPECT_EQ(runSteps(), std::vector<int>{0});
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages().back().text, QStringLiteral("All OffLine !!"));
    EXPECT_EQ(prompts.messages().back().buttons, mca::MsgButtons::Yes);
    // With no unit online the flag file may not exist at all, which counts as clear too.
    EXPECT_FALSE(QFileInfo::exists(d->StopReadPath()) && writable(d->StopReadPath()));
}

TEST_F(SaveFilesTest, QuickSaveEndsOnCancelAsksAgainForABadNameAndNamesWhatItCouldNotWrite)
{
    writeMarks({1, 2});
    start();
    // Cancel in the input box clears the flag again.
    prompts.answerInput(std::nullopt);
    w->QuickSaveFiles1Click();
    EXPECT_EQ(runSteps(), (std::vector<int>{5, 6, 7, 8, 9, 10}));
    EXPECT_FALSE(writable(d->StopReadPath()));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.#*")}).isEmpty());

    // An empty name is refused and asked again; ".ASC" gives ASCII reports;
    // unit 2's directory cannot hold files, and the end says so.
    {
        QFile plain(inDir(QStringLiteral("plain")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    // "plain" is an ordinary file, so no directory can exist below it and the write for unit 2 has
    // to fail.
    d->SetUnitDir(2, inDir(QStringLiteral("plain/sub")));
    prompts.answerInput(QString());
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerInput(QStringLiteral("spec.ASC"));
    prompts.answerMessage(mca::MsgAnswer::Ok);
    w->QuickSaveFiles1Click();
    // Step 10 appears twice because the refused empty name repeats it; the second answer lets the
    // run go on to 11 and 12.
    EXPECT_EQ(runSteps(), (std::vector<int>{5, 6, 7, 8, 9, 10, 10, 11, 12}));
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(w->SaveBinary, false);
    const QString report = QString::fromLatin1(fileBytes(inDir(QStringLiteral("spec.#01"))));
    // A complete report has more line ends than the unit has channels, so one cut short fails
    // here.
    EXPECT_EQ(report.count(QLatin1Char('\n')) > d->UnitRec[1].PhaChannels, true);
    const QString last = prompts.messages().back().text;
    EXPECT_TRUE(last.contains(QStringLiteral("MCA #02"))) << last.toStdString();
    // The failure of unit 2 must not be blamed on unit 1, whose report was written.
    EXPECT_FALSE(last.contains(QStringLiteral("MCA #01")));
    EXPECT_FALSE(writable(d->StopReadPath()));
}

} // namespace
