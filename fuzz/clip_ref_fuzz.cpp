// Paste Data File. The first byte chooses what the rest is:
//  - even: the clipboard's text itself (any bytes as another program would
//    leave them), which the paste splits into a type tag and a path;
//  - odd: the content of the file a well-formed reference names, which the
//    paste reads into MEM as a spectrum file and shows.
// Either way the text is taken or refused with a message, and the window
// goes on drawing.
#include "fuzz/fuzz_main_window.h"

#include "core/comdata.h"
#include "display/clipboard_report.h"
#include "core/spc_file.h"
#include "mainwindow/tmainform.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMimeData>

#include <array>

namespace {

QByteArray spectrumSeed(uint16_t channels, int16_t mode)
{
    kespa::TComData d;
    d.SetDefaults();
    mca::SpcStatus s = d.Template;
    s.MeasMode = mode;
    s.PhaChannels = channels;
    s.McsChannels = channels;
    s.RoiDisplay = 1;
    std::array<int32_t, mca::kChannels> counts{};
    for (int i = 0; i < mca::kChannels; ++i)
        counts[std::size_t(i)] = (i * 13) % 700;
    return mca::encodeSpcFile(s, counts);
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("cliptemp.dat"));
    writeSeed(dir, QStringLiteral("ref.txt"), QByteArray(1, '\0') + kespa::ClipRefText(file).toUtf8());
    writeSeed(dir, QStringLiteral("ref_bare.txt"),
              QByteArray(1, '\0') + (QString::fromLatin1(kespa::kClipRefTag) + '=' + file).toUtf8());
    writeSeed(dir, QStringLiteral("other.txt"), QByteArray(1, '\0') + "Report\t1\t2\n");
    writeSeed(dir, QStringLiteral("file_pha.bin"), "\x01" + spectrumSeed(2048, 1));
    writeSeed(dir, QStringLiteral("file_mcs.bin"), "\x01" + spectrumSeed(512, 2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    kespa::TMainForm& form = fuzzsupport::shownMainWindow();
    const QByteArray rest = fuzzsupport::bytesOf(bytes + 1, size - 1);
    auto* mime = new QMimeData;
    if (bytes[0] % 2 == 0) {
        mime->setData(QStringLiteral("text/plain"), rest);
    } else {
        const QString path = QDir(fuzzsupport::workDir().path()).filePath(QStringLiteral("pasted.dat"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(rest);
        f.close();
        mime->setText(kespa::ClipRefText(path));
    }
    QApplication::clipboard()->setMimeData(mime);
    form.PasteDataFile1Click();
    form.DispTimerTimer();
    return 0;
}
