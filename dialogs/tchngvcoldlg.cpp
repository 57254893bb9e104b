/*
 * Builds the colour dialog and edits a working set of colours that becomes table indices only at
 * closing. A radio button sets SelectedItem, a swatch click hands its colour to SelectColor for
 * that item, and SelectColor keeps ItemColors and the label beside the button in step. FormShow
 * loads the working set from the record; FormCloseQuery looks each colour up in colors_ and writes
 * the index found.
 */
#include "dialogs/tchngvcoldlg.h"

#include "dialogs/color_swatch.h"

#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

namespace kespa {

TChngVColDlg::TChngVColDlg(mca::SpcStatus& record, mca::SpcStatus* mirror, const QColor (&colors)[17],
                           QWidget* owner)
    : TChngVColDlg(record, mirror, colors, Options{}, owner)
{
}

TChngVColDlg::TChngVColDlg(mca::SpcStatus& record, mca::SpcStatus* mirror, const QColor (&colors)[17],
                           const Options& options, QWidget* owner)
    : SmallDialog(owner), record_(record), mirror_(mirror), options_(options)
{
    // Any count but 5 becomes 10, which keeps the loops inside the ten-entry arrays and the column
    // number at 0 or 1.
    options_.items = options_.items == 5 ? 5 : 10;
    std::copy(std::begin(colors), std::end(colors), colors_.begin());
    for (auto*& b : RadioButtons)
        b = nullptr;
    for (auto*& l : ItemLabels)
        l = nullptr;
    // The widgets must exist first, because FormShow paints through ItemLabels.
    build();
    FormShow();
}

void TChngVColDlg::build()
{
    setObjectName(QStringLiteral("ChngVColDlg"));
    setWindowTitle(QStringLiteral("Change View Color"));
    const bool two = options_.items == 10;
    setClientSize(300, two ? 325 : 264);
    // The five-item form is lower: its items stand closer, so both rows of
    // swatches fit between the group and the buttons.
    const int rowStep = two ? 26 : 22;
    // Five items give 40 + 5 * 22 + 2 = 152, so the swatches start at 164 and their second row
    // ends at 221, above the buttons at 232.
    const int groupHeight = two ? 176 : 40 + 5 * rowStep + 2;
    const int swatchTop = groupHeight + 12;

    GroupBox1 = mca::named(new QGroupBox(QStringLiteral("Setting Item"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 4, 284, groupHeight);
    QFont bold = font();
    bold.setBold(true);
    Label1 = mca::namedLabel(GroupBox1, "Label1", QStringLiteral("MCA"));
    Label1->setFont(bold);
    Label1->setGeometry(16, 18, 100, 16);
    Label2 = mca::namedLabel(GroupBox1, "Label2", QStringLiteral("MEM"));
    Label2->setFont(bold);
    Label2->setGeometry(156, 18, 100, 16);
    Label2->setVisible(two);

    static const char* const buttonNames[10] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4",
                                                "RadioButton5", "RadioButton6", "RadioButton7", "RadioButton8",
                                                "RadioButton9", "RadioButton10"};
    static const char* const labelNames[10] = {"MCASpcLbl",    "MCABckLbl", "MCAFrameLbl", "MCACursorLbl",
                                               "MCAOverLbl",   "MEMSpcLbl", "MEMBckLbl",   "MEMFrameLbl",
                                               "MEMCursorLbl", "MEMOverLbl"};
    for (int i = 0; i < options_.items; ++i) {
        // Item 7 falls in column 1, row 2; both columns take their names by row, so five names
        // serve ten items.
        const int column = i / 5, row = i % 5;
        auto* b = mca::named(new QRadioButton(options_.itemNames.value(row), GroupBox1), buttonNames[i]);
        b->setProperty("Tag", i);
        b->setGeometry(16 + column * 140, 40 + row * rowStep, 92, 20);
        // The signal also fires for the button losing its mark, whose index must not replace the
        // new selection.
        connect(b, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                MCASelButton(i);
        });
        RadioButtons[i] = b;
        auto* l = new ColorSwatch(GroupBox1, labelNames[i], Qt::black, false);
        l->setGeometry(110 + column * 140, 40 + row * rowStep, 20, 20);
        ItemLabels[i] = l;
    }
    // Done after the connections, so that MCASelButton(0) runs and SelectedItem agrees with the
    // mark.
    RadioButtons[0]->setChecked(true);
    if (!two)
        GroupBox1->setFixedHeight(groupHeight);

    static const char* const swatchNames[15] = {"Label3",  "Label4",  "Label5",  "Label6",  "Label7",
                                                "Label8",  "Label9",  "Label10", "Label11", "Label12",
                                                "Label13", "Label14", "Label15", "Label16", "Label17"};
    for (int i = 0; i < 15; ++i) {
        auto* s = new ColorSwatch(this, swatchNames[i], colors_[std::size_t(i)], true);
        s->setGeometry(16 + (i % 8) * 34, swatchTop + (i / 8) * 32, 25, 25);
        connect(s, &ColorSwatch::clicked, this, &TChngVColDlg::SwatchClick);
        Swatches[i] = s;
    }
    const int buttonsTop = two ? 290 : 232;
    Button1 = makeButton("Button1", QStringLiteral("Default"), 12, buttonsTop);
    OKBtn = makeButton("OKBtn", QStringLiteral("OK"), 112, buttonsTop);
    OKBtn->setDefault(true);
    CancelBtn = makeButton("CancelBtn", QStringLiteral(u"ｷｬﾝｾﾙ"), 212, buttonsTop);
    connect(Button1, &QPushButton::clicked, this, &TChngVColDlg::Button1Click);
    connect(OKBtn, &QPushButton::clicked, this, &TChngVColDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TChngVColDlg::CancelBtnClick);
}

void TChngVColDlg::SelectColor(int item, const QColor& color)
{
    // With five items the labels from 5 up are null, so an item beyond the count is dropped here.
    if (item < 0 || item >= options_.items)
        return;
    ItemColors[item] = color;
    ItemLabels[item]->setColor(color);
}

void TChngVColDlg::FormShow()
{
    SmallDialog::FormShow();
    // A stored index outside the table is clamped for display: -1 shows entry 0 and 40 shows entry
    // 16.
    for (int i = 0; i < options_.items; ++i)
        SelectColor(i, colors_[std::size_t(std::clamp<int>(record_.ColorIndex[i], 0, 16))]);
}

void TChngVColDlg::MCASelButton(int tag)
{
    SelectedItem = std::clamp(tag, 0, options_.items - 1);
}

void TChngVColDlg::SwatchClick(const QColor& color)
{
    SelectColor(SelectedItem, color);
}

void TChngVColDlg::Button1Click()
{
    // A shorter default list repeats, so with five entries item 7 takes entry 2; the list needs at
    // least one entry, as its size is the divisor.
    for (int i = 0; i < options_.items; ++i)
        SelectColor(i, QColor::fromRgb(options_.defaults.at(std::size_t(i) % options_.defaults.size())));
}

bool TChngVColDlg::FormCloseQuery()
{
    for (int i = 0; i < options_.items; ++i) {
        // The search goes on after a match so that the last equal entry wins; stopping at the
        // first would store 14 for gray instead of 16. Without a match neither record is written.
        for (int j = 0; j < 17; ++j) {
            if (colors_[std::size_t(j)] != ItemColors[i])
                continue;
            if (mirror_)
                mirror_->ColorIndex[i] = int16_t(j);
            record_.ColorIndex[i] = int16_t(j);
        }
    }
    return true;
}

} // namespace kespa
