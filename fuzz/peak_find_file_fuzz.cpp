// The peak-search parameter file (.pfd), loaded into the dialog as "(&L)oad
// Par..." does: any file sets what fits and keeps the rest; the dialog's
// lists stay within their items; what it then saves loads back the same.
#include "fuzz/fuzz_support.h"

#include "analysis/tfrmpeakfind.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

namespace {

// The dialog is reused between inputs and a load keeps the fields it cannot set, so each edit box
// gets a known text first. Otherwise a result could depend on the input before it.
void fill(kespa::TfrmPeakFind& d)
{
    d.Edit1->setText("20");
    d.Edit2->setText("4090");
    d.Edit3->setText("3.00");
    d.Edit4->setText("5");
    d.Edit5->setText("3");
    d.Edit6->setText("2");
    d.editEngFName->setText("std_mix.eng");
    d.Edit7->setText("2.0");
    d.Edit8->setText("1988.00");
    d.Edit9->setText("1460.80");
    d.editIsoFName->setText("mca.iso");
    d.Edit10->setText("0.50");
}

} // namespace

void fuzzsupport::writeSeeds(const QString& dir)
{
    kespa::TfrmPeakFind d;
    fill(d);
    if (d.SaveParFile(QDir(dir).filePath("defaults.pfd")) != 0)
        std::exit(1);
    d.ComboBox1->setCurrentIndex(1);
    d.ComboBox2->setCurrentIndex(1);
    d.ComboBox3->setCurrentIndex(2);
    // Characters outside ASCII put multi-byte text into this seed.
    d.editIsoFName->setText(QString::fromUtf8("/データ/mca.iso"));
    if (d.SaveParFile(QDir(dir).filePath("calibrate.pfd")) != 0)
        std::exit(1);
    // Written by hand to cover forms a saved file may lack: CRLF ends, a quoted number, a doubled
    // quote before a name and no line end after the last value.
    writeSeed(dir, QStringLiteral("hand_crlf.pfd"),
              "\"30\"\r\n4000\r\n4.00\r\n6\r\n2\r\n3\r\n1\r\n\"\"x.eng\r\n1.5\r\n2\r\n100\r\n200\r\n1\r\nx.iso\r\n1.0");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::workDir().filePath("in.pfd");
    if (!fuzzsupport::writeInput(path, data, size))
        std::abort();
    // Built on the first input and kept for the life of the process.
    static kespa::TfrmPeakFind* d = new kespa::TfrmPeakFind;
    fill(*d);
    // The file was just written, so the load must return 0 whatever the bytes are.
    if (d->LoadParFile(path) != 0)
        std::abort();
    // A combo box without a selection has index -1, which fails here just like an index past its
    // last item.
    for (QComboBox* c : {d->ComboBox1, d->ComboBox2, d->ComboBox3})
        if (c->currentIndex() < 0 || c->currentIndex() >= c->count())
            std::abort();
    const QString saved = fuzzsupport::workDir().filePath("out.pfd");
    if (d->SaveParFile(saved) != 0)
        std::abort();
    const kespa::PeakFindParFields first = d->Fields();
    if (d->LoadParFile(saved) != 0)
        std::abort();
    QFile a(saved);
    a.open(QIODevice::ReadOnly);
    const QByteArray bytes = a.readAll();
    // The reloaded fields are formatted again and compared as bytes with the saved file, so a
    // field that changes its text on the way through is caught.
    const QByteArray again = kespa::formatPeakFindParFile(d->Fields());
    if (again != bytes) {
        // Hex output keeps line ends and control bytes visible.
        std::fprintf(stderr, "saved:\n%s\nloaded back:\n%s\n", bytes.toHex(' ').constData(), again.toHex(' ').constData());
        std::abort();
    }
    (void)first;
    return 0;
}
