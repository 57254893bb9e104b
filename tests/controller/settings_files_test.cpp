// KESPAMON.INF and Kespa's KESPA<NN>.INF as Kespamon reads and writes them:
// a file built from the layout reads field by field and writes back byte for
// byte, Kespa's five bytes after SweepFactor are carried, no unit file is ever
// written, and hostile values are bounded.

#include "controller/comdata.h"
#include "core/comdata.h"
#include "core/spc_status_block.h"
#include "platform/seams/codepage.h"
#include "tests/controller/controller_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {

using kmtest::DataFixture;
using testsupport::readFileBytes;
using testsupport::writeFileBytes;

// Stores the low 16 bits of v, low byte first, over two existing bytes: 2048 is 0x0800 and becomes
// 00 08. The array must already reach at + 1.
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
// Stores the low 32 bits, low byte first. The 64-bit parameter lets signed and unsigned values
// share one helper: -3 becomes FD FF FF FF.
void put32(QByteArray& b, int at, int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Copies the float's bit pattern instead of converting its value, so 0.25f goes out as 0x3E800000,
// bytes 00 00 80 3E.
void putFloat(QByteArray& b, int at, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, at, v);
}
// Replaces as many bytes as the text has, so the array keeps its length and later offsets stay
// valid. No NUL is added; the text ends at whatever zero byte already follows it.
void putText(QByteArray& b, int at, const QByteArray& text) { b.replace(at, text.size(), text); }

// A KESPAMON.INF laid out by hand from the file's tables.
QByteArray handBuiltKespamonInf()
{
    // 10752 is one 1024-byte status block plus 19 path records of 512 bytes. Starting from zeros
    // ends the short texts and leaves unlisted fields at 0.
    QByteArray b(10752, '\0');
    putText(b, 0, "Vexane Co.");
    put16(b, 52, 1);              // ModuleType
    put16(b, 54, 2048);           // PhaChannels
    putFloat(b, 68, 0.25f);       // EngCoefB
    put16(b, 80, 2005);           // StartDate year
    put16(b, 82, 10);
    put16(b, 84, 25);
    // The three ROI tables start 200 bytes apart and hold 16-bit entries, so entry 3 lies 6 bytes
    // into each one.
    put16(b, 94 + 2 * 3, 100);    // RoiLow[3]
    put16(b, 294 + 2 * 3, 180);   // RoiHigh[3]
    put16(b, 494 + 2 * 3, 12);    // RoiColor[3]
    put16(b, 694, 1);             // MeasMode
    put16(b, 696, 2);             // PhaTimeUnit
    put16(b, 698, 100);           // DwellTime
    put16(b, 700, 0);             // StopMode
    put32(b, 704, 3600);          // PresetTime
    put32(b, 712, 1234);          // LiveTime
    put32(b, 716, 1300);          // RealTime
    put16(b, 730, 99);            // VertScaleCode
    putText(b, 766, "keV");
    putText(b, 774, "global record");
    put16(b, 866, 300);
    put16(b, 868, 4000);
    put16(b, 870, 2770);
    putText(b, 872, "3.0.0.0");   // PortCode
    put16(b, 888, 1024);          // McsChannels
    put16(b, 890, 5);             // McsTimeUnit
    put32(b, 892, 100);           // PresetSweeps
    put16(b, 964, 1);             // CurRoi
    putText(b, 966, "0100");      // StateChars
    put32(b, 970, 48);            // DataReadTime
    put32(b, 974, 800);           // RefreshInterval
    for (int i = 0; i < 10; ++i)
        put16(b, 980 + 2 * i, i + 1); // ColorIndex
    // The fields are packed without alignment, so this 16-bit value starts at an odd offset.
    // Writing byte by byte copes with that; a struct overlay with normal padding would not.
    put16(b, 1003, 6);            // LogDecades
    put32(b, 1005, 110);          // LinkWait
    b[1009] = '0';                // ConnectFlag
    put32(b, 1015, 7);            // SweepFactor
    // These are the last five bytes of the block, 1019 to 1023. Distinct non-zero values reveal a
    // lost or reordered byte.
    for (int i = 0; i < 5; ++i)
        b[1019 + i] = char(0xA1 + i); // filler, carried
    // Records 0 to 18 follow the block directly. The last one starts at 10240 and ends exactly at
    // 10752.
    for (int u = 0; u < 19; ++u) {
        const int at = 1024 + 512 * u;
        putText(b, at, QByteArray("/data/unit") + QByteArray::number(u));
        putText(b, at + 128, "PELDOR");
        putText(b, at + 144, QByteArray("vexo:unit ") + QByteArray::number(u));
        b[at + 208] = (u >= 1 && u <= 8) ? '1' : '0';
        // Fills the record from byte 209 to its end, 209 + 303 = 512, with a pattern that shifts
        // by 7 per unit, so a record stored under the wrong unit is noticed.
        for (int i = 0; i < 303; ++i)
            b[at + 209 + i] = char((u * 7 + i) & 0xFF);
    }
    // Unit 12's directory fills its field without a NUL.
    putText(b, 1024 + 512 * 12, QByteArray(128, 'd'));
    return b;
}

