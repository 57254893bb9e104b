// Connecting, disconnecting and reconnecting units.

#include "platform/seams/codepage.h"
#include "tests/controller/controller_fixture.h"

#include <QFileInfo>
#include <cstring>

namespace {

using kmtest::ControlFixture;
using kmtest::FaultKind;

// Runs the unit control against simulated units and checks what connecting, failing, reconnecting
// and disconnecting leave in the unit and path records, the driver's call log and the recorded
// view requests. Units start offline; online() connects the ones a test needs and then empties the
// log and the recorder, so later checks see only the action under test. Faults are injected and
// prompt answers queued before the call that meets them. The port code helper zeroes the field
// first, so no tail of a longer earlier code remains.
void setPortCode(mca::SpcStatus& s, const char* code)
{
    std::memset(s.PortCode, 0, sizeof s.PortCode);
    std::memcpy(s.PortCode, code, std::strlen(code));
}

TEST_F(ControlFixture, ConnectOpensThePortOfTheCodeAndPresetsTheUnit)
{
    struct Case {
        const char* code;
        int port;
        const char* text;
    };
    // The leading digit decides: a code starting with 4 is shown as COM4 and opened as port 5, one
    // higher. The rest of "3A311" does not change the port.
    const Case cases[] = {{"0.0.0.0", 1, "COM0"}, {"4.0.0.0", 5, "COM4"}, {"3A311", 4, "COM3"}};
    for (const Case& c : cases) {
        sim().clearCalls();
        setPortCode(d->UnitRec[6], c.code);
        d->UnitRec[6].ModuleType = 3;
        ASSERT_EQ(control->ConnectUnit(6), 0) << c.code;
        // The log is emptied at the start of each pass, so its first entry is this connection's
        // open.
        const auto& open = sim().calls().front();
        ASSERT_EQ(open.function, "Vexo_Pexolda_Open");
        EXPECT_EQ(open.unit, 6);
        EXPECT_EQ(open.args[0], c.port) << c.code;
        EXPECT_EQ(open.args[5], 110) << "the unit's link wait";
        EXPECT_EQ(views.status.back(), QStringLiteral(" Connect Tarvex : ") + QString::fromLatin1(c.text));
        control->DisconnectUnit(6);
    }
    // The log now holds just the last pass, from open to close. The levels go out after the data
    // block setup and before the preset.
    const std::vector<std::string> expected = {"Vexo_Pexolda_Open", "Vintrel_Dll_Ver", "Vexo_Data_Block", "DllWait",
                                               "Vexo_Set_LLD",      "Vexo_Set_ULD",    "Vexo_Set_ZERO",
                                               "Vexo_Pha_Pset_Sub", "Vexo_Pexolda_Close"};
    EXPECT_EQ(names(), expected);
    // Index 7 is Vexo_Pha_Pset_Sub in the list above; a call added earlier in the sequence shifts
    // it.
    EXPECT_EQ(sim().calls()[7].args.back(), 1) << "module flag of ModuleType 3";

    // The loop left the unit disconnected, so it is connected once more to look at the online
    // state.
    ASSERT_EQ(control->ConnectUnit(6), 0);
    EXPECT_EQ(d->UnitRec[6].ConnectFlag, '1');
    EXPECT_EQ(d->PathRec[6].OnlineMark, '1');
    EXPECT_EQ(d->UnitRec[6].StateChars[1], '1');
    EXPECT_EQ(d->AnyOnline, 1);
    EXPECT_NE(d->DeviceLibVerText, QStringLiteral("Torvask"));
    EXPECT_FALSE(d->DeviceLibVerText.isEmpty());
    EXPECT_EQ(views.bound.back(), 6);
    // The recorder counts on as +1 and off as -1, so 0 means that each hourglass was taken back.
    EXPECT_EQ(views.busy, 0);
    EXPECT_TRUE(prompts.messages().empty());
}

// Both failures return 1, so the result alone does not tell whether the unit is online;
// ConnectFlag does.
TEST_F(ControlFixture, FailedOpenOrPresetShowsTheBoxAndClearsTheDisplay)
{
    sim().setUnitPresent(4, false);
    // A nonzero count is planted so that the zero expected below proves the display was wiped.
    d->DispBank[4][100] = 9;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(control->ConnectUnit(4), 1);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("COM0 : 接続できません!!"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Tarvex Connect error"));
    EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::Warning);
    EXPECT_EQ(d->UnitRec[4].ConnectFlag, '0');
    EXPECT_EQ(d->DeviceLibVerText, QStringLiteral("Torvask"));
    EXPECT_EQ(d->DispBank[4][100], 0);
    EXPECT_EQ(views.cleared, (std::vector<int>{4}));

    // A failed preset after a good open leaves the unit online.
    sim().setUnitPresent(4, true);
    sim().injectFault(4, "Vexo_Pha_Pset_Sub", FaultKind::NegativeResult, true);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(control->ConnectUnit(4), 1);
    EXPECT_EQ(d->UnitRec[4].ConnectFlag, '1');
    EXPECT_TRUE(prompts.done());
}

TEST_F(ControlFixture, ExceptionInAConnectionEndsOnlyThatAttempt)
{
    // Unit 2 is online with a module; its levels fail at every connection.
    d->UnitRec[2].ModuleType = 1;
    online({2});
    sim().injectFault(2, "Vexo_Set_LLD", FaultKind::Exception, false);

    // The only fault sits on unit 2, so unit 5 failing here shows that a connection also sends
    // levels to units already online.
    EXPECT_EQ(control->ConnectUnit(5), 1);
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 1) << "no reconnection from inside a connection";
    EXPECT_EQ(d->UnitRec[5].ConnectFlag, '0');
    EXPECT_EQ(d->PathRec[5].OnlineMark, '0');
    EXPECT_FALSE(sim().isOpen(5));
    EXPECT_EQ(views.busy, 0) << "the hourglass is taken back";
    EXPECT_TRUE(prompts.messages().empty());

