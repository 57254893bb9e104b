// A drop on the main window. The first byte chooses what the rest is:
//  - even: the drop's own text (a "text/uri-list" of any URLs and paths),
//    handed to the window as it would get it from another program;
//  - odd: the content of one dropped file, which the window reads as a
//    spectrum file into WK and then shows.
// Either way the drop is read or refused with a message, and the window goes
// on drawing.
#include "fuzz/fuzz_main_window.h"

#include "core/comdata.h"
#include "core/spc_file.h"
#include "mainwindow/tmainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

namespace {

QByteArray spectrumSeed(uint16_t channels, int16_t mode)
{
    kespa::TComData d;
    d.SetDefaults();
    mca::SpcStatus s = d.Template;
    s.MeasMode = mode;
    s.PhaChannels = channels;
    s.McsChannels = channels;
    s.RoiLow[1] = 10;
    s.RoiHigh[1] = 30;
    std::array<int32_t, mca::kChannels> counts{};
    for (int i = 0; i < mca::kChannels; ++i)
        counts[std::size_t(i)] = (i * 7) % 900;
    return mca::encodeSpcFile(s, counts);
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("seed-target.dat"));
    const QByteArray uriList(1, '\0');
    writeSeed(dir, QStringLiteral("uri_one.txt"), uriList + QUrl::fromLocalFile(file).toEncoded() + "\r\n");
    writeSeed(dir, QStringLiteral("uri_two.txt"),
              uriList + QUrl::fromLocalFile(file).toEncoded() + "\r\nfile:///tmp/other.dat\r\n");
    writeSeed(dir, QStringLiteral("uri_remote.txt"), uriList + "http://example.invalid/x.dat\r\n");
    writeSeed(dir, QStringLiteral("file_pha.bin"), "\x01" + spectrumSeed(1024, 1));
    writeSeed(dir, QStringLiteral("file_mcs.bin"), "\x01" + spectrumSeed(256, 2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    kespa::TMainForm& form = fuzzsupport::shownMainWindow();
    const QByteArray rest = fuzzsupport::bytesOf(bytes + 1, size - 1);
    QMimeData mime;
    if (bytes[0] % 2 == 0) {
        mime.setData(QStringLiteral("text/uri-list"), rest);
    } else {
        const QString path = QDir(fuzzsupport::workDir().path()).filePath(QStringLiteral("dropped.dat"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(rest);
        f.close();
        mime.setUrls({QUrl::fromLocalFile(path)});
    }
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(form).event(&drop);
    form.DispTimerTimer();
    return 0;
}
