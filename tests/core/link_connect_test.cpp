// Opening and closing the link: call order, the port code, the version text,
// the connection state everywhere the program looks, and the cursor.
#include "tests/core/link_test_fixture.h"

#include <QGuiApplication>

using namespace linktest;

namespace {

using Names = std::vector<std::string>;

class LinkConnect : public SimFixture {};

TEST_F(LinkConnect, OpensSendsDiscriminatorsWithWaitsAndPresetsWithoutStarting)
{
    // Connect is called directly, not through the fixture's connect(), because that helper empties
    // the call log and the sleep list that this test reads.
    ASSERT_EQ(d.Connect(), 0);

    EXPECT_EQ(names(), (Names{"Vexo_Pexolda_Open", "Vintrel_Dll_Ver", "Vexo_Data_Block", "DllWait", "Vexo_Set_LLD",
                              "Vexo_Set_ULD", "Vexo_Set_ZERO", "Vexo_Set_THRESH", "Vexo_Pha_Pset_Sub"}));
    // COM1, 230400 baud, 8 data bits, no parity, 1 stop bit; the link wait of the template.
    EXPECT_EQ(argsOf("Vexo_Pexolda_Open"), (std::vector<int64_t>{1, 10, 3, 0, 0, 16}));
    EXPECT_EQ(argsOf("Vexo_Data_Block"), (std::vector<int64_t>{4}));
    EXPECT_EQ(argsOf("DllWait"), (std::vector<int64_t>{16}));
    EXPECT_EQ(argsOf("Vexo_Set_LLD"), (std::vector<int64_t>{66}));
    EXPECT_EQ(argsOf("Vexo_Set_ULD"), (std::vector<int64_t>{4000}));
    EXPECT_EQ(argsOf("Vexo_Set_ZERO"), (std::vector<int64_t>{267}));
    EXPECT_EQ(argsOf("Vexo_Set_THRESH"), (std::vector<int64_t>{1000}));
    EXPECT_EQ(argsOf("Vexo_Pha_Pset_Sub"), (std::vector<int64_t>{4096, 1000, 1, 1, 1}));
    // DllWait appears in the call log as a request to the driver, while these are sleeps of the
    // program itself: four of them, as many as there are discriminator settings.
    EXPECT_EQ(clock.sleeps(), (std::vector<int>{16, 16, 16, 16}));
    EXPECT_FALSE(sim().isAcquiring(1));
    EXPECT_EQ(sim().lld(1), 66);
    EXPECT_EQ(sim().uld(1), 4000);

    EXPECT_TRUE(d.Connected);
    EXPECT_TRUE(d.DeviceOpen);
    EXPECT_TRUE(sim().isOpen(1));
    EXPECT_EQ(d.Template.ConnectFlag, '1');
    EXPECT_EQ(d.Status[1].ConnectFlag, '1');
    EXPECT_EQ(d.Template.StateChars[1], '1');
    EXPECT_EQ(d.DeviceLibVerText, QStringLiteral("VINTREL Ver 2.10 (simulated)"));
    EXPECT_EQ(d.BlockNo, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LinkConnect, McsPresetComesFromTheTemplate)
{
    setBoth([](mca::SpcStatus& s) {
        s.MeasMode = 2;
        s.McsChannels = 1024;
        s.SweepFactor = 3;
        s.PresetSweeps = 7;
        s.DwellTime = 5;
        s.McsTimeUnit = 2;
        s.McsMode = 1;
    });
    ASSERT_EQ(d.Connect(), 0);
    EXPECT_EQ(sim().callCount("Vexo_Pha_Pset_Sub"), 0);
    // The device receives the time-unit index + 1.
    EXPECT_EQ(argsOf("Vexo_Mcs_Pset_Sub"), (std::vector<int64_t>{1024, 3, 7, 5, 3, 1, 1}));
}

TEST_F(LinkConnect, PhaTimeUnitOutsideTheTableSendsFactorOne)
{
    // Naming std::pair in the first element gives the list its type. Indexes 0 to 3 pick 1, 10,
    // 100 and 255; 4 and -1 lie outside the table and fall back to 1.
    for (auto [unit, factor] : {std::pair{0, 1}, {1, 10}, {2, 100}, {3, 255}, {4, 1}, {-1, 1}}) {
        // argsOf returns the first logged call, so without this the second round would still read
        // the factor of the first.
        sim().clearCalls();
        d.Template.PhaTimeUnit = int16_t(unit);
        ASSERT_EQ(d.Connect(), 0);
        EXPECT_EQ(argsOf("Vexo_Pha_Pset_Sub").at(2), factor) << "time unit " << unit;
        d.Disconnect();
    }
}

TEST_F(LinkConnect, PortCodeDigitsSelectPortAndLine)
{
    struct Case {
        const char* code;
        std::vector<int64_t> open; // port, baud, data bits, parity, stop bits, link wait
    };
    // The first hex digit is the port counted from zero, so F (15) opens port 16; the next four go
    // to the driver unchanged, as A, 3, 0, 0 become 10, 3, 0, 0. The last value, 16, does not come
    // from the code.
    const Case cases[] = {
        {"4A300", {5, 10, 3, 0, 0, 16}},  // COM5, 230400 baud
        {"0C312", {1, 12, 3, 1, 2, 16}},  // COM1, 921600 baud, odd parity, 2 stop bits
        {"F9220", {16, 9, 2, 2, 0, 16}},  // COM16, 115200 baud, 7 data bits, even parity
    };
    for (const Case& c : cases) {
        sim().clearCalls();
        setPortCode(d.Template, c.code);
        EXPECT_EQ(d.Connect(), 0) << c.code;
        EXPECT_EQ(argsOf("Vexo_Pexolda_Open"), c.open) << c.code;
        d.Disconnect();
    }
}

TEST_F(LinkConnect, RefusedOpenReturnsMinusOneAndLeavesTheLinkClosed)
{
    // A '1' left over from an earlier session must not pass for an open link: the open is still
    // tried.
    d.Template.ConnectFlag = '1'; // as read from the settings file
    sim().setPortPresent(1, false);

    EXPECT_EQ(d.Connect(), -1);

    EXPECT_EQ(names(), (Names{"Vexo_Pexolda_Open"}));
    EXPECT_FALSE(d.Connected);
    EXPECT_FALSE(d.DeviceOpen);
    EXPECT_EQ(d.DeviceLibVerText, QStringLiteral("VINTREL:"));
    EXPECT_EQ(d.Template.StateChars[1], '0');
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(LinkConnect, LowerCaseHexDigitIsNotAPort)
{
    // 'a' decodes to 49, not 10: port 50 does not exist.
    setPortCode(d.Template, "a0300");
    EXPECT_EQ(d.Connect(), -1);
    // The bad number still reaches the driver: 97 - 48 is 49, plus one is 50. It is the open that
    // refuses it, not the decoding.
    EXPECT_EQ(argsOf("Vexo_Pexolda_Open").at(0), 50);
    EXPECT_FALSE(d.Connected);
}

TEST_F(LinkConnect, DisconnectClosesAndKeepsTheStateChars)
{
    connect();
    d.Disconnect();
    EXPECT_EQ(names(), (Names{"Vexo_Pexolda_Close"}));
    EXPECT_FALSE(sim().isOpen(1));
    EXPECT_FALSE(d.Connected);
    EXPECT_FALSE(d.DeviceOpen);
    EXPECT_EQ(d.Template.ConnectFlag, '0');
    EXPECT_EQ(d.Status[1].ConnectFlag, '0');
    EXPECT_EQ(d.Template.StateChars[1], '1');

    sim().clearCalls();
    // A second Disconnect on a closed link succeeds without a driver call, so callers need not
    // check first.
    EXPECT_EQ(d.Disconnect(), 0);
    EXPECT_TRUE(names().empty());
}

TEST_F(LinkConnect, LinkLayerAndWaitCalls)
{
    d.InitLink();
    d.Template.DataReadTime = 250;
    d.LinkWait();
    d.EndLink();
    EXPECT_EQ(names(), (Names{"VexoRS_Init", "DllWait", "VexoRS_End"}));
    EXPECT_EQ(argsOf("DllWait"), (std::vector<int64_t>{250}));
}

TEST_F(LinkConnect, SetMeasModeSendsTwoForPhaAndOneForMcs)
{
    d.SetMeasMode(); // closed: nothing sent
    EXPECT_TRUE(names().empty());
    connect();
    d.SetMeasMode();
    d.Template.MeasMode = 2;
    d.SetMeasMode();
    // The checks below index the log, so a wrong size has to end the test here. argsOf would not
    // do, as it returns the first call and there are two of the same function.
    ASSERT_EQ(sim().calls().size(), 2u);
    EXPECT_EQ(sim().calls()[0].args, (std::vector<int64_t>{2}));
    EXPECT_EQ(sim().calls()[1].args, (std::vector<int64_t>{1}));
}

class LinkConnectFake : public FakeFixture {};

TEST_F(LinkConnectFake, PositiveOpenSkipsVersionBlockSizeAndWait)
{
    d.DeviceLibVerText = "VINTREL Ver 1.0";
    // A positive answer still counts as connected, unlike a refused open, but it skips the version
    // query, so the text set above survives.
    fake->results["Vexo_Pexolda_Open"] = {1};
    EXPECT_EQ(d.Connect(), 0);
    EXPECT_EQ(fake->count("Vintrel_Dll_Ver"), 0);
    EXPECT_EQ(fake->count("Vexo_Data_Block"), 0);
    EXPECT_EQ(fake->count("DllWait"), 0);
    EXPECT_TRUE(d.Connected);
    EXPECT_EQ(d.DeviceLibVerText, QStringLiteral("VINTREL Ver 1.0"));
}

TEST_F(LinkConnectFake, NegativeBlockSizeBeepsOnlyInErrorBeepMode)
{
    fake->results["Vexo_Data_Block"] = {-1};
    EXPECT_EQ(d.Connect(), 0);
    EXPECT_EQ(mca::beepCount(), 0);
    d.Disconnect();
    d.ErrorBeep = true;
    // A queued result is used up by one call, so the second connection needs its own. Either way a
    // bad block size does not stop the connection.
    fake->results["Vexo_Data_Block"] = {-1};
    EXPECT_EQ(d.Connect(), 0);
    EXPECT_EQ(mca::beepCount(), 1);
    EXPECT_TRUE(d.Connected);
}

} // namespace
