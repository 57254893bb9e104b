// The language file loader: any file gives the main window its captions and
// hints and the message table, or the "Check *.LNG file !" texts.
#include "fuzz/fuzz_support.h"

#include "core/comdata.h"
#include "core/lng_file.h"
#include "mainwindow/tmainform.h"

#include <QDir>
#include <QFile>
#include <QListWidget>

void fuzzsupport::writeSeeds(const QString& dir)
{
    // The shipped files are the project's own language files.
    for (const char* name : {"YOLTAUSA.LNG", "YOLTAJPN.LNG"}) {
        QFile f(QDir(sourceDir() + QStringLiteral("/lang")).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", name);
            std::exit(1);
        }
        writeSeed(dir, QString::fromLatin1(name), f.readAll());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static kespa::TComData* comData = [] {
        kespa::ComData = new kespa::TComData;
        return kespa::ComData;
    }();
    static kespa::TMainForm* form = [] {
        kespa::MainForm = new kespa::TMainForm;
        return kespa::MainForm;
    }();
    (void)comData;
    if (!fuzzsupport::writeInput(QDir(fuzzsupport::workDir().path()).filePath(QStringLiteral("YOLTAUSA.LNG")), bytes, size))
        return 0;
    QListWidget messages, hints;
    kespa::LoadLanguageFile(form, fuzzsupport::workDir().path(), &messages, &hints);
    for (int n = 0; n < kespa::kLngTableLines + 2; ++n)
        (void)kespa::MessageText(&messages, n);
    return 0;
}
