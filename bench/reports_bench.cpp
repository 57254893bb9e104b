// The printed count report of 8192 channels into a 600-dpi PDF (about 830
// rows over a dozen pages), and the clipboard text report of 8192 channels.

#include "core/comdata.h"
#include "display/clipboard_report.h"
#include "display/print_canvas.h"
#include "display/report_printer.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Prepares one module with a full set of repeatable counts and runs both report writers over it.
// The PDF loop makes a new printer, canvas and report printer each time, so it includes the set-up
// and the closing of the document. The text loop reuses one source description that points into
// the module, and times only the building of the string.
std::unique_ptr<kespa::TComData> data8192()
{
    auto d = std::make_unique<kespa::TComData>();
    d->SetDefaults();
    // Copying the template, which SetDefaults must have filled, gives every field not set below
    // its default.
    d->Status[1] = d->Template;
    d->Status[1].MeasMode = 1;
    d->Status[1].PhaChannels = 8192;
    // The product spreads the counts over 0 to 100002 without a random generator: channel 1 gets
    // 7919, and channel 13 gets 102947 - 100003 = 2944.
    for (int i = 0; i < mca::kChannels; ++i)
        d->Slots[1][std::size_t(i)] = (i * 7919) % 100003;
    return d;
}

void BM_CountReportPdf8192(benchmark::State& state)
{
    const auto d = data8192();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("counts.pdf"));
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        {
            // The inner block destroys the report printer and then its canvas before the file size
            // is read, while the printer they work on still exists.
            kespa::PrinterCanvas canvas(printer);
            kespa::ReportPrinter p(canvas);
            p.SetPrinterFont();
            kespa::PrintCountReport(p, *d, 1, 0, 8191, QStringLiteral("/data/run.dat"));
        }
        benchmark::DoNotOptimize(QFileInfo(path).size());
    }
}
BENCHMARK(BM_CountReportPdf8192)->Unit(benchmark::kMillisecond);

void BM_CopyTextReport8192(benchmark::State& state)
{
    const auto d = data8192();
    kespa::TextReportSource src;
    // The source keeps bare pointers to the record and the counts, so d must outlive it.
    src.status = &d->Status[1];
    src.counts = d->Slots[1].data();
    src.slotLabel = QStringLiteral("MCA# 1");
    src.fileName = QStringLiteral("/data/run.dat");
    for (auto _ : state) {
        QString text = kespa::TextReport(src, 0, 8191);
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_CopyTextReport8192)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
