#pragma once
// PrintCanvas: what the printed text reports draw on. A report puts texts at
// printer-pixel positions (x, y = the text's top-left corner) and starts new
// pages; the canvas says how big its pages are, at what resolution, and how
// wide a text is in its font.
//
// PrinterCanvas paints on a QPrinter fixed at 600 dpi, so a printer pixel has
// the same size on every printer and in a PDF. RecordingCanvas keeps every
// text with its page and position; its lines() gives each page back as text
// lines, one per y, so reports can be read line by line.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace kespa {

class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    virtual void textOut(int x, int y, const QString& text) = 0;
    virtual void newPage() = 0;
    // An image scaled into a rectangle of printer pixels (the hard copy).
    virtual void drawImage(const QRect& target, const QImage& image) = 0;
    // Width of a text in the canvas's font, in printer pixels.
    virtual int textWidth(const QString& text) const = 0;
    // Printable page height in printer pixels, and the vertical resolution.
    virtual int pageHeight() const = 0;
    virtual int pageWidth() const = 0;
    virtual int dpiY() const = 0;
    // Size of the canvas's font in points.
    virtual int fontPointSize() const = 0;
    // Draws the texts that follow in another font (the peak report's).
    virtual void setFont(const QFont& font) { (void)font; }
};

// The resolution every printed report is laid out at.
constexpr int kPrintDpi = 600;
// The printer font: the default monospace (for "Courier New") at 8 pt, the
// size a printer canvas starts with; a count row of 95 characters then fits
// between the left margin and the edge of an A4 or Letter page.
QFont PrinterFont();

class PrinterCanvas : public PrintCanvas {
public:
    // Sets the printer to 600 dpi and begins painting on it (a document).
    explicit PrinterCanvas(QPrinter& printer);
    ~PrinterCanvas() override; // ends the document
    bool isActive() const;

    void textOut(int x, int y, const QString& text) override;
    void newPage() override;
    void drawImage(const QRect& target, const QImage& image) override;
    int textWidth(const QString& text) const override;
    int pageHeight() const override;
    int pageWidth() const override;
    int dpiY() const override;
    int fontPointSize() const override;
    void setFont(const QFont& font) override;
    QPainter& painter() { return *painter_; }

private:
    QPrinter& printer_;
    std::unique_ptr<QPainter> painter_;
    int ascent_ = 0;
};

class RecordingCanvas : public PrintCanvas {
public:
    struct Text {
        int page, x, y;
        QString text;
    };
    // A page `pageHeight` pixels high at `dpi`; every character `charWidth` wide.
    RecordingCanvas(int pageHeight = 6814, int dpi = kPrintDpi, int charWidth = 50, int pointSize = 10);

    void textOut(int x, int y, const QString& text) override;
    void newPage() override { ++page_; }
    void drawImage(const QRect& target, const QImage& image) override
    {
        images_.push_back({page_, target, image});
    }
    int textWidth(const QString& text) const override { return int(text.size()) * charWidth_; }
    int pageHeight() const override { return pageHeight_; }
    int pageWidth() const override { return pageHeight_ * 7 / 10; }
    int dpiY() const override { return dpi_; }
    int fontPointSize() const override { return pointSize_; }
    void setFont(const QFont& font) override { pointSize_ = font.pointSize(); }

    struct Image {
        int page;
        QRect target;
        QImage image;
    };
    const std::vector<Text>& texts() const { return texts_; }
    const std::vector<Image>& images() const { return images_; }
    int pages() const { return page_ + 1; }
    // The lines of a page (0-based) in order of y: each text is put at the
    // column (x - left) / charWidth, blanks fill the gaps, trailing blanks
    // stay. Lines are keyed by y: a y without a text gives no line.
    QStringList lines(int page, int left) const;
    // The same lines with their trailing blanks cut.
    QStringList trimmedLines(int page, int left) const;
    // The y of every line of a page, in order.
    std::vector<int> lineYs(int page) const;

private:
    int pageHeight_, dpi_, charWidth_, pointSize_;
    int page_ = 0;
    std::vector<Text> texts_;
    std::vector<Image> images_;
};

} // namespace kespa