// The field checks prove that values land in the right members; the final byte comparison also
// covers every byte the checks do not name. Both are needed, since a reader and writer that
// swapped two fields alike would still pass the round trip.
TEST_F(DataFixture, KespamonInfReadsFieldByFieldAndWritesBackByteForByte)
{
    const QByteArray file = handBuiltKespamonInf();
    ASSERT_TRUE(writeFileBytes(path("KESPAMON.INF"), file));
    ASSERT_EQ(d->ReadInf(QStringLiteral("KESPAMON"), 0), 0);

    const mca::SpcStatus& g = d->UnitRec[0];
    EXPECT_EQ(g.ModuleType, 1);
    EXPECT_EQ(g.PhaChannels, 2048);
    EXPECT_FLOAT_EQ(g.EngCoefB, 0.25f);
    EXPECT_EQ(g.StartDate[0], 2005);
    EXPECT_EQ(g.RoiLow[3], 100);
    EXPECT_EQ(g.RoiHigh[3], 180);
    EXPECT_EQ(g.RoiColor[3], 12);
    EXPECT_EQ(g.PhaTimeUnit, 2);
    EXPECT_EQ(g.PresetTime, 3600);
    EXPECT_EQ(g.LiveTime, 1234);
    EXPECT_EQ(mca::fieldText(g.Comment), QStringLiteral("global record"));
    EXPECT_EQ(mca::fieldText(g.PortCode), QStringLiteral("3.0.0.0"));
    EXPECT_EQ(g.McsTimeUnit, 5);
    EXPECT_EQ(g.LinkWait, 110);
    EXPECT_EQ(g.SweepFactor, 7);
    // The five carried bytes are kept apart from the status record, in a filler slot per unit, and
    // must be joined to it again on writing.
    EXPECT_EQ(d->UnitFiller[0], (kespamon::Filler{0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));

    EXPECT_EQ(d->UnitDirText(3), QStringLiteral("/data/unit3"));
    // This directory takes up all 128 bytes, so reading has to stop at the field's width and not
    // look for a NUL, or it would run on into the base name.
    EXPECT_EQ(d->UnitDirText(12), QString(128, QLatin1Char('d')));
    EXPECT_EQ(mca::fieldText(d->PathRec[18].BaseName), QStringLiteral("PELDOR"));
    EXPECT_EQ(d->UnitCommentText(17), QStringLiteral("vexo:unit 17"));
    for (int u = 0; u < 19; ++u)
        EXPECT_EQ(d->PathRec[u].OnlineMark, (u >= 1 && u <= 8) ? '1' : '0') << u;
    // Byte 10 of unit 4's pattern is 4 * 7 + 10 = 38.
    EXPECT_EQ(d->PathRec[4].Reserved[10], uint8_t(4 * 7 + 10));

    ASSERT_EQ(d->WriteInf(QStringLiteral("KESPAMON"), 0), 0);
    EXPECT_EQ(readFileBytes(path("KESPAMON.INF")), file);
}

TEST_F(DataFixture, KespaWrittenUnitFileKeepsItsFiveBytesAndIsNeverWritten)
{
    // Kespa writes unit 5's file: its threshold and vertical-scroll switch sit
    // after SweepFactor.
    kespa::TComData kespaData;
    kespaData.SetDefaults();
    kespaData.DataDir = dir.path();
    // A value with two different bytes makes the byte order visible: it shows up in the filler as
    // 0x34, 0x12.
    kespaData.Template.Thresh = 0x1234;
    kespaData.Template.VertScroll = '1';
    kespaData.Template.PhaChannels = 1024;
    kespaData.Template.ModuleType = 1;
    kespaData.Template.Lld = 77;
    ASSERT_EQ(kespaData.WriteInf(QStringLiteral("KESPA"), 5), 0);
    const QByteArray kespaFile = readFileBytes(path("KESPA05.INF"));
    // A unit file is the status block alone, with no path records after it.
    ASSERT_EQ(kespaFile.size(), 1024);

    ASSERT_EQ(d->ReadInf(QStringLiteral("KESPA"), 5), 0);
    EXPECT_EQ(d->UnitRec[5].PhaChannels, 1024);
    EXPECT_EQ(d->UnitRec[5].Lld, 77);
    // The threshold takes two bytes, the scroll switch the third as the character '1', and the
    // last two stay 0.
    EXPECT_EQ(d->UnitFiller[5], (kespamon::Filler{0x34, 0x12, '1', 0, 0}));

    // The unit's block with its carried bytes is the file, byte for byte.
    const mca::SpcStatusBytes block = kespamon::encodeUnitBlock(d->UnitRec[5], d->UnitFiller[5]);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 1024), kespaFile);

    // Writing is for KESPAMON.INF alone.
    EXPECT_EQ(d->WriteInf(QStringLiteral("KESPA"), 5), 0);
    ASSERT_EQ(d->WriteInf(QStringLiteral("KESPAMON"), 0), 0);
    // The call for unit 5 returned 0 although it wrote nothing, so its result proves nothing. The
    // unchanged bytes and the directory listing do.
    EXPECT_EQ(readFileBytes(path("KESPA05.INF")), kespaFile);
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("KESPA05.INF"), QStringLiteral("KESPAMON.INF")}));
}

