/*
 * Copies the off-screen image to the widget's top left corner on each paint, and passes resize and
 * mouse events on as signals for the window to act on.
 */
#include "display/spc_paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace kespa {

TSpcPaintBox::TSpcPaintBox(const QImage* image, QWidget* parent) : QWidget(parent), image_(image)
{
    // Qt then skips clearing the widget before paintEvent, which avoids flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Move events arrive only while a button is held.
    setMouseTracking(false);
}

void TSpcPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (image_ && !image_->isNull())
        p.drawImage(0, 0, *image_);
    else
        p.fillRect(rect(), Qt::black);
}

void TSpcPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized(event->size());
}

void TSpcPaintBox::mousePressEvent(QMouseEvent* event) { emit mousePressed(event->button(), event->position().toPoint()); }

void TSpcPaintBox::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->position().toPoint()); }

void TSpcPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event->button(), event->position().toPoint());
}

} // namespace kespa
