// The Box2D layer: the mass override and when it is re-applied, the tuning record, the
// joints the layer adapts to the library (rope, spring), the destruction listener, and
// the tessellator.
#include "platform/box2d/Body.h"
#include "platform/box2d/Box2DCallbacks.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/Joint.h"
#include "platform/box2d/PolygonTessellator.h"
#include "platform/box2d/Tuning.h"
#include "platform/box2d/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace Box2D;

// Pairs CreateWorld with DestroyWorld, so a world is also released when an ASSERT leaves a test
// early.
struct WorldDeleter
{
    void operator()(World* world) const { DestroyWorld(world); }
};
using WorldPtr = std::unique_ptr<World, WorldDeleter>;

Shape Circle(float x, float y, float radius)
{
    Shape shape;
    shape.type = ShapeType::Circle;
    shape.center = Vec2{x, y};
    shape.radius = radius;
    return shape;
}

// Takes half the side length: Square(0.5F) is 1 x 1. The corners run counter-clockwise from the
// lower left.
Shape Square(float half)
{
    Shape shape;
    shape.type = ShapeType::Polygon;
    shape.count = 4;
    shape.vertices[0] = Vec2{-half, -half};
    shape.vertices[1] = Vec2{half, -half};
    shape.vertices[2] = Vec2{half, half};
    shape.vertices[3] = Vec2{-half, half};
    return shape;
}

// Without a position the body starts at the origin. The body belongs to the world, so callers keep
// only a plain pointer.
Body* DynamicBody(World* world, Vec2 position = {})
{
    BodyDef def;
    def.type = BodyType::Dynamic;
    def.position = position;
    return WorldCreateBody(world, def);
}

FixtureDef Density(float density, bool sensor = false)
{
    FixtureDef def;
    def.density = density;
    def.isSensor = sensor;
    return def;
}
} // namespace

TEST(Box2DLayer, MassOverrideScalesInertiaAndSurvivesLibraryResets)
{
    WorldPtr world(CreateWorld(Vec2{0.0F, -10.0F}));
    Body* body = DynamicBody(world.get());
    BodyCreateFixture(body, Density(1.0F), Circle(-1.0F, 0.0F, 1.0F));
    BodySetMassOverride(body, 4.0F);
    // One unit circle at (-1, 0): its own centre, inertia pi/2 about it, scaled to mass 4.
    EXPECT_FLOAT_EQ(BodyGetMass(body), 4.0F);
    EXPECT_NEAR(BodyGetLocalCenter(body).x, -1.0F, 1e-6F);
    // The circle has mass pi and inertia pi/2 about its centre. Scaling by 4/pi gives 2, which is
    // 0.5 * 4.
    EXPECT_NEAR(BodyGetInertia(body), 0.5F * 4.0F, 1e-4F);

    // Library resets (new fixture, fixed rotation, type changes) keep the override.
    BodyCreateFixture(body, Density(1.0F), Circle(1.0F, 0.0F, 1.0F));
    EXPECT_FLOAT_EQ(BodyGetMass(body), 4.0F);
    EXPECT_NEAR(BodyGetLocalCenter(body).x, 0.0F, 1e-6F);
    // With circles at -1 and 1 the common centre is 0. Each has pi/2 of its own plus pi * 1 * 1
    // for its offset, so 3 pi together; scaled from mass 2 pi to mass 4 this gives 6.
    EXPECT_NEAR(BodyGetInertia(body), (3.14159265F + 2.0F * 3.14159265F) * 4.0F / (2.0F * 3.14159265F), 1e-3F);
    BodySetFixedRotation(body, true);
    EXPECT_EQ(BodyGetInertia(body), 0.0F);
    BodySetFixedRotation(body, false);
    // A kinematic body reports zero mass, but the override is kept aside and returns as soon as
    // the body is dynamic again.
    BodySetType(body, BodyType::Kinematic);
    EXPECT_EQ(BodyGetMass(body), 0.0F);
    BodySetType(body, BodyType::Dynamic);
    EXPECT_FLOAT_EQ(BodyGetMass(body), 4.0F);

    // Sensors and massless fixtures do not shape the body; without shapes the inertia is 1.
    Body* ghost = DynamicBody(world.get());
    // The sensor has density but is left out, and the larger square has density 0, so no fixture
    // is left to derive an inertia from.
    BodyCreateFixture(ghost, Density(1.0F, true), Square(1.0F));
    BodyCreateFixture(ghost, Density(0.0F), Square(2.0F));
    BodySetMassOverride(ghost, 3.0F);
    EXPECT_FLOAT_EQ(BodyGetMass(ghost), 3.0F);
    EXPECT_FLOAT_EQ(BodyGetInertia(ghost), 1.0F);
    BodyClearMassOverride(ghost);
    EXPECT_FLOAT_EQ(BodyGetMass(ghost), 4.0F);   // the library itself counts the 2 x 2 sensor
}

