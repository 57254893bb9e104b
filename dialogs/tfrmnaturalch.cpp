#include "dialogs/tfrmnaturalch.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableWidget>

namespace kespa {

QPointer<TFrmNaturalCh> FrmNaturalCh;

namespace {
constexpr int kRowHeight = 16;
constexpr int kRows = 12;
} // namespace

TFrmNaturalCh::TFrmNaturalCh(QWidget* owner) : TFrmNaturalCh(Options{}, owner) {}

TFrmNaturalCh::TFrmNaturalCh(const Options& options, QWidget* owner) : QWidget(owner, Qt::Window), options_(options)
{
    const int columns = options_.overlapColumn ? 3 : 2;
    setObjectName(QStringLiteral("FrmNaturalCh"));
    setWindowTitle(QStringLiteral("Natural Channel"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    StringGrid = new QTableWidget(kRows, columns, this);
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
    if (options_.overlapColumn)
        StringGrid->setColumnWidth(2, 62);
    for (int r = 0; r < kRows; ++r)
        StringGrid->setRowHeight(r, kRowHeight);
    QFont f = StringGrid->font();
    f.setPixelSize(11);
    StringGrid->setFont(f);
    const int width = options_.overlapColumn ? 165 : 104;
    StringGrid->setGeometry(0, 0, width - 1, 209);
    setFixedSize(width, 209);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c)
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
    if (options_.overlapColumn)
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
    if (!event->spontaneous())
        FormShow();
}

void TFrmNaturalCh::closeEvent(QCloseEvent* event)
{
    FormCloseQuery();
    QWidget::closeEvent(event);
}

void TFrmNaturalCh::ShowChannels(const Counts& counts, const Counts* overlap, int centre, int first, int count)
{
    if (!options_.overlapColumn)
        overlap = nullptr;
    int c = centre;
    if (centre < 6)
        c = 5;
    if (centre + 5 >= first + count - 1)
        c = first + count - 6;
    firstListed_ = c - 5;
    for (int r = 1; r <= 11; ++r) {
        setCell(r, 1, QString());
        if (options_.overlapColumn)
            setCell(r, 2, QString());
    }
    for (int r = 1; r <= 11; ++r) {
        const int ch = c - 6 + r;
        setCell(r, 0, QString::number(ch));
        if (ch < 0 || ch >= int(counts.size()))
            continue;
        setCell(r, 1, QString::asprintf("%10ld", long(counts[std::size_t(ch)])));
        if (overlap)
            setCell(r, 2, QString::asprintf("%10ld", long((*overlap)[std::size_t(ch)])));
    }
    if (!options_.overlapColumn)
        return; // two columns, always 104 wide
    const int gridWidth = overlap ? 164 : 102;
    StringGrid->setColumnHidden(2, !overlap);
    StringGrid->setFixedWidth(gridWidth);
    setFixedWidth(gridWidth + 1);
}

} // namespace kespa
