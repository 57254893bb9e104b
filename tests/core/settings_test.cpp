// The settings file KESPA<NN>.INF, the link-wait choices and the checks of
// values read from a file.
#include "core/comdata.h"
#include "core/spc_status_block.h"
#include "platform/seams/codepage.h"
#include "tests/support/scripted_prompts.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>

using kespa::TComData;
namespace off = mca::block;

namespace {

QByteArray readAll(const QString& path) { return testsupport::readFileBytes(path); }

// The assertion returns from this helper only, so after a failed write the test goes on with
// whatever file is there.
void writeAll(const QString& path, const QByteArray& bytes) { ASSERT_TRUE(testsupport::writeFileBytes(path, bytes)); }

// Stores the low byte first, as the settings block does: 3000 is 0x0BB8 and becomes B8 0B, and -1
// becomes FF FF. The array must already reach past at + 1.
void put16(QByteArray& b, std::size_t at, int v)
{
    b[qsizetype(at)] = char(v & 0xFF);
    b[qsizetype(at + 1)] = char((v >> 8) & 0xFF);
}
// Same byte order over four bytes. The cast to unsigned makes the shifts of a negative value well
// defined.
void put32(QByteArray& b, std::size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[qsizetype(at) + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}

// Gives each test its own data directory and a TComData whose settings file and processor
// description both lie in it, so nothing of the real machine is read or changed.
struct SettingsFile : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<TComData> d = std::make_unique<TComData>();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        d->SetDefaults();
        d->DataDir = dir.path();
        // This processor yields a link wait of 8 while the default is 16, so a test can tell from
        // the value whether the processor was consulted.
        d->CpuInfoPath = cpuInfo("GenuineIntel", "2000.000");
    }
    // Writes a processor description and returns its path. A null vendor or clock leaves that line
    // out. The second processor is a trap: with the first clock missing, its 100.0 would give a
    // wait of 80, where the tests expect 50.
    QString cpuInfo(const char* vendor, const char* mhz, const char* model = "Intel(R) Core(TM)")
    {
        // The counter is shared by all calls in the process, so each call gets a new file name and
        // an earlier description in the same directory stays as it was.
        static int n = 0;
        const QString path = dir.filePath(QStringLiteral("cpuinfo%1").arg(++n));
        QByteArray text = "processor\t: 0\n";
        if (vendor)
            text += QByteArray("vendor_id\t: ") + vendor + "\n";
        text += QByteArray("model name\t: ") + model + "\n";
        if (mhz)
            text += QByteArray("cpu MHz\t\t: ") + mhz + "\n";
        text += "\nprocessor\t: 1\nvendor_id\t: Other\ncpu MHz\t\t: 100.0\n";
        writeAll(path, text);
        return path;
    }
    QString inf(int unit = 3) const { return d->InfPath(QStringLiteral("KESPA"), unit); }
    // Encodes the Template as it stands at the moment of the call. The result is the block of
    // defaults only while the test has not changed the Template or read a file into it.
    QByteArray defaultBlock() const
    {
        const mca::SpcStatusBytes b = mca::encodeStatusBlock(d->Template);
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
};

TEST_F(SettingsFile, PathIsTheUnitsFileInTheDataDirectory)
{
    // The unit number is padded to two digits, and a directory that already ends in a slash, the
    // root included, gets no second one.
    d->DataDir = QStringLiteral("/data");
    EXPECT_EQ(d->InfPath(QStringLiteral("KESPA"), 3), QStringLiteral("/data/KESPA03.INF"));
    d->DataDir = QStringLiteral("/");
    EXPECT_EQ(d->InfPath(QStringLiteral("KESPA"), 3), QStringLiteral("/KESPA03.INF"));
    d->DataDir = QStringLiteral("/data/");
    EXPECT_EQ(d->InfPath(QStringLiteral("KESPA"), 12), QStringLiteral("/data/KESPA12.INF"));
}

TEST_F(SettingsFile, MissingFileIsCreatedWithDefaultsAndTheProcessorsWait)
{
    ASSERT_FALSE(QFile::exists(inf()));
    // Taken before the read, because ReadInf then puts the processor's wait into the Template and
    // the encoded block would no longer match the file.
    const QByteArray expected = defaultBlock();
    EXPECT_EQ(d->ReadInf(QStringLiteral("KESPA"), 3), 0);
    const QByteArray onDisk = readAll(inf());
    ASSERT_EQ(onDisk.size(), 1024);
    EXPECT_EQ(onDisk, expected);
    // The explicit length of 11 keeps the closing NUL in the comparison; without it the array
    // would end at the last letter.
    EXPECT_EQ(onDisk.left(11), QByteArray("Vexane Co.\0", 11));
    EXPECT_EQ(uint8_t(onDisk[1005]), 16); // the file keeps the default wait...
    EXPECT_EQ(d->Template.LinkWait, 8);   // ...the program runs with the processor's
    // The next write carries the processor's wait to the file.
    EXPECT_EQ(d->WriteInf(QStringLiteral("KESPA"), 3), 0);
    EXPECT_EQ(uint8_t(readAll(inf())[1005]), 8);
}

TEST_F(SettingsFile, WrittenSettingsReadBack)
{
    // The values have to lie inside the ranges that SanitizeSettings accepts. Otherwise the read
    // would replace them and the byte comparison below would fail.
    d->Template.PhaChannels = 8192; // as an MCS set-up leaves it
    d->Template.McsChannels = 2048;
    d->Template.McsTimeUnit = -1;
    d->Template.MeasMode = 2;
    d->Template.ColorIndex[4] = 16;
    d->Template.RoiLow[5] = 100;
    d->Template.RoiHigh[5] = 8191;
    d->Template.RoiLow[6] = 300; // a ROI whose second edge is not set yet
    d->Template.LinkWait = 80;
    d->Template.EngCoefA = 1.25e-6f;
    d->Template.ConnectFlag = '1';
    mca::setFieldText(d->Template.Comment, QStringLiteral("Cs-137 check"));
    ASSERT_EQ(d->WriteInf(QStringLiteral("KESPA"), 3), 0);
    const QByteArray written = readAll(inf());

    // A second object with fresh defaults does the reading, so a value can reach it only through
    // the file. It is given no processor description: the file exists, so the stored wait of 80
    // has to stand.
    auto other = std::make_unique<TComData>();
    other->SetDefaults();
    other->DataDir = dir.path();
    EXPECT_EQ(other->ReadInf(QStringLiteral("KESPA"), 3), 0);
    const mca::SpcStatusBytes back = mca::encodeStatusBlock(other->Template);
    // Comparing the encoded blocks covers every encoded field at once; the single checks after it
    // name the fields that are easiest to get wrong, such as the negative time unit.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(back.data()), 1024), written);
    EXPECT_EQ(other->Template.McsTimeUnit, -1);
    EXPECT_EQ(other->Template.PhaChannels, 8192);
    EXPECT_EQ(mca::fieldText(other->Template.Comment), QStringLiteral("Cs-137 check"));
}

TEST_F(SettingsFile, WriteReplacesALongerFileWhole)
{
    // The old file is longer than the 1024-byte block. Overwriting it in place would leave 1976
    // bytes of x behind the new settings.
    writeAll(inf(), QByteArray(3000, 'x'));
    ASSERT_EQ(d->WriteInf(QStringLiteral("KESPA"), 3), 0);
    EXPECT_EQ(readAll(inf()), defaultBlock());
    // The filter is needed because the directory also holds the processor description from SetUp.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("KESPA")).size(), 1)
        << "no temporary file is left behind";
}

TEST_F(SettingsFile, ShortFileKeepsTheRestOfTheTemplate)
{
    QByteArray b = defaultBlock();
    // Ten bytes are the nine characters and their NUL, so the rest of the default text behind them
    // is cut off when the field is read as a string.
    std::memcpy(b.data(), "Other Co.\0", 10);
    put16(b, off::McaNo, 7);
    put16(b, off::PhaChannels, 1024);
    writeAll(inf(), b.left(60)); // ends inside the reserved words after PhaChannels
    // Neither the default of 1000 nor anything in the 60 bytes, so finding it after the read shows
    // that fields past the file's end are left alone and not reset to defaults.
    d->Template.PresetTime = 4321;
    d->ReadInf(QStringLiteral("KESPA"), 3);
    EXPECT_STREQ(d->Template.Identifier, "Other Co.");
    EXPECT_EQ(d->Template.McaNo, 7);
    EXPECT_EQ(d->Template.PhaChannels, 1024);
    EXPECT_EQ(d->Template.PresetTime, 4321);
    EXPECT_EQ(d->Template.LinkWait, 16); // an existing file: no processor wait
    EXPECT_EQ(readAll(inf()).size(), 60); // reading never writes
}

TEST_F(SettingsFile, EmptyFileChangesNothing)
{
    // The file exists with no bytes, so this is the limit of a short file and not the case of a
    // missing one: no defaults are written and the processor's wait is not taken.
    writeAll(inf(), QByteArray());
    const QByteArray before = defaultBlock();
    d->ReadInf(QStringLiteral("KESPA"), 3);
    EXPECT_EQ(defaultBlock(), before);
}

TEST_F(SettingsFile, HostileValuesFallBackToTheirDefaults)
{
    // Starting from 0xFF means that the fields not set below are hostile too, for example each
    // remaining ROI edge of 65535.
    QByteArray b(1024, char(0xFF)); // every text without a NUL, every number -1 or 65535
    put16(b, off::PhaChannels, 3000);
    put16(b, off::McsChannels, 1000);
    put16(b, off::PhaTimeUnit, 4);
    put16(b, off::McsTimeUnit, 8);
    put16(b, off::MeasMode, 0);
    put16(b, off::StopMode, 2);
    put16(b, off::McsMode, 3);
    put16(b, off::LogDecades, 0);
    put16(b, off::CurRoi, 100);
    put32(b, off::RefreshInterval, 0);
    put32(b, off::LinkWait, 0);
    put16(b, off::VertScaleCode, 18);
    put16(b, off::ColorIndex + 2, 17);
    put16(b, off::RoiColor + 2 * 9, 17);
    // One bad edge discards the pair. A start of 8192 lies past the last channel, 500 to 400 runs
    // backwards, and for 100 to 8193 the end is too high, so even the valid 100 goes back to 0.
    put16(b, off::RoiLow + 2 * 3, 8192);
    put16(b, off::RoiHigh + 2 * 3, 8192);
    put16(b, off::RoiLow + 2 * 4, 500);
    put16(b, off::RoiHigh + 2 * 4, 400);
    // The peak search ends a ROI at 8192 at most: kept; one past it is not.
    put16(b, off::RoiLow + 2 * 5, 8000);
    put16(b, off::RoiHigh + 2 * 5, 8192);
    put16(b, off::RoiLow + 2 * 6, 100);
    put16(b, off::RoiHigh + 2 * 6, 8193);
    std::memcpy(b.data() + off::PortCode, "0D300", 5); // baud index 13 does not exist
    // The block is a full 1024 bytes, so every field is taken from the file and the fallbacks come
    // from the checks, not from a short read.
    writeAll(inf(), b);

    d->ReadInf(QStringLiteral("KESPA"), 3);
    // A reference and not a copy, so the checks look at the very record that the read has
    // corrected.
    const mca::SpcStatus& t = d->Template;
    EXPECT_EQ(t.PhaChannels, 4096);
    EXPECT_EQ(t.McsChannels, 4096);
    EXPECT_EQ(t.PhaTimeUnit, 0);
    EXPECT_EQ(t.McsTimeUnit, 6);
    EXPECT_EQ(t.MeasMode, 1);
    EXPECT_EQ(t.StopMode, 1);
    EXPECT_EQ(t.McsMode, 0);
    EXPECT_EQ(t.LogDecades, 6);
    EXPECT_EQ(t.CurRoi, 1);
    EXPECT_EQ(t.RefreshInterval, 800);
    EXPECT_EQ(t.LinkWait, 16);
    EXPECT_EQ(t.VertScaleCode, 99);
    EXPECT_EQ(t.ColorIndex[2], 1);
    EXPECT_EQ(t.ColorIndex[0], 3); // 0xFFFF is -1: out of range as well
    EXPECT_EQ(t.RoiColor[9], 1);   // (9 - 1) mod 7
    EXPECT_EQ(t.RoiColor[0], 0);
    EXPECT_EQ(t.RoiLow[3], 0);
    EXPECT_EQ(t.RoiHigh[3], 0);
    EXPECT_EQ(t.RoiLow[4], 0);
    EXPECT_EQ(t.RoiHigh[4], 0);
    EXPECT_EQ(t.RoiLow[5], 8000);
    EXPECT_EQ(t.RoiHigh[5], 8192);
    EXPECT_EQ(t.RoiLow[6], 0);
    EXPECT_EQ(t.RoiHigh[6], 0);
    EXPECT_EQ(t.RoiLow[50], 0); // 65535 everywhere else
    // The comparison runs over 16 bytes, so the 0xFF bytes that stood behind the five characters
    // must have become NUL as well; a corrected baud digit alone would not pass.
    EXPECT_EQ(0, std::memcmp(t.PortCode, "0A300\0\0\0\0\0\0\0\0\0\0\0", 16));
    // Texts without a NUL keep every byte; they end at their field's end.
    EXPECT_EQ(mca::fieldBytes(t.Identifier, sizeof t.Identifier), QByteArray(50, char(0xFF)));
    EXPECT_EQ(mca::fieldBytes(t.EngUnit, sizeof t.EngUnit), QByteArray(8, char(0xFF)));
    EXPECT_EQ(mca::fieldBytes(t.Comment, sizeof t.Comment), QByteArray(64, char(0xFF)));
}

TEST_F(SettingsFile, TextsWithoutANulAreKeptWhole)
{
    QByteArray b = defaultBlock();
    // The texts fill their fields to the last byte, leaving no room for a NUL. A reader that
    // forced one in would lose the final character and fail the comparison with b at the end.
    std::memcpy(b.data() + off::Identifier, QByteArray(50, 'V').constData(), 50);
    std::memcpy(b.data() + off::EngUnit, "MeV/chan", 8);
    // Seven ASCII bytes and four characters of two bytes make 15, and 49 bytes of x fill the field
    // to 64. Padding after the conversion counts bytes; padding the QString first would give too
    // long a field.
    const QByteArray comment = mca::toSjis(QString::fromUtf8(u8"Cs-137 \u6a19\u6e96\u7dda\u6e90")).leftJustified(64, 'x');
    ASSERT_EQ(comment.size(), 64);
    std::memcpy(b.data() + off::Comment, comment.constData(), 64);
    writeAll(inf(), b);

    d->ReadInf(QStringLiteral("KESPA"), 3);
    EXPECT_EQ(mca::fieldText(d->Template.Identifier), QString(50, u'V'));
    EXPECT_EQ(mca::fieldText(d->Template.EngUnit), QStringLiteral("MeV/chan"));
    EXPECT_EQ(mca::fieldBytes(d->Template.Comment, sizeof d->Template.Comment), comment);
    // Written back unchanged.
    ASSERT_EQ(d->WriteInf(QStringLiteral("KESPA"), 3), 0);
    // The whole block can be equal only because reading an existing file leaves the stored link
    // wait in place.
    EXPECT_EQ(readAll(inf()), b);
}

// Works on a plain record without any file. Values at or near the ends of the accepted ranges must
// pass SanitizeSettings without a changed byte, which guards against checks that are too strict.
TEST(SanitizeSettings, ValuesTheProgramWritesStayValid)
{
    auto d = std::make_unique<TComData>();
    d->SetDefaults();
    mca::SpcStatus s = d->Template;
    s.PhaChannels = 8192;
    // 768 channels are accepted for McsChannels but not for PhaChannels, as the size table below
    // shows.
    s.McsChannels = 768;
    s.McsTimeUnit = -1;
    s.MeasMode = 2;
    s.StopMode = 0;
    s.McsMode = 2;
    s.LogDecades = 11;
    s.CurRoi = 99;
    s.RefreshInterval = 100;
    s.VertScaleCode = 0;
    s.ColorIndex[9] = 16;
    s.RoiColor[99] = 16;
    s.RoiLow[1] = 0;
    s.RoiHigh[1] = 8191;
    // The second edge is still 0, so the start lies above the end. This is the one reversed pair
    // that is kept, since it marks a ROI that is half set.
    s.RoiLow[2] = 4000; // first edge only
    // The baud digit C is index 12, just below the 13 that HostileValuesFallBackToTheirDefaults
    // expects to be refused.
    std::memcpy(s.PortCode, "FC342", 5);
    std::memset(s.Identifier, 'V', sizeof s.Identifier - 1);
    s.Identifier[sizeof s.Identifier - 1] = '\0';
    const mca::SpcStatusBytes before = mca::encodeStatusBlock(s);
    TComData::SanitizeSettings(s);
    EXPECT_EQ(mca::encodeStatusBlock(s), before);

    // Every memory size the status dialog offers for slot 1 (64 to 8192)
    // survives a restart; in MCS only those the read cycle serves (512 up).
    struct Size {
        uint16_t n;
        uint16_t mcsAfter;
    };
    for (const Size& c : {Size{64, 4096}, Size{128, 4096}, Size{256, 4096}, Size{512, 512}, Size{768, 768},
                          Size{1024, 1024}, Size{2048, 2048}, Size{4096, 4096}, Size{8192, 8192}}) {
        // Each size starts from a fresh copy of the defaults, so a correction made for one case
        // cannot hide the next.
        mca::SpcStatus sized = d->Template;
        sized.PhaChannels = c.n;
        sized.McsChannels = c.n;
        TComData::SanitizeSettings(sized);
        EXPECT_EQ(sized.PhaChannels, c.n == 768 ? 4096 : c.n);
        EXPECT_EQ(sized.McsChannels, c.mcsAfter) << c.n;
    }
    // The module is one of the module dialog's two choices.
    for (const auto& [stored, after] : {std::pair<int16_t, int16_t>{0, 0}, {1, 1}, {2, 0}, {-1, 0}, {255, 0}}) {
        mca::SpcStatus m = d->Template;
        m.ModuleType = stored;
        TComData::SanitizeSettings(m);
        EXPECT_EQ(m.ModuleType, after) << stored;
    }
    // Zero, sizes below 64, sizes between the accepted ones and sizes above 8192 all fall back to
    // 4096 in both modes; there is no rounding to a neighbour, so 300 does not become 256.
    for (uint16_t n : {0, 32, 100, 300, 8448, 16384}) {
        mca::SpcStatus sized = d->Template;
        sized.PhaChannels = n;
        sized.McsChannels = n;
        TComData::SanitizeSettings(sized);
        EXPECT_EQ(sized.PhaChannels, 4096) << n;
        EXPECT_EQ(sized.McsChannels, 4096) << n;
    }
}

TEST_F(SettingsFile, UnreadableFileIsReplacedAfterANotice)
{
    // A directory of the file's name can be neither read nor replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("KESPA03.INF")));
    // Two answers are queued before the call, one for each notice: the failed load is reported
    // first, then the defaults are written over the file, and that fails on the directory and is
    // reported too. ReadInf still returns 0.
    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(d->ReadInf(QStringLiteral("KESPA"), 3), 0);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Open Inf. File load"));
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("The error occurred!"));
    EXPECT_EQ(prompts.messages()[0].icon, mca::MsgIcon::Critical);
    EXPECT_EQ(prompts.messages()[1].title, QStringLiteral("Open Inf. File write"));
    EXPECT_EQ(d->Template.PresetTime, 1000); // the defaults stay in memory
}

