#pragma once
// TChngRoiColDlg: the colour of the current ROI. It reads CurRoi and that
// ROI's colour index from the record it is given and, on OK, stores the
// index of the chosen colour there and in the mirror record (Kespa: the
// settings template), when one is given.
//
// CurRoi and the stored colour index are bounded (ROI 1..99, colour 0..16)
// before they index a table. The index stored is the first table entry equal
// to the chosen colour; a colour that is not in the table leaves the old
// index (the swatches are all table colours, so this does not happen from
// the dialog itself).

#include "core/spc_status.h"
#include "dialogs/small_dialog.h"

#include <QColor>
#include <array>

class QLabel;

namespace kespa {

class ColorSwatch;

class TChngRoiColDlg : public SmallDialog {
    Q_OBJECT
public:
    TChngRoiColDlg(mca::SpcStatus& record, mca::SpcStatus* mirror, const QColor (&colors)[17],
                   QWidget* owner = nullptr);

    int16_t Slot = 0;

    void FormShow() override;
    bool FormCloseQuery() override;
    void OKBtnClick() { accept(); }
    void CancelBtnClick() { reject(); }
    // Label2Click .. Label9Click: the chosen colour becomes the swatch's.
    void SwatchClick(const QColor& color);

    // The ROI the dialog edits: the record's CurRoi bounded to 1..99.
    int Roi() const;

    QLabel* Label1;  // "ROI #"
    QLabel* Label12; // the ROI number
    ColorSwatch* Swatches[8]; // Label2 .. Label9
    QLabel* Label11; // "Select Color :"
    ColorSwatch* Label10;     // the chosen colour
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    mca::SpcStatus& record_;
    mca::SpcStatus* mirror_;
    std::array<QColor, 17> colors_;
};

} // namespace kespa
