/*
 * Draws the hidden image only after the paint callback has run, so the callback can still change
 * what appears, and passes resizes, key events and mouse releases on to the window's callbacks.
 */
#include "automation/trend_paint_box.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace kespa {

void TrendPaintBox::paintEvent(QPaintEvent*)
{
    if (onPaint)
        onPaint();
    if (image && !image->isNull()) {
        QPainter p(this);
        p.drawImage(0, 0, *image);
    }
}

void TrendPaintBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResize)
        onResize();
}

bool TrendKeyPreview::eventFilter(QObject* watched, QEvent* event)
{
    const auto t = event->type();
    // Without a callback the event takes its normal course.
    if ((t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::MouseButtonRelease) && fn_)
        return fn_(watched, event);
    return QObject::eventFilter(watched, event);
}

} // namespace kespa
