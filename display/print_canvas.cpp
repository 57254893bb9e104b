/*
 * Draws report texts and images through a QPainter on a printer, or collects the texts in memory
 * and rebuilds each page as lines of characters. The painting side begins its document in the
 * constructor and ends it in the destructor; in between, calls that draw do nothing if begin()
 * failed. The cached ascent belongs to the current font, so the two change together.
 */
#include "display/print_canvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <map>

namespace kespa {

QFont PrinterFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(8);
    return f;
}

PrinterCanvas::PrinterCanvas(QPrinter& printer) : printer_(printer)
{
    // The resolution is set before begin(), because Qt does not let it change while the printer is
    // being painted on.
    printer_.setResolution(kPrintDpi);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(&printer_))
        return;
    // Binding the font to the printer makes its point size scale with the printer's resolution
    // instead of the screen's.
    painter_->setFont(QFont(PrinterFont(), &printer_));
    painter_->setPen(Qt::black);
    ascent_ = painter_->fontMetrics().ascent();
}

PrinterCanvas::~PrinterCanvas()
{
    if (painter_->isActive())
        painter_->end();
}

bool PrinterCanvas::isActive() const { return painter_->isActive(); }

void PrinterCanvas::textOut(int x, int y, const QString& text)
{
    // drawText() takes the baseline while y is the text's top, hence the ascent.
    if (painter_->isActive() && !text.isEmpty())
        painter_->drawText(x, y + ascent_, text);
}

void PrinterCanvas::newPage()
{
    if (painter_->isActive())
        printer_.newPage();
}

void PrinterCanvas::drawImage(const QRect& target, const QImage& image)
{
    if (painter_->isActive())
        painter_->drawImage(target, image);
}

int PrinterCanvas::textWidth(const QString& text) const
{
    return painter_->isActive() ? painter_->fontMetrics().horizontalAdvance(text) : 0;
}

int PrinterCanvas::pageHeight() const { return printer_.height(); }

int PrinterCanvas::pageWidth() const { return printer_.width(); }

int PrinterCanvas::dpiY() const { return printer_.logicalDpiY(); }

int PrinterCanvas::fontPointSize() const
{
    return painter_->isActive() ? painter_->font().pointSize() : PrinterFont().pointSize();
}

void PrinterCanvas::setFont(const QFont& font)
{
    if (!painter_->isActive())
        return;
    painter_->setFont(QFont(font, &printer_));
    ascent_ = painter_->fontMetrics().ascent();
}

RecordingCanvas::RecordingCanvas(int pageHeight, int dpi, int charWidth, int pointSize)
    : pageHeight_(pageHeight), dpi_(dpi), charWidth_(std::max(charWidth, 1)), pointSize_(pointSize)
{
}

void RecordingCanvas::textOut(int x, int y, const QString& text) { texts_.push_back({page_, x, y, text}); }

QStringList RecordingCanvas::lines(int page, int left) const
{
    std::map<int, QString> byY;
    for (const Text& t : texts_) {
        if (t.page != page)
            continue;
        QString& line = byY[t.y];
        // Example: with left 356 and 50 pixels per character, x = 556 gives column 4; a text left
        // of the margin goes to column 0.
        const int col = std::max(0, (t.x - left) / charWidth_);
        // Padding first keeps replace() inside the line; a later text overwrites an earlier one in
        // the same columns.
        if (line.size() < col + t.text.size())
            line = line.leftJustified(col + int(t.text.size()), QLatin1Char(' '));
        line.replace(col, t.text.size(), t.text);
    }
    QStringList out;
    for (const auto& [y, line] : byY)
        out << line;
    return out;
}

QStringList RecordingCanvas::trimmedLines(int page, int left) const
{
    QStringList out;
    for (QString l : lines(page, left)) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        out << l;
    }
    return out;
}

std::vector<int> RecordingCanvas::lineYs(int page) const
{
    std::vector<int> ys;
    for (const Text& t : texts_)
        if (t.page == page)
            ys.push_back(t.y);
    // unique() drops only adjacent duplicates, so the sort must come first.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    return ys;
}

} // namespace kespa
