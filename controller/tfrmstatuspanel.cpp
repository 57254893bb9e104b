/*
 * Builds a window with two read-only grids side by side, the settings on the left and the run
 * values on the right, under a small Option menu. Columns are measured against their headers and
 * sample texts, and the second grid's position and the window's size follow from the result. No
 * unit data is fetched here: callers put texts in through setCell and read them with cell, naming
 * the grid by number. Only the interval dialog needs ComData.
 */
#include "controller/tfrmstatuspanel.h"

#include "controller/comdata.h"
#include "dialogs/trefreshintdlg.h"
#include "platform/seams/prompts.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMenuBar>
#include <QTableWidget>

#include <algorithm>

namespace kespamon {

// The constructor does not set this pointer, so whoever creates the window must; until then it is
// null.
TfrmStatusPanel* frmStatusPanel = nullptr;

namespace {

// A column is at least its given width and as wide as its headers and the
// widest text it shows (`widest`) at the grid's font, so nothing is cut.
int fittedWidth(const QFontMetrics& fm, int width, const char* const (&headers)[2], const char* widest)
{
    constexpr int kPadding = 6; // item padding, grid line and a pixel either side
    // The padding is added to the text, not to the given width: a text of 40 pixels turns a width
    // of 37 into 46, while one of 20 leaves it at 37.
    for (const char* t : {headers[0], headers[1], widest})
        width = std::max(width, fm.horizontalAdvance(QString::fromLatin1(t)) + kPadding);
    return width;
}

// The entries of headers and widest are matched to widths by position, so both arrays need at
// least as many entries as there are widths.
QTableWidget* makeGrid(QWidget* parent, const char* name, std::initializer_list<int> widths,
                       const char* const (*headers)[2], const char* const* widest, int x)
{
    auto* g = new QTableWidget(TfrmStatusPanel::kRows, int(widths.size()), parent);
    g->setObjectName(QString::fromLatin1(name));
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->setFocusPolicy(Qt::NoFocus);
    // Allows the 16-pixel rows set below, which a style's larger minimum would otherwise prevent.
    g->verticalHeader()->setMinimumSectionSize(8);
    g->setStyleSheet(QStringLiteral("QTableWidget { background: white; gridline-color: #808080; }"
                                    "QTableWidget::item { padding: 0px 1px; }"));
    QFont font = g->font();
    font.setPixelSize(11);
    g->setFont(font);
    // A font or style change gives the rows the style's height again (18 px
    // here), which hides the last two units: the rows are sized after both.
    g->verticalHeader()->setDefaultSectionSize(16);
    g->setWordWrap(false);
    g->setTextElideMode(Qt::ElideNone);
    int total = 0, col = 0;
    const QFontMetrics fm(font);
    for (int given : widths) {
        const int w = fittedWidth(fm, given, headers[col], widest[col]);
        g->setColumnWidth(col, w);
        // The extra pixel per column leaves room for the grid line. The sum becomes the grid's
        // width, and with the scroll bars off anything beyond it could not be reached.
        total += w + 1;
        // Every cell gets its item here because setCell creates none: a text for a cell without an
        // item would be dropped silently.
        for (int row = 0; row < TfrmStatusPanel::kRows; ++row) {
            auto* item = new QTableWidgetItem;
            // Each column has just two header strings, so kFixedRows must not exceed 2.
            if (row < TfrmStatusPanel::kFixedRows) {
                item->setText(QString::fromLatin1(headers[col][row]));
                item->setBackground(QColor(0xC0, 0xC0, 0xC0));
            }
            g->setItem(row, col, item);
        }
        ++col;
    }
    // The 16 is the row height set above; change both together or the last rows are cut off or a
    // gap appears.
    g->setGeometry(x, 4, total + 2, TfrmStatusPanel::kRows * 16 + 2);
    return g;
}

} // namespace

TfrmStatusPanel::TfrmStatusPanel(QWidget* owner) : QMainWindow(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmStatusPanel"));
    setWindowTitle(QStringLiteral("Status Panel"));
    // These flags replace the ones given to the base class: the window keeps its title, system
    // menu and close button but gets no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    QMenu* option = menuBar()->addMenu(QStringLiteral("&Option"));
    option->setObjectName(QStringLiteral("Option1"));
    QAction* interval = option->addAction(QStringLiteral("Ref. &Interval..."));
    interval->setObjectName(QStringLiteral("RefInterval1"));
    option->addSeparator();
    QAction* close = option->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("Close1"));
    connect(interval, &QAction::triggered, this, &TfrmStatusPanel::RefInterval1Click);
    connect(close, &QAction::triggered, this, &TfrmStatusPanel::Close1Click);

    auto* client = new QWidget(this);
    setCentralWidget(client);
    // Each pair is the upper and the lower header row of one column. The leading spaces shift the
    // text to the right and count in the measured width.
    static const char* const kSettings[8][2] = {{" No.", ""},       {"PHA Mode", "MCS Mode"}, {" Ch", ""},
                                                {" TUnit", ""},     {"   Preset", "Preset Swp"},
                                                {"    LLD", "Dwl Time"}, {" ULD", ""},      {" Zero", ""}};
    static const char* const kRun[5][2] = {{"Status", ""},
                                           {"      Start Date", ""},
                                           {"  Live Time", "     Sweep"},
                                           {"  Real Time", "  Sweep Chn"},
                                           {"DT(%)", ""}};
    // The widest values: channels, time units, presets, levels, the start date.
    static const char* const kSettingsWidest[8] = {"  16", "PHA Live", "8192", "255sec", "99999999",
                                                   "-9999", "-9999", "-9999"};
    // These samples are only measured, never displayed. If a column is to show longer texts,
    // lengthen its sample, because the grid neither wraps nor elides.
    static const char* const kRunWidest[5] = {"Busy", "2027/12/31 23:59:59", "99999999", "99999999", "100"};
    // The first grid must be built first, since the second takes its x position from it. With no
    // column widened the first covers x 4 to 369, the second 375 to 716, and the window becomes
    // 721 wide.
    StringGrid1 = makeGrid(client, "StringGrid1", {32, 64, 32, 44, 62, 54, 34, 34}, kSettings, kSettingsWidest, 4);
    StringGrid2 = makeGrid(client, "StringGrid2", {37, 110, 80, 74, 34}, kRun, kRunWidest,
                           StringGrid1->geometry().right() + 6);
    // 716 pixels wide, or wider when this font needs it for the grids.
    setFixedSize(std::max(716, StringGrid2->geometry().right() + 5), 315 + menuBar()->sizeHint().height());
}

QString TfrmStatusPanel::cell(int grid, int row, int col) const
{
    // Grid 1 is the settings grid and any other number means the run grid. Rows are counted with
    // the header rows included.
    const QTableWidget* g = grid == 1 ? StringGrid1 : StringGrid2;
    const QTableWidgetItem* item = g->item(row, col);
    // Qt returns no item for a position outside the grid, so such a call gives an empty text.
    return item ? item->text() : QString();
}

void TfrmStatusPanel::setCell(int grid, int row, int col, const QString& text)
{
    QTableWidget* g = grid == 1 ? StringGrid1 : StringGrid2;
    if (QTableWidgetItem* item = g->item(row, col))
        if (item->text() != text)
            item->setText(text);
}

void TfrmStatusPanel::RefInterval1Click()
{
    if (!ComData)
        return;
    // The dialog is given record 0, the one with the settings common to all units.
    kespa::TRefreshIntDlg dlg(ComData->UnitRec[0], kespa::TRefreshIntDlg::Options::kespamon(), this);
    mca::execDialog(dlg);
}

} // namespace kespamon
