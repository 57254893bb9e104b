// The isotope-table reader: any file is read or refused at the step that
// fails, never read past its end; a table read encodes and reads back alike.
#include "fuzz/fuzz_support.h"

#include "platform/marnok/isotope_table.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

void fuzzsupport::writeSeeds(const QString& dir)
{
    QFile shipped(QDir(sourceDir()).filePath("lang/mca.iso"));
    if (!shipped.open(QIODevice::ReadOnly))
        std::exit(1);
    writeSeed(dir, QStringLiteral("mca.iso"), shipped.readAll());
    marnok::IsotopeTable t;
    t.comment = "seed";
    t.entries = {{661.66f, {0, 0, 0, 0}, "Cs-137"}, {1460.82f, {1, 2, 3, 4}, "K-40"}};
    const std::vector<uint8_t> b = encodeIsotopeTable(t);
    writeSeed(dir, QStringLiteral("two.iso"), QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size())));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As the program reads it: from a file.
    const QString path = fuzzsupport::workDir().filePath("in.iso");
    if (!fuzzsupport::writeInput(path, data, size))
        std::abort();
    marnok::IsotopeTable t;
    const marnok::IsotopeReadStatus s = marnok::readIsotopeTable(QFile::encodeName(path).constData(), t);
    if (s != marnok::IsotopeReadStatus::Ok)
        return 0;
    (void)marnok::nearestIsotope(t, 661.66, 0.5);
    const std::vector<uint8_t> b = marnok::encodeIsotopeTable(t);
    marnok::IsotopeTable back;
    if (marnok::parseIsotopeTable(b.data(), b.size(), back) != marnok::IsotopeReadStatus::Ok ||
        back.entries.size() != t.entries.size())
        std::abort();
    for (std::size_t i = 0; i < t.entries.size(); ++i)
        if (back.entries[i].name != t.entries[i].name.substr(0, 15) ||
            std::memcmp(&back.entries[i].energy, &t.entries[i].energy, 4) != 0)
            std::abort();
    return 0;
}
