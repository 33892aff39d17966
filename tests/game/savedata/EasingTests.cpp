// Easing curves and Catmull-Rom splines: their end points and midpoints, the meeting of the
// in-out branches, extrapolation beyond the range and the unguarded zero duration.

#include "game/savedata/Easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
TEST(EasingTest, CurvesRunFromStartToStartPlusChange)
{
    using Curve = float (*)(float, float, float, float);
    for (Curve curve : {&Easing::EaseInQuad, &Easing::EaseOutQuad, &Easing::EaseInOutQuad})
    {
        EXPECT_FLOAT_EQ(3.0F, curve(0.0F, 3.0F, 10.0F, 2.0F));
        EXPECT_FLOAT_EQ(13.0F, curve(2.0F, 3.0F, 10.0F, 2.0F));
    }
    EXPECT_FLOAT_EQ(3.0F + 2.5F, Easing::EaseInQuad(1.0F, 3.0F, 10.0F, 2.0F));
    EXPECT_FLOAT_EQ(3.0F + 7.5F, Easing::EaseOutQuad(1.0F, 3.0F, 10.0F, 2.0F));
    EXPECT_FLOAT_EQ(8.0F, Easing::EaseInOutQuad(1.0F, 3.0F, 10.0F, 2.0F));
    // The two branches meet at the middle: just before it the first gives nearly the same.
    EXPECT_NEAR(8.0F, Easing::EaseInOutQuad(0.999F, 3.0F, 10.0F, 2.0F), 0.01F);
    EXPECT_FLOAT_EQ(3.0F + 10.0F * 0.125F, Easing::EaseInOutQuad(0.5F, 3.0F, 10.0F, 2.0F));
    EXPECT_FLOAT_EQ(3.0F + 10.0F * 0.875F, Easing::EaseInOutQuad(1.5F, 3.0F, 10.0F, 2.0F));
}

TEST(EasingTest, NothingClampsOrGuardsTheTime)
{
    EXPECT_FLOAT_EQ(3.0F + 40.0F, Easing::EaseInQuad(4.0F, 3.0F, 10.0F, 2.0F));
    EXPECT_FLOAT_EQ(3.0F, Easing::EaseOutQuad(4.0F, 3.0F, 10.0F, 2.0F));
    // The in-out curve goes on along its second half's parabola past the duration and before 0.
    EXPECT_FLOAT_EQ(3.0F - 10.0F, Easing::EaseInOutQuad(4.0F, 3.0F, 10.0F, 2.0F));
    EXPECT_FLOAT_EQ(3.0F + 5.0F, Easing::EaseInOutQuad(-1.0F, 3.0F, 10.0F, 2.0F));
    EXPECT_TRUE(std::isnan(Easing::EaseInQuad(0.0F, 3.0F, 10.0F, 0.0F)));
    EXPECT_TRUE(std::isinf(Easing::EaseInQuad(1.0F, 3.0F, 10.0F, 0.0F)));
    // Past the segment the spline keeps its polynomial: evenly spaced points stay on their line.
    EXPECT_FLOAT_EQ(-1.0F, Easing::CatmullRom(-1.0F, 0.0F, 1.0F, 2.0F, -1.0F));
    EXPECT_FLOAT_EQ(3.0F, Easing::CatmullRom(-1.0F, 0.0F, 1.0F, 2.0F, 3.0F));
}

TEST(EasingTest, CatmullRomPassesThroughTheSegmentEnds)
{
    EXPECT_FLOAT_EQ(2.0F, Easing::CatmullRom(-7.0F, 2.0F, 5.0F, 40.0F, 0.0F));
    EXPECT_FLOAT_EQ(5.0F, Easing::CatmullRom(-7.0F, 2.0F, 5.0F, 40.0F, 1.0F));
    // Evenly spaced points make a straight line at even speed.
    EXPECT_FLOAT_EQ(1.25F, Easing::CatmullRom(0.0F, 1.0F, 2.0F, 3.0F, 0.25F));
    // 0.5 * (p0 * -0.125 + p1 * 1.125 + p2 * 1.125 + p3 * -0.125) at t = 0.5.
    EXPECT_FLOAT_EQ(0.5F * (4.0F * -0.125F + 1.125F), Easing::CatmullRom(4.0F, 1.0F, 0.0F, 0.0F, 0.5F));

    const ZozezEngine::Vector3 p0(0.0F, 10.0F, -4.0F), p1(1.0F, 20.0F, -3.0F), p2(2.0F, 30.0F, 8.0F),
        p3(3.0F, 40.0F, 1.0F);
    const ZozezEngine::Vector3 mid = Easing::CatmullRom(p0, p1, p2, p3, 0.5F);
    EXPECT_FLOAT_EQ(Easing::CatmullRom(0.0F, 1.0F, 2.0F, 3.0F, 0.5F), mid.x);
    EXPECT_FLOAT_EQ(Easing::CatmullRom(10.0F, 20.0F, 30.0F, 40.0F, 0.5F), mid.y);
    EXPECT_FLOAT_EQ(Easing::CatmullRom(-4.0F, -3.0F, 8.0F, 1.0F, 0.5F), mid.z);
}
} // namespace
