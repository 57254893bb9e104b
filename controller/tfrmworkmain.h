#pragma once
// TfrmWorkMain: the multi display ("Multi Diplay"), eight small live spectra
// of units MultiDispFirst to MultiDispFirst + 7 with an information strip for
// the selected unit. Every box is drawn into the one OffImage (multi_box.h)
// and copied to its paint box; the paint boxes only show their copy. A click
// selects the viewer's unit, a double click opens the viewer. The controller
// makes it on demand and forgets it when it closes.

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QStatusBar;

namespace kespamon {

class TComData;

// A paint box of the multi display: shows the copy it was given.
class BoxPaintBox : public QWidget {
    Q_OBJECT
public:
    BoxPaintBox(int tag, QWidget* parent);
    int tag() const { return tag_; }
    void copyFrom(const QImage& image);
    const QImage& shown() const { return shown_; }
    std::function<void(int tag)> clicked, doubleClicked;
    // Asked at every paint to draw the box's unit afresh (the window's
    // DrawSpectrumBox), so a resized or uncovered box never shows an old picture.
    std::function<void(int tag)> painting;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    int tag_;
    QImage shown_;
    bool painting_ = false;
    bool fresh_ = false; // a copy arrived since the last paint
};

class TfrmWorkMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 422, kMinHeight = 256;

    explicit TfrmWorkMain(QWidget* owner = nullptr);
    ~TfrmWorkMain() override;

    void FormShow();
    void FormResize() { ArrangeBoxes(); }
    void ArrangeBoxes();
    void DrawSpectrumBox(int unit);
    void RedrawAll();
    void UpdateInfo();
    void DispSpcMouseDown(int tag);
    void DispSpcDblClick(int tag);

    QImage OffImage;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label12 = nullptr;  // mode
    QLabel* Label13 = nullptr;  // memory size
    QLabel* Label17 = nullptr;  // preset
    QLabel* lblTUnit = nullptr;
    QLabel* lblCmnt = nullptr;
    QWidget* Panel9 = nullptr;  // the client panel of the boxes
    std::array<QFrame*, 8> panels{};
    std::array<BoxPaintBox*, 8> boxes{};
    std::array<QLabel*, 8> labels{};     // "MCA#n"
    std::array<QLabel*, 8> portLabels{}; // lblPort1..8
    QStatusBar* StatusBar1 = nullptr;

    // Copies made into the paint boxes (each box's image is one copy).
    int copies = 0;

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

extern TfrmWorkMain* frmWorkMain;

} // namespace kespamon
