#pragma once
// ClipHolder: a container that lets its parent's layout make it smaller than
// its content needs. The content (one child widget) is laid out at the
// holder's top left; in a direction the holder may clip, never smaller than
// its own minimum size, so what does not fit is clipped at the right or
// bottom edge instead of being squeezed and controls never overlap when the
// window is small. Otherwise the content takes the holder's size.

#include <QWidget>

namespace kespa {

class ClipHolder : public QWidget {
public:
    // clipWidth / clipHeight: which directions the holder may be made smaller
    // than its content; in the other direction it asks for the content's minimum.
    ClipHolder(QWidget* content, QWidget* parent, bool clipWidth, bool clipHeight);

    QWidget* content() const { return content_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QWidget* content_;
    bool clipWidth_;
    bool clipHeight_;
};

} // namespace kespa
