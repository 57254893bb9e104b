#include "display/page_range_canvas.h"

#include <algorithm>

namespace kespa {

PageRangeCanvas::PageRangeCanvas(PrintCanvas& to, int from, int to_page)
    : to_(to), from_(std::max(from, 1)), last_(to_page)
{
}

void PageRangeCanvas::textOut(int x, int y, const QString& text)
{
    if (kept())
        to_.textOut(x, y, text);
}

void PageRangeCanvas::drawImage(const QRect& target, const QImage& image)
{
    if (kept())
        to_.drawImage(target, image);
}

void PageRangeCanvas::newPage()
{
    if (kept())
        anyKept_ = true;
    ++page_;
    // The canvas below starts on its first page: it turns a page only
    // between two pages that are kept.
    if (kept() && anyKept_)
        to_.newPage();
}

} // namespace kespa
