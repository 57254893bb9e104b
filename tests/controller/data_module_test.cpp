// Kespamon's data module: its defaults, tables, digit values, start stamp,
// path-record texts and the ASCII report of a unit.

#include "controller/comdata.h"
#include "controller/status_rows.h"
#include "platform/seams/codepage.h"
#include "tests/controller/controller_fixture.h"

#include <QFile>

namespace {

using kmtest::DataFixture;

// SetUp has already run SetDefaults on each unit and then put '0' into ConnectFlag, so the test
// only reads; unit 4 serves as the sample.
TEST_F(DataFixture, DefaultsAreKespamonsOwn)
{
    const mca::SpcStatus& s = d->UnitRec[4];
    EXPECT_EQ(s.Lld, 300);
    EXPECT_EQ(s.Uld, 4000);
    EXPECT_EQ(s.Zero, 2770);
    EXPECT_EQ(mca::fieldText(s.PortCode), QStringLiteral("0.0.0.0"));
    EXPECT_EQ(s.DataReadTime, 48);
    EXPECT_EQ(s.LinkWait, 110);
    EXPECT_EQ(s.ConnectFlag, '0');
    for (int n = 0; n < mca::kRoiCount; ++n)
        EXPECT_EQ(s.RoiColor[n], 0);
    // Kespa's template defaults otherwise.
    EXPECT_EQ(s.PhaChannels, 4096);
    EXPECT_EQ(s.PresetTime, 1000);
    EXPECT_EQ(mca::fieldText(s.Identifier), QStringLiteral("Vexane Co."));

    // SetUp assigns ProgramDir before it calls SetDefaults, and the unit's directory is expected
    // to be that same path.
    EXPECT_EQ(d->UnitDirText(4), dir.path());
    EXPECT_EQ(mca::fieldText(d->PathRec[4].BaseName), QStringLiteral("PELDOR"));
    EXPECT_EQ(d->UnitCommentText(4), QStringLiteral("vexo:"));
    EXPECT_EQ(d->PathRec[4].OnlineMark, '\0');

    // Every display spectrum holds the ramp i + unit.
    for (int v : {0, 1, 9, 18})
        for (int i : {0, 1, 4095, 8191})
            EXPECT_EQ(d->DispBank[v][i], i + v);

    // ModuleType and StartDate keep what they held.
    d->UnitRec[6].ModuleType = 1;
    // Both values are set between two runs of SetDefaults on unit 6, so a reset of either field
    // would show.
    d->UnitRec[6].StartDate[0] = 2004;
    d->SetDefaults(6);
    EXPECT_EQ(d->UnitRec[6].ModuleType, 1);
    EXPECT_EQ(d->UnitRec[6].StartDate[0], 2004);
}

// Checks the time unit names by index, then that the row texts are looked up in the tables at each
// call and not held as fixed strings.
TEST_F(DataFixture, TablesHoldTwelveTimeUnitsAndTheStatusRowsTakeTheirNamesFromThem)
{
    // Texts repeat (5 and 8 are both "1sec", 6 and 9 both "10sec"), so the index decides which
    // entry is meant, not the text.
    const char* const units[12] = {"10μs", "100μs", "1ms",  "10ms",  "100ms",  "1sec",
                                   "10sec", "EXT",  "1sec", "10sec", "100sec", "255sec"};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(d->TimeUnitNames[i], QString::fromUtf8(units[i])) << i;
    EXPECT_EQ(d->ModeNames[2], QStringLiteral("ROIMCS"));

    // The rows of a PHA and an MCS unit, and the information strip's mode,
    // built from the tables: a changed entry shows in them.
    mca::SpcStatus& pha = d->UnitRec[3];
    pha.ConnectFlag = '1';
    pha.MeasMode = 1;
    pha.PhaTimeUnit = 3;
    mca::SpcStatus& mcs = d->UnitRec[4];
    mcs.ConnectFlag = '1';
    mcs.MeasMode = 2;
    mcs.McsTimeUnit = 0;
    struct Row {
        int16_t stopMode, mcsMode;
        const char *pha, *mcs;
    };
    // Row text 1 joins the prefix at MeasMode with a mode name: StopMode picks it for PHA, McsMode
    // for MCS. The second pass leaves both at 1, which the changed entries below rely on.
    for (const Row& r : {Row{0, 0, "PHA Real", "MCS MCSS"}, Row{1, 1, "PHA Live", "MCS MCSR"}}) {
        pha.StopMode = r.stopMode;
        mcs.McsMode = r.mcsMode;
        EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3)[1], QString::fromUtf8(r.pha));
        EXPECT_EQ(kespamon::SettingsRowTexts(*d, 4)[1], QString::fromUtf8(r.mcs));
    }
    // A PHA unit's time units start at entry 8 of the shared table: PhaTimeUnit 3 gives 3 + 8 =
    // 11, "255sec". An MCS unit indexes from 0, so McsTimeUnit 0 gives "10μs".
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3)[3], "255sec");
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 4)[3], QString::fromUtf8("10μs"));
    EXPECT_EQ(kespamon::UnitInfo(*d, 3).mode, "PHA");
    d->ModePrefixes[1] = QStringLiteral("P ");
    d->ModePrefixes[2] = QStringLiteral("M ");
    d->StopModeNames[1] = QStringLiteral("LT");
    d->McsModeNames[1] = QStringLiteral("REP");
    d->TimeUnitNames[11] = QStringLiteral("255s");
    // ModeNames is indexed one below MeasMode, so mode 1 reads entry 0, while ModePrefixes is
    // indexed by MeasMode itself.
    d->ModeNames[0] = QStringLiteral("Pha");
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3)[1], "P LT");
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 4)[1], "M REP");
    EXPECT_EQ(kespamon::SettingsRowTexts(*d, 3)[3], "255s");
    EXPECT_EQ(kespamon::UnitInfo(*d, 3).mode, "Pha");

    // QColor takes the number as 0xRRGGBB and ignores alpha: entry 0 is blue, entry 12 is teal.
    EXPECT_EQ(d->Colors[0], QColor(0x0000FF));
    EXPECT_EQ(d->Colors[12], QColor(0x008080));
    // Label 17 and value 34 name the same 20 million, so one index does not serve both tables.
    EXPECT_STREQ(d->ScaleLabels[17], "20M");
    EXPECT_DOUBLE_EQ(d->ScaleTable[34], 2e7);
    EXPECT_STREQ(d->JobCommandNames[21], "END");
}

