// The area shapes' geometry: the worked cone and disc, the strip's consistent winding, its
// mirrored quad split and the outline frame.

#include "game/meshes/effects/AreaShapeGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using ZozezEngine::Vector3;

// The tolerance leaves room for expected values written to five decimals, such as 1.41421.
void ExpectNear(Vector3 expected, Vector3 actual, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4F) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-4F) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-4F) << what;
}

// Twice the area of triangle i in the xy plane, where i is the position of its first index;
// positive means counter-clockwise. It is not halved because the callers need only the sign and
// whether it is zero.
float SignedArea(const std::vector<Vector3>& v, const std::vector<int32_t>& t, size_t i)
{
    const Vector3 a = v[size_t(t[i])], b = v[size_t(t[i + 1])], c = v[size_t(t[i + 2])];
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Every triangle uses valid vertices, has an area, and all wind the same way.
void ExpectOneWinding(const std::vector<Vector3>& v, const std::vector<int32_t>& t)
{
    ASSERT_EQ(0U, t.size() % 3);
    const float first = SignedArea(v, t, 0);
    for (size_t i = 0; i < t.size(); i += 3)
    {
        for (size_t k = 0; k < 3; ++k)
            ASSERT_LT(size_t(t[i + k]), v.size()) << "triangle " << i / 3;
        const float area = SignedArea(v, t, i);
        // The product is positive only if both areas are non-zero and share a sign, so either
        // direction passes as long as the whole mesh keeps to it.
        EXPECT_GT(area * first, 0.0F) << "triangle " << i / 3 << " is flipped or empty";
    }
}
} // namespace

TEST(AreaShapeGeometryTest, ConeOfNinetyDegreesHasTheWorkedFrame)
{
    // Half the opening is 45 degrees: the cap centre lies at 1 / cos 45 = 1.41421 and the cap
    // radius is tan 45 = 1.
    const AreaShapeGeometry::ConeFrame frame = AreaShapeGeometry::MakeConeFrame(1.0F, 90.0F, 1.0F);
    ExpectNear(Vector3(0.0F, 1.41421F, 0.0F), frame.capCentre, "cap centre");
    EXPECT_NEAR(1.0F, frame.capRadius, 1e-5F);
    ExpectNear(Vector3(-1.0F, 1.0F, 0.0F), frame.bottomLeft, "bottom left");
    ExpectNear(Vector3(1.0F, 1.0F, 0.0F), frame.bottomRight, "bottom right");

    const AreaShapeGeometry::ConeFrame wide = AreaShapeGeometry::WidenConeFrame(frame, 0.3F);
    // The bottom corners move 0.3 at right angles to the 45 degree sides, about 0.212 on each
    // axis, while the cap radius grows by the full 0.3.
    const float d = 0.3F * 0.70710677F;
    ExpectNear(Vector3(-1.0F - d, 1.0F - d, 0.0F), wide.bottomLeft, "outline bottom left");
    ExpectNear(Vector3(1.0F + d, 1.0F - d, 0.0F), wide.bottomRight, "outline bottom right");
    EXPECT_NEAR(1.3F, wide.capRadius, 1e-5F);
    ExpectNear(frame.capCentre, wide.capCentre, "the outline keeps the centre");
}