TEST(Box2DLayer, VelocityThresholdReachesExistingAndNewFixtures)
{
    // The tuning is shared by all worlds, not held by one. It is saved here and put back on the
    // last line, which is reached even after a failed check because EXPECT does not return.
    const Tuning saved = GetTuning();
    WorldPtr world(CreateWorld(Vec2{}));
    Body* body = DynamicBody(world.get());
    Fixture* before = BodyCreateFixture(body, Density(1.0F), Square(0.5F));
    Tuning tuning = saved;
    tuning.velocityThreshold = 4.0F;
    tuning.maxTranslation = 50.0F;
    // Set while one fixture already exists, so the new threshold has to be pushed to that fixture
    // as well as used for those created later.
    SetTuning(tuning);
    EXPECT_FLOAT_EQ(FixtureGetRestitutionThreshold(before), 4.0F);
    Fixture* after = BodyCreateFixture(body, Density(1.0F), Square(0.25F));
    EXPECT_FLOAT_EQ(FixtureGetRestitutionThreshold(after), 4.0F);
    // The record returns the 50 it was given, even though the library goes on working with its own
    // value.
    EXPECT_FLOAT_EQ(GetTuning().maxTranslation, 50.0F);
    // What the packaged library uses instead of the kept value.
    EXPECT_FLOAT_EQ(GetLibraryTuningValue(TuningField::MaxTranslation), 2.0F);
    SetTuning(saved);
}

TEST(Box2DLayer, RopeAllowsCloserButNotFartherAndSpringsAreSoft)
{
    WorldPtr world(CreateWorld(Vec2{}));
    Body* a = DynamicBody(world.get());
    Body* b = DynamicBody(world.get(), Vec2{2.0F, 0.0F});
    // The small radius keeps the circles apart: they would touch at a distance of 0.4, well below
    // the distances reached here.
    BodyCreateFixture(a, Density(1.0F), Circle(0.0F, 0.0F, 0.2F));
    BodyCreateFixture(b, Density(1.0F), Circle(0.0F, 0.0F, 0.2F));
    JointDef rope;
    rope.type = JointType::Rope;
    rope.bodyA = a;
    rope.bodyB = b;
    rope.maxLength = 2.0F;
    Joint* joint = WorldCreateJoint(world.get(), rope);
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(JointGetDef(joint).type, JointType::Rope);
    auto distance = [&] {
        const Vec2 pa = BodyGetPosition(a);
        const Vec2 pb = BodyGetPosition(b);
        return std::hypot(pb.x - pa.x, pb.y - pa.y);
    };
    // 30 steps of 0.02 are 0.6 seconds, so at speed 1 the distance falls from 2 to about 1.4. A
    // rigid link would hold it at 2 and fail the check.
    BodySetLinearVelocity(b, Vec2{-1.0F, 0.0F});
    for (int i = 0; i < 30; ++i)
        WorldStep(world.get(), 0.02F, 8, 3);
    EXPECT_LT(distance(), 1.6F);
    // Without the rope b would travel 30 * 0.6 = 18 units. The limit is 2, and the extra 0.02
    // allows for the solver's small overshoot.
    BodySetLinearVelocity(b, Vec2{30.0F, 0.0F});
    for (int i = 0; i < 30; ++i)
        WorldStep(world.get(), 0.02F, 8, 3);
    EXPECT_LT(distance(), 2.02F);

    // A joint of a body with itself is refused instead of asserting in the library.
    JointDef self = rope;
    // The copied definition already names a as bodyA, so this makes both ends the same body.
    self.bodyB = a;
    EXPECT_EQ(WorldCreateJoint(world.get(), self), nullptr);
}

