#pragma once
// TfrmEcalM: the 3-to-20-point energy calibration, a quadratic least-squares
// fit E = A ch^2 + B ch + C through the points of its grid. Long-lived
// (frmEcalM), shown without being modal on top of the main window.
//
// StringGrid1 has 21 rows and 3 columns like the form's string grid: row 0
// holds the titles, column 0 the row numbers, rows 1..20 the points (column 1
// energy, column 2 channel). Cell(col, row) and SetCell address it so.
//
// OK fits the filled rows (CountFilledRows) into the slot current at that
// moment and into the settings template; fewer than two rows, a cell that is
// no number or a fit that cannot be made is refused with a message and the
// window stays open. The File menu reads and writes the manual energy table
// (*.txt, energy_text_table.h): a read replaces the whole table, a write
// replaces the file whole; a file that cannot be read or written is reported
// and changes nothing.

#include "analysis/energy_text_table.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableWidget;

namespace kespa {

class TfrmEcalM : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEcalM(QWidget* owner = nullptr);
    ~TfrmEcalM() override;

    int32_t SelectedRow = 1;
    int32_t FilledRows = 1;
    bool MarkerFlag = false;
    std::array<int32_t, 14> MarkerChannels{};
    std::array<float, 14> MarkerEnergies{};
    // The new-table question (text, caption) and the file failure texts.
    QString NewQuestionText, NewQuestionCaption;
    QString ReadFailText = QStringLiteral("The file cannot be read !");
    QString WriteFailText = QStringLiteral("The file cannot be written !");

    void SetMarkers(const std::array<int32_t, 14>& channels, const std::array<float, 14>& energies);
    void ClearMarkers();

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // Rows 1..20 as the text file holds them.
    std::vector<EnergyTextRow> Rows() const;
    int CountRows() const;

    void FormShow();
    void StringGrid1SelectCell(int col, int row);
    void Button1Click();
    // Enter in the grid.
    void StringGrid1KeyPress();
    bool OKBtnClick();
    void CancelBtnClick();
    void NewCreate1Click();
    void WriteTextFile1Click();
    void ReadTextFile1Click();
    // The file work of the two menu items: 0 done, -1 failed (nothing changed).
    int WriteTable(const QString& chosen);
    int ReadTable(const QString& path);

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction *ReadTextFile1, *WriteTextFile1, *NewCreate1;
    QTableWidget* StringGrid1;
    QPushButton *OKBtn, *CancelBtn, *Button1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(const QString& text);
    void moveTo(int col, int row);
};

extern TfrmEcalM* frmEcalM;

} // namespace kespa
