// The unit number Kespa's start is given: the program started without a
// parameter asks for it ("MCA No."), and the answer (any text) decides which
// unit this copy serves and which KESPA<NN>.INF it reads and writes. Whatever
// the text, the start-up runs through, the unit is 1 to 17 (a text that is no
// such number serves unit 1), and the settings file is the unit's own.
#include "fuzz/fuzz_support.h"

#include "apps/kespa/kespa_entry.h"
#include "core/comdata.h"
#include "mainwindow/tmainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

void check(bool ok, const char* what) { fuzzsupport::check(ok, "unit number", what); }

// Answers the unit-number prompt with the run's text, everything else silently.
class AnswerPrompts : public fuzzsupport::SilentPrompts {
public:
    QString answer;
    int inputs = 0;
    std::optional<QString> input(const mca::InputRequest&) override
    {
        ++inputs;
        return answer;
    }
};

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    for (const char* text : {"1", "7", "17", "18", "0", "-3", " 12 ", "05", "1e3", "99999999999", ""})
        writeSeed(dir, QStringLiteral("unit_%1.txt").arg(QString::fromLatin1(text).toLatin1().toHex()),
                  QByteArray(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64)
        return 0; // an input box's line, not a file
    static AnswerPrompts prompts;
    prompts.answer = QString::fromUtf8(fuzzsupport::bytesOf(data, size));
    prompts.inputs = 0;
    QDir::setCurrent(fuzzsupport::workDir().path());
    mca::Prompts::install(&prompts);
    int unit = 0;
    kespa::KespaEntry(1, [&] {
        // The first moments of the message loop: the main window's first
        // show finishes the start-up.
        for (int i = 0; i < 3; ++i) {
            fuzzsupport::clock().advance(100);
            QCoreApplication::processEvents();
        }
        check(kespa::ComData != nullptr, "the data module exists");
        unit = kespa::ComData->UnitNo;
        return 0;
    });
    mca::Prompts::install(&fuzzsupport::prompts());
    check(prompts.inputs == 1, "the unit number is asked for once");
    check(unit >= 1 && unit <= 17, "the unit served");
    const QString inf = QDir(fuzzsupport::workDir().path()).filePath(QString::asprintf("KESPA%02d.INF", unit));
    if (!QFileInfo::exists(inf))
        std::fprintf(stderr, "unit %d, files: %s\n", unit,
                     qPrintable(QDir(fuzzsupport::workDir().path()).entryList(QDir::Files).join(QLatin1Char(' '))));
    check(QFileInfo::exists(inf), "the unit's own settings file");
    QFile::remove(inf);
    return 0;
}
