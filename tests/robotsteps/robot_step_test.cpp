// The four robot step programs: their windows, their timing and their end.
// Time moves only through a ManualClock, so the tests never wait.
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "robotsteps/clock_timer.h"
#include "robotsteps/robot_step.h"
#include "robotsteps/robot_step_config.h"
#include "robotsteps/robot_step_form.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using robotsteps::TForm1;

namespace {

// One row per step program, and the parameter of every RobotStep test. client is the form's size,
// and the three rectangles are in the form's own coordinates. duration is in seconds and doubles
// as the progress bar's maximum, so the bar moves by one each second.
struct Expected {
    const char* name;
    const char* caption;
    const char* text;
    QRgb color;
    int pixelSize;
    const char* status;
    int duration;
    bool beeps;
    QSize client;
    QRect image, label, progress;
};

// Written out independently of the program's own table.
const Expected kExpected[] = {
    {"pullsample", "試料を取り出す", "高速に試料を取り出す", 0xFF008000, 21, "試料は5秒で取り出します", 5, true,
     {257, 236}, {72, 23, 118, 108}, {32, 137, 199, 25}, {48, 168, 161, 25}},
    {"finishrun", "終了処理", "後処理", 0xFF000080, 16, "後処理は8秒間です。", 8, true,
     {211, 222}, {40, 8, 118, 108}, {72, 122, 51, 19}, {16, 147, 177, 41}},
    {"loadsample", "Form1", "試料をセットする", 0xFF0000FF, 21, "10秒で終了します。", 10, false,
     {234, 218}, {56, 16, 118, 108}, {40, 130, 144, 25}, {24, 161, 193, 25}},
    {"homearm", "ロボットの初期化処理", "初期化処理\u300010秒間", 0xFFFF0000, 21, "プログラムは自動的に終了する", 10, false,
     {279, 231}, {80, 24, 118, 108}, {40, 138, 195, 25}, {40, 169, 195, 25}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Expected. Without it a failing case would be printed as raw bytes instead of the program's name.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.name; }

class RobotStep : public ::testing::TestWithParam<Expected> {
protected:
    mca::ManualClock clock;
    // Declared after clock, so it is set up with a live clock and destroyed before that clock goes
    // away.
    mca::ScopedClock scoped{&clock};

    std::unique_ptr<TForm1> makeForm()
    {
        const robotsteps::RobotStepConfig* config = robotsteps::findRobotStep(QString::fromLatin1(GetParam().name));
        // An unknown name gives a null form, which is why each test asserts the form before using
        // it.
        if (!config)
            return nullptr;
        return std::make_unique<TForm1>(*config);
    }
};

TEST_P(RobotStep, WindowShowsTheStepAsDesigned)
{
    const Expected& e = GetParam();
    auto form = makeForm();
    ASSERT_TRUE(form);

    EXPECT_EQ(form->objectName(), "Form1");
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(e.caption));
    EXPECT_EQ(form->size(), e.client);
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_FALSE(form->font().bold());

    auto* image = form->findChild<QLabel*>("Image1");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->geometry(), e.image);
    EXPECT_EQ(image->pixmap().size(), QSize(118, 108));

    auto* label = form->findChild<QLabel*>("Label1");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QString::fromUtf8(e.text));
    EXPECT_EQ(label->font().pixelSize(), e.pixelSize);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor::fromRgb(e.color));
    // The label keeps its designed place and box; it may only grow to fit its text.
    EXPECT_EQ(label->pos(), e.label.topLeft());
    EXPECT_GE(label->width(), e.label.width());
    EXPECT_GE(label->height(), e.label.height());
    // The box may be wider than designed, so the width is also checked against what the text needs
    // in the font really used.
    EXPECT_GE(label->width(), label->sizeHint().width()) << "step text is clipped";
    EXPECT_LE(label->geometry().right(), form->width()) << "step text runs out of the window";

    auto* bar = form->findChild<QProgressBar*>("ProgressBar1");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->geometry(), e.progress);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), e.duration);
    EXPECT_EQ(bar->value(), 0);

    auto* status = form->findChild<QStatusBar*>("StatusBar1");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->currentMessage(), QString::fromUtf8(e.status));
    // The bar takes the bottom 19 pixels at full width: a 257 by 236 form puts it at y = 217.
    EXPECT_EQ(status->geometry(), QRect(0, e.client.height() - 19, e.client.width(), 19));

    auto* timer = form->findChild<robotsteps::ClockTimer*>("Timer1");
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), 1000);
    // The timer already runs although show() has not been called, so the step's seconds count from
    // construction.
    EXPECT_TRUE(timer->isActive());
}

