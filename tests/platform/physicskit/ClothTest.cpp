// The kit's cloth over Bullet soft bodies: cooking, hanging from attachments, collisions,
// tearing, constraint distances, sleeping and the receive buffers.

#include <cmath>

#include <gtest/gtest.h>

#include "tests/platform/physicskit/ClothFixture.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace PhysicsKit;
using KitTest::ClothSheet;
using KitTest::KitWorld;

// The count is in floats, not particles, so callers pass vertexCount * 3. The buffers can be
// longer than what the cloth has written, and the tail is left out.
bool AllFinite(const std::vector<float>& values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Goes by the reported vertex count, so particles added by tearing are included. With no vertices
// reported it returns the starting 1e9, which fails the upper bounds the tests put on it.
float LowestY(const ClothSheet& sheet)
{
    float lowest = 1e9f;
    for (uint32_t i = 0; i < sheet.vertexCount; ++i)
        lowest = std::min(lowest, sheet.received[i * 3 + 1]);
    return lowest;
}

// A sheet made level at y = 1, from (-1, -1) to (1, 1) in x and z.
ClothDesc LevelSheetDesc(ClothSheet& sheet)
{
    ClothDesc desc = sheet.Desc();
    // A quarter turn of -90 degrees about x takes (x, y, 0) to (x, 0, -y), and the shift then
    // lifts it to y = 1. The x and z range given above holds for size 2 and top 1; a sheet of size
    // 1 and top 1 covers -1 to 0 in both instead.
    desc.globalPose.q = Quat::FromAxisAngle({1.0f, 0.0f, 0.0f}, -1.5707963f);
    desc.globalPose.p = {-1.0f, 1.0f, 0.0f};
    return desc;
}

// Two small static boxes holding the top corners of a 1 m sheet whose top is at y = 2.
void HangFromCorners(KitWorld& world, Cloth& cloth, float size)
{
    // The boxes take half extents, and 0.06 is less than the particle spacing of the sheets hung
    // here (1/11 and 1/9), so a box centred on a corner does not reach the neighbouring particles.
    // AttachToShape returns how many particles it took.
    Actor* left = world.AddStatic(ShapeDesc::MakeBox({0.06f, 0.06f, 0.06f}), {{0.0f, 2.0f, 0.0f}, {}});
    Actor* right = world.AddStatic(ShapeDesc::MakeBox({0.06f, 0.06f, 0.06f}), {{size, 2.0f, 0.0f}, {}});
    EXPECT_GT(cloth.AttachToShape(*left->GetShape(0), 0), 0u);
    EXPECT_GT(cloth.AttachToShape(*right->GetShape(0), 0), 0u);
}

// Small static posts holding the four corners of a 16 x 16 level sheet.
void HoldCorners(KitWorld& world, Cloth& cloth, const ClothSheet& sheet)
{
    // With 16 particles to a row, 0 and 15 end the first row, and 240 and 255 end the last (15 *
    // 16 = 240). The positions come from the receive buffer, so the cloth must already have been
    // created from this sheet.
    for (uint32_t corner : {0u, 15u, 240u, 255u})
    {
        const Vec3 p{sheet.received[corner * 3], sheet.received[corner * 3 + 1], sheet.received[corner * 3 + 2]};
        Actor* post = world.AddStatic(ShapeDesc::MakeBox({0.05f, 0.05f, 0.05f}), {p, {}});
        EXPECT_GT(cloth.AttachToShape(*post->GetShape(0), 0), 0u);
    }
}

TEST(ClothTest, CookedMeshRoundTripsAndDamagedBytesAreRefused)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 4, 1.0f, 2.0f, true);
    ASSERT_NE(sheet.mesh, nullptr);
    // 4 x 4 particles make 3 x 3 cells of two triangles, hence 16 and 18.
    EXPECT_EQ(sheet.mesh->GetVertexCount(), 16u);
    EXPECT_EQ(sheet.mesh->GetTriangleCount(), 18u);
    EXPECT_EQ(sheet.mesh->GetFlags() & kClothMeshTearable, kClothMeshTearable);

    ClothMeshDesc desc;
    desc.numVertices = 16;
    desc.numTriangles = 18;
    desc.points = sheet.positions.data();
    desc.triangles = sheet.indices.data();
    desc.triangleStrideBytes = 6;
    desc.flags = kMesh16BitIndices;
    BufferStream stream;
    ASSERT_TRUE(CookClothMesh(desc, stream));
    std::vector<uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetLength());
    // The shortened stream is tried before the bytes are altered, so the two refusals have
    // separate causes: missing data here, a bad index below.
    BufferStream truncated(bytes.data(), uint32_t(bytes.size() - 5));
    EXPECT_EQ(world.sdk->CreateClothMesh(truncated), nullptr);
    bytes[bytes.size() - 2] = 0x40; // a triangle index far past the vertices
    BufferStream corrupt(bytes.data(), uint32_t(bytes.size()));
    EXPECT_EQ(world.sdk->CreateClothMesh(corrupt), nullptr);
    EXPECT_TRUE(world.output.Saw("CreateClothMesh"));
}

