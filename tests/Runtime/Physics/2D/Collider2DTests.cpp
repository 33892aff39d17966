// 2D colliders: which body their fixtures go on and in which frame, re-creation on
// transform changes, the convex polygon check, and the box, circle and edge shapes.
#include "Runtime/Physics/2D/BoxCollider2D.h"
#include "Runtime/Physics/2D/CircleCollider2D.h"
#include "Runtime/Physics/2D/ConvexPolygon2D.h"
#include "Runtime/Physics/2D/EdgeCollider2D.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/PhysicsMaterial2D.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/Tuning.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The polygon's vertices as a sorted list, to compare outlines whatever their order.
std::vector<std::pair<float, float>> SortedVertices(const Box2D::Fixture* fixture)
{
    const Box2D::Shape shape = Box2D::FixtureGetShape(fixture);
    std::vector<std::pair<float, float>> vertices;
    // Rounding to four decimals removes float noise, so 1.49999 becomes 1.5 and outlines can be
    // compared exactly with literals.
    for (int i = 0; i < shape.count; ++i)
        vertices.emplace_back(std::round(shape.vertices[i].x * 1e4F) / 1e4F, std::round(shape.vertices[i].y * 1e4F) / 1e4F);
    std::sort(vertices.begin(), vertices.end());
    return vertices;
}

using Outline = std::vector<std::pair<float, float>>;
} // namespace

TEST(Collider2D, ColliderWithoutBodyGoesOnTheGroundInWorldCoordinates)
{
    Scene2D scene;
    auto* go = scene.Make("wall", Vector3f(10.0F, 0.0F, 0.0F));
    // The unit box becomes 2 wide around x 10, so its outline runs from 9 to 11 in world
    // coordinates.
    TransformOf(go)->SetLocalScale(Vector3f(2.0F, 1.0F, 1.0F));
    auto* box = scene.Add<BoxCollider2D>(go);
    ASSERT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(Box2D::FixtureGetBody(box->GetFixtures()[0]), GetPhysics2DGroundBody());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    EXPECT_EQ(SortedVertices(box->GetFixtures()[0]), (Outline{{9, -0.5F}, {9, 0.5F}, {11, -0.5F}, {11, 0.5F}}));
}

TEST(Collider2D, ColliderOnAChildUsesTheParentBodysFrameAndFollowsTheChild)
{
    Scene2D scene;
    auto* parent = scene.Make("parent", Vector3f(5.0F, 5.0F, 0.0F));
    // A quarter turn plus an offset makes a wrong frame show up: in world coordinates the child's
    // box would lie around (5, 7) instead of (2, 0).
    TransformOf(parent)->SetRotation(RotationAboutZ(1.5707964F));
    auto* body = scene.Add<Rigidbody2D>(parent);
    auto* child = scene.Make("child", Vector3f(2.0F, 0.0F, 0.0F), parent);
    auto* box = scene.Add<BoxCollider2D>(child);
    ASSERT_EQ(box->GetAttachedRigidbody(), body);
    // In the parent's frame the child sits at (2, 0) whatever the parent's pose.
    EXPECT_EQ(SortedVertices(box->GetFixtures()[0]), (Outline{{1.5F, -0.5F}, {1.5F, 0.5F}, {2.5F, -0.5F}, {2.5F, 0.5F}}));
    // Moving the child re-creates its fixtures, so they are fetched again below and not kept from
    // before the move.
    TransformOf(child)->SetLocalPosition(Vector3f(3.0F, 0.0F, 0.0F));
    EXPECT_EQ(SortedVertices(box->GetFixtures()[0]), (Outline{{2.5F, -0.5F}, {2.5F, 0.5F}, {3.5F, -0.5F}, {3.5F, 0.5F}}));
}

