// Qt's own buttons and dialogs follow the station's language file: Japanese
// texts with YOLTAJPN.LNG, Qt's English otherwise, and a station without
// Qt's translation (or with a broken one) starts with the English texts.
#include "core/qt_translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Two fresh temporary directories serve each test: data plays the station's directory, filled by
// ship with the real language files, and qms takes the place of the directory searched for Qt's
// translation when it is passed as the second argument.
class QtTranslation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.isValid() && qms.isValid()); }
    // The assertion ends only this helper, so a failed copy is reported while the calling test
    // runs on. QFile::copy does not overwrite, so shipping the same name twice into one data
    // directory would fail.
    void ship(const char* name)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(SOURCE_DIR "/lang/") + QLatin1String(name),
                                QDir(data.path()).filePath(QLatin1String(name))));
    }
    QTemporaryDir data, qms;
};

TEST_F(QtTranslation, JapaneseFileGetsQtsJapaneseButtons)
{
    ship("YOLTAJPN.LNG");
    std::unique_ptr<QTranslator> t = kespa::LoadQtTranslation(data.path());
    ASSERT_TRUE(t) << "Qt's Japanese translation (qtbase_ja.qm, qt6-translations-l10n) is missing";
    // An installed translator acts on the whole application. It is in place just for the two
    // lookups and removed before the checks, so later tests see Qt's English texts again.
    QCoreApplication::installTranslator(t.get());
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    QCoreApplication::removeTranslator(t.get());
    EXPECT_EQ(cancel, QString::fromUtf8("キャンセル"));
    EXPECT_TRUE(yes.contains(QString::fromUtf8("はい"))) << yes.toStdString();
}

TEST_F(QtTranslation, EnglishOrNoFileKeepsQtsOwnTexts)
{
    // The directory is still empty here, so this covers the station without a language file.
    EXPECT_EQ(kespa::LoadQtTranslation(data.path()), nullptr);
    ship("YOLTAJPN.LNG");
    ship("YOLTAUSA.LNG"); // the English file comes first
    EXPECT_EQ(kespa::LoadQtTranslation(data.path()), nullptr);
    EXPECT_EQ(kespa::QtTranslationName(QStringLiteral("/st/YOLTAUSA.LNG")), QString());
    EXPECT_EQ(kespa::QtTranslationName(QStringLiteral("/st/YOLTAJPN.LNG")), QStringLiteral("qtbase_ja"));
}

TEST_F(QtTranslation, MissingOrBrokenTranslationIsNoTranslation)
{
    ship("YOLTAJPN.LNG");
    EXPECT_EQ(kespa::LoadQtTranslation(data.path(), qms.path()), nullptr);
    QFile broken(QDir(qms.path()).filePath(QStringLiteral("qtbase_ja.qm")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This time the file exists and opens, so the null result must come from its content being
    // rejected and not from a failed search.
    broken.write("not a translation file at all");
    broken.close();
    EXPECT_EQ(kespa::LoadQtTranslation(data.path(), qms.path()), nullptr);
}

} // namespace
