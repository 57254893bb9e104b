// Kespamon's entry: the title, the long-lived objects and their order, and
// what is left after the message loop.

#include "apps/kespamon/kespamon_entry.h"
#include "controller/comdata.h"
#include "controller/tfrmmain.h"
#include "controller/tfrmnetcheck.h"
#include "controller/tfrmworkmain.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/sim/sim_control.h"
#include "tests/support/scripted_prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Runs KespamonEntry with a callable in place of the message loop, so each test can look at the
// windows while they exist and at what is left after they are gone. The working directory is a
// temporary one, because the program takes its directory from there and KESPAMON.INF is expected
// in it. Prompts must be answered in advance, before the step that raises them.
class EntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        vintrel::sim::simulator().reset();
    }
    void TearDown() override
    {
        // Leaves the temporary directory before the member dir removes it, and clears the
        // application name that the entry set for the whole process.
        QDir::setCurrent(old);
        QApplication::setApplicationName(QString());
    }
    QTemporaryDir dir;
    QString old;
    mca::ManualClock clock;
    // Declared after clock because it holds a pointer to it: members are destroyed in reverse
    // order, so the scope ends first.
    mca::ScopedClock scoped{&clock};
    testsupport::ScriptedPrompts prompts;
};

TEST_F(EntryTest, CreatesTheWindowsAndRunsTheStartUpOnTheFirstShow)
{
    // The checks inside the callable count only if it is called, which this flag proves.
    bool ran = false;
    EXPECT_EQ(kespamon::KespamonEntry([&] {
                  ran = true;
                  EXPECT_EQ(QApplication::applicationName(), QStringLiteral("KESPAMON"));
                  EXPECT_TRUE(kespamon::frmMain);
                  EXPECT_TRUE(kespamon::ComData);
                  EXPECT_TRUE(kespamon::frmNetCheck);
                  EXPECT_TRUE(kespamon::frmMain->isVisible());
                  // The start-up is queued by the first show, so the timer and ProgramDir are
                  // checked only after the events have run.
                  QCoreApplication::processEvents(); // the queued start-up
                  EXPECT_TRUE(kespamon::frmMain->timer1()->isActive());
                  EXPECT_EQ(kespamon::ComData->ProgramDir, QDir::currentPath());
                  // Closing the main window raises a box, so its answer has to be waiting before
                  // close().
                  prompts.answerMessage(mca::MsgAnswer::Ok);
                  kespamon::frmMain->close();
                  return 0;
              }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(kespamon::frmMain);
    EXPECT_FALSE(kespamon::ComData);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("KESPAMON.INF"))));
    EXPECT_TRUE(prompts.done());
}

TEST_F(EntryTest, StartUpBindsEveryUnitSoTheBoxesOfUnitsNeverConnectedShowTheirSpectrum)
{
    EXPECT_EQ(kespamon::KespamonEntry([&] {
                  QCoreApplication::processEvents(); // the queued start-up
                  kespamon::TComData& d = *kespamon::ComData;
                  // Starts at 1, leaving unit 0 out of the check.
                  for (int u = 1; u < kespamon::kUnits; ++u)
                      EXPECT_EQ(d.DispChannels[u], d.UnitRec[u].PhaChannels) << u;
                  EXPECT_EQ(d.SelUnit, 1);
                  kespamon::frmMain->DispMonitorClick(0);
                  // Unit 3 was never connected: its box shows its display spectrum.
                  const QImage box = kespamon::frmWorkMain->boxes[2]->shown();
                  // The trace colour is looked up through unit 0's record, not that of unit 3.
                  const QRgb spectrum = d.Colors[d.UnitRec[0].ColorIndex[0]].rgb();
                  int pixels = 0;
                  for (int y = 0; y < box.height(); ++y)
                      for (int x = 0; x < box.width(); ++x)
                          pixels += box.pixel(x, y) == spectrum;
                  // A trace across the box colours pixels in most columns; half the width is a
                  // loose bound that does not depend on the exact drawing.
                  EXPECT_GT(pixels, box.width() / 2);
                  prompts.answerMessage(mca::MsgAnswer::Ok);
                  kespamon::frmMain->close();
                  return 0;
              }),
              0);
    EXPECT_TRUE(prompts.done());
}

// An exception must not leave the entry: it becomes one box holding its text, the entry returns 0,
// and the windows are gone afterwards.
TEST_F(EntryTest, ExceptionFromTheLoopIsShownAndTheHourglassRestored)
{
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(kespamon::KespamonEntry([] {
                  QApplication::setOverrideCursor(Qt::WaitCursor);
                  throw std::runtime_error("broken");
                  // Not reached, but it makes the lambda's deduced return type int instead of
                  // void.
                  return 0;
              }),
              0);
    // Qt returns null only when its stack of override cursors is empty, so the cursor set before
    // the throw was taken off.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("broken")));
    EXPECT_FALSE(kespamon::frmMain);
}

} // namespace
