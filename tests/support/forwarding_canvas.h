#pragma once
// A print canvas that forwards every call to a recording canvas the test
// keeps: a window's print-canvas factory hands over a canvas it then owns and
// deletes, and the test still reads what was printed.

#include "display/print_canvas.h"

namespace testsupport {

class ForwardingCanvas : public kespa::PrintCanvas {
public:
    explicit ForwardingCanvas(kespa::RecordingCanvas& to) : to_(to) {}
    void textOut(int x, int y, const QString& t) override { to_.textOut(x, y, t); }
    void newPage() override { to_.newPage(); }
    void drawImage(const QRect& r, const QImage& i) override { to_.drawImage(r, i); }
    int textWidth(const QString& t) const override { return to_.textWidth(t); }
    int pageHeight() const override { return to_.pageHeight(); }
    int pageWidth() const override { return to_.pageWidth(); }
    int dpiY() const override { return to_.dpiY(); }
    int fontPointSize() const override { return to_.fontPointSize(); }

private:
    kespa::RecordingCanvas& to_;
};

} // namespace testsupport
