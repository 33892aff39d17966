// Mesh cooking and the cooked byte format: round trips, refusal of bad input, reads
// bounded by the bytes written, and truncated or corrupted streams rejected.

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/physicskit/BufferStream.h"
#include "platform/physicskit/ConvexMesh.h"
#include "platform/physicskit/Cooking.h"
#include "platform/physicskit/TriangleMesh.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

// Cooks a flat quad and a cube into memory streams, then creates meshes from the bytes and checks
// the geometry, the mass properties and the errors reported. QuadDesc describes the quad and
// CookedQuad turns it into a stream, which tests read whole, cut short or with four bytes
// overwritten. Failures in creation are looked up in the output of the KitWorld, while cooking
// takes an optional error sink of its own and needs no world. The points form a 4 by 4 m square at
// y = 0.
const float kQuadPoints[] = {-2, 0, -2, 2, 0, -2, 2, 0, 2, -2, 0, 2};
// Both triangles are wound so that their normals point to +y: for 0, 2, 1 the edges (4, 0, 4) and
// (4, 0, 0) have the cross product (0, 16, 0).
const uint16_t kQuadTriangles[] = {0, 2, 1, 0, 3, 2};

// The description only points at the arrays, so they must outlive its use. Tests that need a
// variation change their own copy of it.
TriangleMeshDesc QuadDesc()
{
    TriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 2;
    desc.points = kQuadPoints;
    desc.triangles = kQuadTriangles;
    // Three 16-bit indices take 6 bytes, which has to agree with the index flag set below.
    desc.triangleStrideBytes = 6;
    desc.flags = kMesh16BitIndices;
    return desc;
}

BufferStream CookedQuad()
{
    BufferStream stream;
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(CookTriangleMesh(QuadDesc(), stream));
    return stream;
}

TEST(KitCooking, TriangleMeshRoundTripsThroughAStream)
{
    KitWorld world;
    BufferStream stream = CookedQuad();
    TriangleMesh* mesh = world.sdk->CreateTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    ASSERT_EQ(mesh->GetTriangleCount(), 2u);
    EXPECT_EQ(0, std::memcmp(mesh->GetVertices(), kQuadPoints, sizeof kQuadPoints));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(mesh->GetIndices()[i], kQuadTriangles[i]);
    // The reader consumes exactly what the cooker wrote, with no bytes left over.
    EXPECT_EQ(stream.GetReadPosition(), stream.GetLength());

    TriangleMeshDesc flipped = QuadDesc();
    flipped.flags |= kMeshFlipNormals;
    BufferStream flippedStream;
    ASSERT_TRUE(CookTriangleMesh(flipped, flippedStream));
    TriangleMesh* mirror = world.sdk->CreateTriangleMesh(flippedStream);
    ASSERT_NE(mirror, nullptr);
    // Flipping swaps the last two indices of a triangle, so 0, 2, 1 becomes 0, 1, 2 and the normal
    // turns over.
    EXPECT_EQ(mirror->GetIndices()[1], 1u);
    EXPECT_EQ(mirror->GetIndices()[2], 2u);
}

TEST(KitCooking, ACookedGroundHoldsABall)
{
    KitWorld world;
    BufferStream stream = CookedQuad();
    TriangleMesh* mesh = world.sdk->CreateTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    world.AddStatic(ShapeDesc::MakeTriangleMesh(mesh));
    // x = z puts the ball above the diagonal that both triangles share, so it must be held on an
    // edge and not just on a face.
    Actor* ball = world.AddSphere({0.5f, 2.0f, 0.5f}, 0.5f);
    world.Step(0.02f, 100);
    EXPECT_NEAR(ball->GetGlobalPosition().y, 0.5f, 0.03f);
}