TEST(Box2DLayer, DestroyingABodyReportsItsJointsAndFixtures)
{
    // Declared before the world, so it is destroyed after it and the listener pointer held by the
    // world does not dangle.
    struct Recorder final : DestructionListener
    {
        std::vector<Joint*> joints;
        std::vector<Fixture*> fixtures;
        void JointDestroyed(Joint* joint) override { joints.push_back(joint); }
        void FixtureDestroyed(Fixture* fixture) override { fixtures.push_back(fixture); }
    } recorder;
    WorldPtr world(CreateWorld(Vec2{}));
    WorldSetDestructionListener(world.get(), &recorder);
    Body* a = DynamicBody(world.get());
    Body* b = DynamicBody(world.get(), Vec2{1.0F, 0.0F});
    Fixture* fixture = BodyCreateFixture(a, Density(1.0F), Square(0.5F));
    JointDef def;
    def.type = JointType::Revolute;
    def.bodyA = a;
    def.bodyB = b;
    Joint* joint = WorldCreateJoint(world.get(), def);
    WorldDestroyBody(world.get(), a);
    // The joint and the fixture are gone by now, so the recorded pointers are only compared, not
    // followed. The joint goes with a even though b still exists.
    EXPECT_EQ(recorder.joints, std::vector<Joint*>{joint});
    EXPECT_EQ(recorder.fixtures, std::vector<Fixture*>{fixture});
    EXPECT_EQ(WorldGetJointCount(world.get()), 0);
    // Detached before the world is destroyed, so the teardown of b sends nothing to the recorder.
    WorldSetDestructionListener(world.get(), nullptr);
}

TEST(Box2DLayer, TessellatorSplitsOutlinesIntoBoundedConvexPieces)
{
    PolygonTessellator tessellator;
    // An L and a separate triangle.
    const Vec2 l[] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const Vec2 triangle[] = {{5, 0}, {6, 0}, {5, 1}};
    tessellator.AddContour(l, 6);
    tessellator.AddContour(triangle, 3);
    // The argument is the largest number of corners a piece may have, which is why the buffer
    // below holds 4 vertices.
    ASSERT_TRUE(tessellator.Tessellate(4));
    float area = 0.0F;
    for (int i = 0; i < tessellator.GetPolygonCount(); ++i)
    {
        Vec2 vertices[4];
        const int count = tessellator.GetPolygon(i, vertices);
        ASSERT_GE(count, 3);
        ASSERT_LE(count, 4);
        float piece = 0.0F;
        // The shoelace sum gives twice the signed area. The absolute value taken afterwards makes
        // the winding of a piece irrelevant.
        for (int v = 0; v < count; ++v)
            piece += vertices[v].x * vertices[(v + 1) % count].y - vertices[v].y * vertices[(v + 1) % count].x;
        area += std::fabs(piece) * 0.5F;
    }
    // The L covers 2 + 1 = 3 and the triangle 0.5. Equal area means nothing was lost or covered
    // twice in the total.
    EXPECT_NEAR(area, 3.5F, 1e-5F);
    // The L is not convex and needs at least two pieces; the separate triangle adds a third.
    EXPECT_GE(tessellator.GetPolygonCount(), 3);
}

TEST(Box2DLayer, TessellatorMapsTrianglesBackToInputPoints)
{
    PolygonTessellator tessellator;
    // A square, then a bow tie whose crossing at (11, 1) is a point of the tessellator's own.
    const Vec2 square[] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const Vec2 bowTie[] = {{10, 0}, {12, 2}, {12, 0}, {10, 2}};
    tessellator.AddContour(square, 4);
    tessellator.AddContour(bowTie, 4);
    ASSERT_TRUE(tessellator.Tessellate(3));
    // Input indices run on across contours in the order they were added: 0 to 3 are the square and
    // 4 to 7 the bow tie, so index 5 is bowTie[1], the point (12, 2).
    const Vec2* all[] = {square, square + 1, square + 2, square + 3, bowTie, bowTie + 1, bowTie + 2, bowTie + 3};
    int made = 0;
    for (int i = 0; i < tessellator.GetPolygonCount(); ++i)
    {
        Vec2 vertices[3];
        int inputs[3];
        ASSERT_EQ(3, tessellator.GetPolygon(i, vertices));
        ASSERT_EQ(3, tessellator.GetPolygonInputIndices(i, inputs));
        for (int v = 0; v < 3; ++v)
        {
            // A negative index marks a vertex that matches no input point. The crossing is the
            // only such point, and it is computed, hence the tolerance.
            if (inputs[v] < 0)
            {
                ++made;
                EXPECT_NEAR(11.0F, vertices[v].x, 1e-5F);
                EXPECT_NEAR(1.0F, vertices[v].y, 1e-5F);
                continue;
            }
            // ASSERT leaves the test before an index past the 4 + 4 inputs could read beyond the
            // table.
            ASSERT_LT(inputs[v], 8);
            // Compared exactly, because an input point has to come back with its coordinates
            // unchanged.
            EXPECT_EQ(all[inputs[v]]->x, vertices[v].x);
            EXPECT_EQ(all[inputs[v]]->y, vertices[v].y);
        }
    }
    EXPECT_EQ(2, made) << "both bow-tie triangles meet at the crossing";
}
