#pragma once
// TSpcPaintBox: the visible spectrum area. It shows the window's off-screen
// image in one copy and reports size changes and mouse actions; all drawing
// happens in the image, never here.

#include <QImage>
#include <QWidget>

namespace kespa {

class TSpcPaintBox : public QWidget {
    Q_OBJECT
public:
    // image: the off-screen image shown (not owned; it outlives the paint box).
    explicit TSpcPaintBox(const QImage* image, QWidget* parent = nullptr);

signals:
    void resized(const QSize& size);
    void mousePressed(Qt::MouseButton button, const QPoint& pos);
    void mouseMoved(const QPoint& pos);
    void mouseReleased(Qt::MouseButton button, const QPoint& pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const QImage* image_;
};

} // namespace kespa
