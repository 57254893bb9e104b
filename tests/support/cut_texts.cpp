/*
 * Measures the texts of a window with their font metrics and reports those that do not fit the
 * space the window shows. CutTexts runs an Inspector over the window; it walks the child widgets,
 * hands each visible one to the check for its class, and the checks append their findings to one
 * shared list in the order of the walk. Clipping and overlaps are worked out in window
 * coordinates. Sizes are read as they stand, so the layout must be settled before the call.
 */
#include "tests/support/cut_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTextLayout>

namespace testsupport {

namespace {

// Drops the mnemonic marks, which take no width on screen: "&Start" is measured as "Start".
QString plain(QString t) { return t.remove(QLatin1Char('&')); }

// The part of w (in window coordinates) that its parents and the window show.
QRect shownRect(const QWidget* w, const QWidget& window)
{
    // Each ancestor can clip, so the rectangle shrinks step by step: a widget 100 px wide at x 50
    // in a parent 120 px wide shows 70 px. A widget wholly outside ends with an empty rectangle of
    // width 0.
    QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
        r &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
    return r & window.rect();
}

// Controls that a label's text must not run under.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QAbstractItemView*>(w);
}

class Inspector {
public:
    explicit Inspector(const QWidget& window) : window_(window) {}

    std::vector<std::string> run()
    {
        for (const QWidget* w : window_.findChildren<QWidget*>()) {
            // isVisibleTo also holds for a window not yet shown. Child dialogs are found by
            // findChildren too, but are windows of their own and are left out.
            if (!w->isVisibleTo(&window_) || w->window() != &window_)
                continue;
            if (auto* l = qobject_cast<const QLabel*>(w))
                label(l);
            else if (auto* b = qobject_cast<const QAbstractButton*>(w))
                button(b);
            else if (auto* g = qobject_cast<const QGroupBox*>(w))
                group(g);
            else if (auto* c = qobject_cast<const QComboBox*>(w))
                combo(c);
            else if (auto* t = qobject_cast<const QTableWidget*>(w))
                table(t);
        }
        return found_;
    }

private:
    void report(const QWidget* w, const QString& text, const std::string& why)
    {
        found_.push_back(window_.objectName().toStdString() + "." + w->objectName().toStdString() + " \"" +
                         text.toStdString() + "\" " + why);
    }
    void needs(const QWidget* w, const QString& text, int need, int have)
    {
        if (have < need)
            report(w, text, "needs " + std::to_string(need) + " px, shows " + std::to_string(have));
    }

    void label(const QLabel* l)
    {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return;
        const QFontMetrics fm = l->fontMetrics();
        const QRect shown = shownRect(l, window_);
        // contentsRect is in the label's own coordinates and has to be moved before it is compared
        // with the others.
        const QRect contents = l->contentsRect().translated(l->mapTo(&window_, QPoint(0, 0)));
        QRect text;
        if (l->wordWrap()) {
            wrapped(l, shown);
            // The extent of the single lines is not kept, so the overlap test takes the whole
            // contents area.
            text = contents;
        } else {
            const int need = fm.horizontalAdvance(l->text());
            needs(l, l->text(), need, shown.width());
            // Only the place the alignment gives the text counts: 60 px of right-aligned text in a
            // 200 px label covers the last 60 px, and a control over the empty left part is not
            // reported.
            text = QStyle::alignedRect(l->layoutDirection(), l->alignment(), QSize(need, fm.height()), contents);
        }
        // Its text must not run under a control beside it.
        if (!l->parentWidget())
            return;
        for (const QWidget* s : l->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (s == l || !s->isVisibleTo(&window_) || !isControl(s))
                continue;
            const QRect other(s->mapTo(&window_, QPoint(0, 0)), s->size());
            if (other.intersects(text & shown))
                report(l, l->text(), "runs under " + s->objectName().toStdString());
        }
    }

