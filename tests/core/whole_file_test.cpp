// A whole-file write replaces the old content completely or not at all.
#include "core/whole_file.h"

#include "tests/support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(WholeFile, ReplacesALongerOldFileAndLeavesNoTail)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.INF");
    ASSERT_TRUE(testsupport::writeFileBytes(path, QByteArray(4000, 'x')));

    const QByteArray shorter("ABC\0DEF", 7);
    ASSERT_TRUE(mca::writeWholeFile(path, shorter));
    EXPECT_EQ(testsupport::readFileBytes(path), shorter);

    ASSERT_TRUE(mca::writeWholeFile(path, QByteArray()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"settings.INF"});
}

TEST(WholeFile, AFailedWriteSaysWhyAndLeavesWhatWasThere)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(mca::writeWholeFile(dir.filePath("no/such/dir/x.job"), "job", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));

    // A directory in the way is not replaced by a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("spectra"));
    ASSERT_TRUE(testsupport::writeFileBytes(dir.filePath("spectra/a.dat"), "keep"));
    error.clear();
    EXPECT_FALSE(mca::writeWholeFile(dir.filePath("spectra"), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath("spectra")).isDir());
    EXPECT_EQ(testsupport::readFileBytes(dir.filePath("spectra/a.dat")), "keep");

    // Without a place for the reason it still fails.
    EXPECT_FALSE(mca::writeWholeFile(dir.filePath("no/such/dir/x.job"), "job"));
}

} // namespace
