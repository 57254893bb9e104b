#pragma once
// TShape: a filled rectangle with a one-pixel outline, the bar of the preset
// and dead-time indicators. Its width is the bar's length.

#include <QColor>
#include <QWidget>

namespace kespa {

class TShape : public QWidget {
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    QColor brushColor() const { return brush_; }
    void setBrushColor(const QColor& c);
    QColor penColor() const { return pen_; }
    void setPenColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_{Qt::white};
    QColor pen_{Qt::black};
};

} // namespace kespa