    // A reconnection where every attempt fails ends, with the units offline.
    sim().clearCalls();
    control->ReconnectAll();
    // Only unit 2 was still online, so it gets one open and no second try.
    EXPECT_EQ(sim().callCount("Vexo_Pexolda_Open"), 1);
    EXPECT_EQ(d->UnitRec[2].ConnectFlag, '0');
    EXPECT_EQ(d->AnyOnline, 0);
    EXPECT_EQ(views.stateChanges, 1);
}

// There are three sleeps for three units although unit 3 fails, so the wait belongs to the attempt
// and not to its success. The windows are told once for the whole pass, not once per unit.
TEST_F(ControlFixture, ReconnectAllReopensEveryOnlineUnit64msApart)
{
    online({1, 3, 9});
    sim().setUnitPresent(3, false);
    prompts.answerMessage(mca::MsgAnswer::Ok); // unit 3 cannot be reopened
    control->ReconnectAll();
    EXPECT_EQ(clock.sleeps(), (std::vector<int>{64, 64, 64}));
    EXPECT_EQ(d->UnitRec[1].ConnectFlag, '1');
    EXPECT_EQ(d->UnitRec[3].ConnectFlag, '0');
    EXPECT_EQ(d->PathRec[3].OnlineMark, '0');
    EXPECT_EQ(d->UnitRec[9].ConnectFlag, '1');
    EXPECT_EQ(d->AnyOnline, 1);
    EXPECT_EQ(views.stateChanges, 1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ControlFixture, DisconnectClosesMarksOfflineAndClearsTheStopFlag)
{
    online({2, 8});
    // The flag is raised first so that the disconnection has something to clear.
    d->SetStopRead();
    control->DisconnectUnit(8);
    EXPECT_FALSE(sim().isOpen(8));
    EXPECT_EQ(views.status.back(), QStringLiteral(" Kill:0.0.0.0"));
    EXPECT_EQ(d->UnitRec[8].ConnectFlag, '0');
    EXPECT_EQ(d->PathRec[8].OnlineMark, '0');
    // Unit 2 is still connected; AnyOnline drops to 0 only when the last unit goes, as checked
    // further down.
    EXPECT_EQ(d->AnyOnline, 1);
    // The stop flag is kept as a file permission: cleared means that the owner may not write the
    // file.
    EXPECT_FALSE(QFileInfo(d->StopReadPath()).permissions() & QFileDevice::WriteOwner);

    sim().injectFault(2, "Vexo_Pexolda_Close", FaultKind::Exception, true);
    // An exception from the close call is swallowed and the unit still goes offline, so a broken
    // link cannot leave it marked online.
    EXPECT_EQ(control->DisconnectUnit(2), 0);
    EXPECT_EQ(d->AnyOnline, 0);
    // An offline unit shows no status text.
    views.status.clear();
    control->DisconnectUnit(2);
    EXPECT_TRUE(views.status.empty());
}

} // namespace