TEST(ClothTest, SheetHangingFromTwoCollidersSettlesWithoutNaN)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 12, 1.0f, 2.0f);
    ClothDesc desc = sheet.Desc();
    desc.flags |= kClothBending | kClothDamping;
    desc.dampingCoefficient = 0.2f;
    Cloth* cloth = world.scene->CreateCloth(desc);
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(sheet.vertexCount, 144u); // written at creation
    EXPECT_EQ(sheet.indexCount, sheet.indices.size());
    // The sheet lies in the x-y plane, so its normals run along z; the absolute value leaves the
    // facing side open.
    for (uint32_t i = 0; i < sheet.vertexCount; ++i) // unit normals across the flat sheet
        ASSERT_NEAR(std::fabs(sheet.normals[i * 3 + 2]), 1.0f, 1e-4f) << i;
    HangFromCorners(world, *cloth, 1.0f);

    world.Step(0.02f, 300);
    ASSERT_TRUE(AllFinite(sheet.received, sheet.vertexCount * 3));
    ASSERT_TRUE(AllFinite(sheet.normals, sheet.vertexCount * 3));
    // The corners stay held; the free bottom edge hangs below them but not far.
    EXPECT_NEAR(sheet.received[1], 2.0f, 0.05f);
    // Index 11 is the last particle of the top row, the other held corner. Its y is the second of
    // its three floats.
    EXPECT_NEAR(sheet.received[11 * 3 + 1], 2.0f, 0.05f);
    const float lowest = LowestY(sheet);
    // The flat sheet's bottom edge starts at y = 1, so the bounds allow a sag of up to 0.6 m and a
    // rise of less than 0.05 m.
    EXPECT_LT(lowest, 1.05f);
    EXPECT_GT(lowest, 0.4f);
    // Settled: another second moves nothing much.
    const std::vector<float> before = sheet.received;
    world.Step(0.02f, 50);
    float moved = 0.0f;
    // Compares coordinate by coordinate, so the limit applies to the largest change along one axis
    // rather than to the distance moved.
    for (size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, std::fabs(before[i] - sheet.received[i]));
    EXPECT_LT(moved, 0.02f);
}

