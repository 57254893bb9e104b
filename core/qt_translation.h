#pragma once
// Qt's own texts (the standard buttons of message boxes, the file, input and
// print dialogs) in the language of the station's language file: with
// YOLTAJPN.LNG in use a box asks its Japanese question over Japanese buttons.
// Qt's translations come from the system (Debian: qt6-translations-l10n); a
// station without them keeps Qt's English texts and starts as usual.

#include <QString>
#include <memory>

class QTranslator;

namespace kespa {

// The base name of Qt's translation for a language file ("qtbase_ja" for
// YOLTAJPN.LNG), or "" when Qt's own English serves (YOLTAUSA.LNG, none).
QString QtTranslationName(const QString& languageFilePath);

// Qt's translation for the language file used in dataDir, loaded from
// translationsDir (Qt's installed translations when empty); nullptr when the
// language needs none or the file is missing or unreadable.
std::unique_ptr<QTranslator> LoadQtTranslation(const QString& dataDir, const QString& translationsDir = {});

// Loads that translation and installs it on the application for the rest of
// the run. Returns whether one was installed.
bool InstallQtTranslation(const QString& dataDir);

} // namespace kespa
