// The full-scale label is redrawn over its longer predecessor without leaving
// glyphs of it behind, also where the label is wider than the 18 blanks.
#include "tests/display/renderer_fixture.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(RendererFullScaleText, AShorterLabelLeavesNothingOfTheLongerOne)
{
    rendertest::Scene s(400, 200, 256, true);
    s.r().DrawSpectrum();
    const QFontMetrics fm(s.r().font());
    s.setFullScale(27); // "VFS : 100K(AUTO)"
    s.r().DrawFullScaleText();
    const int longEnd = kespa::kFullScaleTextX + fm.horizontalAdvance(kespa::FullScaleText(s.d()));
    ASSERT_GT(fm.horizontalAdvance(kespa::FullScaleText(s.d())), fm.horizontalAdvance(QString(18, QLatin1Char(' '))));
    s.setFullScale(21); // "VFS : 1K(AUTO)"
    s.r().DrawFullScaleText();
    const int shortEnd = kespa::kFullScaleTextX + fm.horizontalAdvance(kespa::FullScaleText(s.d()));
    const QRgb bg = s.r().backgroundColor().rgb();
    int leftover = 0;
    for (int y = kespa::kFullScaleTextY; y < kespa::kFullScaleTextY + fm.height(); ++y)
        for (int x = shortEnd + 1; x < longEnd; ++x)
            leftover += s.px(x, y) != bg;
    EXPECT_EQ(leftover, 0);
}

} // namespace
