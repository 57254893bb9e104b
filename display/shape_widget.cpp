/*
 * Paints a rectangle in the brush colour with a one-pixel border in the pen colour and lets mouse
 * events through.
 */
#include "display/shape_widget.h"

#include <QPainter>

namespace kespa {

TShape::TShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TShape::setBrushColor(const QColor& c)
{
    brush_ = c;
    update();
}

void TShape::setPenColor(const QColor& c)
{
    pen_ = c;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), pen_);
    // At two pixels or less the border leaves no inside.
    if (width() > 2 && height() > 2)
        p.fillRect(rect().adjusted(1, 1, -1, -1), brush_);
}

} // namespace kespa
