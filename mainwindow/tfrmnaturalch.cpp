/*
 * Shows the counts of eleven neighbouring channels in a small fixed-size grid, with an optional
 * second column of counts beside them. FormShow writes the headings into row 0 and sets Shown,
 * closing clears it, and ShowChannels fills rows 1 to 11.
 */
#include "mainwindow/tfrmnaturalch.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableWidget>

namespace kespa {

TFrmNaturalCh* FrmNaturalCh = nullptr;

namespace {
constexpr int kRowHeight = 16;
constexpr int kRows = 12;
} // namespace

TFrmNaturalCh::TFrmNaturalCh(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FrmNaturalCh"));
    setWindowTitle(QStringLiteral("Natural Channel"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    StringGrid = new QTableWidget(kRows, 3, this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->setShowGrid(true);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->setFocusPolicy(Qt::NoFocus);
    StringGrid->setColumnWidth(0, 32);
    StringGrid->setColumnWidth(1, 64);
    StringGrid->setColumnWidth(2, 62);
    for (int r = 0; r < kRows; ++r)
        StringGrid->setRowHeight(r, kRowHeight);
    QFont f = StringGrid->font();
    f.setPixelSize(11);
    StringGrid->setFont(f);
    StringGrid->setGeometry(0, 0, 164, 209);
    setFixedSize(165, 209);
    // A new QTableWidget has no items and item() would return null, so setCell depends on this
    // loop having filled the grid.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 3; ++c)
            StringGrid->setItem(r, c, new QTableWidgetItem);
}

void TFrmNaturalCh::setCell(int row, int column, const QString& text)
{
    StringGrid->item(row, column)->setText(text);
}

void TFrmNaturalCh::FormShow()
{
    setCell(0, 0, QStringLiteral(" Ch "));
    setCell(0, 1, QStringLiteral("     data"));
    setCell(0, 2, QStringLiteral("      Ovr"));
    Shown = 1;
}

void TFrmNaturalCh::FormCloseQuery()
{
    Shown = 0;
}

void TFrmNaturalCh::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // need no new headings.
    if (!event->spontaneous())
        FormShow();
}

void TFrmNaturalCh::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    QWidget::closeEvent(event);
}

// Lists centre - 5 to centre + 5, shifted at the ends so that eleven rows remain. With first 0 and
// count 4096, centre 3 lists 0 to 10 and centre 4093 lists 4085 to 4095. The overlap counts are
// read at the same indexes as counts, so they must be no shorter.
void TFrmNaturalCh::ShowChannels(const Counts& counts, const Counts* overlap, int centre, int first, int count)
{
    int c = centre;
    if (centre < 6)
        c = 5;
    if (centre + 5 >= first + count - 1)
        c = first + count - 6;
    firstListed_ = c - 5;
    for (int r = 1; r <= 11; ++r) {
        setCell(r, 1, QString());
        setCell(r, 2, QString());
    }
    for (int r = 1; r <= 11; ++r) {
        const int ch = c - 6 + r;
        setCell(r, 0, QString::number(ch));
        // A channel outside the counts keeps its number, with blank cells beside it.
        if (ch < 0 || ch >= int(counts.size()))
            continue;
        setCell(r, 1, QString::asprintf("%10ld", long(counts[std::size_t(ch)])));
        if (overlap)
            setCell(r, 2, QString::asprintf("%10ld", long((*overlap)[std::size_t(ch)])));
    }
    // Both widths are the column widths plus 6 pixels: 32 + 64 + 6 = 102, and 62 more for the
    // third column.
    const int gridWidth = overlap ? 164 : 102;
    StringGrid->setColumnHidden(2, !overlap);
    StringGrid->setFixedWidth(gridWidth);
    setFixedWidth(gridWidth + 1);
}

} // namespace kespa