TEST(AreaShapeGeometryTest, ConeStripRunsBottomThenCapAndWindsOneWay)
{
    struct Case
    {
        // The edge points lie at length * cos(angle / 2), about 1.41, 2.77 and 1.0 for the three
        // cases, each above its base height.
        float length, angle, baseHeight;
    };
    // Bases below the edge points, as effects use them.
    for (const Case c : {Case{2.0F, 90.0F, 0.5F}, Case{3.0F, 45.0F, 0.5F}, Case{2.0F, 120.0F, 0.2F}})
    {
        SCOPED_TRACE(c.angle);
        // An odd count gives the cap an exact middle point, n / 2 = 50, which is checked as its
        // top.
        const int32_t n = 101;
        const AreaShapeGeometry::ConeFrame frame = AreaShapeGeometry::MakeConeFrame(c.length, c.angle, c.baseHeight);
        // Bottom points fill 0 to 100 and cap points 101 to 201; the 100 quads between them take
        // six indices each, 600 in all.
        std::vector<Vector3> v(2 * n);
        std::vector<int32_t> t(6 * n - 6);
        AreaShapeGeometry::ConeVertices(n, frame, v.data());
        AreaShapeGeometry::ConeTriangles(n, t.data());

        ExpectNear(frame.bottomLeft, v[0], "first bottom point");
        ExpectNear(frame.bottomRight, v[n - 1], "last bottom point");
        for (int32_t i = 0; i < n; ++i)
            EXPECT_NEAR(c.baseHeight, v[size_t(i)].y, 1e-4F) << "bottom point " << i;
        // The cap runs from the left edge point over the top to the right one.
        const float a = c.angle * 3.14159274F / 360.0F;
        // Dividing by 360 makes a half the opening in radians; length 2 at 90 degrees puts this
        // point at (-1.41421, 1.41421).
        ExpectNear(Vector3(-c.length * std::sin(a), c.length * std::cos(a), 0.0F), v[size_t(n)], "left edge point");
        ExpectNear(Vector3(c.length * std::sin(a), c.length * std::cos(a), 0.0F), v[size_t(2 * n - 1)],
                   "right edge point");
        ExpectNear(Vector3(0.0F, frame.capCentre.y + frame.capRadius, 0.0F), v[size_t(n + n / 2)], "top of the cap");
        for (int32_t j = 0; j < n; ++j)
        {
            const Vector3 r = v[size_t(n + j)] - frame.capCentre;
            EXPECT_NEAR(frame.capRadius, r.get_magnitude(), 1e-4F) << "cap point " << j;
        }
        ExpectOneWinding(v, t);
    }
}

// The quads split on one diagonal left of the middle quad and on the other from it on.
TEST(AreaShapeGeometryTest, ConeQuadsSplitOnMirroredDiagonalsAboutTheMiddle)
{
    // The triangles on the bottom edge come first, then those on the cap. With n = 5, quad 1
    // splits from cap point 6 to bottom point 2, and the middle quad 2 from bottom point 2 to cap
    // point 8.
    const struct
    {
        int32_t n;
        std::vector<int32_t> expected;
    } cases[] = {
        {3, {0, 3, 1, 1, 5, 2, 3, 4, 1, 4, 5, 1}},
        {5, {0, 5, 1, 1, 6, 2, 2, 8, 3, 3, 9, 4, 5, 6, 1, 6, 7, 2, 7, 8, 2, 8, 9, 3}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.n);
        std::vector<int32_t> t(size_t(6 * c.n - 6));
        AreaShapeGeometry::ConeTriangles(c.n, t.data());
        // Comparing the whole list also pins the order of the triangles, which the winding check
        // would not notice.
        EXPECT_EQ(c.expected, t);
    }
}

TEST(AreaShapeGeometryTest, DiscFanClosesOnItsFirstRimPoint)
{
    // Vertex 0 is the centre, so the rim takes 1 to 100 in steps of 3.6 degrees; vertex 26 is 25
    // steps on, at 90 degrees.
    const int32_t n = 100;
    std::vector<Vector3> v(n + 1);
    std::vector<int32_t> t(3 * n);
    AreaShapeGeometry::DiscVertices(n, 1.0F, v.data());
    AreaShapeGeometry::DiscTriangles(n, t.data());
    ExpectNear(Vector3(0, 0, 0), v[0], "centre");
    ExpectNear(Vector3(1, 0, 0), v[1], "rim starts at angle 0");
    ExpectNear(Vector3(0, 1, 0), v[26], "a quarter round");
    for (size_t i = 1; i < v.size(); ++i)
        EXPECT_NEAR(1.0F, v[i].get_magnitude(), 1e-5F);
    // Naming the later rim point first makes the fan clockwise in x and y, a direction
    // ExpectOneWinding alone would leave open.
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1}), std::vector<int32_t>(t.begin(), t.begin() + 3));
    // The last triangle goes back to rim point 1, so the rim needs no repeated vertex.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 100}), std::vector<int32_t>(t.end() - 3, t.end()));
    ExpectOneWinding(v, t);
}
