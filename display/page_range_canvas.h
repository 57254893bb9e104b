#pragma once
// PageRangeCanvas: the pages from..to (1-based, both included) of a report
// reach the canvas below; the others are laid out as usual and dropped. The
// first page kept is the first page of the document, so a report printed
// "pages 2 to 3" gives a document of two pages. Sizes and fonts are always
// the canvas's below, so the pages break where they would in the whole.

#include "display/print_canvas.h"

namespace kespa {

class PageRangeCanvas : public PrintCanvas {
public:
    PageRangeCanvas(PrintCanvas& to, int from, int to_page);

    void textOut(int x, int y, const QString& text) override;
    void newPage() override;
    void drawImage(const QRect& target, const QImage& image) override;
    int textWidth(const QString& text) const override { return to_.textWidth(text); }
    int pageHeight() const override { return to_.pageHeight(); }
    int pageWidth() const override { return to_.pageWidth(); }
    int dpiY() const override { return to_.dpiY(); }
    int fontPointSize() const override { return to_.fontPointSize(); }
    void setFont(const QFont& font) override { to_.setFont(font); }

private:
    bool kept() const { return page_ >= from_ && page_ <= last_; }

    PrintCanvas& to_;
    int from_, last_;
    int page_ = 1;
    bool anyKept_ = false; // a page already went to the canvas below
};

} // namespace kespa
