/*
 * Holds the steps as one constant table and finds a row by program name. Rows are filled by
 * position, so their values must follow the member order of RobotStepConfig.
 */
#include "robotsteps/robot_step_config.h"

#include <array>

namespace robotsteps {

namespace {

// clang-format off
const std::array<RobotStepConfig, 4> kSteps{{
    {"pullsample", "試料を取り出す", "高速に試料を取り出す", clGreen, 21,
     "試料は5秒で取り出します", 5, true,
     {257, 236}, {72, 23, 118, 108}, {32, 137, 199, 25}, {48, 168, 161, 25},
     ":/robotsteps/pictures/pullsample.png"},
    {"finishrun", "終了処理", "後処理", clNavy, 16,
     "後処理は8秒間です。", 8, true,
     {211, 222}, {40, 8, 118, 108}, {72, 122, 51, 19}, {16, 147, 177, 41},
     ":/robotsteps/pictures/finishrun.png"},
    {"loadsample", "Form1", "試料をセットする", clBlue, 21,
     "10秒で終了します。", 10, false,
     {234, 218}, {56, 16, 118, 108}, {40, 130, 144, 25}, {24, 161, 193, 25},
     ":/robotsteps/pictures/loadsample.png"},
    // The gap in the step text is a full-width space (U+3000).
    {"homearm", "ロボットの初期化処理", "初期化処理　10秒間", clRed, 21,
     "プログラムは自動的に終了する", 10, false,
     {279, 231}, {80, 24, 118, 108}, {40, 138, 195, 25}, {40, 169, 195, 25},
     ":/robotsteps/pictures/homearm.png"},
}};
// clang-format on

} // namespace

// The span refers to the static table itself, so it stays valid while the program runs.
std::span<const RobotStepConfig> robotStepConfigs() { return kSteps; }

// The result points into the table and needs no freeing; TForm1 relies on this, since it keeps
// only a reference.
const RobotStepConfig* findRobotStep(QStringView name)
{
    // The comparison is exact and case-sensitive: "homearm" is found, "HomeArm" gives nullptr.
    for (const RobotStepConfig& step : kSteps)
        if (name == QLatin1String(step.name))
            return &step;
    return nullptr;
}

} // namespace robotsteps