TEST_F(SettingsFile, WriteToAMissingDirectoryFails)
{
    // The write does not create the missing directories. Here the caller gets -2 after a single
    // notice, unlike ReadInf, which returns 0 even when its own write fails.
    d->DataDir = dir.filePath(QStringLiteral("no/such/dir"));
    testsupport::ScriptedPrompts prompts;
    prompts.answerMessage(mca::MsgAnswer::Ok);
    EXPECT_EQ(d->WriteInf(QStringLiteral("KESPA"), 3), -2);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("Open Inf. File write"));
    EXPECT_EQ(prompts.messages()[0].buttons, mca::MsgButtons::Ok);
}

TEST_F(SettingsFile, LinkWaitFromTheProcessor)
{
    // The first two vendor strings use the clock as it stands, and 1799.99 is not rounded up to
    // the 1800 band. GenuineTMx86 is scaled first: 1199 x 5/6 is just over 999 and stays in the
    // band of 50. Another vendor, a missing line or a clock that is no number gives 50.
    const struct { const char* vendor; const char* mhz; int32_t wait; } cases[] = {
        {"GenuineIntel", "2000.000", 8},  {"GenuineIntel", "450.0", 64},  {"AuthenticAMD", "2400", 4},
        {"AuthenticAMD", "1799.99", 32},  {"GenuineTMx86", "1200", 32}, // 1200 x 5/6 = 1000
        {"GenuineTMx86", "1199", 50},     {"CentaurHauls", "3000", 50},  {nullptr, "3000", 50},
        {"GenuineIntel", nullptr, 50},    {"GenuineIntel", "fast", 50},
    };
    for (const auto& c : cases) {
        d->CpuInfoPath = cpuInfo(c.vendor, c.mhz);
        EXPECT_EQ(d->CpuLinkWait(), c.wait) << (c.vendor ? c.vendor : "(none)") << " " << (c.mhz ? c.mhz : "-");
    }
    // A description that cannot be opened gives the same 50 as an unknown processor.
    d->CpuInfoPath = dir.filePath(QStringLiteral("absent"));
    EXPECT_EQ(d->CpuLinkWait(), 50);
}

