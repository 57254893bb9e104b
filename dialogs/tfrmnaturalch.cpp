/*
 * Shows a fixed-size window with eleven neighbouring channels and their counts under a heading
 * row. The constructor creates the cells and sizes the columns from the font; ShowChannels then
 * picks the span around a channel, rewrites the rows and, when built with an overlap column, shows
 * or hides it and refits the window. Shown is set by a show from the program and cleared by the
 * close event.
 */
#include "dialogs/tfrmnaturalch.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QHeaderView>
#include <QShowEvent>
#include <QTableWidget>

#include <algorithm>
#include <cstdint>

namespace kespa {

// A QPointer turns null by itself when the window is destroyed, so test it before use.
QPointer<TFrmNaturalCh> FrmNaturalCh;

namespace {
constexpr int kRowHeight = 16;
// One heading row and eleven channels; ShowChannels counts on rows 1 to 11.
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
    QFont f = StringGrid->font();
    f.setPixelSize(11);
    StringGrid->setFont(f);

    // The designed sizes (rows of 16, columns of 32, 64 and 62 pixels) grow
    // to what the font needs, so the four-digit channels, ten-digit counts and
    // all twelve rows show whole.
    const QFontMetrics fm(f);
    const int pad = 2 * (StringGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, StringGrid) + 1) + 4;
    // INT32_MIN prints as eleven characters, so a ten-digit count fits with room to spare.
    const int numberWidth = fm.horizontalAdvance(QString::asprintf("%10ld", long(INT32_MIN))) + pad;
    const int rowHeight = std::max(kRowHeight, fm.height() + 4);
    // Lowered first, since a style's own minimum could otherwise overrule the small sizes set
    // below.
    StringGrid->verticalHeader()->setMinimumSectionSize(1);
    StringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid->setColumnWidth(0, std::max(32, fm.horizontalAdvance(QStringLiteral(" 8191 ")) + pad));
    StringGrid->setColumnWidth(1, std::max(64, numberWidth));
    if (options_.overlapColumn)
        StringGrid->setColumnWidth(2, std::max(62, numberWidth));
    for (int r = 0; r < kRows; ++r)
        StringGrid->setRowHeight(r, rowHeight);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < columns; ++c) {
            // A new table has no items, and setCell uses item() without a null test, so each cell
            // gets one here.
            auto* item = new QTableWidgetItem;
            // Counts and channels line up on their last digit, as "%10ld" means.
            item->setTextAlignment(int(r == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter));
            StringGrid->setItem(r, c, item);
        }
    fitToColumns(columns);
}

int TFrmNaturalCh::gridWidth(int columns) const
{
    // The frame counts on both sides. A hidden column has width 0, so it must be shown before it
    // is measured.
    int w = 2 * StringGrid->frameWidth();
    for (int c = 0; c < columns; ++c)
        w += StringGrid->columnWidth(c);
    return w;
}

void TFrmNaturalCh::fitToColumns(int columns)
{
    int h = 2 * StringGrid->frameWidth();
    for (int r = 0; r < kRows; ++r)
        h += StringGrid->rowHeight(r);
    const int w = gridWidth(columns);
    StringGrid->setGeometry(0, 0, w, h);
    setFixedSize(w, h);
}

void TFrmNaturalCh::centre()
{
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area;
    // A hidden owner gives no useful position, so the screen's free area is used; without either,
    // the window stays where it is.
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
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
    // A spontaneous show comes from the window system, such as a restore after minimizing, and
    // leaves headings and Shown alone.
    if (!event->spontaneous())
        FormShow();
}

void TFrmNaturalCh::setVisible(bool visible)
{
    // Centred at its first show; later shows keep where the user put it.
    if (visible && !placed_ && !isVisible()) {
        placed_ = true;
        centre();
    }
    QWidget::setVisible(visible);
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
    // The rows list c - 5 to c + 5. Centre 3 gives c = 5 and channels 0 to 10; with first 0 and
    // count 1024, centre 1020 gives c = 1018 and channels 1013 to 1023. The upper limit is tested
    // last and wins when both apply.
    int c = centre;
    if (centre < 6)
        c = 5;
    if (centre + 5 >= first + count - 1)
        c = first + count - 6;
    firstListed_ = c - 5;
    // Cleared first because the next loop skips channels outside counts, whose rows would
    // otherwise keep old values.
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
        return; // two columns, always
    // Comes before the fit, which needs the real width of column 2 when an overlap is shown.
    StringGrid->setColumnHidden(2, !overlap);
    fitToColumns(overlap ? 3 : 2);
}

} // namespace kespa
