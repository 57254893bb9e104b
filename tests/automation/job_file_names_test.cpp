// The file names of WRITE and READ rows, and the reading of the job rows'
// fields and hexadecimal numbers.
#include "automation/job_file_names.h"
#include "automation/job_params.h"

#include <gtest/gtest.h>

namespace {

// Packs the loop state for one table row. The read number comes last with a default of 0, as the
// WRITE names do not depend on it.
mca::JobLoopNumbers loops(bool loop, bool loop2, int32_t n, int32_t n2, int width, int16_t reads = 0)
{
    mca::JobLoopNumbers l;
    l.loopActive = loop;
    l.loop2Active = loop2;
    l.loopNumber = n;
    l.loop2Number = n2;
    l.width = width;
    l.readNumber = reads;
    return l;
}

TEST(JobFileNames, WriteNamesInAndOutsideLoops)
{
    struct Case {
        const char* what;
        const char* param;
        mca::JobLoopNumbers loops;
        const char* name;
        const char* image;
    };
    // The pass number goes before the first dot of the file name, padded to the width but never
    // cut: 1234 at width 3 stays 1234. Dots in directories do not count, or DATA.V2 would be
    // split. An open LOOP2 adds both numbers, even when its LOOP has ended, so passes 3 and 2 give
    // R003002. The image drops everything from that first dot on, so a.b.c in pass 1 becomes
    // a001.bmp.
    const Case cases[] = {
        {"outside loops", "/data/RUN.DAT", loops(false, false, 0, 0, 3), "/data/RUN.DAT", "/data/RUN.img"},
        {"second LOOP pass", "/data/RUN.DAT", loops(true, false, 2, 0, 3), "/data/RUN002.DAT", "/data/RUN002.bmp"},
        {"first LOOP2 pass in the second LOOP pass", "/data/RUN.DAT", loops(true, true, 2, 1, 3),
         "/data/RUN002001.DAT", "/data/RUN002001.bmp"},
        {"relative name in the data directory", "RUN.DAT", loops(false, false, 0, 0, 3), "/dd/RUN.DAT", "/dd/RUN.img"},
        {"relative name in a loop", "sub/RUN.DAT", loops(true, false, 1, 0, 4), "/dd/sub/RUN0001.DAT",
         "/dd/sub/RUN0001.bmp"},
        {"a dot in a directory stays there", "/data/DATA.V2/RUN.DAT", loops(true, false, 1, 0, 5),
         "/data/DATA.V2/RUN00001.DAT", "/data/DATA.V2/RUN00001.bmp"},
        {"a dot in a directory, outside loops", "/data/DATA.V2/RUN", loops(false, false, 0, 0, 5),
         "/data/DATA.V2/RUN", "/data/DATA.V2/RUN.img"},
        {"no extension", "RUN", loops(true, false, 3, 0, 5), "/dd/RUN00003", "/dd/RUN00003.bmp"},
        {"the first dot of the file name", "a.b.c", loops(true, false, 1, 0, 3), "/dd/a001.b.c", "/dd/a001.bmp"},
        {"a number wider than the width", "R.DAT", loops(true, false, 1234, 0, 3), "/dd/R1234.DAT", "/dd/R1234.bmp"},
        {"LOOP2 left open after its LOOP ended", "R.DAT", loops(false, true, 3, 2, 3), "/dd/R003002.DAT",
         "/dd/R003002.bmp"},
        {"in a LOOP before its first pass is counted", "R.asc", loops(true, false, 1, 0, 5), "/dd/R00001.asc",
         "/dd/R00001.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // "/dd" is the data directory. It is put before relative names and leaves absolute ones as
        // they are.
        const mca::JobWriteNames n = mca::jobWriteNames(QString::fromLatin1(c.param), c.loops, QStringLiteral("/dd"));
        EXPECT_EQ(n.name, QString::fromLatin1(c.name));
        EXPECT_EQ(n.image, QString::fromLatin1(c.image));
    }
}

TEST(JobFileNames, ReadNamesNumberOnlyInsideALoop)
{
    struct Case {
        const char* param;
        mca::JobLoopNumbers loops;
        const char* name;
    };
    // READ names use readNumber + 1 with four digits, whatever the width: 41 files read give
    // RUN0042. An open LOOP2 without a LOOP adds no number, unlike in WRITE names. Relative names
    // stay relative.
    const Case cases[] = {
        {"RUN.DAT", loops(true, false, 1, 0, 3, 0), "RUN0001.DAT"},
        {"RUN.DAT", loops(true, false, 2, 0, 3, 1), "RUN0002.DAT"},
        {"RUN.DAT", loops(false, false, 0, 0, 3, 5), "RUN.DAT"},
        {"RUN.DAT", loops(false, true, 1, 1, 3, 0), "RUN.DAT"},
        {"/d/DATA.V2/RUN.DAT", loops(true, false, 1, 0, 3, 41), "/d/DATA.V2/RUN0042.DAT"},
        {"sub/RUN", loops(true, false, 1, 0, 3, 0), "sub/RUN0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mca::jobReadName(QString::fromLatin1(c.param), c.loops), QString::fromLatin1(c.name));
    }
}

TEST(JobParams, FieldsAndHexNumbers)
{
    // The second argument is a set of separator characters, not one string. Separators in a row
    // make no empty fields, so a text of nothing else gives an empty list.
    EXPECT_EQ(mca::splitJobFields(QStringLiteral("2007/01/01 00:00:10"), QStringLiteral("/:. ")),
              (QStringList{"2007", "01", "01", "00", "00", "10"}));
    EXPECT_EQ(mca::splitJobFields(QStringLiteral(" 1,, 0F ,500 "), QStringLiteral(", ")),
              (QStringList{"1", "0F", "500"}));
    EXPECT_TRUE(mca::splitJobFields(QStringLiteral(" ,, "), QStringLiteral(", ")).isEmpty());

    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    // Reading stops at the first character that is no hex digit, so "1G" is 1, while "G" has no
    // digit and gives no value. "0x" alone counts as 0. The result is a signed 32-bit number:
    // FFFFFFFF is -1, and the longer 1FFFFFFFF gives -1 too.
    const Case cases[] = {
        {"0F", 0x0F}, {"ff", 0xFF}, {" 3", 3}, {"0x1A", 0x1A}, {"1G", 1}, {"FFFFFFFF", -1},
        {"1FFFFFFFF", -1}, {"-1", -1}, {"", std::nullopt}, {"G", std::nullopt}, {"0x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(mca::scanHex(QString::fromLatin1(c.text)), c.value);
    }
}

} // namespace