TEST(ClothTest, FallingSphereDentsTheSheetAndRestsOnIt)
{
    KitWorld world;
    // A horizontal sheet held at all four corners, a sphere dropped on its middle.
    ClothSheet sheet(*world.sdk, 16, 2.0f, 1.0f);
    ClothDesc desc = LevelSheetDesc(sheet);
    desc.flags |= kClothDamping | kClothCollisionTwoWay;
    desc.dampingCoefficient = 0.3f;
    desc.collisionResponseCoefficient = 1.0f;
    Cloth* cloth = world.scene->CreateCloth(desc);
    ASSERT_NE(cloth, nullptr);
    HoldCorners(world, *cloth, sheet);
    Actor* ball = world.AddSphere({0.0f, 1.6f, 0.0f}, 0.25f, 0.5f);
    // Three seconds, in which an unhindered ball would drop about 44 m; staying above 0.2
    // therefore means the sheet caught it.
    world.Step(0.01f, 300);
    ASSERT_TRUE(AllFinite(sheet.received, sheet.vertexCount * 3));
    const float ballY = ball->GetGlobalPose().p.y;
    // Caught by the cloth: below the sheet's rest height, far above the free fall.
    EXPECT_LT(ballY, 1.25f);
    EXPECT_GT(ballY, 0.2f);
    // The sheet under the ball is pushed down below its corners.
    EXPECT_LT(LowestY(sheet), 0.95f);
    EXPECT_NEAR(ball->GetLinearVelocity().y, 0.0f, 0.2f);
}

// Contacts push a falling ball back only when the cloth's collisions are two-way, by the
// response coefficient: one-way, the ball falls as if the sheet were not there while the
// sheet is still dented; at half response it is held less firmly than at full.
TEST(ClothTest, ContactsPushBodiesByTheResponseOnlyWhenTwoWay)
{
    struct Case
    {
        const char* what;
        bool twoWay;
        float response;
    };
    // The order matters: the comparisons after the loop read speeds[0] as one-way, speeds[1] as
    // half response and speeds[2] as full.
    const Case cases[] = {{"one-way", false, 1.0f}, {"two-way half", true, 0.5f}, {"two-way full", true, 1.0f}};
    float deepestDent = 0.0f;
    std::vector<float> speeds;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new world for each case keeps the earlier ball, posts and cloth from affecting the
        // next speed.
        KitWorld world;
        ClothSheet sheet(*world.sdk, 16, 2.0f, 1.0f);
        ClothDesc desc = LevelSheetDesc(sheet);
        desc.flags |= kClothDamping | (c.twoWay ? kClothCollisionTwoWay : 0u);
        desc.dampingCoefficient = 0.3f;
        desc.collisionResponseCoefficient = c.response;
        Cloth* cloth = world.scene->CreateCloth(desc);
        ASSERT_NE(cloth, nullptr);
        HoldCorners(world, *cloth, sheet);
        Actor* ball = world.AddSphere({0.0f, 1.6f, 0.0f}, 0.25f, 0.5f);
        // Starts at the sheet's rest height and keeps the lowest point over the 40 steps, so a
        // dent that springs back before the end still counts.
        float dent = 1.0f;
        for (int i = 0; i < 40; ++i)
        {
            world.Step(0.01f, 1);
            dent = std::min(dent, LowestY(sheet));
        }
        ASSERT_TRUE(AllFinite(sheet.received, sheet.vertexCount * 3));
        EXPECT_LT(dent, 0.95f) << "the ball dents the sheet";
        // Negated so that a faster fall gives a larger number. The ball's underside has 0.35 m to
        // fall, about 0.27 s, which leaves roughly 0.13 s of contact for the response to slow it.
        speeds.push_back(-ball->GetLinearVelocity().y);
        if (!c.twoWay)
        {
            deepestDent = dent;
            EXPECT_NEAR(speeds.back(), 9.81f * 0.4f, 0.05f) << "free fall for 0.4 s";
        }
    }
    EXPECT_GT(speeds[0], speeds[1] + 0.2f);
    EXPECT_GT(speeds[1], speeds[2] + 0.05f);
    EXPECT_LT(deepestDent, 0.8f) << "the one-way sheet is carried down with the ball";
}

