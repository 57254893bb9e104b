#include "display/pixel_canvas.h"

#include <algorithm>
#include <cwchar>

namespace kespa {

namespace {

// Rows per band: about 80 KB of image, few enough rows (each row is another
// page) that a band's pages and lines stay in the first-level caches while
// its vertical lines are drawn.
int bandRows(std::ptrdiff_t bytesPerLine)
{
    return int(std::clamp<std::ptrdiff_t>((80 * 1024) / std::max<std::ptrdiff_t>(bytesPerLine, 1), 4, 32));
}

// A run of 32-bit pixels; the C library's wide-character fill is several
// times faster than a plain loop on long runs.
void fillRun(uint32_t* p, int n, uint32_t c)
{
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        if (n >= 16) {
            std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(c), std::size_t(n));
            return;
        }
    }
    std::fill(p, p + n, c);
}

} // namespace

void PixelCanvas::reset()
{
    flush();
    w_ = image_.width();
    h_ = image_.height();
    bpl_ = image_.bytesPerLine();
    rows_ = bandRows(bpl_);
    bands_.resize(std::size_t(std::max((h_ + rows_ - 1) / rows_, 1)));
}

void PixelCanvas::run(const Op& op, uint32_t* bits, std::ptrdiff_t stride, int rowBegin, int rowEnd)
{
    const int top = std::max(op.top, rowBegin), bottom = std::min(op.bottom, rowEnd);
    switch (op.kind) {
    case Solid:
        if (op.right - op.left == 1) {
            uint32_t* p = bits + std::ptrdiff_t(top) * stride + op.left;
            for (int y = top; y < bottom; ++y, p += stride)
                *p = op.color;
        } else {
            for (int y = top; y < bottom; ++y)
                fillRun(bits + std::ptrdiff_t(y) * stride + op.left, op.right - op.left, op.color);
        }
        break;
    case DottedAcross:
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = bits + std::ptrdiff_t(y) * stride;
            for (int x = op.left + ((op.left & 1) != op.parity); x < op.right; x += 2)
                row[x] = op.color;
        }
        break;
    case DottedDown:
        for (int y = top + ((top & 1) != op.parity); y < bottom; y += 2)
            bits[std::ptrdiff_t(y) * stride + op.left] = op.color;
        break;
    }
}

void PixelCanvas::flush()
{
    if (!pending_)
        return;
    pending_ = false;
    if (image_.isNull() || image_.width() != w_ || image_.height() != h_) {
        for (auto& band : bands_) // the image changed under the recorded operations
            band.clear();
        return;
    }
    // bits() here, not earlier: it detaches the image if someone shares it.
    uint32_t* bits = reinterpret_cast<uint32_t*>(image_.bits());
    const std::ptrdiff_t stride = image_.bytesPerLine() / 4;
    for (std::size_t b = 0; b < bands_.size(); ++b) {
        const int rowBegin = int(b) * rows_, rowEnd = std::min(h_, rowBegin + rows_);
        for (const Op& op : bands_[b])
            run(op, bits, stride, rowBegin, rowEnd);
        bands_[b].clear();
    }
}

} // namespace kespa
