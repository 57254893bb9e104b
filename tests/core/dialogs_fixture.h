#pragma once
// Shared set-up of the dialog tests: a data module whose slot 1 and template
// hold the station's default acquisition settings, installed as ComData.
#include "core/comdata.h"

#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

namespace dialogtest {

// The texts of a list, in order.
inline QStringList itemsOf(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

inline void fillAcquisitionDefaults(mca::SpcStatus& s)
{
    std::memset(&s, 0, sizeof s);
    std::memcpy(s.PortCode, "0A300", 5);
    s.McaNo = 1;
    s.ModuleType = 1;
    s.PhaChannels = 4096;
    s.MeasMode = 1;
    s.PhaTimeUnit = 0;
    s.DwellTime = 5;
    s.StopMode = 1;
    s.PresetTime = 1000;
    s.McsMode = 0;
    s.Lld = 66;
    s.Uld = 4000;
    s.Zero = 267;
    s.McsChannels = 4096;
    s.McsTimeUnit = 6;
    s.PresetSweeps = 100;
    s.SweepFactor = 4;
    s.LinkWait = 16;
}

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = kespa::ComData;
        kespa::ComData = &data;
        const char* names[10] = {"10\xCE\xBCs", "100\xCE\xBCs", "1ms",    "10ms",   "100ms",
                                 "1sec",        "10sec",        "EXT",    "100sec", "255sec"};
        for (int i = 0; i < 10; ++i)
            data.TimeUnitNames[i] = QString::fromUtf8(names[i]);
        fillAcquisitionDefaults(data.Status[1]);
        fillAcquisitionDefaults(data.Template);
    }
    void TearDown() override { kespa::ComData = previous_; }

    // Shows a window and makes it the active one, so focus and keys reach it.
    static void showActive(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    kespa::TComData data;

private:
    kespa::TComData* previous_ = nullptr;
};

} // namespace dialogtest
