#pragma once
// The small spectrum boxes of the multi display: one pixel per channel of a
// unit's display spectrum, drawn into the one off-screen image all boxes
// share, with the scale lines of the plot engine. Pixels follow the old GDI
// rules (pixel_canvas.h): a line's end point is not painted.
//
// W, H = the image's size; xmax = W - 1, ymax = H - 2, ys = ymax / VertDivisor;
// channel i of N goes to x = trunc(i x xs + 1), xs = (xmax - 1) / N (1 when
// that is 0);
//   log:    y = ymax - 1 for a count of 1, else ymax + 3 - trunc(log10(c) x ys)
//           (a count of 0 or less: ymax + 3);
//   linear: y = ymax + 2 - trunc(c x ys);
// then y is held to 1..ymax.
//
// The box geometry (ArrangeBoxes) of a client area Wc x Hc: w = (Wc - 37) / 4,
// h = (Hc - 12) / 2; four panels a row, 7 pixels apart; a paint box is
// w x (h - 24).

#include "controller/comdata.h"

#include <QImage>
#include <QRect>
#include <array>

namespace kespamon {

// Draws unit u into `image` with the global record's colours, frame and
// scale (TfrmWorkMain::DrawSpectrumBox steps 1 to 5).
void DrawSpectrumBox(QImage& image, const TComData& d, int u);
void DrawLogLines(QImage& image, const TComData& d, int decades);
void DrawLinearLines(QImage& image, const TComData& d, int divisions);
// The pixel row a count maps to in a box of height H.
int BoxY(const TComData& d, int32_t count, int height);

struct BoxLayout {
    std::array<QRect, 8> panels; // in the client panel's coordinates
    QSize paintBox;
};
// `first` is box 1's panel position, kept as it is.
BoxLayout ArrangeBoxes(int clientWidth, int clientHeight, QPoint first);

// The box (1..8) a unit is drawn into while units first..first+7 are shown,
// 0 when it is not among them.
int BoxOfUnit(int unit, int first);

} // namespace kespamon
