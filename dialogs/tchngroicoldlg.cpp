/*
 * Lets the user pick one of eight swatches as the colour of the current ROI. Label10 holds the
 * pending choice: FormShow loads it from the record, SwatchClick replaces it, and FormCloseQuery
 * turns it back into a table index.
 */
#include "dialogs/tchngroicoldlg.h"

#include "dialogs/color_swatch.h"

#include <QLabel>
#include <algorithm>

namespace kespa {

TChngRoiColDlg::TChngRoiColDlg(mca::SpcStatus& record, mca::SpcStatus* mirror, const QColor (&colors)[17],
                               QWidget* owner)
    : SmallDialog(owner), record_(record), mirror_(mirror)
{
    // The table is copied, but the record and mirror are held by reference and pointer and must
    // outlive the dialog.
    std::copy(std::begin(colors), std::end(colors), colors_.begin());
    setObjectName(QStringLiteral("ChngRoiColDlg"));
    setWindowTitle(QStringLiteral("Change Roi Color"));
    setClientSize(186, 181);
    Label1 = mca::namedLabel(this, "Label1", QStringLiteral("ROI #"));
    Label1->setGeometry(16, 10, 112, 16); // room for the caption of either language file
    Label12 = mca::namedLabel(this, "Label12", QString());
    Label12->setGeometry(130, 10, 40, 16);
    static const char* const names[8] = {"Label2", "Label3", "Label4", "Label5",
                                         "Label6", "Label7", "Label8", "Label9"};
    for (int i = 0; i < 8; ++i) {
        Swatches[i] = new ColorSwatch(this, names[i], colors_[std::size_t(i)], true);
        // Two rows of four: swatch 5 lands at x 56, y 72. Only colours 0 to 7 can be clicked.
        Swatches[i]->setGeometry(16 + (i % 4) * 40, 32 + (i / 4) * 40, 33, 33);
        connect(Swatches[i], &ColorSwatch::clicked, this, &TChngRoiColDlg::SwatchClick);
    }
    Label11 = mca::namedLabel(this, "Label11", QStringLiteral("Select Color :"));
    Label11->setGeometry(16, 118, 90, 16);
    Label10 = new ColorSwatch(this, "Label10", colors_[0], false);
    Label10->setGeometry(112, 112, 33, 25);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 12, 148);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 98, 148);
    connect(OKBtn, &QPushButton::clicked, this, &TChngRoiColDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TChngRoiColDlg::CancelBtnClick);
    // Must come last, since it writes to Label12 and Label10.
    FormShow();
}

int TChngRoiColDlg::Roi() const
{
    // A CurRoi of 0 edits ROI 1; CurRoi itself is not changed.
    return std::clamp<int>(record_.CurRoi, 1, mca::kRoiCount - 1);
}

void TChngRoiColDlg::FormShow()
{
    SmallDialog::FormShow();
    const int n = Roi();
    Label12->setText(QString::number(n));
    Label10->setColor(colors_[std::size_t(std::clamp<int>(record_.RoiColor[n], 0, 16))]);
}

void TChngRoiColDlg::SwatchClick(const QColor& color)
{
    Label10->setColor(color);
}

bool TChngRoiColDlg::FormCloseQuery()
{
    // If entries 3 and 12 hold the same colour, an ROI stored with 12 comes back as 3 on OK.
    const auto it = std::find(colors_.begin(), colors_.end(), Label10->color());
    if (it == colors_.end())
        return true; // not a table colour: the old index stays
    const auto k = uint16_t(it - colors_.begin());
    const int n = Roi();
    // The mirror gets the same ROI number, whatever its own CurRoi is.
    if (mirror_)
        mirror_->RoiColor[n] = k;
    record_.RoiColor[n] = k;
    return true;
}

} // namespace kespa
