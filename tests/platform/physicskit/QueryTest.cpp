// Scene queries through the kit on a known scene: rays (closest, any, all), groups and
// the raycasting flag, mesh hits, sweeps, and accurate against coarse overlaps.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/physicskit/BufferStream.h"
#include "platform/physicskit/Cooking.h"
#include "platform/physicskit/TriangleMesh.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

// Along +z from the origin at y = 1: a skipped trigger at z 2, a box (group 1) with its
// near face at z 4.5, a sphere (group 2) with its near side at z 9.5, and a far sphere at z 1000.
struct QueryScene : KitWorld
{
    // Without gravity the dynamic sphere would hold its place even if a test stepped the world.
    // The KitWorld base is built first, so the body can already add actors.
    QueryScene() : KitWorld({0.0f, 0.0f, 0.0f})
    {
        ShapeDesc zone = ShapeDesc::MakeBox({1.0f, 1.0f, 0.5f});
        zone.shapeFlags |= kShapeTriggerEnable | kShapeDisableRaycasting;
        trigger = AddStatic(zone, {{0.0f, 1.0f, 2.0f}, {}});
        ShapeDesc boxShape = ShapeDesc::MakeBox({0.5f, 0.5f, 0.5f});
        // A group is a bit position in the queries' mask: ~(1u << 1) leaves out group 1, which is
        // this box.
        boxShape.group = 1;
        box = AddStatic(boxShape, {{0.0f, 1.0f, 5.0f}, {}});
        ShapeDesc sphereShape = ShapeDesc::MakeSphere(0.5f);
        sphereShape.group = 2;
        // The one dynamic actor of the scene, so ShapesType::Dynamic and ShapesType::Static
        // separate it from the rest.
        sphere = AddDynamic(sphereShape, {{0.0f, 1.0f, 10.0f}, {}});
        far = AddStatic(ShapeDesc::MakeSphere(1.0f), {{0.0f, 1.0f, 1000.0f}, {}});
    }
    Actor* trigger;
    Actor* box;
    Actor* sphere;
    Actor* far;
};

// The direction has length 1 and the origin lies at z 0, so a hit's distance equals its z.
const Ray kAlongZ{{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

TEST(KitQuery, ClosestRayHitsTheNearestShapeOfTheGivenGroups)
{
    QueryScene world;
    RaycastHit hit;
    ASSERT_TRUE(world.scene->RaycastClosestShape(kAlongZ, ShapesType::All, hit));
    EXPECT_EQ(hit.shape, world.box->GetShape(0));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.worldImpact.z, 4.5f, 1e-3f);
    // The normal faces back along the ray, out of the box's near face.
    EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-3f);

    // With bit 1 cleared the ray passes through the box and reaches the sphere's near side at 10 -
    // 0.5 = 9.5.
    ASSERT_TRUE(world.scene->RaycastClosestShape(kAlongZ, ShapesType::All, hit, ~(1u << 1)));
    EXPECT_EQ(hit.shape, world.sphere->GetShape(0));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);

    // Here the box is passed over for being static, with the group mask left at its default.
    ASSERT_TRUE(world.scene->RaycastClosestShape(kAlongZ, ShapesType::Dynamic, hit));
    EXPECT_EQ(hit.shape, world.sphere->GetShape(0));
    // The reach of 4 ends before the box's face at 4.5. Distance is the limit here, since the mask
    // admits every group.
    EXPECT_FALSE(world.scene->RaycastClosestShape(kAlongZ, ShapesType::All, hit, 0xFFFFFFFFu, 4.0f));
}