TEST_F(DataFixture, MissingFilesGiveTheDefaultsAndOnlyTheGlobalFileIsCreated)
{
    // A missing unit file counts as success: the record gets its defaults and nothing is created
    // on disk.
    ASSERT_EQ(d->ReadInf(QStringLiteral("KESPA"), 7), 0);
    EXPECT_FALSE(QFileInfo::exists(path("KESPA07.INF")));
    EXPECT_EQ(mca::fieldText(d->UnitRec[7].PortCode), QStringLiteral("0.0.0.0"));

    // The missing global file takes the other path: the read itself writes a file of full size
    // with the defaults.
    ASSERT_EQ(d->ReadInf(QStringLiteral("KESPAMON"), 0), 0);
    const QByteArray created = readFileBytes(path("KESPAMON.INF"));
    ASSERT_EQ(created.size(), 10752);
    // Unit 3's path record holds the defaults.
    const QByteArray rec = created.mid(1024 + 512 * 3, 512);
    // The path is padded with 128 NULs and then cut to 128 bytes, which matches the fixed field
    // whether the temporary directory's name is short or too long for it.
    EXPECT_EQ(rec.left(128), (QFile::encodeName(dir.path()) + QByteArray(128, '\0')).left(128));
    // The explicit length of 7 keeps the closing NUL in the comparison; a plain literal would stop
    // before it.
    EXPECT_EQ(rec.mid(128, 7), QByteArray("PELDOR\0", 7));
    EXPECT_EQ(rec.mid(144, 6), QByteArray("vexo:\0", 6));
    // The default online mark is a zero byte, not the character '0'.
    EXPECT_EQ(rec[208], '\0');
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(DataFixture, ShortFileKeepsTheFieldsAfterItsEnd)
{
    // The file ends at byte 2148. Unit 2's record starts at 2048, so 100 bytes of its directory
    // field are there, enough for the whole path, while its comment at offset 144 is cut off.
    QByteArray file = handBuiltKespamonInf().left(1024 + 512 * 2 + 100); // into unit 2's record
    ASSERT_TRUE(writeFileBytes(path("KESPAMON.INF"), file));
    // Known values go into memory first, so that fields past the end of the file can be seen to
    // keep them and not to fall back to defaults.
    d->SetUnitComment(2, QStringLiteral("before"));
    d->SetUnitDir(9, QStringLiteral("/kept"));
    ASSERT_EQ(d->ReadInf(QStringLiteral("KESPAMON"), 0), 0);
    EXPECT_EQ(d->UnitRec[0].PhaChannels, 2048);
    EXPECT_EQ(d->UnitDirText(1), QStringLiteral("/data/unit1"));
    EXPECT_EQ(d->UnitDirText(2), QStringLiteral("/data/unit2"));
    EXPECT_EQ(d->UnitCommentText(2), QStringLiteral("before"));
    EXPECT_EQ(d->UnitDirText(9), QStringLiteral("/kept"));
}

TEST_F(DataFixture, ValuesThatWouldSizeIndexOrDivideAreBounded)
{
    // One bad value per case: where it goes in the block, how many bytes it takes, and a check on
    // the record after reading.
    struct Case {
        const char* what;
        int offset, width;
        int64_t value;
        std::function<bool(const mca::SpcStatus&)> ok;
    };
    // Each case names the exact result, because the replacements differ: 60000 channels give 4096,
    // while LogDecades 0 gives 6 and MeasMode 7 gives 1. Read as a signed 16-bit number, the bytes
    // of 60000 would be -5536. The RoiColor offset addresses entry 1, the ColorIndex offset entry
    // 0.
    const Case cases[] = {
        {"PhaChannels 60000", 54, 2, 60000, [](auto& s) { return s.PhaChannels == 4096; }},
        {"McsChannels 20000", 888, 2, 20000, [](auto& s) { return s.McsChannels == 4096; }},
        {"PhaTimeUnit 9", 696, 2, 9, [](auto& s) { return s.PhaTimeUnit == 0; }},
        {"McsTimeUnit 12", 890, 2, 12, [](auto& s) { return s.McsTimeUnit == 6; }},
        {"ColorIndex 99", 980, 2, 99, [](auto& s) { return s.ColorIndex[0] == 3; }},
        {"RoiColor 40", 494 + 2, 2, 40, [](auto& s) { return s.RoiColor[1] == 0; }},
        {"LogDecades 0", 1003, 2, 0, [](auto& s) { return s.LogDecades == 6; }},
        {"CurRoi 500", 964, 2, 500, [](auto& s) { return s.CurRoi == 1; }},
        {"LinkWait -3", 1005, 4, -3, [](auto& s) { return s.LinkWait == 110; }},
        {"MeasMode 7", 694, 2, 7, [](auto& s) { return s.MeasMode == 1; }},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh, valid block, so just one field is out of range and
        // earlier cases leave nothing behind.
        QByteArray file = handBuiltKespamonInf().left(1024);
        if (c.width == 2)
            put16(file, c.offset, int(c.value));
        else
            put32(file, c.offset, c.value);
        ASSERT_TRUE(writeFileBytes(path("KESPA03.INF"), file));
        ASSERT_EQ(d->ReadInf(QStringLiteral("KESPA"), 3), 0);
        EXPECT_TRUE(c.ok(d->UnitRec[3])) << c.what;
    }

    // A port code whose digits leave their lists falls back to Kespamon's;
    // Kespa's own codes and Kespamon's dotted ones stay.
    const std::pair<const char*, const char*> ports[] = {
        {"0A300", "0A300"}, {"0.0.0.0", "0.0.0.0"}, {"4.0.0.0", "4.0.0.0"}, {"0D000", "0.0.0.0"}, {"00F00", "0.0.0.0"}};
    for (const auto& [in, out] : ports) {
        QByteArray file = handBuiltKespamonInf().left(1024);
        putText(file, 872, QByteArray(in) + QByteArray(16 - int(strlen(in)), '\0'));
        ASSERT_TRUE(writeFileBytes(path("KESPA03.INF"), file));
        ASSERT_EQ(d->ReadInf(QStringLiteral("KESPA"), 3), 0);
        EXPECT_EQ(mca::fieldText(d->UnitRec[3].PortCode), QString::fromLatin1(out)) << in;
    }
}

TEST_F(DataFixture, OpenFailuresShowTheirBoxesAndTheProgramGoesOn)
{
    // A directory where the file should be: neither read nor written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KESPAMON.INF")));
    // Two answers are queued because one read shows two boxes: loading fails, and then so does
    // creating the default file.
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    // The read still returns 0 and leaves the defaults in memory. A direct write reports the same
    // obstacle as -2.
    EXPECT_EQ(d->ReadInf(QStringLiteral("KESPAMON"), 0), 0);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("The error occurred!"));
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Open INF[0]. File load"));
    EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::Warning);
    EXPECT_EQ(prompts.messages()[1].title, QStringLiteral("Open INF. File write"));
    EXPECT_EQ(mca::fieldText(d->UnitRec[0].PortCode), QStringLiteral("0.0.0.0"));

    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(d->WriteInf(QStringLiteral("KESPAMON"), 0), -2);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DataFixture, ProgramDirOfAnyLengthJoinsWithOneSeparator)
{
    // The root path already ends in a separator, so joining must not add a second one.
    d->ProgramDir = QStringLiteral("/");
    // Number 0 gives the bare name; a unit number is appended with two digits, so 5 becomes 05.
    EXPECT_EQ(d->InfPath(QStringLiteral("KESPAMON"), 0), QStringLiteral("/KESPAMON.INF"));
    EXPECT_EQ(d->InfPath(QStringLiteral("KESPA"), 5), QStringLiteral("/KESPA05.INF"));
    d->ProgramDir = QStringLiteral("/srv/station");
    EXPECT_EQ(d->InfPath(QStringLiteral("KESPA"), 17), QStringLiteral("/srv/station/KESPA17.INF"));
    EXPECT_EQ(d->StopReadPath(), QStringLiteral("/srv/station/STOPREAD.TMP"));
}

