#include "mainwindow/clip_holder.h"

#include <QEvent>
#include <QLayout>
#include <algorithm>

namespace kespa {

ClipHolder::ClipHolder(QWidget* content, QWidget* parent, bool clipWidth, bool clipHeight)
    : QWidget(parent), content_(content), clipWidth_(clipWidth), clipHeight_(clipHeight)
{
    content_->setParent(this);
    content_->move(0, 0);
    QSizePolicy p = content_->sizePolicy();
    setSizePolicy(p);
    // The content's own layout changes (a group shown or hidden) reach the holder.
    content_->installEventFilter(this);
}

QSize ClipHolder::sizeHint() const { return content_->sizeHint(); }

QSize ClipHolder::minimumSizeHint() const
{
    const QSize m = content_->minimumSizeHint();
    return {clipWidth_ ? 0 : m.width(), clipHeight_ ? 0 : m.height()};
}

void ClipHolder::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ClipHolder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ClipHolder::place()
{
    // In a clipped direction the content keeps at least its minimum; in the
    // other it takes the holder's size, as a layout would give it.
    const QSize m = content_->minimumSizeHint().expandedTo(content_->minimumSize());
    content_->setGeometry(0, 0, clipWidth_ ? std::max(width(), m.width()) : width(),
                          clipHeight_ ? std::max(height(), m.height()) : height());
}

} // namespace kespa