TEST(KitQuery, AllHitsComeNearestFirstWithinTheDistance)
{
    QueryScene world;
    std::vector<RaycastHit> hits;
    ASSERT_EQ(world.scene->RaycastAllShapes(kAlongZ, ShapesType::All, hits), 3u);
    EXPECT_EQ(hits[0].shape, world.box->GetShape(0));
    EXPECT_EQ(hits[1].shape, world.sphere->GetShape(0));
    // The largest distance reaches across the world.
    EXPECT_EQ(hits[2].shape, world.far->GetShape(0));
    EXPECT_NEAR(hits[2].distance, 999.0f, 1e-2f);
    // A reach of 6 takes in the box at 4.5 but not the sphere at 9.5.
    EXPECT_EQ(world.scene->RaycastAllShapes(kAlongZ, ShapesType::All, hits, 0xFFFFFFFFu, 6.0f), 1u);
    // A second query replaces the first one's results.
    EXPECT_EQ(world.scene->RaycastAllShapes({{0.0f, 50.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, ShapesType::All, hits), 0u);
    EXPECT_TRUE(hits.empty());
}

TEST(KitQuery, TheRaycastingFlagHidesAShapeFromRaysOnly)
{
    QueryScene world;
    // A reach of 3 covers the zone, whose near face is at 1.5, but not the box at 4.5, so the
    // answer depends on the zone alone.
    EXPECT_FALSE(world.scene->RaycastAnyShape({{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, ShapesType::All, 0xFFFFFFFFu, 3.0f));
    std::vector<Shape*> shapes;
    // The overlap finds the zone although it is a trigger and closed to rays.
    EXPECT_EQ(world.scene->OverlapSphereShapes({{0.0f, 1.0f, 2.0f}, 0.1f}, ShapesType::All, shapes), 1u);
    // The zone remains a trigger, so the hit that follows shows that being a trigger does not hide
    // it from rays. The change counts at once, without a step.
    world.trigger->GetShape(0)->SetFlag(kShapeDisableRaycasting, false);
    EXPECT_TRUE(world.scene->RaycastAnyShape({{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, ShapesType::All, 0xFFFFFFFFu, 3.0f));
}

TEST(KitQuery, RaysSeeBodiesWhereTheLastStepLeftThem)
{
    KitWorld world;
    Actor* ball = world.AddSphere({0.0f, 10.0f, 0.0f}, 0.5f);
    // One second of falling takes the ball about 5 m down. A query still using the start pose
    // would report an impact near 10.5.
    world.Step(0.02f, 50);
    const float y = ball->GetGlobalPosition().y;
    RaycastHit hit;
    ASSERT_TRUE(world.scene->RaycastClosestShape({{0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, ShapesType::All, hit));
    EXPECT_NEAR(hit.worldImpact.y, y + 0.5f, 1e-3f);
}

TEST(KitQuery, MeshHitsCarryTheFaceAndBarycentricCoordinates)
{
    KitWorld world;
    const float points[] = {0, 0, 0, 4, 0, 0, 4, 0, 4, 0, 0, 4};
    // The square is split along x = z: face 0 covers the side where x is larger, face 1 the side
    // where z is larger. Both wind so that their normals point up, towards the ray.
    const uint16_t triangles[] = {0, 2, 1, 0, 3, 2};
    TriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = points;
    desc.triangles = triangles;
    // Three indices of two bytes each. The stride and the 16-bit flag must both match the element
    // type of the triangles array.
    desc.triangleStrideBytes = 6;
    desc.flags = kMesh16BitIndices;
    BufferStream stream;
    ASSERT_TRUE(CookTriangleMesh(desc, stream));
    TriangleMesh* mesh = world.sdk->CreateTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    world.AddStatic(ShapeDesc::MakeTriangleMesh(mesh));
    RaycastHit hit;
    ASSERT_TRUE(world.scene->RaycastClosestShape({{1.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}}, ShapesType::All, hit));
    // The ray comes down at x 1, z 3, where z is larger, which is face 1.
    EXPECT_EQ(hit.faceID, 1u);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    // The impact rebuilt from the face's corners and (u, v).
    const float* v = mesh->GetVertices();
    // Face 1 begins at the fourth index. The mesh hands out 32-bit indices although it was cooked
    // from 16-bit ones.
    const uint32_t* idx = mesh->GetIndices() + 3;
    // The first corner's weight is what u and v leave of 1. With the corners in the order 0, 3, 2
    // the impact has u 0.5, v 0.25 and w 0.25: x = 4 * 0.25 = 1 and z = 4 * 0.5 + 4 * 0.25 = 3.
    const float w = 1.0f - hit.u - hit.v;
    const float x = w * v[idx[0] * 3] + hit.u * v[idx[1] * 3] + hit.v * v[idx[2] * 3];
    const float z = w * v[idx[0] * 3 + 2] + hit.u * v[idx[1] * 3 + 2] + hit.v * v[idx[2] * 3 + 2];
    EXPECT_NEAR(x, 1.0f, 1e-4f);
    EXPECT_NEAR(z, 3.0f, 1e-4f);
}

TEST(KitQuery, CapsuleSweepStopsAtTheFirstShape)
{
    QueryScene world;
    SweepHit hits[4];
    const Capsule capsule{{0.0f, 0.8f, 0.0f}, {0.0f, 1.2f, 0.0f}, 0.25f};
    // The capsule passes through the trigger zone without a hit, and the far sphere lies beyond
    // the 20 units of motion, which leaves two of the four slots unused.
    ASSERT_EQ(world.scene->LinearCapsuleSweep(capsule, {0.0f, 0.0f, 20.0f}, ShapesType::All, 4, hits), 2u);
    EXPECT_EQ(hits[0].hitShape, world.box->GetShape(0));
    // t is a fraction of the motion, so it is scaled by 20 to give a distance. The capsule's front
    // starts at z 0.25 and meets the face at 4.5 after 4.25, a t of about 0.2125.
    EXPECT_NEAR(hits[0].t * 20.0f, 4.25f, 0.02f);
    EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-2f);
    EXPECT_EQ(hits[1].hitShape, world.sphere->GetShape(0));
    const Box box{{0.0f, 1.0f, 0.0f}, {0.25f, 0.25f, 0.25f}, {}};
    // There is room for one hit and the mask leaves out the box, so the slot goes to the sphere
    // behind it.
    ASSERT_EQ(world.scene->LinearOBBSweep(box, {0.0f, 0.0f, 20.0f}, ShapesType::All, 1, hits, ~(1u << 1)), 1u);
    EXPECT_EQ(hits[0].hitShape, world.sphere->GetShape(0));
}

TEST(KitQuery, AccurateOverlapsLeaveOutShapesOnlyTheirBoundsTouch)
{
    QueryScene world;
    // Near the corner of the sphere's bounding box, outside the sphere itself.
    const Sphere probe{{0.45f, 1.45f, 10.45f}, 0.05f};
    std::vector<Shape*> shapes;
    // The last argument turns the accurate test off. The probe lies 0.45 from the sphere's centre
    // on each axis, inside its bounds of 0.5, but about 0.78 away in a straight line, more than
    // the two radii of 0.55 together.
    EXPECT_EQ(world.scene->OverlapSphereShapes(probe, ShapesType::All, shapes, 0xFFFFFFFFu, false), 1u);
    EXPECT_EQ(world.scene->OverlapSphereShapes(probe, ShapesType::All, shapes), 0u);
    EXPECT_FALSE(world.scene->CheckOverlapSphere(probe));
    EXPECT_TRUE(world.scene->CheckOverlapSphere({{0.0f, 1.0f, 10.3f}, 0.05f}));
    // This box spans z 3.4 to 4.6 and so reaches 0.1 into the scene's box, whose face is at 4.5.
    EXPECT_TRUE(world.scene->CheckOverlapOBB({{0.0f, 1.0f, 4.0f}, {0.3f, 0.3f, 0.6f}, {}}));
    // With its round ends the capsule spans z 5.7 to 9.3, leaving 0.2 to the box behind it and 0.2
    // to the sphere ahead.
    EXPECT_FALSE(world.scene->CheckOverlapCapsule({{0.0f, 1.0f, 6.0f}, {0.0f, 1.0f, 9.0f}, 0.3f}));
    // The same probe as the one found above, now asked of static shapes, while the sphere is
    // dynamic.
    EXPECT_FALSE(world.scene->CheckOverlapSphere({{0.0f, 1.0f, 10.3f}, 0.05f}, ShapesType::Static));
}

// Reports get what the list forms return, in the same order, until they answer false.
TEST(KitQuery, ReportsReceiveTheHitsAndShapesUntilTheyStop)
{
    struct HitReport final : RaycastReport
    {
        bool OnHit(const RaycastHit& hit) override
        {
            shapes.push_back(hit.shape);
            // The hit is stored before the answer is given, so a limit of n receives exactly n
            // hits; a limit of 0 would still receive one.
            return shapes.size() < limit;
        }
        std::vector<Shape*> shapes;
        size_t limit = 100;
    };
    QueryScene world;
    HitReport rays;
    EXPECT_EQ(world.scene->RaycastAllShapes(kAlongZ, ShapesType::All, rays), 3u);
    EXPECT_EQ(rays.shapes, (std::vector<Shape*>{world.box->GetShape(0), world.sphere->GetShape(0), world.far->GetShape(0)}));
    HitReport first;
    first.limit = 1;
    // The hit on which the report answers false is counted in the result.
    EXPECT_EQ(world.scene->RaycastAllShapes(kAlongZ, ShapesType::All, first), 1u);
    EXPECT_EQ(first.shapes, std::vector<Shape*>{world.box->GetShape(0)});

    struct BatchReport final : ShapeEntityReport
    {
        bool OnEvent(uint32_t count, Shape* const* batch) override
        {
            batches.push_back(count);
            shapes.insert(shapes.end(), batch, batch + count);
            // The limit counts batches here, not shapes, so a limit of 1 still takes a whole
            // batch.
            return batches.size() < limit;
        }
        std::vector<uint32_t> batches;
        std::vector<Shape*> shapes;
        size_t limit = 100;
    };
    KitWorld crowd;
    // The centres run from x 0 to 1.49, so every sphere lies well inside the query sphere of
    // radius 2 around 0.75.
    for (int i = 0; i < 150; ++i)
        crowd.AddStatic(ShapeDesc::MakeSphere(0.1f), {{0.01f * static_cast<float>(i), 0.0f, 0.0f}, {}});
    const Sphere around{{0.75f, 0.0f, 0.0f}, 2.0f};
    std::vector<Shape*> listed;
    ASSERT_EQ(crowd.scene->OverlapSphereShapes(around, ShapesType::All, listed), 150u);
    BatchReport all;
    EXPECT_EQ(crowd.scene->OverlapSphereShapes(around, ShapesType::All, all), 150u);
    // Shapes arrive in batches of at most 64, and the last one carries the rest: 150 - 128 = 22.
    EXPECT_EQ(all.batches, (std::vector<uint32_t>{64, 64, 22}));
    EXPECT_EQ(all.shapes, listed);
    BatchReport one;
    one.limit = 1;
    // The return value is the number of shapes handed over before the stop, not the 150 that
    // match.
    EXPECT_EQ(crowd.scene->OverlapSphereShapes(around, ShapesType::All, one), 64u);
    EXPECT_EQ(one.batches, std::vector<uint32_t>{64});
}

TEST(KitQuery, BoundsOverlapStopsAtTheGivenCount)
{
    KitWorld world;
    // Each box reaches 0.4 to either side of its centre, which leaves gaps of 0.2 between
    // neighbours.
    for (int i = 0; i < 10; ++i)
        world.AddStatic(ShapeDesc::MakeBox({0.4f, 0.4f, 0.4f}), {{static_cast<float>(i), 0.0f, 0.0f}, {}});
    Shape* out[16];
    EXPECT_EQ(world.scene->OverlapAABBShapes({{-1.0f, -1.0f, -1.0f}, {20.0f, 1.0f, 1.0f}}, ShapesType::All, 16, out), 10u);
    // Ten boxes match, but the count given is also the room allowed in out, so the query ends at
    // 4.
    EXPECT_EQ(world.scene->OverlapAABBShapes({{-1.0f, -1.0f, -1.0f}, {20.0f, 1.0f, 1.0f}}, ShapesType::All, 4, out), 4u);
    // The region from x 2.7 to 3.2 lies within box 3, which spans 2.6 to 3.4; box 2 ends at 2.4
    // and box 4 starts at 3.6.
    EXPECT_EQ(world.scene->OverlapAABBShapes({{2.7f, -1.0f, -1.0f}, {3.2f, 1.0f, 1.0f}}, ShapesType::All, 16, out), 1u);
}

TEST(KitQuery, SingleShapeRaysIgnoreGroupsAndFlags)
{
    QueryScene world;
    RaycastHit hit;
    // The shape is asked directly, so the flag that hides it from scene rays has no effect, and
    // the hit lies on its near face at 2 - 0.5 = 1.5.
    ASSERT_TRUE(world.trigger->GetShape(0)->Raycast(kAlongZ, 100.0f, hit));
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    // A miss: the ray runs at y 5, above the box's top at 1.5.
    EXPECT_FALSE(world.box->GetShape(0)->Raycast({{0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}, 100.0f, hit));
    const Bounds3 bounds = world.box->GetShape(0)->GetWorldBounds();
    // The bounds are the box's own extent, 5 - 0.5 to 5 + 0.5, with no visible margin added.
    EXPECT_NEAR(bounds.min.z, 4.5f, 1e-4f);
    EXPECT_NEAR(bounds.max.z, 5.5f, 1e-4f);
}

} // namespace