TEST(Collider2D, OwnBodyCarriesTranslationAndZRotationButNotScaleOrTilt)
{
    Scene2D scene;
    auto* go = scene.Make("tilted", Vector3f(4.0F, 4.0F, 0.0F));
    // 60 degrees about x shortens y by half; 30 degrees about z goes to the body.
    TransformOf(go)->SetRotation(RotationAboutZ(0.5235988F) * Quaternionf(0.5F, 0.0F, 0.0F, 0.8660254F));
    // The fixture has to take in what the body can't hold. Half of the scaled width is 1.5; half
    // of the scaled height is 1, and the 60 degree tilt shortens it by cos 60 to 0.5.
    TransformOf(go)->SetLocalScale(Vector3f(3.0F, 2.0F, 1.0F));
    auto* body = scene.Add<Rigidbody2D>(go);
    auto* box = scene.Add<BoxCollider2D>(go);
    // The 30 degrees sit in the body alone. The outline below stays aligned with the axes, as the
    // turn would otherwise count twice.
    EXPECT_NEAR(Box2D::BodyGetAngle(body->GetBody()), 0.5235988F, 1e-5F);
    EXPECT_EQ(SortedVertices(box->GetFixtures()[0]), (Outline{{-1.5F, -0.5F}, {-1.5F, 0.5F}, {1.5F, -0.5F}, {1.5F, 0.5F}}));
}

TEST(Collider2D, DisabledColliderHasNoFixturesUntilEnabled)
{
    Scene2D scene;
    auto* go = scene.Make("toggled");
    auto* circle = scene.Add<CircleCollider2D>(go, [](CircleCollider2D& c) { c.SetEnabled(false); });
    // Fixtures exist only while the collider is enabled, so the count goes from none to one and
    // back to none.
    EXPECT_TRUE(circle->GetFixtures().empty());
    circle->SetEnabled(true);
    EXPECT_EQ(circle->GetFixtures().size(), 1u);
    circle->SetEnabled(false);
    EXPECT_TRUE(circle->GetFixtures().empty());
}

TEST(Collider2D, FixturesTakeTheMaterialThenTheDefaultMaterialThenBuiltInValues)
{
    Scene2D scene;
    auto* go = scene.Make("surface");
    auto* box = scene.Add<BoxCollider2D>(go);
    // Neither the collider nor the settings have a material yet, so these are the built-in values.
    EXPECT_FLOAT_EQ(Box2D::FixtureGetFriction(box->GetFixtures()[0]), 0.4F);
    EXPECT_FLOAT_EQ(Box2D::FixtureGetRestitution(box->GetFixtures()[0]), 0.0F);

    auto* fallback = static_cast<PhysicsMaterial2D*>(Produce(kClassIDPhysicsMaterial2D, 0, kMemBaseObject, kCreateObjectDefault));
    fallback->SetFriction(0.9F);
    fallback->SetBounciness(0.5F);
    Settings2D().SetDefaultMaterial(fallback);
    box->SetIsTrigger(false);   // any setting change re-creates
    EXPECT_FLOAT_EQ(Box2D::FixtureGetFriction(box->GetFixtures()[0]), 0.9F);

    auto* own = static_cast<PhysicsMaterial2D*>(Produce(kClassIDPhysicsMaterial2D, 0, kMemBaseObject, kCreateObjectDefault));
    // Reset gives friction 0.4 where the default material has 0.9. Reading 0.4 and 0.25 below
    // shows that the collider's own material replaces the default one entirely, with no mixing of
    // single values.
    own->Reset();
    own->SetBounciness(0.25F);
    box->SetMaterial(own);
    EXPECT_FLOAT_EQ(Box2D::FixtureGetFriction(box->GetFixtures()[0]), 0.4F);
    EXPECT_FLOAT_EQ(Box2D::FixtureGetRestitution(box->GetFixtures()[0]), 0.25F);

    // Both references are cleared before the materials are unregistered, so neither the settings
    // nor the box still points at them.
    Settings2D().SetDefaultMaterial(nullptr);
    box->SetMaterial(nullptr);
    Object::UnregisterObject(own);
    Object::UnregisterObject(fallback);
}

