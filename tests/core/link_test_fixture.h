#pragma once
// Fixtures for the device link and polling tests: a data module with its
// defaults talking to a simulated unit under a manual clock, and a small fake
// driver for the cases where a test needs results or block contents that the
// simulator does not give on its own.

#include "core/comdata.h"
#include "core/sparse_random.h"
#include "platform/seams/beep.h"
#include "platform/seams/clock.h"
#include "platform/vintrel/driver.h"
#include "platform/vintrel/sim/sim_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace linktest {

using vintrel::sim::FaultKind;

inline void setPortCode(mca::SpcStatus& s, const char* code)
{
    std::fill(std::begin(s.PortCode), std::end(s.PortCode), '\0');
    for (int i = 0; code[i] && i < 15; ++i)
        s.PortCode[i] = code[i];
}

// The module as the program has it after start: defaults, unit 1, the
// template copied into slot 1 (SetDefaults does that for slots 0 to 6).
class ModuleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetDefaults();
        d.UnitNo = 1;
        mca::resetBeepCount();
        kespa::sparse::seedRandom(1);
    }
    void TearDown() override { vintrel::installDriver(nullptr); }

    // A setting that reaches both the template and slot 1's record.
    template <class F>
    void setBoth(F&& f)
    {
        f(d.Template);
        f(d.Status[1]);
    }

    // Steps the polling once per 60 ms tick.
    int32_t tick()
    {
        clock.advance(60);
        return d.ReadBlock();
    }

    mca::ManualClock clock;
    mca::ScopedClock scoped{&clock};
    kespa::TComData d;
};

// The module and a simulated unit in the start-up state.
class SimFixture : public ModuleFixture {
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        sim().reset();
        sim().setSpeed(1.0);
    }

    static vintrel::sim::Simulator& sim() { return vintrel::sim::simulator(); }

    void connect()
    {
        ASSERT_EQ(d.Connect(), 0);
        ASSERT_TRUE(d.Connected);
        sim().clearCalls();
        clock.clearSleeps();
    }

    std::vector<std::string> names() const { return sim().callNames(); }

    // The arguments after the unit of the first logged call of `function`.
    std::vector<int64_t> argsOf(const std::string& function) const
    {
        for (const auto& c : sim().calls())
            if (c.function == function)
                return c.args;
        ADD_FAILURE() << function << " was not called";
        return {};
    }

    int threwCount() const
    {
        int n = 0;
        for (const auto& c : sim().calls())
            n += c.threw ? 1 : 0;
        return n;
    }
};

// A driver whose answers a test writes: results queued per function (then the
// default), functions that throw, block contents from a function, status
// values; every call is logged by name.
class FakeDriver : public vintrel::Driver {
public:
    std::vector<std::string> log;
    std::map<std::string, std::deque<int32_t>> results; // next results, then the default
    std::set<std::string> throwing;
    std::function<int32_t(int block, int index)> content = [](int block, int index) {
        return (block - 1) * 256 + index + 1;
    };
    int32_t live = 0, real = 0, sweeps = 0;
    int16_t dead = 0, state = 1;

    int16_t initLink() override { return int16_t(call("VexoRS_Init", 0)); }
    int16_t endLink() override { return int16_t(call("VexoRS_End", 0)); }
    int16_t open(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int32_t) override
    {
        return int16_t(call("Vexo_Pexolda_Open", 0));
    }
    int16_t close(int16_t) override { return int16_t(call("Vexo_Pexolda_Close", 0)); }
    std::string version() override
    {
        call("Vintrel_Dll_Ver", 0);
        return "FAKE 1.0";
    }
    int16_t setWait(int32_t) override { return int16_t(call("DllWait", 0)); }
    int32_t dataBlock(int16_t, int16_t) override { return call("Vexo_Data_Block", 0); }
    int16_t measMode(int16_t, int16_t) override { return int16_t(call("Vexo_Meas_Mode", 0)); }
    int16_t phaPreset(int16_t, uint16_t, int32_t, int16_t, int16_t, int16_t, bool start) override
    {
        return int16_t(call(start ? "Vexo_Pha_Pset" : "Vexo_Pha_Pset_Sub", 0));
    }
    int16_t mcsPreset(int16_t, uint16_t, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, bool start) override
    {
        return int16_t(call(start ? "Vexo_Mcs_Pset" : "Vexo_Mcs_Pset_Sub", 0));
    }
    int16_t start(int16_t) override { return int16_t(call("Vexo_Pha_Start", 0)); }
    int16_t stop(int16_t) override { return int16_t(call("Vexo_Pha_Stop", 0)); }
    int16_t mcaStatus(int16_t, int32_t* l, int32_t* r, int16_t* dp) override
    {
        *l = live;
        *r = real;
        *dp = dead;
        return int16_t(call("Vexo_Mca_Status", state));
    }
    int16_t mcsStatus(int16_t, int32_t* s) override
    {
        *s = sweeps;
        return int16_t(call("Vexo_Mcs_Status", state));
    }
    int32_t readBlock(int16_t, int16_t block, int32_t* buf) override
    {
        const int32_t r = call("Vexo_PHA_Read", 1024);
        blocksRead.push_back(block);
        if (r == 1024)
            for (int i = 0; i < 256; ++i)
                buf[i] = content(block, i);
        return r;
    }
    int16_t zeroGain(int16_t, int32_t* spectrum) override
    {
        zeroGainSaw01 = {spectrum[0], spectrum[1]};
        return int16_t(call("Vexo_Zero_Gain", 0));
    }
    int16_t memClear(int16_t) override { return int16_t(call("Vexo_Mem_Clr", 0)); }
    int16_t memClearMode(int16_t, int16_t) override { return int16_t(call("Vexo_Mem_Clr_Mode", 0)); }
    int16_t timeClearMode(int16_t, int16_t) override { return int16_t(call("Vexo_RtLt_Clr_Mode", 0)); }
    int16_t setLld(int16_t, int16_t) override { return int16_t(call("Vexo_Set_LLD", 0)); }
    int16_t setUld(int16_t, int16_t) override { return int16_t(call("Vexo_Set_ULD", 0)); }
    int16_t setZero(int16_t, int16_t) override { return int16_t(call("Vexo_Set_ZERO", 0)); }
    int16_t setThresh(int16_t, int16_t) override { return int16_t(call("Vexo_Set_THRESH", 0)); }

    std::vector<int> blocksRead;
    std::pair<int32_t, int32_t> zeroGainSaw01{-1, -1};

    int count(const std::string& name) const { return int(std::count(log.begin(), log.end(), name)); }

private:
    int32_t call(const std::string& name, int32_t fallback)
    {
        log.push_back(name);
        if (throwing.count(name))
            throw vintrel::DeviceException(name + " failed");
        auto it = results.find(name);
        if (it != results.end() && !it->second.empty()) {
            const int32_t r = it->second.front();
            it->second.pop_front();
            return r;
        }
        return fallback;
    }
};

// The module with a fake driver installed and the link marked open, as after
// a successful connection.
class FakeFixture : public ModuleFixture {
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        auto owned = std::make_unique<FakeDriver>();
        fake = owned.get();
        vintrel::installDriver(std::move(owned));
    }

    void markConnected()
    {
        d.Connected = true;
        d.DeviceOpen = true;
        d.BlockNo = 0;
    }

    FakeDriver* fake = nullptr;
};

} // namespace linktest
