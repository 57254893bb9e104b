#pragma once
// PrinterSetupDialog1: the Print menu's "Printer Setup...": which printer the
// reports and hard copies go to (every printer the system knows, or a PDF
// file), the paper size and the orientation. It edits the station's printer
// only on OK; Cancel leaves it as it was. The print dialogs that follow start
// from what is chosen here.

#include "dialogs/small_dialog.h"

#include <QPageSize>
#include <QStringList>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPrinter;
class QRadioButton;

namespace kespa {

class PrinterSetupDialog : public SmallDialog {
    Q_OBJECT
public:
    // `printers`: the names of the system's printers (QPrinterInfo's).
    PrinterSetupDialog(QPrinter& printer, const QStringList& printers, QWidget* owner = nullptr);

    void FormShow() override;
    bool FormCloseQuery() override;

    // The last entry of cbxPrinter: the reports go into a PDF file.
    static QString FileEntry() { return QStringLiteral("Print to File (PDF)"); }

    QGroupBox* grpPrinter = nullptr;
    QComboBox* cbxPrinter = nullptr;
    QLineEdit* edtFileName = nullptr;
    QPushButton* btnFileName = nullptr;
    QGroupBox* grpPaper = nullptr;
    QComboBox* cbxPaperSize = nullptr;
    QGroupBox* grpOrientation = nullptr;
    QRadioButton* rbtnPortrait = nullptr;
    QRadioButton* rbtnLandscape = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

private:
    bool toFile() const;
    void PrinterChange();
    void FileNameClick();

    QPrinter& printer_;
    std::vector<QPageSize::PageSizeId> sizes_;
};

} // namespace kespa
