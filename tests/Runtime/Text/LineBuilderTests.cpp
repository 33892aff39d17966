// Line strips: vertex positions across the line, colours and texture coordinates
// along it, the side rule and the bounds.

#include "Runtime/Text/LineBuilder.h"

#include <gtest/gtest.h>

namespace
{
// Three points need six vertices, two for each. After Build the parameters point at this object's
// own array, so a copy of the struct would still refer to the original.
struct Strip
{
    LineVertex vertices[6];
    LineParameters parameters;
};

void Build(Strip& strip, float depth)
{
    strip.parameters.worldToCamera.SetIdentity();
    strip.parameters.startWidth = 1.0F;
    strip.parameters.endWidth = 3.0F;
    strip.parameters.m_StartColor = ColorRGBA32(255, 0, 0, 255);
    strip.parameters.m_EndColor = ColorRGBA32(0, 0, 255, 255);
    strip.parameters.vertices = strip.vertices;
    // The line turns a corner, one unit along x and then two along y, so the widening changes its
    // axis at the second point.
    const Vector3f points[3] = {Vector3f(0, 0, depth), Vector3f(1, 0, depth), Vector3f(1, 2, depth)};
    BuildLineStrip(strip.parameters, points, 3);
}

void ExpectPosition(const LineVertex& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.position.x, x);
    EXPECT_FLOAT_EQ(v.position.y, y);
    EXPECT_FLOAT_EQ(v.position.z, z);
}
} // namespace

TEST(LineBuilder, StripWidensAndBlendsAlongTheLine)
{
    Strip strip;
    Build(strip, 5.0F);
    const LineVertex* v = strip.vertices;
    // The widths at the three points are 1, 2 and 3, so the vertices lie 0.5, 1 and 1.5 to either
    // side. The middle point takes its direction from the segment that follows and spreads along
    // x, from 0 to 2; the last one keeps that direction.
    ExpectPosition(v[0], 0.0F, 0.5F, 5.0F);
    ExpectPosition(v[1], 0.0F, -0.5F, 5.0F);
    ExpectPosition(v[2], 0.0F, 0.0F, 5.0F);
    ExpectPosition(v[3], 2.0F, 0.0F, 5.0F);
    ExpectPosition(v[4], -0.5F, 2.0F, 5.0F);
    ExpectPosition(v[5], 2.5F, 2.0F, 5.0F);
    // The steps follow the point's index, not the distance: by length the middle would be at 1 /
    // 3.
    const float u[3] = {0.0F, 0.5F, 1.0F};
    const ColorRGBA32 colours[3] = {ColorRGBA32(255, 0, 0, 255), ColorRGBA32(128, 0, 128, 255),
                                    ColorRGBA32(0, 0, 255, 255)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(v[2 * i].uv.x, u[i]);
        EXPECT_FLOAT_EQ(v[2 * i].uv.y, 1.0F);
        EXPECT_FLOAT_EQ(v[2 * i + 1].uv.y, 0.0F);
        EXPECT_EQ(v[2 * i].color, colours[i]);
        EXPECT_EQ(v[2 * i + 1].color, colours[i]);
    }
    // The box grows by the points, not the widened vertices, and keeps the origin.
    const float bounds[6] = {0, 0, 0, 1, 2, 5};
    // The first three values are the minimum and the last three the maximum, so z runs from 0
    // although the points lie at 5.
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(strip.parameters.bounds[i], bounds[i]) << i;
}

TEST(LineBuilder, SideFollowsTheCrossProduct)
{
    Strip front;
    Build(front, 5.0F);
    Strip behind;
    Build(behind, -5.0F);
    for (int i = 0; i < 6; i += 2)
    {
        // Moving the line to the other side of the camera reverses the cross product's sign, so
        // the two vertices of each pair trade places.
        EXPECT_FLOAT_EQ(behind.vertices[i].position.x, front.vertices[i + 1].position.x);
        EXPECT_FLOAT_EQ(behind.vertices[i].position.y, front.vertices[i + 1].position.y);
    }
}

TEST(LineBuilder, RepeatedPointHasNoWidth)
{
    LineVertex vertices[6];
    LineParameters parameters;
    parameters.worldToCamera.SetIdentity();
    parameters.vertices = vertices;
    const Vector3f points[3] = {Vector3f(0, 0, 5), Vector3f(0, 0, 5), Vector3f(1, 0, 5)};
    BuildLineStrip(parameters, points, 3);
    // The first segment has no length and therefore no direction to widen across, so both vertices
    // stay on the point. The second point looks ahead to (1, 0) and is widened normally.
    ExpectPosition(vertices[0], 0.0F, 0.0F, 5.0F);
    ExpectPosition(vertices[1], 0.0F, 0.0F, 5.0F);
    ExpectPosition(vertices[2], 0.0F, 0.5F, 5.0F);
}
