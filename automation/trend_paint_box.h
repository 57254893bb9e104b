#pragma once
// The trend window's paint box: shows the window's hidden image and hands
// paint and mouse events to the window's handlers.

#include <QWidget>
#include <functional>

class QImage;

namespace kespa {

class TrendPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TrendPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}

    const QImage* image = nullptr;
    std::function<void()> onPaint;
    std::function<void()> onResize;
    std::function<void(QMouseEvent*)> onMouseDown, onMouseMove, onMouseUp;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override { if (onMouseDown) onMouseDown(e); }
    void mouseMoveEvent(QMouseEvent* e) override { if (onMouseMove) onMouseMove(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { if (onMouseUp) onMouseUp(e); }
};

// Hands the key events and mouse releases of the watched controls to a
// callback first (the window's key preview, label clicks); true from the
// callback swallows the event.
class TrendKeyPreview : public QObject {
    Q_OBJECT
public:
    explicit TrendKeyPreview(std::function<bool(QObject*, QEvent*)> fn, QObject* parent)
        : QObject(parent), fn_(std::move(fn))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QObject*, QEvent*)> fn_;
};

} // namespace kespa