// The attribute itself (root may write read-only files all the same).
bool ownerWritable(const QString& file) { return QFileInfo(file).permissions() & QFileDevice::WriteOwner; }

TEST_F(DataFixture, StopReadFlagIsTheFilesWritableAttribute)
{
    const QString flag = path("STOPREAD.TMP");
    // Clearing also creates the file when it is missing, and leaves it read-only.
    d->ClearStopRead();
    ASSERT_TRUE(QFileInfo::exists(flag));
    EXPECT_FALSE(ownerWritable(flag));
    d->SetStopRead();
    EXPECT_TRUE(ownerWritable(flag));
    // A second set must leave the file writable. The attribute is given a state, not toggled.
    d->SetStopRead();
    EXPECT_TRUE(ownerWritable(flag));
    d->ClearStopRead();
    EXPECT_FALSE(ownerWritable(flag));
    // The content never changes: four bytes, no NUL.
    EXPECT_EQ(readFileBytes(flag), QByteArray("STOP"));

    // Made fresh by a set.
    QFile::setPermissions(flag, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Windows refuses to delete a read-only file, so the owner's write permission has to be
    // restored before this.
    QFile::remove(flag);
    d->SetStopRead();
    EXPECT_TRUE(ownerWritable(flag));
    EXPECT_EQ(readFileBytes(flag), QByteArray("STOP"));
    QFile::setPermissions(flag, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