    // A wrapped label breaks at spaces only, and shows all its lines.
    void wrapped(const QLabel* l, const QRect& shown)
    {
        const QString t = l->text();
        QTextLayout layout(t, l->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides where this line ends and so where the next createLine starts; it
            // must be set before the line is measured.
            line.setLineWidth(l->contentsRect().width());
            const int start = line.textStart();
            // A line after the first must follow a space, so a break after a hyphen is reported
            // too.
            if (start > 0 && !t.at(start - 1).isSpace())
                report(l, t, "breaks inside a word at \"" + t.left(start).toStdString() + "/\"");
            // WordWrap leaves a word longer than the line whole, and it sticks out here. The half
            // pixel absorbs fractional text widths.
            if (line.naturalTextWidth() > l->contentsRect().width() + 0.5)
                report(l, t, "has a line wider than the label");
            ++lines;
        }
        layout.endLayout();
        const int need = lines * l->fontMetrics().lineSpacing();
        // Clipping that takes only spare height is allowed: two lines of 15 px need 30, so a 40 px
        // label showing 32 passes and one showing 28 fails. A label lower than its lines fails
        // even when unclipped.
        if (shown.height() < std::min(need, l->contentsRect().height()) || l->contentsRect().height() < need)
            report(l, t,
                   std::to_string(lines) + " lines need " + std::to_string(need) + " px high, shows " +
                       std::to_string(std::min(shown.height(), l->contentsRect().height())));
    }

    void button(const QAbstractButton* b)
    {
        if (b->text().isEmpty())
            return;
        int need = b->fontMetrics().horizontalAdvance(plain(b->text())) + 4;
        // The indicator takes room beside the text, so the style's size hint replaces the text
        // width, with 2 px of slack.
        if (qobject_cast<const QRadioButton*>(b) || qobject_cast<const QCheckBox*>(b))
            need = b->sizeHint().width() - 2;
        needs(b, b->text(), need, shownRect(b, window_).width());
        edges(b, b->text());
    }

    void group(const QGroupBox* g)
    {
        edges(g, g->title());
        if (!g->title().isEmpty())
            needs(g, g->title(), g->fontMetrics().horizontalAdvance(plain(g->title())) + 8,
                  shownRect(g, window_).width());
    }

    // A frame or button that runs past its parent's edge (or the window's).
    void edges(const QWidget* w, const QString& text)
    {
        const QRect own(w->mapTo(&window_, QPoint(0, 0)), w->size());
        // Any clipping counts, even where the text itself would still fit.
        if (shownRect(w, window_) != own)
            report(w, text, "runs past the edge of its parent");
    }

    void combo(const QComboBox* c)
    {
        QStyleOptionComboBox option;
        option.initFrom(c);
        option.editable = c->isEditable();
        option.frame = c->hasFrame();
        const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
        // The field is in the combo's coordinates: starting at 3 and 80 px wide, in a combo
        // showing 70 px, it leaves 67.
        const int have = std::min(field.width(), shownRect(c, window_).width() - field.left());
        const int iconWidth = c->iconSize().width() + 4;
        // Every entry is measured, not just the current one, since any may be selected later.
        for (int i = 0; i < c->count(); ++i) {
            const QString t = c->itemText(i);
            const int need = c->fontMetrics().horizontalAdvance(t) + 2 + (c->itemIcon(i).isNull() ? 0 : iconWidth);
            needs(c, t, need, have);
        }
    }

    void table(const QTableWidget* t)
    {
        const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
        const QFontMetrics fm = t->fontMetrics();
        const int grid = t->showGrid() ? 1 : 0; // the grid line takes a pixel of the cell
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c))
                continue;
            for (int r = 0; r < t->rowCount(); ++r) {
                const QTableWidgetItem* item = t->item(r, c);
                if (!item || item->text().isEmpty())
                    continue;
                const QFontMetrics ifm(item->font());
                // Compared with the column width, not the visible part, so a column scrolled out
                // of view is not reported. The item's own font may differ from the table's.
                needs(t, item->text(), ifm.horizontalAdvance(item->text()) + 2 * margin + grid, t->columnWidth(c));
            }
            if (t->horizontalHeader()->isVisible() && t->horizontalHeaderItem(c)) {
                const QString h = t->horizontalHeaderItem(c)->text();
                needs(t, h, fm.horizontalAdvance(h) + 2 * margin, t->columnWidth(c));
            }
        }
    }

    const QWidget& window_;
    std::vector<std::string> found_;
};

} // namespace

std::vector<std::string> CutTexts(const QWidget& window) { return Inspector(window).run(); }

std::string Lines(const std::vector<std::string>& entries)
{
    // Each entry starts on a new indented line, ready to append to a test message; no entries give
    // an empty string.
    std::string all;
    for (const std::string& e : entries)
        all += "\n  " + e;
    return all;
}

} // namespace testsupport
