// The energy-table reader: any file is read as a table or refused with
// -12/-13, the caller's energies untouched on refusal; a table read is written
// back and read again to the same text.
#include "fuzz/fuzz_support.h"

#include "platform/marnok/energy_table_file.h"
#include "platform/marnok/marnok.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cstdlib>
#include <cstring>

void fuzzsupport::writeSeeds(const QString& dir)
{
    const std::array<float, 20> stdMix = {122.06f, 136.47f, 165.86f, 661.66f, 898.04f, 1173.24f, 1332.5f, 1836.06f};
    const QByteArray p = QFile::encodeName(QDir(dir).filePath("std_mix.eng"));
    if (FileEngWrite(p.constData(), stdMix.data(), 20) != 0)
        std::exit(1);
    QByteArray crlf = "KESPA ENERGY TABLE\r\n 59.54\r\n+661.66\r\n1.3325e3\r\n";
    for (int i = 0; i < 17; ++i)
        crlf += "0\r\n";
    writeSeed(dir, QStringLiteral("hand_crlf.eng"), crlf);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::workDir().filePath("in.eng");
    if (!fuzzsupport::writeInput(path, data, size))
        std::abort();
    const QByteArray p = QFile::encodeName(path);
    float e[20];
    for (float& v : e)
        v = 7.0f;
    const int32_t r = FileEngRead(p.constData(), e, 20);
    if (r != 0) {
        if (r != -12 && r != -13)
            std::abort();
        for (float v : e)
            if (v != 7.0f)
                std::abort();
        return 0;
    }
    std::array<float, 20> table;
    std::memcpy(table.data(), e, sizeof e);
    const std::string text = marnok::formatEnergyTable(table);
    std::array<float, 20> again{};
    if (text.empty() || marnok::parseEnergyTable(text, again) != 0 || marnok::formatEnergyTable(again) != text)
        std::abort();
    return 0;
}
