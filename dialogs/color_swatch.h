#pragma once
// ColorSwatch: a label filled with one colour. The colour dialogs use it for
// the swatches the user clicks (hand cursor, `clicked`) and for the labels
// that show a chosen colour.

#include <QColor>
#include <QLabel>

namespace kespa {

class ColorSwatch : public QLabel {
    Q_OBJECT
public:
    ColorSwatch(QWidget* parent, const char* name, QColor color, bool clickable);

    QColor color() const { return color_; }
    void setColor(const QColor& color);

signals:
    void clicked(const QColor& color);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor color_;
    bool clickable_;
};

} // namespace kespa