TEST(Collider2D, ConvexPolygonCheck)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        bool valid;
    };
    // Points closer than the weld distance merge before they are counted, and at least three must
    // remain: (0.01, 0) joins (0, 0) and (1.01, 0.01) joins (1, 0), leaving two, while points 0.06
    // apart stay separate. The sliver has three distinct points but an area of only 0.00000005,
    // below float epsilon. In the concave case (1, 0.5) lies inside the hull, which is a plain
    // square.
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", {{1, 0}, {0.77F, 0.64F}, {0.17F, 0.98F}, {-0.5F, 0.87F}, {-0.94F, 0.34F}, {-0.94F, -0.34F},
                         {-0.5F, -0.87F}, {0.17F, -0.98F}, {0.77F, -0.64F}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"welds to two", {{0, 0}, {0.01F, 0}, {1, 0}, {1.01F, 0.01F}}, false},
        {"duplicates welded", {{0, 0}, {0, 0}, {1, 0}, {0, 1}}, true},
        {"small but wider than the weld distance", {{0, 0}, {0.06F, 0}, {0, 0.06F}}, true},
        {"sliver below float epsilon of area", {{0, 0}, {1, 0}, {0.5F, 0.0000001F}}, false},
        {"concave points give their hull", {{0, 0}, {2, 0}, {1, 0.5F}, {2, 2}, {0, 2}}, true},
        {"not finite", {{0, 0}, {1, 0}, {0, std::numeric_limits<float>::infinity()}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidConvexPolygon(c.points.data(), static_cast<int>(c.points.size())), c.valid) << c.name;
}

TEST(Collider2D, BoxFlattenedByScaleHasNoFixture)
{
    Scene2D scene;
    auto* go = scene.Make("flat");
    // A y scale of 0 squeezes the box into a line without area, from which no polygon can be made.
    TransformOf(go)->SetLocalScale(Vector3f(2.0F, 0.0F, 1.0F));
    auto* box = scene.Add<BoxCollider2D>(go);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(box->GetCreationStatus(), Collider2D::kNoValidShape);
    // Restoring the scale is enough to get the fixture back and to reset the status; the collider
    // itself isn't touched.
    TransformOf(go)->SetLocalScale(Vector3f(2.0F, 1.0F, 1.0F));
    EXPECT_EQ(box->GetFixtures().size(), 1u);
    EXPECT_EQ(box->GetCreationStatus(), Collider2D::kCreatedNormally);
}

TEST(Collider2D, CircleRadiusIsClampedAndScaledByTheLargerAxis)
{
    Scene2D scene;
    auto* small = scene.Make("small");
    // A radius of 0 is raised to the minimum of 0.0001, so the circle still gets a fixture.
    auto* tiny = scene.Add<CircleCollider2D>(small, [](CircleCollider2D& c) { c.SetRadius(0.0F); });
    EXPECT_FLOAT_EQ(Box2D::FixtureGetShape(tiny->GetFixtures()[0]).radius, 0.0001F);

    auto* stretched = scene.Make("stretched", Vector3f(1.0F, 2.0F, 0.0F));
    // The radius uses the larger scale by magnitude, 5 and not 3, so 0.5 becomes 2.5. The negative
    // sign has no effect on the radius but does mirror the centre.
    TransformOf(stretched)->SetLocalScale(Vector3f(3.0F, -5.0F, 1.0F));
    auto* circle = scene.Add<CircleCollider2D>(stretched, [](CircleCollider2D& c) {
        c.SetRadius(0.5F);
        c.SetCenter(Vector2f(1.0F, 1.0F));
    });
    const Box2D::Shape shape = Box2D::FixtureGetShape(circle->GetFixtures()[0]);
    EXPECT_FLOAT_EQ(shape.radius, 2.5F);
    EXPECT_FLOAT_EQ(shape.center.x, 4.0F);   // (1, 1) scaled (3, -5) plus (1, 2)
    EXPECT_FLOAT_EQ(shape.center.y, -3.0F);
}

