/*
 * Paints one colour through the label's palette and reports left clicks along with that colour.
 */
#include "dialogs/color_swatch.h"

#include <QMouseEvent>
#include <QPalette>

namespace kespa {

ColorSwatch::ColorSwatch(QWidget* parent, const char* name, QColor color, bool clickable)
    : QLabel(parent), clickable_(clickable)
{
    setObjectName(QString::fromLatin1(name));
    // Without this the palette's Window colour would not be painted.
    setAutoFillBackground(true);
    setFrameShape(QFrame::Box);
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    setColor(color);
}

void ColorSwatch::setColor(const QColor& color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    update();
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release after dragging off the swatch does not count, so a press can be abandoned.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(color_);
}

} // namespace kespa
