#include "robotsteps/robot_step_form.h"

#include "platform/seams/beep.h"
#include "robotsteps/clock_timer.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>

// The pictures live in a static library, so their resource must be registered
// by hand (from the global namespace).
static void registerStepPictures() { Q_INIT_RESOURCE(robotsteps); }

namespace robotsteps {

namespace {

// Tahoma is not on the station; the default sans serif stands in for it, and
// fontconfig falls back to a Japanese Gothic face for the Japanese texts.
QFont stepFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

TForm1::TForm1(const RobotStepConfig& config, QWidget* parent) : QWidget(parent), config_(config)
{
    registerStepPictures();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(config.captionText());
    setFont(stepFont(kWindowFontPixelSize, false));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor::fromRgb(clBtnFace));
    setPalette(pal);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(QString::fromLatin1(config.picture)));
    Image1->setGeometry(config.imageRect);

    Label1 = new QLabel(config.labelText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(stepFont(config.stepPixelSize, true));
    QPalette labelPal = Label1->palette();
    labelPal.setColor(QPalette::WindowText, QColor::fromRgb(config.stepColor));
    Label1->setPalette(labelPal);
    // The label sizes itself to its text: it keeps its place and grows when
    // the font on this station is wider than the designed box, never clipping.
    QRect labelRect = config.labelRect;
    const QSize textSize = Label1->sizeHint();
    labelRect.setWidth(std::max(labelRect.width(), textSize.width()));
    labelRect.setHeight(std::max(labelRect.height(), textSize.height()));
    Label1->setGeometry(labelRect);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, config.durationSeconds);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(config.progressRect);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->showMessage(config.statusBarText());

    resize(config.clientSize);
    move(0, 0);
    placeStatusBar();

    Timer1 = new ClockTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTickMs);
    connect(Timer1, &ClockTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    if (ProgressBar1->value() >= config_.durationSeconds)
        return; // already full: the window is closing
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() == config_.durationSeconds) {
        if (config_.beepAtEnd)
            mca::messageBeep(0);
        close();
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Timer1->stop();
    QWidget::closeEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeStatusBar();
}

void TForm1::placeStatusBar()
{
    StatusBar1->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
}

} // namespace robotsteps