TEST_P(RobotStep, StatusBarStaysAlongTheBottomWhenResized)
{
    auto form = makeForm();
    ASSERT_TRUE(form);
    form->show();
    form->resize(400, 300);
    // 300 - 19 = 281: the bar follows the new bottom edge and width, while the progress bar below
    // keeps its designed rectangle.
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 281, 400, 19));
    EXPECT_EQ(form->ProgressBar1->geometry(), GetParam().progress);
}

TEST_P(RobotStep, PictureIsA24BitImageOfTheRightSize)
{
    const robotsteps::RobotStepConfig* config = robotsteps::findRobotStep(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(config);
    auto form = makeForm(); // registers the pictures
    QImage picture(QString::fromLatin1(config->picture));
    ASSERT_FALSE(picture.isNull()) << config->picture;
    EXPECT_EQ(picture.size(), QSize(118, 108));
    EXPECT_FALSE(picture.hasAlphaChannel());
    // A drawing, not a blank: more than a handful of distinct colours.
    QSet<QRgb> colours;
    // Every third pixel both ways is enough: 40 columns by 36 rows give 1440 samples.
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
}

TEST_P(RobotStep, ClosesAfterExactlyItsDurationWithTheBeepLast)
{
    const Expected& e = GetParam();
    auto form = makeForm();
    ASSERT_TRUE(form);
    form->show();
    // Beeps are compared with the count at the start, so those of earlier tests do not matter.
    const int beepsBefore = mca::beepCount();

    clock.advance(999);
    EXPECT_EQ(form->ProgressBar1->value(), 0) << "ticked before a second had passed";

    clock.advance(1);
    // Each pass checks the state at that second and then moves on to the next. For a duration of 5
    // it checks seconds 1 to 4, and the last advance lands on 5000 ms, whose end state is checked
    // after the loop.
    for (int second = 1; second < e.duration; ++second) {
        EXPECT_EQ(form->ProgressBar1->value(), second);
        EXPECT_TRUE(form->isVisible()) << "closed after " << second << " s";
        EXPECT_EQ(mca::beepCount(), beepsBefore) << "beeped after " << second << " s";
        clock.advance(1000);
    }

    EXPECT_EQ(form->ProgressBar1->value(), e.duration);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(mca::beepCount(), beepsBefore + (e.beeps ? 1 : 0));

    // Once closed, the step is over: no further ticks, no second beep.
    EXPECT_FALSE(form->Timer1->isActive());
    clock.advance(5000);
    // Calls the tick handler directly, past the stopped timer: even a late tick must leave the bar
    // and the beep count alone.
    form->Timer1Timer();
    EXPECT_EQ(form->ProgressBar1->value(), e.duration);
    EXPECT_EQ(mca::beepCount(), beepsBefore + (e.beeps ? 1 : 0));
}

TEST_P(RobotStep, ClosingByHandStopsTheStepWithoutABeep)
{
    auto form = makeForm();
    ASSERT_TRUE(form);
    form->show();
    const int beepsBefore = mca::beepCount();
    clock.advance(2000);
    EXPECT_TRUE(form->close());
    // 20 more seconds exceed the longest duration, 10, so a timer still running would have moved
    // the bar past 2 and, for the programs that beep, sounded the beep.
    clock.advance(20000);
    EXPECT_EQ(form->ProgressBar1->value(), 2);
    EXPECT_EQ(mca::beepCount(), beepsBefore);
}

// The program's name becomes the suffix of each test name, so names in kExpected must be unique
// and hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(AllSteps, RobotStep, ::testing::ValuesIn(kExpected),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RobotStepTable, EveryProgramHasOneEntryAndUnknownNamesHaveNone)
{
    // Four entries, together with the four different names looked up below, leave no room for an
    // extra or repeated program.
    EXPECT_EQ(robotsteps::robotStepConfigs().size(), 4u);
    for (const Expected& e : kExpected) {
        const auto* step = robotsteps::findRobotStep(QString::fromLatin1(e.name));
        ASSERT_TRUE(step) << e.name;
        EXPECT_EQ(step->durationSeconds, e.duration);
        EXPECT_EQ(step->beepAtEnd, e.beeps);
    }
    EXPECT_EQ(robotsteps::findRobotStep(u"kespa"), nullptr);
    EXPECT_EQ(robotsteps::findRobotStep(u""), nullptr);
}

TEST(ClockTimer, TicksEveryIntervalUntilStoppedAndRestartsFromNow)
{
    mca::ManualClock clock;
    mca::ScopedClock scoped(&clock);
    robotsteps::ClockTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &robotsteps::ClockTimer::timeout, [&] { ++ticks; });
    timer.setInterval(1000);
    timer.start();
    // One advance over several intervals must deliver each tick that fell due, here at 1000, 2000
    // and 3000. The half second left over is dropped by the stop.
    clock.advance(3500);
    EXPECT_EQ(ticks, 3);
    timer.stop();
    clock.advance(5000);
    EXPECT_EQ(ticks, 3);
    timer.start(); // at 8500: next tick at 9500, not at a stale due time
    clock.advance(999);
    EXPECT_EQ(ticks, 3);
    clock.advance(1);
    EXPECT_EQ(ticks, 4);
    // Stop and start within one interval leaves exactly one pending tick.
    timer.stop();
    timer.start();
    clock.advance(1000);
    EXPECT_EQ(ticks, 5);
    // Starting a running timer restarts it; it does not add a second tick.
    timer.start();
    // The clock goes from 10500 to 11500. A due time left over from the earlier start would make
    // this 7.
    clock.advance(1000);
    EXPECT_EQ(ticks, 6);
}