// Self-collision keeps two layers of one cloth apart: the upper one, falling, comes to rest
// the self-collision thickness above the held lower one; without it, it falls through.
TEST(ClothTest, SelfCollisionKeepsLayersOfOneClothApart)
{
    constexpr int n = 5;
    constexpr float kSpacing = 0.25f;
    for (bool self : {true, false})
    {
        SCOPED_TRACE(self ? "self-collision" : "none");
        KitWorld world;
        std::vector<float> points;
        std::vector<uint16_t> triangles;
        for (float height : {1.0f, 1.3f})
        {
            // The first layer gets particles 0 to 24 and the second 25 to 49. No triangle joins
            // them, so the upper layer can fall freely although both belong to one mesh.
            const uint16_t base = uint16_t(points.size() / 3);
            for (int row = 0; row < n; ++row)
                for (int column = 0; column < n; ++column)
                    points.insert(points.end(), {float(column) * kSpacing, height, float(row) * kSpacing});
            for (int row = 0; row + 1 < n; ++row)
                for (int column = 0; column + 1 < n; ++column)
                {
                    const uint16_t a = uint16_t(base + row * n + column);
                    triangles.insert(triangles.end(), {a, uint16_t(a + n), uint16_t(a + 1), uint16_t(a + 1),
                                                       uint16_t(a + n), uint16_t(a + n + 1)});
                }
        }
        ClothMeshDesc meshDesc;
        meshDesc.numVertices = uint32_t(points.size() / 3);
        meshDesc.numTriangles = uint32_t(triangles.size() / 3);
        meshDesc.points = points.data();
        meshDesc.triangles = triangles.data();
        meshDesc.triangleStrideBytes = 6;
        meshDesc.flags = kMesh16BitIndices;
        BufferStream stream;
        ASSERT_TRUE(CookClothMesh(meshDesc, stream));
        // This cloth reports positions alone; the description is accepted without buffers for
        // normals, indices or parents.
        std::vector<float> received(points.size());
        uint32_t receivedCount = 0;
        ClothDesc desc;
        desc.clothMesh = world.sdk->CreateClothMesh(stream);
        desc.thickness = 0.02f;
        desc.selfCollisionThickness = 0.1f;
        // Collision with shapes is switched off so that the slab cannot be what stops the upper
        // layer. The attachment below still works with it off.
        desc.flags |= kClothDisableCollision | (self ? kClothSelfCollision : 0u);
        desc.meshData.verticesPosBegin = received.data();
        desc.meshData.maxVertices = meshDesc.numVertices;
        desc.meshData.numVerticesPtr = &receivedCount;
        Cloth* cloth = world.scene->CreateCloth(desc);
        ASSERT_NE(cloth, nullptr);
        // The lower layer is held flat by a thin static slab around it.
        Actor* slab = world.AddStatic(ShapeDesc::MakeBox({0.6f, 0.01f, 0.6f}), {{0.5f, 1.0f, 0.5f}, {}});
        // The slab spans y 0.99 to 1.01 and x and z from -0.1 to 1.1, so it takes in the 25 lower
        // particles and none of the upper ones at 1.3. The exact count guards against holding both
        // layers.
        EXPECT_EQ(cloth->AttachToShape(*slab->GetShape(0), 0), uint32_t(n * n));
        // In 1.5 s the upper layer would fall about 11 m unhindered, far more than the 0.3 m gap.
        world.Step(0.01f, 150);
        ASSERT_TRUE(AllFinite(received, uint32_t(received.size())));
        float upperLowest = 10.0f;
        for (int i = n * n; i < 2 * n * n; ++i)
            upperLowest = std::min(upperLowest, received[size_t(i) * 3 + 1]);
        for (int i = 0; i < n * n; ++i)
            ASSERT_NEAR(received[size_t(i) * 3 + 1], 1.0f, 1e-4f) << "the lower layer stays held";
        // With a self-collision thickness of 0.1 the upper layer should stop near y = 1.1; 0.02 is
        // allowed for sinking, which gives 1.08.
        if (self)
            EXPECT_GT(upperLowest, 1.0f + 0.1f - 0.02f);
        else
            EXPECT_LT(upperLowest, 0.9f);
    }
}