TEST(KitCooking, EveryTruncatedStreamIsRejected)
{
    KitWorld world;
    const BufferStream full = CookedQuad();
    // Starts with an empty stream and stops one byte short of the full one, so cuts inside the
    // header, the vertices and the indices are all tried.
    for (uint32_t length = 0; length < full.GetLength(); ++length)
    {
        BufferStream truncated(full.GetData(), length);
        EXPECT_EQ(world.sdk->CreateTriangleMesh(truncated), nullptr) << "length " << length;
    }
    // A rejected stream leaves no half-built mesh registered with the SDK.
    EXPECT_EQ(world.sdk->GetNbTriangleMeshes(), 0u);
    EXPECT_TRUE(world.output.Saw("truncated"));
}

// Four bytes at offset are replaced by value, and error is a piece of the message expected for
// that damage.
struct CorruptCase
{
    const char* name;
    uint32_t offset;
    uint32_t value;
    const char* error;
};

class KitCorruptStream : public ::testing::TestWithParam<CorruptCase>
{
};

// Layout of the cooked quad: magic, version, vertex count, triangle count, 12 floats, 6 indices.
TEST_P(KitCorruptStream, IsRejectedWithAReason)
{
    const CorruptCase& c = GetParam();
    KitWorld world;
    const BufferStream full = CookedQuad();
    std::vector<uint8_t> bytes(full.GetData(), full.GetData() + full.GetLength());
    // Copies bytes because the vector holds no uint32_t objects; offset + 4 must stay within the
    // cooked length.
    std::memcpy(&bytes[c.offset], &c.value, 4);
    BufferStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(world.sdk->CreateTriangleMesh(stream), nullptr);
    EXPECT_TRUE(world.output.Saw(c.error)) << c.name;
}

// The two vertex counts fail differently: 0x7FFFFFFF is refused as a count, while 1000 vertices
// would need 12000 bytes and run out of data. Offset 16 is the first float, just after four 4-byte
// header fields; the indices begin 48 bytes later, and index 4 is one past the last of 4 vertices.
INSTANTIATE_TEST_SUITE_P(Fields, KitCorruptStream,
                         ::testing::Values(CorruptCase{"magic", 0, 0x4D544B5Bu, "another kind"},
                                           CorruptCase{"version", 4, 99u, "unknown version"},
                                           CorruptCase{"huge vertex count", 8, 0x7FFFFFFFu, "impossible counts"},
                                           CorruptCase{"vertex count beyond the data", 8, 1000u, "truncated"},
                                           CorruptCase{"index out of range", 16 + 48 + 4, 4u, "index out of range"},
                                           CorruptCase{"not a number", 16, 0x7FC00000u, "non-finite"}));

TEST(KitCooking, ConvexHullCarriesItsMassProperties)
{
    KitWorld world;
    // A 2 m cube with one point inside, which the hull drops.
    const float points[] = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, 0.2f, 0.1f, 0};
    ConvexMeshDesc desc;
    desc.numVertices = 9;
    desc.points = points;
    BufferStream stream;
    ASSERT_TRUE(CookConvexMesh(desc, stream));
    ConvexMesh* hull = world.sdk->CreateConvexMesh(stream);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetVertexCount(), 8u);
    EXPECT_NEAR(hull->GetVolume(), 8.0f, 1e-3f);
    EXPECT_NEAR(hull->GetCenterOfMass().Magnitude(), 0.0f, 1e-4f);
    // Unit density: mass 8, inertia 8 * (2^2 + 2^2) / 12 about each axis.
    EXPECT_NEAR(hull->GetInertia()[0], 16.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(hull->GetInertia()[4], 16.0f / 3.0f, 1e-3f);
    // Element 1 is off the diagonal and vanishes because the cube is symmetric about its centre.
    EXPECT_NEAR(hull->GetInertia()[1], 0.0f, 1e-3f);
    Actor* body = world.AddDynamic(ShapeDesc::MakeConvex(hull), {{0.0f, 5.0f, 0.0f}, {}});
    // Density 0.5 times the volume of 8 gives the mass of 4 checked below.
    ASSERT_TRUE(body->UpdateMassFromShapes(0.5f, 0.0f));
    EXPECT_NEAR(body->GetMass(), 4.0f, 1e-3f);
}