// The entry: the event loop runs until the window is gone and then returns 0.
class RobotStepEntry : public ::testing::Test {
protected:
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};

    // RunRobotStep hands back only an exit code, so the form is looked up among the top-level
    // windows. Hidden ones are skipped, so a closed form that still exists does not count as open.
    static TForm1* openForm()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TForm1*>(w); f && f->isVisible())
                return f;
        return nullptr;
    }

    // Runs the step, calling drive() once the event loop is up. A window that
    // never closes would keep the loop going, so a stop-gap quits it.
    int run(const char* name, std::function<void(TForm1*)> drive)
    {
        // Queued before the event loop exists, so it fires on the loop's first round. drive gets
        // null if no form is visible by then and has to check for it.
        QTimer::singleShot(0, qApp, [drive] { drive(openForm()); });
        QTimer stopGap;
        stopGap.setSingleShot(true);
        QObject::connect(&stopGap, &QTimer::timeout, qApp, [this] { stopGapFired = true; QApplication::quit(); });
        // This is a QTimer in real time, so advancing the ManualClock does not bring it closer.
        // Being local, it is gone once run() returns and cannot quit a later test's loop.
        stopGap.start(10000);
        const int rc = robotsteps::RunRobotStep(QString::fromLatin1(name));
        return rc;
    }
    // Tells a forced end from a normal one: QApplication::quit() also ends the loop with 0, so the
    // exit code alone would not show it.
    bool stopGapFired = false;
};

TEST_F(RobotStepEntry, EndsByItselfAfterItsSecondsWithExitCodeZero)
{
    // Filled in by the lambda and checked after run(), when the form can no longer be asked. The
    // starting values fail the checks if the lambda never got that far.
    int valueBeforeEnd = -1;
    bool visibleBeforeEnd = false;
    const int rc = run("homearm", [&](TForm1* form) {
        // A failed assert leaves only the lambda. The window then stays open until the stop-gap
        // quits the loop.
        ASSERT_TRUE(form);
        clock.advance(9000);
        valueBeforeEnd = form->ProgressBar1->value();
        visibleBeforeEnd = form->isVisible();
        clock.advance(1000);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(stopGapFired) << "the window did not end the program";
    EXPECT_EQ(valueBeforeEnd, 9);
    EXPECT_TRUE(visibleBeforeEnd);
    EXPECT_EQ(QApplication::applicationName(), "homearm");
    EXPECT_EQ(openForm(), nullptr);
}

TEST_F(RobotStepEntry, ClosingByHandEndsWithExitCodeZeroAndNoBeep)
{
    const int beepsBefore = mca::beepCount();
    // pullsample beeps at its normal end, so silence here shows that closing by hand skips the
    // beep. With homearm, which never beeps, the check would prove nothing.
    const int rc = run("pullsample", [&](TForm1* form) {
        ASSERT_TRUE(form);
        clock.advance(2000);
        form->close();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(stopGapFired);
    EXPECT_EQ(mca::beepCount(), beepsBefore);
}

TEST_F(RobotStepEntry, UnknownProgramNameIsReportedAndFails)
{
    testsupport::ScriptedPrompts prompts;
    // The answer must be queued before the call, since a prompt that finds the queue empty fails
    // the test.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // Called without run() and its stop-gap, so it has to return by itself once the message is
    // answered.
    EXPECT_EQ(robotsteps::RunRobotStep(u"robotx"), 1);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains("robotx"));
    EXPECT_TRUE(prompts.done());
}

} // namespace
