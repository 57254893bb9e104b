// The ASCII report reader: any file is either read into the slot or refused
// with a message, never read past its end nor into channels the slot lacks.
#include "fuzz/fuzz_support.h"

#include "core/comdata.h"
#include "platform/seams/codepage.h"

#include <QDir>

namespace {

kespa::TComData& data()
{
    // Created on the first call and kept for the whole process, so slot contents left by one input
    // are still there for the next.
    static kespa::TComData* d = [] {
        auto* c = new kespa::TComData;
        c->SetDefaults();
        return c;
    }();
    return *d;
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TComData& d = data();
    // Gives varied counts from 0 to 1000: channel 27 holds 999, channel 28 wraps to 1036 - 1001 =
    // 35.
    for (int c = 0; c < mca::kChannels; ++c)
        d.Slots[2][size_t(c)] = (c * 37) % 1001;
    d.Status[2] = d.Template;
    mca::setFieldText(d.Status[2].Comment, QStringLiteral("seed"));
    struct Form {
        const char* name;
        int header, oneColumn, numbers, start, end;
        int16_t mode;
    };
    const Form forms[] = {
        {"pha_one_column.asc", 1, 1, 1, 0, 63, 1},
        {"pha_ten_per_line.asc", 1, 0, 1, 0, 63, 1},
        {"pha_no_numbers.asc", 1, 1, 0, 0, 31, 1},
        {"pha_range.asc", 1, 1, 1, 10, 40, 1},
        {"pha_no_header.asc", 0, 1, 1, 0, 15, 1},
        {"mcs_one_column.asc", 1, 1, 1, 0, 31, 2},
    };
    // The forms share the counts and the comment; only the mode and the layout arguments change.
    for (const Form& f : forms) {
        d.Status[2].MeasMode = f.mode;
        const QString path = QDir(dir).filePath(QString::fromLatin1(f.name));
        // A nonzero result means the file was not written; stopping here avoids continuing with an
        // incomplete seed set.
        if (d.WriteAsciiFile(path, 2, f.header, f.oneColumn, f.numbers, f.start, f.end) != 0) {
            std::fprintf(stderr, "cannot write seed %s\n", f.name);
            std::exit(1);
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QString path = QDir(fuzzsupport::workDir().path()).filePath(QStringLiteral("input.asc"));
    if (!fuzzsupport::writeInput(path, bytes, size))
        return 0;
    kespa::TComData& d = data();
    // The result is ignored because reading and refusing are both valid outcomes; only a crash or
    // a sanitizer report counts as a finding.
    d.ReadAsciiFile(path, 0);
    return 0;
}
