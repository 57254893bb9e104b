#pragma once
// TForm1: the one window of a robot step program. It shows the step's picture,
// its text, a progress bar that advances once a second and a status text, and
// closes itself when the bar is full.

#include "robotsteps/robot_step_config.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QStatusBar;

namespace robotsteps {

class ClockTimer;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(const RobotStepConfig& config, QWidget* parent = nullptr);

    const RobotStepConfig& config() const { return config_; }

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // Ticks every second on the station clock, from the moment the window exists.
    ClockTimer* Timer1 = nullptr;

public slots:
    // One step: the bar moves on by one; when it is full, beep (if the program
    // does) and close the window.
    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeStatusBar();

    const RobotStepConfig& config_;
};

} // namespace robotsteps
