#pragma once
// TChngVColDlg: the view colours. Each item (spectrum, background, frame,
// cursor, overlap; for MCA and for MEM in Kespa) shows its colour beside its
// radio button; a click on a swatch gives the selected item that colour;
// "Default" puts back the default colours.
//
// The colours are read from the ColorIndex entries of the record it is given
// and, on OK, written there and into the mirror record (Kespa: the settings
// template) when one is given: for each item, the index of the last table
// entry equal to its colour (gray is stored as 16, not 14). An item whose
// colour is not in the table keeps its index.
//
// Options describe the layout: Kespa's ten items in two columns, or a single
// column of five items (Kespamon's shape).

#include "core/spc_status.h"
#include "dialogs/small_dialog.h"

#include <QColor>
#include <QStringList>
#include <array>
#include <vector>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace kespa {

class ColorSwatch;

class TChngVColDlg : public SmallDialog {
    Q_OBJECT
public:
    struct Options {
        // 10: columns "MCA" and "MEM" of five items each; 5: one column "MCA".
        int items = 10;
        QStringList itemNames{QStringLiteral("Spectrum"), QStringLiteral("Back"), QStringLiteral("Frame"),
                              QStringLiteral("Cursor"), QStringLiteral("Overlap")};
        // What "Default" sets, per item (lime, black, red, red, aqua per column).
        std::vector<QRgb> defaults{0xFF00FF00, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF00FFFF,
                                   0xFF00FF00, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF00FFFF};
    };

    TChngVColDlg(mca::SpcStatus& record, mca::SpcStatus* mirror, const QColor (&colors)[17],
                 QWidget* owner = nullptr);
    TChngVColDlg(mca::SpcStatus& record, mca::SpcStatus* mirror, const QColor (&colors)[17],
                 const Options& options, QWidget* owner = nullptr);

    int32_t SelectedItem = 0;
    QColor ItemColors[10];
    int16_t Slot = 0;

    int itemCount() const { return options_.items; }

    void SelectColor(int item, const QColor& color);
    void FormShow() override;
    bool FormCloseQuery() override;
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }
    void MCASelButton(int tag);
    void SwatchClick(const QColor& color); // Label3Click .. Label17Click
    void Button1Click();                   // Default

    QGroupBox* GroupBox1;
    QLabel* Label1;                 // "MCA"
    QLabel* Label2;                 // "MEM" (ten items only)
    QRadioButton* RadioButtons[10]; // RadioButton1 .. RadioButton10, Tag 0 .. 9
    ColorSwatch* ItemLabels[10];    // MCASpcLbl .. MEMOverLbl
    ColorSwatch* Swatches[15];      // Label3 .. Label17
    QPushButton* Button1;           // "Default"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void build();

    mca::SpcStatus& record_;
    mca::SpcStatus* mirror_;
    std::array<QColor, 17> colors_;
    Options options_;
};

} // namespace kespa
