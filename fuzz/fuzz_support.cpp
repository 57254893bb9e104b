/*
 * Builds the process the fuzz targets run in and keeps the objects they share.
 * LLVMFuzzerInitialize runs once, before the first input: it creates the application, installs the
 * silent prompts and the manual clock, then writes seeds and exits, or returns so that inputs can
 * follow. Prompts, clock and work directory are function-local statics, made on first use and kept
 * from one input to the next.
 */
#include "fuzz/fuzz_support.h"

#include "platform/seams/beep.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

mca::MsgAnswer SilentPrompts::message(const mca::MessageRequest& request)
{
    ++asked;
    switch (request.buttons) {
    // OkCancel is accepted like a plain Ok, while the two questions with a No button are declined
    // or cancelled.
    case mca::MsgButtons::Ok:
    case mca::MsgButtons::OkCancel:
        return mca::MsgAnswer::Ok;
    case mca::MsgButtons::YesNo:
        return mca::MsgAnswer::No;
    case mca::MsgButtons::YesNoCancel:
        return mca::MsgAnswer::Cancel;
    case mca::MsgButtons::Yes:
        return mca::MsgAnswer::Yes;
    }
    return mca::MsgAnswer::Cancel;
}

std::optional<QString> SilentPrompts::input(const mca::InputRequest&)
{
    ++asked;
    return std::nullopt;
}

QString SilentPrompts::fileName(const mca::FileRequest&)
{
    ++asked;
    return {};
}

int SilentPrompts::exec(QDialog&)
{
    ++asked;
    return QDialog::Rejected;
}

SilentPrompts& prompts()
{
    static SilentPrompts p;
    return p;
}

mca::ManualClock& clock()
{
    static mca::ManualClock c;
    return c;
}

void writeSeed(const QString& dir, const QString& name, const QByteArray& content)
{
    QFile f(QDir(dir).filePath(name));
    // A short write counts as a failure too, so a truncated seed ends the seed run with status 1.
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write seed %s\n", qPrintable(f.fileName()));
        std::exit(1);
    }
}

QString sourceDir() { return QStringLiteral(KESPA_SOURCE_DIR); }

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    return true;
}

} // namespace fuzzsupport

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    // Has to precede the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so these must outlive this function; hence
    // the statics.
    static int appArgc = 1;
    static char appName[] = "kespa_fuzz";
    static char* appArgv[] = {appName, nullptr};
    new QApplication(appArgc, appArgv); // lives for the whole run
    mca::Prompts::install(&fuzzsupport::prompts());
    mca::Clock::install(&fuzzsupport::clock());
    mca::setBeepSound([] {});

    const QString seeds = qEnvironmentVariable("KESPA_FUZZ_SEEDS");
    if (!seeds.isEmpty()) {
        QDir().mkpath(seeds);
        fuzzsupport::writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}