// Skinned use: with a collision sphere behind each constraint position (distance 0, so its
// surface touches the skinned pose) the particles cannot sink below the pose although
// their maximum distance would allow it; without a sphere they sink.
TEST(ClothTest, CollisionSpheresKeepParticlesInFrontOfTheirConstraintPositions)
{
    for (float radius : {0.5f, 0.0f})
    {
        SCOPED_TRACE(radius);
        KitWorld world;
        ClothSheet sheet(*world.sdk, 6, 1.0f, 1.0f);
        ClothDesc desc = LevelSheetDesc(sheet);
        desc.flags |= kClothDisableCollision;
        Cloth* cloth = world.scene->CreateCloth(desc);
        ASSERT_NE(cloth, nullptr);
        const uint32_t count = cloth->GetNumberOfParticles();
        // Copied before stepping because the receive buffer is overwritten as the cloth moves. It
        // already holds the levelled world positions, which the mesh's own points do not.
        const std::vector<float> pose(sheet.received.begin(), sheet.received.begin() + count * 3);
        // Normals pointing up put the spheres below the particles. With radius 0.5 and distance 0
        // the centre is at y = 0.5 and the surface touches the pose at y = 1.
        std::vector<float> up(count * 3, 0.0f);
        for (uint32_t i = 0; i < count; ++i)
            up[i * 3 + 1] = 1.0f;
        // The maximum distance of 0.3 leaves room to sink to about y = 0.7, so the 0.9 bound can
        // be met when the radius is 0.
        std::vector<ClothConstrainCoefficients> coefficients(count, {0.3f, 0.0f, radius, 0.0f});
        cloth->SetConstrainPositions(pose.data());
        cloth->SetConstrainNormals(up.data());
        cloth->SetConstrainCoefficients(coefficients.data());
        world.Step(0.02f, 100);
        const float lowest = LowestY(sheet);
        if (radius > 0.0f)
            EXPECT_GT(lowest, 1.0f - 1e-3f);
        else
            EXPECT_LT(lowest, 0.9f);
    }
}

TEST(ClothTest, DisabledCollisionLetsTheSphereThrough)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 8, 2.0f, 1.0f);
    ClothDesc desc = LevelSheetDesc(sheet);
    // Without gravity the sheet has no reason to move by itself, so a change in its height would
    // have to come from the ball. It therefore needs no posts to hold it.
    desc.flags &= ~kClothGravity;
    desc.flags |= kClothDisableCollision;
    ASSERT_NE(world.scene->CreateCloth(desc), nullptr);
    Actor* ball = world.AddSphere({0.0f, 1.6f, 0.0f}, 0.25f, 0.5f);
    world.Step(0.01f, 100);
    EXPECT_LT(ball->GetGlobalPose().p.y, 0.0f);
    EXPECT_NEAR(LowestY(sheet), 1.0f, 1e-3f); // without gravity it stays where it was made
}

TEST(ClothTest, TearingSplitsParticlesAndKeepsIndicesInRange)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 10, 1.0f, 2.0f, true);
    ClothDesc desc = sheet.Desc();
    desc.flags |= kClothTearable;
    desc.tearFactor = 1.3f;
    desc.density = 20.0f;
    Cloth* cloth = world.scene->CreateCloth(desc);
    ASSERT_NE(cloth, nullptr);
    HangFromCorners(world, *cloth, 1.0f);
    // A heavy weight hooked to the bottom middle pulls the sheet apart.
    cloth->SetExternalAcceleration({0.0f, -60.0f, 0.0f});
    // The load is a downward acceleration of 60 set on the cloth as a whole, applied for 4 s while
    // the two top corners are held.
    world.Step(0.01f, 400);

    // The 10 x 10 grid starts with 100 particles, so a larger count means at least one was split.
    // The buffers hold 200.
    EXPECT_GT(sheet.vertexCount, 100u);
    EXPECT_EQ(sheet.parentCount, sheet.vertexCount);
    EXPECT_LE(sheet.vertexCount, sheet.received.size() / 3);
    for (uint32_t i = 0; i < sheet.indexCount; ++i)
        ASSERT_LT(sheet.receivedIndices[i], sheet.vertexCount);
    // The original particles keep indices 0 to 99 and are their own parents. Those added by
    // splitting come after them and name another particle.
    for (uint32_t i = 0; i < sheet.parentCount; ++i)
        ASSERT_EQ(i < 100u, sheet.parents[i] == i) << i;
    // A parent has a lower index than the particle split from it, so following parents always ends
    // at an original particle.
    for (uint32_t i = 100; i < sheet.parentCount; ++i)
        ASSERT_LT(sheet.parents[i], i);
    EXPECT_TRUE(AllFinite(sheet.received, sheet.vertexCount * 3));
}

