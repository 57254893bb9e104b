#pragma once
// The four robot step programs differ only in what this table holds: texts,
// colours, layout, picture, duration and whether they beep at the end.

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringView>
#include <span>

namespace robotsteps {

struct RobotStepConfig {
    const char* name;         // program name, also the application name
    const char* caption;      // window caption (UTF-8)
    const char* stepText;     // Label1 (UTF-8)
    QRgb stepColor;           // Label1 font colour
    int stepPixelSize;        // Label1 character height in pixels
    const char* statusText;   // StatusBar1 (UTF-8)
    int durationSeconds;      // ProgressBar1 maximum and number of timer ticks
    bool beepAtEnd;           // MessageBeep(0) just before the window closes
    QSize clientSize;
    QRect imageRect;          // Image1
    QRect labelRect;          // Label1
    QRect progressRect;       // ProgressBar1
    const char* picture;      // resource path of the 118 x 108 picture

    QString captionText() const { return QString::fromUtf8(caption); }
    QString labelText() const { return QString::fromUtf8(stepText); }
    QString statusBarText() const { return QString::fromUtf8(statusText); }
};

// The class library's named colours used by the steps.
inline constexpr QRgb clGreen = 0xFF008000;
inline constexpr QRgb clNavy = 0xFF000080;
inline constexpr QRgb clBlue = 0xFF0000FF;
inline constexpr QRgb clRed = 0xFFFF0000;
inline constexpr QRgb clBtnFace = 0xFFF0F0F0;

// Height of the status bar along the bottom edge of the window.
inline constexpr int kStatusBarHeight = 19;
// Character height of the window font.
inline constexpr int kWindowFontPixelSize = 11;
// Interval of the step timer.
inline constexpr int kTickMs = 1000;

// Every program, in one table.
std::span<const RobotStepConfig> robotStepConfigs();
// The program of that name, or nullptr.
const RobotStepConfig* findRobotStep(QStringView name);

} // namespace robotsteps
