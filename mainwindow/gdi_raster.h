#pragma once
// Pixel operations on a Format_RGB32 image with the old GDI's counting rules,
// written straight into the scanlines: a line from a to b paints a but not b
// (a zero-length line paints nothing), a filled rectangle excludes its right
// and bottom edge. Everything is clipped to the image. The plot only ever
// draws horizontal and vertical lines, so these are all it needs. A dotted
// line paints every other pixel, starting with its first.

#include <QImage>
#include <algorithm>
#include <cstdint>

namespace kespa {

class GdiRaster {
public:
    explicit GdiRaster(QImage& image)
        : bits_(reinterpret_cast<uint32_t*>(image.bits())),
          stride_(image.bytesPerLine() / 4), w_(image.width()), h_(image.height())
    {
    }

    int width() const { return w_; }
    int height() const { return h_; }

    void setPixel(int x, int y, QRgb c)
    {
        if (unsigned(x) < unsigned(w_) && unsigned(y) < unsigned(h_))
            bits_[std::ptrdiff_t(y) * stride_ + x] = c;
    }

    // Line from (x0, y) to (x1, y), x1 excluded.
    void hline(int x0, int x1, int y, QRgb c, bool dotted = false)
    {
        if (x0 == x1 || unsigned(y) >= unsigned(h_))
            return;
        int a, b; // inclusive range
        if (x1 > x0) { a = x0; b = x1 - 1; } else { a = x1 + 1; b = x0; }
        const int lo = std::max(a, 0), hi = std::min(b, w_ - 1);
        if (lo > hi)
            return;
        uint32_t* row = bits_ + std::ptrdiff_t(y) * stride_;
        if (!dotted) {
            std::fill(row + lo, row + hi + 1, c);
            return;
        }
        for (int x = lo; x <= hi; ++x)
            if (((x - x0) & 1) == 0)
                row[x] = c;
    }

    // Line from (x, y0) to (x, y1), y1 excluded.
    void vline(int x, int y0, int y1, QRgb c, bool dotted = false)
    {
        if (y0 == y1 || unsigned(x) >= unsigned(w_))
            return;
        int a, b;
        if (y1 > y0) { a = y0; b = y1 - 1; } else { a = y1 + 1; b = y0; }
        const int lo = std::max(a, 0), hi = std::min(b, h_ - 1);
        uint32_t* p = bits_ + std::ptrdiff_t(lo) * stride_ + x;
        for (int y = lo; y <= hi; ++y, p += stride_)
            if (!dotted || ((y - y0) & 1) == 0)
                *p = c;
    }

    // Rectangle left..right-1, top..bottom-1; nothing when empty.
    void fillRect(int left, int top, int right, int bottom, QRgb c)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, w_);
        bottom = std::min(bottom, h_);
        if (left >= right || top >= bottom)
            return;
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = bits_ + std::ptrdiff_t(y) * stride_;
            std::fill(row + left, row + right, c);
        }
    }

private:
    uint32_t* bits_;
    std::ptrdiff_t stride_;
    int w_, h_;
};

} // namespace kespa