// A character that is no digit gives 0, the same as '0', so a caller cannot tell bad input from a
// zero: 'F' is 15 but 'f' is 0.
TEST(KespamonHexDigit, OnlyDigitsAndCapitalsCount)
{
    const std::pair<char, int> cases[] = {{'0', 0}, {'.', 0}, {'1', 1}, {'9', 9}, {'A', 10}, {'F', 15},
                                          {'a', 0}, {'f', 0}, {'G', 0}, {'\0', 0}, {' ', 0}};
    for (const auto& [c, v] : cases)
        EXPECT_EQ(kespamon::TComData::HexDigitValue(c), v) << c;
}

TEST_F(DataFixture, StartStampAndTextsOfThePathRecord)
{
    clock.setLocalNow(QDateTime(QDate(2006, 1, 2), QTime(3, 4, 5)));
    // Slot 3 lies between the date in 0 to 2 and the time in 4 to 6. The stamp must leave it
    // alone, and 77 would show a write.
    d->UnitRec[9].StartDate[3] = 77;
    d->StampStartTime(9);
    const int16_t* s = d->UnitRec[9].StartDate;
    EXPECT_EQ((std::vector<int16_t>{s[0], s[1], s[2], s[3], s[4], s[5], s[6]}),
              (std::vector<int16_t>{2006, 1, 2, 77, 3, 4, 5}));

    // Comments keep 63 bytes, directories 127.
    d->SetUnitComment(2, QString(80, QLatin1Char('c')));
    EXPECT_EQ(d->UnitCommentText(2), QString(63, QLatin1Char('c')));
    d->SetUnitDir(2, QString(200, QLatin1Char('p')));
    EXPECT_EQ(d->UnitDirText(2), QString(127, QLatin1Char('p')));
}

TEST_F(DataFixture, AsciiReportTakesTheUnitsRecordAndDisplaySpectrum)
{
    // The clock says 09:05:04, yet the Date line is expected to read 00:00:00: it comes from
    // StartDate, whose time slots are left at 0 here.
    clock.setLocalNow(QDateTime(QDate(2005, 3, 7), QTime(9, 5, 4)));
    mca::SpcStatus& s = d->UnitRec[3];
    mca::setFieldText(s.Comment, QStringLiteral("unit three"));
    s.StartDate[0] = 2005;
    s.StartDate[1] = 3;
    s.StartDate[2] = 7;
    // These give the dead time in the report: (200 - 150) / 200 = 25 %.
    s.LiveTime = 150;
    s.RealTime = 200;
    s.PresetTime = 1000;
    for (int i = 0; i < 4; ++i)
        d->DispBank[3][i] = 10 * i;
    const QString file = path("u3.asc");
    // With 0 and 4 as the last arguments the report ends with channels 0 to 3, the four counts set
    // above; channel 4 is not written.
    ASSERT_EQ(d->WriteAsciiFile(3, file, 1, 1, 1, 0, 4), 0);
    const QByteArray text = testsupport::readFileBytes(file);
    EXPECT_TRUE(text.contains("Comment,unit three\n"));
    EXPECT_TRUE(text.contains("Date,2005/03/07,00:00:00\n"));
    EXPECT_TRUE(text.contains("Live Time,150,Real Time,200,Preset time,1000,Dead Time,25(%),Mode,PHA\n"));
    EXPECT_TRUE(text.endsWith("   0,       0\n   1,      10\n   2,      20\n   3,      30\n"));

    // A real time of 0 would be the divisor of the dead time; the report must give 0 % instead.
    s.RealTime = 0;
    ASSERT_EQ(d->WriteAsciiFile(3, file, 1, 1, 1, 0, 1), 0);
    EXPECT_TRUE(testsupport::readFileBytes(file).contains(",Dead Time,0(%),"));
    // Unit number 19 is refused with -1.
    EXPECT_EQ(d->WriteAsciiFile(19, file, 1, 1, 1, 0, 1), -1);
}

} // namespace