TEST(Collider2D, EdgeDropsPointsTooCloseAndMakesTwoSidedSegments)
{
    Scene2D scene;
    auto* go = scene.Make("edge");
    auto* edge = scene.Add<EdgeCollider2D>(go);
    EXPECT_EQ(edge->GetFixtures().size(), 1u);   // the reset line
    const Vector2f points[] = {{0, 0}, {0.001F, 0}, {1, 0}, {1, 1}};
    ASSERT_TRUE(edge->SetPoints(points, 4));
    // (0.001, 0) is too close to (0, 0) and is skipped. The three points left make two segments,
    // the first of which runs straight from (0, 0) to (1, 0).
    ASSERT_EQ(edge->GetFixtures().size(), 2u);
    const Box2D::Shape first = Box2D::FixtureGetShape(edge->GetFixtures()[0]);
    EXPECT_EQ(first.type, Box2D::ShapeType::Edge);
    EXPECT_FLOAT_EQ(first.vertices[1].x, 1.0F);
    EXPECT_FLOAT_EQ(first.radius, Box2D::GetTuning().polygonRadius);

    const Vector2f one[] = {{5, 5}};
    // One point can't form a segment, so the call is refused and the former points stay. All 4 of
    // them are still there: skipping close points affects the fixtures, not the stored list.
    EXPECT_FALSE(edge->SetPoints(one, 1));
    EXPECT_EQ(edge->GetPoints().size(), 4u);

    const Vector2f collapsed[] = {{0, 0}, {0.001F, 0.001F}};
    // True means that the points were stored, not that a fixture exists. Two points pass the count
    // check but are too close to make a segment.
    EXPECT_TRUE(edge->SetPoints(collapsed, 2));
    EXPECT_TRUE(edge->GetFixtures().empty());
    EXPECT_EQ(edge->GetCreationStatus(), Collider2D::kNoValidShape);
}

TEST(Collider2D, EdgeStopsBallsFromBothSides)
{
    Scene2D scene;
    auto* go = scene.Make("floor");
    auto* edge = scene.Add<EdgeCollider2D>(go);
    const Vector2f line[] = {{-5, 0}, {0, 0}, {5, 0}};
    edge->SetPoints(line, 3);
    auto* above = scene.Make("above", Vector3f(1.0F, 1.0F, 0.0F));
    scene.Add<Rigidbody2D>(above);
    scene.Add<CircleCollider2D>(above);
    auto* below = scene.Make("below", Vector3f(1.0F, -1.0F, 0.0F));
    // Reversed gravity drives this ball up against the underside of the edge, as normal gravity
    // drives the other one down onto its top.
    scene.Add<Rigidbody2D>(below, [](Rigidbody2D& b) { b.SetGravityScale(-1.0F); });
    scene.Add<CircleCollider2D>(below);
    // Both circles have the default radius 0.5, so their centres come to rest about 0.5 from the
    // line. The limit of 0.4 leaves room for slight overlap, while a ball that passed through
    // would end on the other side of 0.
    Scene2D::Step(100);
    EXPECT_GT(TransformOf(above)->GetPosition().y, 0.4F);
    EXPECT_LT(TransformOf(below)->GetPosition().y, -0.4F);
}

TEST(Collider2D, ResetAndConsistencyDefaults)
{
    Scene2D scene;
    auto* go = scene.Make("defaults");
    // The object stays inactive while extreme values are set, and the activation at the end then
    // works with the values already limited.
    go->Deactivate(0);
    auto* box = scene.Add<BoxCollider2D>(go);
    auto* circle = scene.Add<CircleCollider2D>(go);
    auto* edge = scene.Add<EdgeCollider2D>(go);
    EXPECT_EQ(box->GetSize(), Vector2f(1.0F, 1.0F));
    EXPECT_FLOAT_EQ(circle->GetRadius(), 0.5F);
    EXPECT_EQ(edge->GetPoints()[0], Vector2f(-0.5F, 0.0F));

    // One component that is not a number rejects the whole size, so the valid 3 isn't taken
    // either.
    box->SetSize(Vector2f(std::nanf(""), 3.0F));
    EXPECT_EQ(box->GetSize(), Vector2f(1.0F, 1.0F));
    // Finite values are limited per component: -2 is raised to 0.0001 and 3 is kept.
    box->SetSize(Vector2f(-2.0F, 3.0F));
    EXPECT_EQ(box->GetSize(), Vector2f(0.0001F, 3.0F));
    // The radius has an upper limit too: 5,000,000 is cut to 1,000,000.
    circle->SetRadius(5e6F);
    EXPECT_FLOAT_EQ(circle->GetRadius(), 1000000.0F);
    go->Activate();
}
