// Kespa's entry: the unit-number prompt, the application title, the objects
// it creates and the exception guard. The message loop is replaced by a
// function that lets the first show run and looks at the window.

#include "apps/kespa/kespa_entry.h"

#include "core/comdata.h"
#include "core/radio_group.h"
#include "mainwindow/tmainform.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"
#include "tests/support/scripted_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        QFile::copy(QStringLiteral(SOURCE_DIR "/lang/YOLTAUSA.LNG"), dir.filePath(QStringLiteral("YOLTAUSA.LNG")));
        vintrel::sim::simulator().reset();
    }
    void TearDown() override
    {
        EXPECT_TRUE(prompts.done());
        EXPECT_EQ(kespa::MainForm, nullptr) << "the entry destroys its objects";
        EXPECT_EQ(kespa::ComData, nullptr);
        // Leave the temporary directory before the member dir is destroyed and deletes it; some
        // platforms refuse to remove a directory that is still current.
        QDir::setCurrent(oldDir);
    }

    // Queues one answer to the module dialog. A start that gets past the unit prompt uses up one
    // answer, so tests that call the entry in a loop queue a new one on every pass.
    void answerModule()
    {
        prompts.answerDialog([](QDialog& d) {
            testsupport::control<mca::RadioGroup>(d, "rgrpMCA")->setItemIndex(0);
            return int(QDialog::Accepted);
        });
    }

    // A message loop that runs the queued start-up and records what it saw.
    std::function<int()> loop()
    {
        // The values are copied into the fixture because the entry destroys MainForm and ComData
        // before it returns, so the test body can no longer ask them.
        return [this] {
            ++loops;
            QCoreApplication::processEvents();
            EXPECT_NE(kespa::MainForm, nullptr);
            EXPECT_NE(kespa::ComData, nullptr);
            // EXPECT_NE reports a failure but carries on, so the pointers are tested again before
            // they are used.
            if (kespa::MainForm && kespa::ComData) {
                started = kespa::MainForm->started();
                unit = kespa::ComData->UnitNo;
                caption = kespa::MainForm->windowTitle();
            }
            return 0;
        };
    }

    QTemporaryDir dir;
    QString oldDir;
    // Declared before scoped, which keeps its address: members are destroyed in reverse order, so
    // the clock outlives the scope that points to it.
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    testsupport::ScriptedPrompts prompts;
    int loops = 0;
    bool started = false;
    int unit = 0;
    QString caption;
};

TEST_F(EntryTest, CancelInTheUnitPromptEndsWithNothingCreated)
{
    // nullopt is Cancel and ends the program, unlike an empty text, which serves unit 1.
    prompts.answerInput(std::nullopt);
    EXPECT_EQ(kespa::KespaEntry(1, loop()), 0);
    ASSERT_EQ(prompts.inputs().size(), 1u);
    EXPECT_EQ(prompts.inputs()[0].title, QStringLiteral("MCA ** App Initialyze **"));
    EXPECT_EQ(prompts.inputs()[0].label, QStringLiteral("MCA No."));
    EXPECT_EQ(prompts.inputs()[0].initial, QStringLiteral("1"));
    EXPECT_EQ(loops, 0);
    EXPECT_TRUE(prompts.dialogs().empty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("KESPA01.INF"))));
}

TEST_F(EntryTest, AnyParameterSkipsThePromptAndServesUnitOne)
{
    answerModule();
    // The first argument counts like argc, with the program name included: 2 means one parameter,
    // 1 means none.
    EXPECT_EQ(kespa::KespaEntry(2, loop()), 0);
    EXPECT_TRUE(prompts.inputs().empty());
    EXPECT_EQ(loops, 1);
    EXPECT_TRUE(started);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(caption, QStringLiteral("USB MCA monitoring program for windows. (MCA# 1)"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("KESPA"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("KESPA01.INF"))));
}