TEST(ClothTest, TearingStopsWhenTheReceiveBuffersAreFull)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 10, 1.0f, 2.0f, true);
    ClothDesc desc = sheet.Desc();
    desc.flags |= kClothTearable;
    desc.tearFactor = 1.05f;
    // Room for just four splits beyond the 100 original particles. The vectors themselves hold
    // 200, so the limit tested is the one stated in the description, not the allocation.
    desc.meshData.maxVertices = 104;
    Cloth* cloth = world.scene->CreateCloth(desc);
    ASSERT_NE(cloth, nullptr);
    HangFromCorners(world, *cloth, 1.0f);
    cloth->SetExternalAcceleration({0.0f, -80.0f, 0.0f});
    world.Step(0.01f, 200);
    // Equality needs tearing to reach the limit as well as stop there, hence the low tear factor
    // and the strong pull.
    EXPECT_EQ(sheet.vertexCount, 104u);
    EXPECT_EQ(cloth->GetNumberOfParticles(), 104u);
    for (uint32_t i = 0; i < sheet.indexCount; ++i)
        ASSERT_LT(sheet.receivedIndices[i], 104u);
}

TEST(ClothTest, ConstraintPositionsKeepParticlesWithinTheirMaximumDistance)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 6, 1.0f, 2.0f);
    ClothDesc desc = sheet.Desc();
    desc.flags |= kClothDisableCollision;
    Cloth* cloth = world.scene->CreateCloth(desc);
    ASSERT_NE(cloth, nullptr);
    const uint32_t count = cloth->GetNumberOfParticles();
    std::vector<ClothConstrainCoefficients> coefficients(count);
    // The first six particles are the top row; a distance of 0 pins them to their positions, so
    // the sheet hangs without attachments. The others may stray 0.1.
    for (uint32_t i = 0; i < count; ++i)
        coefficients[i].maxDistance = i < 6 ? 0.0f : 0.1f;
    // The mesh's points serve as constraint positions because this description sets no global
    // pose, so mesh and world coordinates agree.
    cloth->SetConstrainPositions(sheet.positions.data());
    cloth->SetConstrainCoefficients(coefficients.data());
    world.Step(0.02f, 100);
    std::vector<float> now(count * 3);
    cloth->GetPositions(now.data());
    for (uint32_t i = 0; i < count; ++i)
    {
        const float dx = now[i * 3] - sheet.positions[i * 3];
        const float dy = now[i * 3 + 1] - sheet.positions[i * 3 + 1];
        const float dz = now[i * 3 + 2] - sheet.positions[i * 3 + 2];
        EXPECT_LE(std::sqrt(dx * dx + dy * dy + dz * dz), coefficients[i].maxDistance + 1e-4f) << i;
    }
    // The free particles did sink, as far as the links let them.
    EXPECT_LT(now[35 * 3 + 1], sheet.positions[35 * 3 + 1] - 0.02f);
}