TEST(LinkWaitTables, WaitOfCpuMhz)
{
    // The pairs sit on both sides of each band's edge: 399 still gives 80, and 400 is the first to
    // give 64. A lower bound therefore belongs to its own band.
    const struct { int32_t mhz, wait; } cases[] = {{0, 80},    {399, 80},  {400, 64},  {699, 64},  {700, 50},
                                                   {999, 50},  {1000, 32}, {1799, 32}, {1800, 16}, {1999, 16},
                                                   {2000, 8},  {2399, 8},  {2400, 4},  {5000, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(TComData::WaitOfCpuMhz(c.mhz), c.wait) << c.mhz;
}

TEST(LinkWaitTables, NetTrafficIndex)
{
    const int32_t waits[7] = {4, 8, 16, 32, 50, 64, 80};
    // The one function converts both ways. An argument from 0 to 6 is an index and returns the
    // wait; a wait with 100 added returns its index, so 150 gives 4. The offset keeps the two
    // ranges apart, since a bare 4 would be read as an index.
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(TComData::NetTrafficIndex(i), waits[i]);
        EXPECT_EQ(TComData::NetTrafficIndex(waits[i] + 100), i);
    }
    // Unknown arguments give 0: 7 is past the last index, and 110 would mean a wait of 10, which
    // is not in the table. Zero is also the index of the wait 4, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(TComData::NetTrafficIndex(7), 0);
    EXPECT_EQ(TComData::NetTrafficIndex(110), 0);
    EXPECT_EQ(TComData::NetTrafficIndex(-1), 0);
}

} // namespace
