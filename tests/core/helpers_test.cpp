// Date text, ticks and waits on the test's clock; file handles by mode letter;
// starting documents and programs.
#include "core/comdata.h"
#include "core/shell_target.h"
#include "platform/seams/clock.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using kespa::TComData;

namespace {

QByteArray readAll(const QString& path) { return testsupport::readFileBytes(path); }

// The assertion returns from this helper alone, so a failed write is reported but the calling test
// goes on.
void writeAll(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(testsupport::writeFileBytes(path, bytes)); }

// Takes over the descriptor and closes it after writing, so callers can pass the result of an open
// call directly. A negative descriptor, from a failed open, is reported before anything is
// written. The single write has to take all the bytes at once.
void writeFd(int fd, const QByteArray& bytes)
{
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

TEST(ComDataTime, NowTextHasNoLeadingZeros)
{
    mca::ManualClock clock(QDateTime(QDate(2005, 3, 7), QTime(9, 5, 4, 250)));
    // Declared after the clock it points to, so it is destroyed first and never outlives it.
    mca::ScopedClock scoped(&clock);
    TComData d;
    QString text;
    uint16_t y = 0, mo = 0, day = 0, h = 0, mi = 0, s = 0, ms = 0;
    d.NowText(text, y, mo, day, h, mi, s, ms);
    // The milliseconds are returned separately and are not part of the text.
    EXPECT_EQ(text, QStringLiteral("2005/3/7 9:5:4"));
    EXPECT_EQ(y, 2005);
    EXPECT_EQ(mo, 3);
    EXPECT_EQ(day, 7);
    EXPECT_EQ(h, 9);
    EXPECT_EQ(mi, 5);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(ms, 250);
    clock.setLocalNow(QDateTime(QDate(2012, 12, 31), QTime(23, 59, 58)));
    d.NowText(text, y, mo, day, h, mi, s, ms);
    EXPECT_EQ(text, QStringLiteral("2012/12/31 23:59:58"));
}

TEST(ComDataTime, StampStartTimeSetsSlotAndTemplate)
{
    mca::ManualClock clock(QDateTime(QDate(2005, 3, 7), QTime(9, 5, 4)));
    mca::ScopedClock scoped(&clock);
    auto d = std::make_unique<TComData>();
    // Marks element 3, which stamping must leave alone. The template gets a different mark, so
    // copying the slot's whole array into it would show as 77 instead of 66.
    d->Status[1].StartDate[3] = 77;
    d->Template.StartDate[3] = 66;
    d->StampStartTime(1);
    // Year, month and day come first, then the untouched element, then hour, minute and second.
    const int16_t expected[7] = {2005, 3, 7, 77, 9, 5, 4};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(d->Status[1].StartDate[i], expected[i]) << i;
    EXPECT_EQ(d->Template.StartDate[0], 2005);
    EXPECT_EQ(d->Template.StartDate[3], 66);
    EXPECT_EQ(d->Template.StartDate[6], 4);
    // Only the slot that was named is stamped.
    EXPECT_EQ(d->Status[2].StartDate[0], 0);
}

TEST(ComDataTime, TicksAndWaitsFollowTheClock)
{
    mca::ManualClock clock;
    mca::ScopedClock scoped(&clock);
    const double t0 = TComData::NowTicks();
    clock.advance(5);
    EXPECT_DOUBLE_EQ(TComData::NowTicks() - t0, 50.0); // 0.1 ms units

    const double before = TComData::NowTicks();
    // 300 ticks are 30 ms. The wait must run past that time, but by no more than 1 ms, which is 10
    // ticks.
    TComData::WaitTicks(300); // the trend measurement's 30 ms pace
    const double waited = TComData::NowTicks() - before;
    EXPECT_GT(waited, 300.0);
    EXPECT_LE(waited, 310.0);

    // Forgets the sleeps of the wait above, so the list shows just the next two calls. Zero and
    // negative times have to return without sleeping at all.
    clock.clearSleeps();
    TComData::WaitTicks(0);
    TComData::WaitTicks(-4);
    EXPECT_TRUE(clock.sleeps().empty());
}

// Each test gets its own temporary directory, which is deleted with its files when the test ends.
struct FileModes : ::testing::Test {
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(FileModes, ReadNeedsAnExistingFile)
{
    EXPECT_LT(TComData::OpenFile(path("missing"), 'R'), 0);
    EXPECT_LT(TComData::OpenRead(dir.path()), 0); // a directory is not a file
    writeAll(path("data"), "abc");
    for (char mode : {'R', 'r'}) {
        const int fd = TComData::OpenFile(path("data"), mode);
        ASSERT_GE(fd, 0) << mode;
        char buf[4] = {};
        // Four bytes are asked of a three-byte file, so a result of 3 shows the whole content and
        // nothing more.
        EXPECT_EQ(::read(fd, buf, 4), 3);
        EXPECT_LT(::write(fd, "x", 1), 0); // read only
        ::close(fd);
    }
}

TEST_F(FileModes, WritersReplaceTheWholeContent)
{
    for (char mode : {'W', 'w', 'C', 'c'}) {
        // The old content is longer than the new. If it were only overwritten from the start, 1000
        // old bytes would remain at the end.
        writeAll(path("old"), QByteArray(2000, 'o'));
        writeFd(TComData::OpenFile(path("old"), mode), QByteArray(1000, 'n'));
        EXPECT_EQ(readAll(path("old")), QByteArray(1000, 'n')) << mode;
    }
    for (int create : {0, 1}) {
        writeAll(path("old"), QByteArray(2000, 'o'));
        writeFd(TComData::OpenWrite(path("old"), create), QByteArray(1000, 'n'));
        EXPECT_EQ(readAll(path("old")).size(), 1000) << create;
    }
}

TEST_F(FileModes, CreationAndAppend)
{
    // A failed open must not leave an empty file behind either.
    EXPECT_LT(TComData::OpenFile(path("new-w"), 'W'), 0); // 'W' does not create
    EXPECT_FALSE(QFile::exists(path("new-w")));

    writeFd(TComData::OpenFile(path("new-c"), 'c'), "x");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new-c")).constData(), &st), 0);
    // The mask drops the file type bits. A created file can be read and written by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With 0 as its second argument OpenWrite still creates a missing file, unlike the letter 'W'
    // above.
    writeFd(TComData::OpenWrite(path("new-ow"), 0), "y");
    EXPECT_EQ(readAll(path("new-ow")), "y");

    writeAll(path("log"), "one;");
    writeFd(TComData::OpenFile(path("log"), 'A'), "two;");
    writeFd(TComData::OpenFile(path("log"), 'a'), "three;");
    EXPECT_EQ(readAll(path("log")), "one;two;three;");

    EXPECT_LT(TComData::OpenFile(path("log"), 'Q'), 0);
    // Mode 'C' creates missing files, so this failure comes from the empty path.
    EXPECT_LT(TComData::OpenFile(QString(), 'C'), 0);
}

TEST(ShellTarget, ParametersAndKinds)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("manual.pdf"), "%PDF");
    writeAll(dir.filePath("tool.sh"), "#!/bin/sh\n");
    // The execute permission is what sets the script apart: it counts as a program, while the PDF
    // without it is a document to open.
    QFile::setPermissions(dir.filePath("tool.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    mca::ShellTarget doc = mca::resolveShellTarget(dir.path(), "manual.pdf", "0");
    EXPECT_TRUE(doc.found);
    EXPECT_FALSE(doc.program);
    EXPECT_EQ(doc.path, dir.filePath("manual.pdf"));

    mca::ShellTarget prog = mca::resolveShellTarget(dir.path(), "tool.sh", "0");
    EXPECT_TRUE(prog.found);
    EXPECT_TRUE(prog.program);
    // A parameter text of just "0" means no arguments, the same as an empty text. Among other
    // words, as below, the 0 is passed on.
    EXPECT_TRUE(prog.arguments.isEmpty());
    EXPECT_EQ(prog.directory, dir.path());

    EXPECT_TRUE(mca::resolveShellTarget(dir.path(), "tool.sh", "").arguments.isEmpty());
    // Quotes hold words together and are removed, so the file name with a space arrives as one
    // argument.
    EXPECT_EQ(mca::resolveShellTarget(dir.path(), "tool.sh", "-f \"my spectrum.dat\" 0").arguments,
              QStringList({"-f", "my spectrum.dat", "0"}));
    EXPECT_TRUE(mca::resolveShellTarget(QString(), dir.filePath("tool.sh"), "0").program);

    EXPECT_FALSE(mca::resolveShellTarget(dir.path(), "absent.exe", "0").found);
    EXPECT_FALSE(mca::resolveShellTarget(QString(), dir.path(), "0").found); // a directory
    EXPECT_TRUE(mca::resolveShellTarget(QString(), "sh", "0").program);       // on PATH
}

TEST(ShellOpen, FailureShowsTheCallersMessage)
{
    QTemporaryDir dir;
    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    TComData d;
    EXPECT_EQ(d.ShellOpen(dir.path(), "GANTRO.EXE", "0", "Can't start Gantro!"), -1);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't start Gantro!"));
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::Ok);
}

TEST(ShellOpen, StartsAProgram)
{
    TComData d;
    // The program is found through PATH, and 0 tells that it was started. No prompt is scripted
    // because no message should appear.
    EXPECT_EQ(d.ShellOpen(QString(), "true", "0", "unused"), 0);
}

// Records every window state the window goes through.
class StateLog : public QObject {
public:
    std::vector<Qt::WindowStates> states;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange)
            states.push_back(static_cast<QWidget*>(o)->windowState());
        // False lets the event go on to the window; the filter only watches.
        return false;
    }
};

