#pragma once
// PixelCanvas: the renderer's pixel operations on a Format_RGB32 image, with
// the old GDI's counting rules: a line from a to b paints a but not b (a
// zero-length line paints nothing), a filled rectangle excludes its right and
// bottom edge. Everything is clipped to the image. The plot only draws
// horizontal and vertical lines, pixels and rectangles, so these are all it
// needs. A dotted line paints every other pixel, starting with its first.
//
// Operations are recorded into bands of a few rows and carried out at
// flush(), band after band, each band's operations in their order. A band's
// rows then stay in the processor's first-level caches (lines and pages)
// while its vertical lines are drawn: a full redraw writes the image's memory
// about once instead of once per vertical line. The renderer flushes at the
// end of every drawing routine and before any text is drawn with QPainter, so
// the image is complete whenever anyone else looks at it.

#include <QImage>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kespa {

class PixelCanvas {
public:
    explicit PixelCanvas(QImage& image) : image_(image) { reset(); }

    // Takes the image's size again; call after the image was replaced.
    void reset();
    // Resets when the image's size changed since the last reset.
    void sync()
    {
        if (image_.width() != w_ || image_.height() != h_ || image_.bytesPerLine() != bpl_)
            reset();
    }

    int width() const { return w_; }
    int height() const { return h_; }

    void setPixel(int x, int y, QRgb c)
    {
        if (unsigned(x) < unsigned(w_) && unsigned(y) < unsigned(h_)) {
            bands_[std::size_t(y / rows_)].push_back(Op{x, y, x + 1, y + 1, c, Solid, 0});
            pending_ = true;
        }
    }
    // One point of a plot drawn as dots: the pixel (x, y), and with `big` the
    // 2 x 2 square whose top left it is.
    void dot(int x, int y, QRgb c, bool big)
    {
        setPixel(x, y, c);
        if (big) {
            setPixel(x, y + 1, c);
            setPixel(x + 1, y, c);
            setPixel(x + 1, y + 1, c);
        }
    }
    // Line from (x0, y) to (x1, y), x1 excluded.
    void hline(int x0, int x1, int y, QRgb c, bool dotted = false)
    {
        if (x0 == x1)
            return;
        const int a = x1 > x0 ? x0 : x1 + 1;
        const int b = x1 > x0 ? x1 : x0 + 1; // excluded
        add(Op{a, y, b, y + 1, c, dotted ? DottedAcross : Solid, uint8_t(x0 & 1)});
    }
    // Line from (x, y0) to (x, y1), y1 excluded.
    void vline(int x, int y0, int y1, QRgb c, bool dotted = false)
    {
        if (y0 == y1)
            return;
        const int a = y1 > y0 ? y0 : y1 + 1;
        const int b = y1 > y0 ? y1 : y0 + 1; // excluded
        add(Op{x, a, x + 1, b, c, dotted ? DottedDown : Solid, uint8_t(y0 & 1)});
    }
    // Rectangle left..right-1, top..bottom-1; nothing when empty.
    void fillRect(int left, int top, int right, int bottom, QRgb c)
    {
        add(Op{left, top, right, bottom, c, Solid, 0});
    }
    void fill(QRgb c) { fillRect(0, 0, w_, h_, c); }

    // Carries out every recorded operation.
    void flush();
    bool pending() const { return pending_; }

    // Flushes when the outermost of nested scopes ends.
    class Scope {
    public:
        explicit Scope(PixelCanvas& c) : c_(c)
        {
            if (c_.depth_++ == 0)
                c_.sync();
        }
        ~Scope()
        {
            if (--c_.depth_ == 0)
                c_.flush();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        PixelCanvas& c_;
    };

private:
    enum Kind : uint8_t { Solid, DottedAcross, DottedDown };
    struct Op {
        int32_t left, top, right, bottom; // right and bottom excluded
        uint32_t color;
        Kind kind;
        uint8_t parity; // dotted: the painted pixels' x (across) or y (down) parity
    };
    void add(Op op)
    {
        op.left = std::max(op.left, 0);
        op.top = std::max(op.top, 0);
        op.right = std::min(op.right, w_);
        op.bottom = std::min(op.bottom, h_);
        if (op.left >= op.right || op.top >= op.bottom)
            return;
        const int last = (op.bottom - 1) / rows_;
        for (int b = op.top / rows_; b <= last; ++b)
            bands_[std::size_t(b)].push_back(op);
        pending_ = true;
    }
    static void run(const Op& op, uint32_t* bits, std::ptrdiff_t stride, int rowBegin, int rowEnd);

    QImage& image_;
    int w_ = 0, h_ = 0, rows_ = 1;
    qsizetype bpl_ = 0;
    std::vector<std::vector<Op>> bands_;
    bool pending_ = false;
    int depth_ = 0;
};

} // namespace kespa
