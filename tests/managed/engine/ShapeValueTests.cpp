// Bounds, Rect, Ray, Plane, Color and Color32: the edges of their containment and
// intersection tests, the min/max setters, equality and the conversions.

#include "managed/engine/Bounds.h"
#include "managed/engine/Color.h"
#include "managed/engine/Color32.h"
#include "managed/engine/Plane.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Rect.h"
#include "tests/managed/engine/MathTestSupport.h"

#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace MathTests;
using ZozezEngine::Bounds;
using ZozezEngine::Color;
using ZozezEngine::Color32;
using ZozezEngine::Plane;
using ZozezEngine::Ray;
using ZozezEngine::Rect;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

class ShapeValueTest : public MathTest
{
};

TEST_F(ShapeValueTest, RectContainsIsHalfOpen)
{
    const Rect r(0, 0, 10, 10);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {{Vector2(0, 0), true},
                          {Vector2(9.999F, 5), true},
                          {Vector2(10, 5), false},
                          {Vector2(5, 10), false},
                          {Vector2(-0.001F, 5), false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(Rect(10, 0, -5, 10).Contains(Vector2(7, 5)));
}

TEST_F(ShapeValueTest, RectEdgeSettersKeepTheOppositeEdge)
{
    Rect r(0, 0, 10, 10);
    r.set_xMin(2);
    EXPECT_TRUE(r == Rect(2, 0, 8, 10));
    r.set_xMax(4);
    EXPECT_EQ(r.width, 2.0F);
    r.set_yMin(3);
    EXPECT_TRUE(r == Rect(2, 3, 2, 7));
    r.set_yMax(5);
    EXPECT_EQ(r.height, 2.0F);
    EXPECT_TRUE(Rect::MinMaxRect(1, 2, 4, 8) == Rect(1, 2, 3, 6));
    EXPECT_EQ(Rect(1, 2, 3, 6).get_center().y, 5.0F);

    const Rect nan(kNaN, 0, 1, 1);
    EXPECT_TRUE(nan != nan);
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan.Equals(Managed::BoxValue(nan)));
    EXPECT_EQ(Text(Rect(0, 0.5F, 10, 2).ToString()), "(x:0.00, y:0.50, width:10.00, height:2.00)");
}

TEST_F(ShapeValueTest, BoundsMinMaxExpandAndEncapsulate)
{
    Bounds b(Vector3(0, 0, 0), Vector3(2, 2, 2));
    ExpectNear(b.get_min(), {-1, -1, -1}, 0);
    ExpectNear(b.get_max(), {1, 1, 1}, 0);
    b.Expand(2);
    ExpectNear(b.get_size(), {4, 4, 4}, 0);
    b.Expand(Vector3(2, 0, 0));
    ExpectNear(b.get_size(), {6, 4, 4}, 0);

    Bounds box(Vector3(1, 2, 3), Vector3(4, 4, 4));
    const Vector3 min = box.get_min();
    const Vector3 max = box.get_max();
    box.Encapsulate(Vector3(1.5F, 2.5F, 3.5F));
    ExpectNear(box.get_min(), ToD(min), 0);
    ExpectNear(box.get_max(), ToD(max), 0);
    box.Encapsulate(Vector3(10, -5, 3));
    ExpectNear(box.get_min(), {-1, -5, 1}, 0);
    ExpectNear(box.get_max(), {10, 4, 5}, 0);
    box.Encapsulate(Bounds(Vector3(0, 0, 20), Vector3(2, 2, 2)));
    ExpectNear(box.get_max(), {10, 4, 21}, 0);

    Bounds setters(Vector3(0, 0, 0), Vector3(2, 2, 2));
    setters.set_min(Vector3(-3, -1, -1));
    ExpectNear(setters.get_center(), {-1, 0, 0}, 0);
    setters.set_max(Vector3(5, 1, 1));
    ExpectNear(setters.get_extents(), {4, 1, 1}, 0);
}

TEST_F(ShapeValueTest, BoundsIntersectionAndEquality)
{
    const Bounds a(Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_TRUE(a.Intersects(Bounds(Vector3(2, 0, 0), Vector3(2, 2, 2))));
    EXPECT_FALSE(a.Intersects(Bounds(Vector3(2.01F, 0, 0), Vector3(2, 2, 2))));

    const Bounds nan(Vector3(kNaN, 0, 0), Vector3(1, 1, 1));
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_TRUE(nan.Equals(Managed::BoxValue(nan)));
    EXPECT_TRUE(a == Bounds(Vector3(0, 0, 0.000001F), Vector3(2, 2, 2)));
    EXPECT_FALSE(a.Equals(Managed::BoxValue(Bounds(Vector3(0, 0, 0.000001F), Vector3(2, 2, 2)))));
    EXPECT_EQ(a.GetHashCode(),
              a.center.GetHashCode() ^ static_cast<int32_t>(static_cast<uint32_t>(a.extents.GetHashCode()) << 2));
    EXPECT_EQ(Text(a.ToString()), "Center: (0.0, 0.0, 0.0), Extents: (1.0, 1.0, 1.0)");
    EXPECT_EQ(Text(a.ToString(Managed::NewString("F2"))), "Center: (0.00, 0.00, 0.00), Extents: (1.00, 1.00, 1.00)");
}

TEST_F(ShapeValueTest, BoundsEngineQueries)
{
    const Bounds box(Vector3(1, 2, 3), Vector3(2, 4, 6));
    struct PointCase
    {
        Vector3 point;
        bool contained;
        double sqrDistance;
    };
    const PointCase points[] = {
        {Vector3(1, 2, 3), true, 0},   {Vector3(2, 4, 6), true, 0},         {Vector3(2.5F, 2, 3), false, 0.25},
        {Vector3(-1, 5, 7), false, 3}, {Vector3(0, 0, -0.5F), false, 0.25},
    };
    for (const PointCase& c : points)
    {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z);
        EXPECT_EQ(box.Contains(c.point), c.contained);
        EXPECT_NEAR(box.SqrDistance(c.point), c.sqrDistance, 1e-6);
    }

    struct RayCase
    {
        Ray ray;
        bool hit;
        float distance;
    };
    const RayCase rays[] = {
        {Ray(Vector3(-9, 2, 3), Vector3(1, 0, 0)), true, 9},    {Ray(Vector3(1, 2, 3), Vector3(0, 0, 1)), true, 0},
        {Ray(Vector3(-9, 2, 3), Vector3(-1, 0, 0)), false, -1}, {Ray(Vector3(-9, 9, 3), Vector3(1, 0, 0)), false, -1},
        {Ray(Vector3(1, 0, -4), Vector3(0, 3, 4)), true, 5},
    };
    for (const RayCase& c : rays)
    {
        SCOPED_TRACE(c.distance);
        float distance = -1;
        EXPECT_EQ(box.IntersectRay(c.ray, distance), c.hit);
        EXPECT_EQ(box.IntersectRay(c.ray), c.hit);
        EXPECT_NEAR(distance, c.distance, 1e-5);
    }
}

TEST_F(ShapeValueTest, RayAndPlane)
{
    const Ray zero(Vector3(1, 2, 3), Vector3(0, 0, 0));
    ExpectNear(zero.direction, {0, 0, 0}, 0);
    ExpectNear(zero.GetPoint(5), {1, 2, 3}, 0);
    ExpectNear(Ray(Vector3(0, 0, 0), Vector3(0, 3, 4)).GetPoint(10), {0, 6, 8}, 1e-6);

    const Plane plane(Vector3(0, 2, 0), Vector3(0, 3, 0));
    ExpectNear(plane.normal, {0, 1, 0}, 0);
    EXPECT_EQ(plane.distance, -3.0F);
    struct Case
    {
        Vector3 direction;
        bool hit;
        float enter;
    };
    const Case cases[] = {{Vector3(0, 1, 0), true, 3}, {Vector3(1, 0, 0), false, 0}, {Vector3(0, -1, 0), false, -3}};
    for (const Case& c : cases)
    {
        float enter = 99;
        EXPECT_EQ(plane.Raycast(Ray(Vector3(0, 0, 0), c.direction), enter), c.hit);
        EXPECT_FLOAT_EQ(enter, c.enter);
    }
}

TEST_F(ShapeValueTest, Colors)
{
    const Color converted = Color32(255, 128, 0, 255);
    EXPECT_FLOAT_EQ(converted.g, 0.5019608F);
    EXPECT_EQ(converted.r, 1.0F);
    EXPECT_EQ(converted.b, 0.0F);
    // The other way each channel is clamped, scaled and truncated.
    const Color32 bytes = Color32::op_Implicit(Color(1.5F, 0.5F, -0.2F, 0.999F));
    EXPECT_EQ(std::vector<int>({bytes.r, bytes.g, bytes.b, bytes.a}), std::vector<int>({255, 127, 0, 254}));
    const Color yellow = Color::get_yellow();
    EXPECT_EQ(yellow.g, 235.0F / 255.0F);
    EXPECT_EQ(yellow.b, 4.0F / 255.0F);
    EXPECT_EQ(Color(0.1F, 0.2F, 0.3F).a, 1.0F);

    const Color a(0, 0.5F, 1, 0);
    const Color b(1, 1, 0, 1);
    const Color below = Color::Lerp(a, b, -3);
    EXPECT_EQ(std::memcmp(&below, &a, sizeof(Color)), 0);
    const Color above = Color::Lerp(a, b, 7);
    EXPECT_EQ(std::memcmp(&above, &b, sizeof(Color)), 0);
    EXPECT_EQ(Color::Lerp(a, b, 0.5F).a, 0.5F);
    EXPECT_EQ((b * 0.5F).a, 0.5F);

    EXPECT_EQ(Color(1, -2, 3, -4).GetHashCode(), ZozezEngine::Vector4(1, -2, 3, -4).GetHashCode());
    EXPECT_FALSE(a.Equals(Managed::BoxValue(static_cast<ZozezEngine::Vector4>(a))));
    EXPECT_EQ(Text(Color(1, 0.5F, 0, 1).ToString()), "RGBA(1.000, 0.500, 0.000, 1.000)");
    EXPECT_EQ(Text(Color32(255, 128, 0, 7).ToString()), "RGBA(255, 128, 0, 7)");
}
} // namespace