TEST(ClothTest, SleepingAndStaticClothsAreNotStepped)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 4, 1.0f, 2.0f);
    Cloth* cloth = world.scene->CreateCloth(sheet.Desc());
    ASSERT_NE(cloth, nullptr);
    // Nothing holds this sheet, so it would fall if it were stepped. Its bottom edge starts at y =
    // 1, and staying there is the sign that it was skipped.
    cloth->PutToSleep();
    EXPECT_TRUE(cloth->IsSleeping());
    world.Step(0.02f, 20);
    EXPECT_FLOAT_EQ(LowestY(sheet), 1.0f);
    // Made static before it is woken, so that in the next run the static flag alone keeps it
    // still.
    cloth->SetFlags(cloth->GetFlags() | kClothStatic);
    cloth->WakeUp(0.39999998f);
    EXPECT_FALSE(cloth->IsSleeping());
    EXPECT_EQ(cloth->GetWakeCounter(), 0.39999998f);
    world.Step(0.02f, 20);
    EXPECT_FLOAT_EQ(LowestY(sheet), 1.0f);
    cloth->SetFlags(cloth->GetFlags() & ~kClothStatic);
    world.Step(0.02f, 20);
    // With the flag cleared and the cloth still awake, 0.4 s of free fall takes the bottom edge
    // down about 0.78 m, to near 0.22.
    EXPECT_LT(LowestY(sheet), 0.5f);
}

TEST(ClothTest, InvalidDescriptionsAreRefusedAndReleaseFollowsUse)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 4, 1.0f, 2.0f);
    ClothDesc desc = sheet.Desc();
    desc.thickness = 0.0f;
    EXPECT_EQ(world.scene->CreateCloth(desc), nullptr);
    // A fresh description brings back the valid thickness, so the tearing flag is the one thing
    // wrong with the second attempt.
    desc = sheet.Desc();
    desc.flags |= kClothTearable; // the mesh was not cooked for tearing
    EXPECT_EQ(world.scene->CreateCloth(desc), nullptr);
    EXPECT_TRUE(world.output.Saw("CreateCloth"));

    Cloth* cloth = world.scene->CreateCloth(sheet.Desc());
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(world.scene->GetNbCloths(), 1u);
    // The mesh is still in use by the cloth, so this call leaves it in place and the count stays
    // at 1. Once the cloth is released, the same call removes it, and sheet.mesh must not be used
    // after that.
    world.sdk->ReleaseClothMesh(*sheet.mesh);
    EXPECT_EQ(world.sdk->GetNbClothMeshes(), 1u);
    world.scene->ReleaseCloth(*cloth);
    world.sdk->ReleaseClothMesh(*sheet.mesh);
    EXPECT_EQ(world.sdk->GetNbClothMeshes(), 0u);
}

TEST(ClothTest, ReleasedAttachmentShapeLetsTheClothFall)
{
    KitWorld world;
    ClothSheet sheet(*world.sdk, 6, 1.0f, 2.0f);
    Cloth* cloth = world.scene->CreateCloth(sheet.Desc());
    ASSERT_NE(cloth, nullptr);
    Actor* holder = world.AddStatic(ShapeDesc::MakeBox({2.0f, 0.06f, 0.1f}), {{0.5f, 2.0f, 0.0f}, {}});
    // The box reaches from y = 1.94 to 2.06 and past both ends of the sheet. Rows are 0.2 apart,
    // so it takes exactly the six particles of the top row.
    EXPECT_EQ(cloth->AttachToShape(*holder->GetShape(0), 0), 6u);
    world.Step(0.02f, 20);
    EXPECT_NEAR(sheet.received[1], 2.0f, 1e-3f);
    // Releasing the actor takes its shape along, and the cloth must drop the attachments to it by
    // itself; the test never detaches them.
    world.scene->ReleaseActor(*holder);
    EXPECT_EQ(cloth->GetAttachmentCount(), 0u);
    world.Step(0.02f, 20);
    // In 0.4 s the freed top corner falls about 0.78 m from y = 2, to near 1.22.
    EXPECT_LT(sheet.received[1], 1.5f);
}

} // namespace
