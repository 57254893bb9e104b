#pragma once
// Fixtures for Kespamon's tests: a data module with its defaults in a
// temporary program directory, a manual clock, fresh simulated units, scripted
// prompts, and the unit control working on them.

#include "controller/comdata.h"
#include "controller/unit_control.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/sim_control.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kmtest {

using vintrel::sim::FaultKind;

// Records what the unit control asks the windows to show.
struct RecordingViews : kespamon::ControlViews {
    std::vector<QString> status;
    std::vector<int> cleared, bound, stamped, cycles;
    int busy = 0, maxBusy = 0, repaints = 0, stateChanges = 0;
    void setStatusText(const QString& t) override { status.push_back(t); }
    void setBusyCursor(bool on) override
    {
        busy += on ? 1 : -1;
        maxBusy = std::max(maxBusy, busy);
    }
    void unitDisplayCleared(int u) override { cleared.push_back(u); }
    void bindViewerUnit(int u) override { bound.push_back(u); }
    void startDateChanged(int u) override { stamped.push_back(u); }
    void readCycleDone(int u) override { cycles.push_back(u); }
    void repaintViewer() override { ++repaints; }
    void unitStatesChanged() override { ++stateChanges; }
};

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        d = std::make_unique<kespamon::TComData>();
        d->ProgramDir = dir.path();
        for (int u = 0; u < kespamon::kUnits; ++u) {
            d->SetDefaults(u);
            d->UnitRec[u].ConnectFlag = '0';
        }
        mca::resetBeepCount();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    testsupport::ScriptedPrompts prompts;
    std::unique_ptr<kespamon::TComData> d;
};

class ControlFixture : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        sim().reset();
        sim().setSpeed(1.0);
        control = std::make_unique<kespamon::UnitControl>(d.get(), &views);
    }
    void TearDown() override { vintrel::installDriver(nullptr); }

    static vintrel::sim::Simulator& sim() { return vintrel::sim::simulator(); }

    // Connects the units (PHA with `channels`, or MCS) and forgets the calls.
    void online(std::initializer_list<int> units, int channels = 4096, int mode = 1)
    {
        for (int u : units) {
            d->UnitRec[u].PhaChannels = uint16_t(channels);
            d->UnitRec[u].MeasMode = int16_t(mode);
            ASSERT_EQ(control->ConnectUnit(u), 0) << "unit " << u;
        }
        control->RestartPolling();
        sim().clearCalls();
        clock.clearSleeps();
        views = RecordingViews{};
        mca::resetBeepCount();
    }

    // Names of the logged calls of one unit.
    std::vector<std::string> names(int unit = -1) const { return sim().callNames(int16_t(unit)); }

    // (function, unit) of every logged call, in order.
    std::vector<std::pair<std::string, int>> calls() const
    {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& c : sim().calls())
            out.emplace_back(c.function, c.unit);
        return out;
    }

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            clock.advance(10);
            control->PollStep();
        }
    }

    RecordingViews views;
    std::unique_ptr<kespamon::UnitControl> control;
};

} // namespace kmtest