TEST(RunProgram, MissingProgramIsReportedWithoutMinimising)
{
    QMainWindow window;
    window.show();
    StateLog log;
    // Installed after the window is shown, so the log holds only the changes made during the run.
    window.installEventFilter(&log);
    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    TComData d;
    EXPECT_EQ(d.RunProgram("/nonexistent/pullsample", 1, 1), 0);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Can't make process!"));
    // An empty log shows that a program that cannot be started does not make the window flicker
    // down and up.
    EXPECT_TRUE(log.states.empty());
}

TEST(RunProgram, WaitsForTheProgramWithTheWindowMinimised)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath("ran");
    const QString script = dir.filePath("step.sh");
    writeAll(script, ("#!/bin/sh\necho done > '" + marker + "'\n").toUtf8());
    // Without the execute permission the script could not be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QMainWindow window;
    window.show();
    StateLog log;
    window.installEventFilter(&log);
    TComData d;
    EXPECT_EQ(d.RunProgram(script, 1, 1), 1);
    EXPECT_EQ(readAll(marker), "done\n"); // the call returned after the program ended
    ASSERT_FALSE(log.states.empty());
    // The first change must be the minimising. By the time the call returns, the window has to be
    // back from it.
    EXPECT_TRUE(log.states.front().testFlag(Qt::WindowMinimized));
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMinimized));
}

} // namespace