// Takes Qt's own options out of argc as the real application object does,
// and runs the test's message loop.
struct OptionTakingApp {
    // Static because RunKespa creates the application object itself, which leaves the test no
    // instance to hand a loop to. Set it before each run: calling an empty std::function throws.
    static inline std::function<int()> loop;
    OptionTakingApp(int& argc, char** argv)
    {
        // Compacts argv in place. kept starts behind the program name and does not overtake i, so
        // no unread entry is overwritten. {"kespa", "-platform", "xcb"} ends with kept = 1.
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            const QByteArray a(argv[i]);
            if (a == "-platform" || a == "-style" || a == "-display") {
                ++i; // and its value
                continue;
            }
            if (a == "-reverse")
                continue;
            argv[kept++] = argv[i];
        }
        // argc is a reference, so the caller's count shrinks too. A parameter count taken after
        // this constructor would be 1 for "-reverse" and would bring up the unit prompt.
        argc = kept;
    }
    int exec() { return loop(); }
};

TEST_F(EntryTest, QtsOwnOptionsCountAsParameters)
{
    const std::vector<std::vector<const char*>> lines = {
        {"kespa", "-platform", "xcb"}, {"kespa", "-style", "fusion"}, {"kespa", "-display", ":0"}, {"kespa", "-reverse"}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line[1]);
        std::vector<char*> argv;
        for (const char* a : line)
            argv.push_back(const_cast<char*>(a));
        // The closing null that argv has by convention. It makes the vector one longer than the
        // line, so the count passed below is line.size().
        argv.push_back(nullptr);
        answerModule();
        OptionTakingApp::loop = loop();
        EXPECT_EQ(kespa::RunKespa<OptionTakingApp>(int(line.size()), argv.data(), [] {}), 0);
        EXPECT_TRUE(prompts.inputs().empty()) << "asked for the unit number";
        EXPECT_EQ(unit, 1);
    }
    // Without any parameter the unit number is asked for.
    char name[] = "kespa";
    char* bare[] = {name, nullptr};
    prompts.answerInput(QStringLiteral("3"));
    answerModule();
    OptionTakingApp::loop = loop();
    EXPECT_EQ(kespa::RunKespa<OptionTakingApp>(1, bare, [] {}), 0);
    // The record of inputs covers the whole test, so this run without parameters has to come after
    // the runs that expect it to be empty.
    EXPECT_EQ(prompts.inputs().size(), 1u);
    EXPECT_EQ(unit, 3);
}

TEST_F(EntryTest, TypedUnitNumbersOutsideOneToSeventeenServeUnitOne)
{
    struct Case {
        const char* typed;
        int unit;
    };
    // Leading blanks are skipped and reading stops at the first non-digit, so "12abc" gives 12.
    // The last text does not fit 32 bits and must fall back to 1 instead of wrapping to some other
    // number.
    for (const Case& c : {Case{"0", 1}, Case{"18", 1}, Case{"abc", 1}, Case{"", 1}, Case{"-3", 1}, Case{"5", 5},
                          Case{" 17", 17}, Case{"12abc", 12}, Case{"99999999999", 1}}) {
        SCOPED_TRACE(c.typed);
        prompts.answerInput(QString::fromLatin1(c.typed));
        answerModule();
        EXPECT_EQ(kespa::KespaEntry(1, loop()), 0);
        EXPECT_EQ(unit, c.unit);
        EXPECT_EQ(caption, QStringLiteral("USB MCA monitoring program for windows. (MCA# %1)").arg(c.unit));
        // The unit is padded to two digits: 5 gives KESPA05.INF.
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("KESPA%1.INF").arg(c.unit, 2, 10, QChar(u'0')))));
    }
}

TEST_F(EntryTest, AnEscapedExceptionIsShownAndTheEntryReturnsZero)
{
    answerModule();
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // The return after the throw is not reached, but it makes the lambda's result int; with a void
    // result it would not convert to std::function<int()>.
    const int rc = kespa::KespaEntry(2, [] {
        QCoreApplication::processEvents();
        throw std::runtime_error("link table damaged");
        return 0;
    });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("link table damaged"));
}

} // namespace
