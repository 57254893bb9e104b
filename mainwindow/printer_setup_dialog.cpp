/*
 * Lets the user edit a QPrinter's destination, paper size and orientation. The constructor builds
 * the controls and then runs FormShow, which copies the printer's present settings into them;
 * FormCloseQuery carries the choices back. The printer list ends with an extra entry for PDF
 * output, and toFile recognises it by its position, which also decides whether the file name can
 * be edited.
 */
#include "mainwindow/printer_setup_dialog.h"

#include "platform/seams/prompts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>

#include <algorithm>

namespace kespa {

namespace {

// The paper sizes offered, the common ones first.
constexpr QPageSize::PageSizeId kSizes[] = {QPageSize::A4, QPageSize::A3,     QPageSize::A5,
                                            QPageSize::B5, QPageSize::Letter, QPageSize::Legal};

} // namespace

// The QPrinter is held by reference, so it must outlive the dialog.
PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, const QStringList& printers, QWidget* owner)
    : SmallDialog(owner), printer_(printer)
{
    setObjectName(QStringLiteral("PrinterSetupDialog1"));
    setWindowTitle(QStringLiteral("Printer Setup"));
    setClientSize(420, 226);

    grpPrinter = mca::named(new QGroupBox(QStringLiteral("Printer"), this), "grpPrinter");
    grpPrinter->setGeometry(8, 6, 404, 84);
    auto* name = mca::namedLabel(grpPrinter, "Label1", QStringLiteral("&Name:"));
    name->setGeometry(10, 24, 60, 22);
    cbxPrinter = mca::named(new QComboBox(grpPrinter), "cbxPrinter");
    cbxPrinter->setGeometry(72, 22, 322, 24);
    cbxPrinter->addItems(printers);
    // This entry has to stay the last one, because toFile compares the current index with count()
    // - 1.
    cbxPrinter->addItem(FileEntry());
    name->setBuddy(cbxPrinter);
    auto* file = mca::namedLabel(grpPrinter, "Label2", QStringLiteral("&File:"));
    file->setGeometry(10, 54, 60, 22);
    edtFileName = mca::named(new QLineEdit(grpPrinter), "edtFileName");
    edtFileName->setGeometry(72, 52, 286, 24);
    file->setBuddy(edtFileName);
    btnFileName = mca::named(new QPushButton(QStringLiteral("..."), grpPrinter), "btnFileName");
    btnFileName->setGeometry(362, 52, 32, 24);
    btnFileName->setAutoDefault(false);

    grpPaper = mca::named(new QGroupBox(QStringLiteral("Paper"), this), "grpPaper");
    grpPaper->setGeometry(8, 96, 240, 84);
    auto* size = mca::namedLabel(grpPaper, "Label3", QStringLiteral("Si&ze:"));
    size->setGeometry(10, 36, 50, 22);
    cbxPaperSize = mca::named(new QComboBox(grpPaper), "cbxPaperSize");
    cbxPaperSize->setGeometry(62, 34, 168, 24);
    size->setBuddy(cbxPaperSize);
    // sizes_ and the combo box are filled in step, so a combo index is also an index into sizes_.
    for (QPageSize::PageSizeId id : kSizes) {
        sizes_.push_back(id);
        cbxPaperSize->addItem(QPageSize::name(id));
    }

    grpOrientation = mca::named(new QGroupBox(QStringLiteral("Orientation"), this), "grpOrientation");
    grpOrientation->setGeometry(256, 96, 156, 84);
    rbtnPortrait = mca::named(new QRadioButton(QStringLiteral("P&ortrait"), grpOrientation), "rbtnPortrait");
    rbtnPortrait->setGeometry(12, 24, 136, 22);
    rbtnLandscape = mca::named(new QRadioButton(QStringLiteral("&Landscape"), grpOrientation), "rbtnLandscape");
    rbtnLandscape->setGeometry(12, 52, 136, 22);

    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 256, 192);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral("Cancel"), 337, 192);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the combo box is filled and edtFileName and btnFileName exist. The first
    // added item already changes the index, and PrinterChange would then use controls not yet
    // created.
    connect(cbxPrinter, &QComboBox::currentIndexChanged, this, [this] { PrinterChange(); });
    connect(btnFileName, &QPushButton::clicked, this, [this] { FileNameClick(); });
    FormShow();
}

bool PrinterSetupDialog::toFile() const { return cbxPrinter->currentIndex() == cbxPrinter->count() - 1; }

void PrinterSetupDialog::FormShow()
{
    SmallDialog::FormShow();
    const bool pdf = printer_.outputFormat() == QPrinter::PdfFormat;
    // findText gives -1 for a printer that is not listed; the PDF entry is then selected. With two
    // printers listed, that is index 2.
    const int named = cbxPrinter->findText(printer_.printerName());
    cbxPrinter->setCurrentIndex(pdf || named < 0 ? cbxPrinter->count() - 1 : named);
    edtFileName->setText(printer_.outputFileName());
    const QPageSize::PageSizeId id = printer_.pageLayout().pageSize().id();
    auto at = std::find(sizes_.begin(), sizes_.end(), id);
    // The added size stays in sizes_, so a later FormShow finds it and adds no duplicate.
    if (at == sizes_.end()) { // a size set elsewhere is offered as well
        sizes_.push_back(id);
        cbxPaperSize->addItem(QPageSize::name(id));
        at = sizes_.end() - 1;
    }
    cbxPaperSize->setCurrentIndex(int(at - sizes_.begin()));
    (printer_.pageLayout().orientation() == QPageLayout::Landscape ? rbtnLandscape : rbtnPortrait)->setChecked(true);
    PrinterChange();
}

void PrinterSetupDialog::PrinterChange()
{
    edtFileName->setEnabled(toFile());
    btnFileName->setEnabled(toFile());
}

void PrinterSetupDialog::FileNameClick()
{
    mca::FileRequest r;
    r.parent = this;
    r.title = QStringLiteral("Print to File");
    // The file dialog opens in the directory of the name already entered; a relative name is
    // resolved against the current directory.
    r.directory = edtFileName->text().isEmpty() ? QString() : QFileInfo(edtFileName->text()).absolutePath();
    r.filter = QStringLiteral("PDF (*.pdf *.PDF);;All (*)");
    r.save = true;
    r.confirmOverwrite = false; // nothing is written here; the print dialog asks
    const QString path = mca::Prompts::instance().fileName(r);
    // An empty answer means no file was chosen, and the earlier name stays.
    if (!path.isEmpty())
        edtFileName->setText(path);
}

// The file name is checked before the printer is touched, so a refused close leaves its settings
// unchanged.
bool PrinterSetupDialog::FormCloseQuery()
{
    if (toFile()) {
        if (edtFileName->text().trimmed().isEmpty())
            FileNameClick();
        const QString path = edtFileName->text().trimmed();
        if (path.isEmpty())
            return false; // no file chosen: the dialog stays open
        // The format is set explicitly because QPrinter switches to PDF by itself only for names
        // ending in ".pdf".
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
    } else {
        // The file name is cleared first; one left from an earlier PDF choice would send the
        // printer's output to a file.
        printer_.setOutputFileName(QString());
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(cbxPrinter->currentText());
    }
    const int size = cbxPaperSize->currentIndex();
    // With no size selected the index is -1, and the printer keeps its page size.
    if (size >= 0 && size < int(sizes_.size()))
        printer_.setPageSize(QPageSize(sizes_[std::size_t(size)]));
    printer_.setPageOrientation(rbtnLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    return true;
}

} // namespace kespa
