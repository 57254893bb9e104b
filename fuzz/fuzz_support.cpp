/*
 * Prepares the process once, then serves the targets while inputs run. LLVMFuzzerInitialize makes
 * the path arguments absolute, builds the Qt application, and installs the prompt handler, manual
 * clock and silent beep behind the program's seams. Those objects are function-local statics, so
 * state such as the prompt count carries over from one input to the next. In seed mode the process
 * exits before any input is run.
 */
#include "fuzz/fuzz_support.h"

#include "platform/seams/beep.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fuzzsupport {

mca::MsgAnswer SilentPrompts::message(const mca::MessageRequest& request)
{
    ++asked;
    switch (request.buttons) {
    case mca::MsgButtons::Ok:
    case mca::MsgButtons::OkCancel:
        return mca::MsgAnswer::Ok;
    // A question that offers No is declined, while a plain OK/Cancel box is accepted.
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
    // A count other than the full size fails like an open error, and the process ends with status
    // 1.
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

void check(bool ok, const char* where, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", where, what);
        // libFuzzer treats the abort signal as a crash and saves the input that caused it.
        std::abort();
    }
}

bool writeInput(const QString& path, const uint8_t* data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    // Leaving the scope closes f, which flushes the bytes before the caller reads the file.
    return true;
}

} // namespace fuzzsupport

namespace {

// The corpus directories, input files and the path flags of the command line
// as absolute paths: several targets make their work directory the current
// one, and libFuzzer reads the corpus files and writes its findings after
// the first run has changed it.
void absoluteArguments(int argc, char** argv)
{
    static const char* const pathFlags[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                            "-merge_control_file=", "-features_dir=", "-stop_file="};
    static std::vector<std::string> kept; // argv points into these for the whole run
    // At most argc - 1 strings are added, so the vector never reallocates; a move would leave
    // earlier argv pointers dangling.
    kept.reserve(std::size_t(argc));
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string prefix, path;
        if (!arg.empty() && arg[0] != '-') {
            path = arg;
        } else {
            for (const char* flag : pathFlags)
                if (arg.rfind(flag, 0) == 0 && arg.size() > std::strlen(flag)) {
                    // With /w as current directory, "-dict=a.dict" splits into "-dict=" and
                    // "a.dict" and becomes "-dict=/w/a.dict".
                    prefix = flag;
                    path = arg.substr(prefix.size());
                }
        }
        // Flags without a listed prefix, such as "-runs=10", leave path empty and pass through
        // unchanged.
        if (path.empty() || path[0] == '/')
            continue;
        std::error_code ec;
        const std::filesystem::path abs = std::filesystem::absolute(path, ec);
        if (ec)
            continue;
        kept.push_back(prefix + abs.string());
        argv[i] = kept.back().data();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (argc && argv && *argv)
        absoluteArguments(*argc, *argv);
    // Must precede the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv, so they must outlive this function.
    static int appArgc = 1;
    static char appName[] = "kespa_fuzz";
    static char* appArgv[] = {appName, nullptr};
    new QApplication(appArgc, appArgv); // lives for the whole run
    mca::Prompts::install(&fuzzsupport::prompts());
    mca::Clock::install(&fuzzsupport::clock());
    mca::setBeepSound([] {});

    const QString seeds = QDir(QDir::currentPath()).absoluteFilePath(qEnvironmentVariable("KESPA_FUZZ_SEEDS"));
    // Tests the variable itself, because seeds holds the current directory's path even when it is
    // unset.
    if (!qEnvironmentVariable("KESPA_FUZZ_SEEDS").isEmpty()) {
        QDir().mkpath(seeds);
        fuzzsupport::writeSeeds(seeds);
        std::exit(0);
    }
    return 0;
}
