/*
 * Turns the station's language file into a Qt translation name, loads that translation and
 * installs it, with an empty name, null or false passed along whenever a step yields nothing, so
 * Qt's English texts stay.
 */
#include "core/qt_translation.h"

#include "core/lng_file.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace kespa {

QString QtTranslationName(const QString& languageFilePath)
{
    // Only the file name counts, and its case matters: a path ending in yoltajpn.lng gives the
    // empty name.
    if (QFileInfo(languageFilePath).fileName() == QLatin1String("YOLTAJPN.LNG"))
        return QStringLiteral("qtbase_ja");
    return QString();
}

std::unique_ptr<QTranslator> LoadQtTranslation(const QString& dataDir, const QString& translationsDir)
{
    const QString name = QtTranslationName(LanguageFilePath(dataDir));
    if (name.isEmpty())
        return nullptr;
    const QString dir =
        translationsDir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : translationsDir;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, dir) || translator->isEmpty())
        return nullptr;
    return translator;
}

bool InstallQtTranslation(const QString& dataDir)
{
    std::unique_ptr<QTranslator> translator = LoadQtTranslation(dataDir);
    if (!translator || !QCoreApplication::instance())
        return false;
    // The application keeps it until the program ends.
    QTranslator* kept = translator.release();
    // installTranslator takes no ownership, so the parent deletes the translator with the
    // application.
    kept->setParent(QCoreApplication::instance());
    return QCoreApplication::installTranslator(kept);
}

} // namespace kespa
