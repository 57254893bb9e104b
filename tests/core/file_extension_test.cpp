// The last extension of the file name is replaced; directories never count.
#include "core/file_extension.h"

#include <gtest/gtest.h>

namespace {

TEST(FileExtension, ReplacesOnlyTheFileNamesLastExtension)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"run.txt", "run.asc"},
        {"run.2024.txt", "run.2024.asc"},
        {"run", "run.asc"},
        {"run.", "run.asc"},
        {"run.ASC", "run.asc"},
        {"/data/runs.2024/spc", "/data/runs.2024/spc.asc"},
        {"/data/runs.2024/spc.dat", "/data/runs.2024/spc.asc"},
        {"/data/.hidden", "/data/.hidden.asc"},
        {".hidden.txt", ".hidden.asc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mca::ReplaceLastExtension(QString::fromUtf8(c.path), QStringLiteral(".asc")),
                  QString::fromUtf8(c.expected))
            << c.path;
}

} // namespace