// The valid values are 0, 2 and 2 triangles; a case departs from them in a single field, so the
// failure has one cause.
struct BadCookCase
{
    const char* name;
    float nan;
    uint16_t index;
    uint32_t triangles;
};

class KitBadCook : public ::testing::TestWithParam<BadCookCase>
{
};

TEST_P(KitBadCook, FailsAndSaysWhy)
{
    const BadCookCase& c = GetParam();
    float points[12];
    std::memcpy(points, kQuadPoints, sizeof points);
    // Element 4 is the y of vertex 1, which is 0 in the intact quad.
    points[4] = c.nan;
    uint16_t triangles[6];
    std::memcpy(triangles, kQuadTriangles, sizeof triangles);
    // The last index of the second triangle, normally 2.
    triangles[5] = c.index;
    TriangleMeshDesc desc = QuadDesc();
    desc.points = points;
    desc.triangles = triangles;
    desc.numTriangles = c.triangles;
    RecordingOutput errors;
    BufferStream stream;
    EXPECT_FALSE(CookTriangleMesh(desc, stream, &errors)) << c.name;
    EXPECT_FALSE(errors.errors.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, KitBadCook,
                         ::testing::Values(BadCookCase{"no triangles", 0.0f, 2, 0}, BadCookCase{"index out of range", 0.0f, 4, 2},
                                           BadCookCase{"not a number", NAN, 2, 2}));

TEST(KitCooking, FlatPointCloudsMakeNoConvexMesh)
{
    // A square and its centre, all at y = 0: five points would be enough for a solid, but these
    // enclose no volume.
    const float flat[] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0.5f, 0, 0.5f};
    ConvexMeshDesc desc;
    desc.numVertices = 5;
    desc.points = flat;
    RecordingOutput errors;
    BufferStream stream;
    EXPECT_FALSE(CookConvexMesh(desc, stream, &errors));
    EXPECT_FALSE(errors.errors.empty());
}

TEST(KitCooking, StreamReadsStopAtTheWrittenLength)
{
    BufferStream stream;
    const uint32_t written = 0x11223344u;
    ASSERT_TRUE(stream.StoreBuffer(&written, 4));
    uint32_t value = 0;
    ASSERT_TRUE(stream.ReadBuffer(&value, 4));
    EXPECT_EQ(value, written);
    uint8_t untouched = 0xAB;
    EXPECT_FALSE(stream.ReadBuffer(&untouched, 1));
    // A failed read leaves the destination as it was.
    EXPECT_EQ(untouched, 0xAB);
    stream.Rewind();
    uint8_t big[8] = {};
    // Only 4 bytes are stored, so a request for 8 fails as a whole: it is not served in part and
    // the read position stays at 0.
    EXPECT_FALSE(stream.ReadBuffer(big, 8));
    EXPECT_EQ(stream.GetReadPosition(), 0u);
}

TEST(KitCooking, MeshesInUseAreNotReleased)
{
    KitWorld world;
    BufferStream stream = CookedQuad();
    TriangleMesh* mesh = world.sdk->CreateTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    Actor* ground = world.AddStatic(ShapeDesc::MakeTriangleMesh(mesh));
    // The actor's shape still refers to the mesh, so this call changes nothing and the pointer
    // stays usable for the second attempt.
    world.sdk->ReleaseTriangleMesh(*mesh);
    EXPECT_EQ(world.sdk->GetNbTriangleMeshes(), 1u);
    EXPECT_TRUE(world.output.Saw("still use the mesh"));
    // The actor has to go first; with its shape gone nothing uses the mesh, and the next release
    // succeeds.
    world.scene->ReleaseActor(*ground);
    world.sdk->ReleaseTriangleMesh(*mesh);
    EXPECT_EQ(world.sdk->GetNbTriangleMeshes(), 0u);
}

} // namespace
