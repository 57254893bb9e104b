#pragma once
// A connected main window with the ROI trend window beside it, ROIs 1, 2 and
// 5 on slot 1, and a ROIMCS.INF for a NET run of five 10 s slices saved as
// run.dat. The measurement thread's waits are held until it is told to end,
// so a test runs the steps itself on the manual clock.

#include "automation/tfrmtrend.h"
#include "automation/trend_threads.h"
#include "core/trend_status_block.h"
#include "platform/seams/codepage.h"
#include "tests/mainwindow/mainform_fixture.h"
#include "tests/support/test_files.h"

#include <QToolButton>

namespace kespatest {

class TrendTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        kespa::SetThreadWaitFactory([] { return std::make_unique<kespa::HeldWait>(); });
        kespa::frmTrend = new kespa::TfrmTrend;
        trend = kespa::frmTrend;
        outDir = fileInDir("out");
        QDir().mkpath(outDir);
    }

    void TearDown() override
    {
        delete kespa::frmTrend;
        kespa::frmTrend = nullptr;
        kespa::SetThreadWaitFactory(nullptr);
        MainFormTest::TearDown();
    }

    static constexpr int kRois[3][3] = {{1, 1250, 1400}, {2, 100, 140}, {5, 2300, 2400}};

    // ROIMCS.INF of the run the tests make.
    // withRois: the file holds ROIs 1, 2 and 5, as one written at a close does.
    void writeInf(char clearMode = '0', const char* resultName = "run.dat", uint16_t preset = 10,
                  uint16_t slices = 5, bool withRois = false)
    {
        mca::TrendStatus t{};
        if (withRois)
            for (const auto& r : kRois) {
                t.RoiLow[r[0]] = uint16_t(r[1]);
                t.RoiHigh[r[0]] = uint16_t(r[2]);
            }
        std::strcpy(t.Identifier, "Vexane Co.");
        t.HeaderFlag = 1;
        t.Preset = preset;
        t.SliceCount = slices;
        t.SliceAxis = 64;
        t.SliceAxisCopy = 64;
        t.MeasMode = 1;
        t.DisplayInterval = 1000;
        t.StepInterval = 300;
        t.SelectedRoi = 1;
        t.LogDecades = 6;
        t.ClearMode = clearMode;
        t.SliceSave = 1;
        mca::setFieldText(t.SavePath, outDir);
        std::strcpy(t.ResultName, resultName);
        const mca::TrendStatusBytes b = mca::encodeTrendBlock(t);
        ASSERT_TRUE(testsupport::writeFileBytes(fileInDir("ROIMCS.INF"),
                                                QByteArray(reinterpret_cast<const char*>(b.data()), 1024)));
    }

    // Connected, ROIs set on slot 1, the trend window opened from the Run menu.
    void openTrend(char clearMode = '0', const char* resultName = "run.dat", bool infWithRois = false)
    {
        startConnected();
        for (const auto& r : kRois) {
            cd->Status[1].RoiLow[r[0]] = uint16_t(r[1]);
            cd->Status[1].RoiHigh[r[0]] = uint16_t(r[2]);
        }
        cd->CurSlot = 1;
        writeInf(clearMode, resultName, 10, 5, infWithRois);
        form->DispROIMCS1Click();
        ASSERT_TRUE(trend->isVisible());
        ASSERT_TRUE(trend->tbtnRUN->isEnabled());
    }

    // Steps the run on the clock until the end message (answered) or `limit`.
    int runToEnd(int stepMs = 500, int limit = 2000)
    {
        prompts.answerMessage(mca::MsgAnswer::Ok); // "End of ROIMCS Measure"
        int steps = 0;
        while ((trend->StepArmed() || trend->Running) && steps < limit) {
            clock.advance(stepMs);
            trend->MeasureStep();
            ++steps;
        }
        return steps;
    }

    QStringList tempLines() const
    {
        return QString::fromLatin1(testsupport::readFileBytes(fileInDir("roimcs.tmp")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString outFile(const char* name) const { return QDir(outDir).filePath(QString::fromLatin1(name)); }

    kespa::TfrmTrend* trend = nullptr;
    QString outDir;
};

} // namespace kespatest
