// The memory stream's bounds and growth, the extraction and cooking of collision meshes,
// and mesh colliders with shared and private kit meshes.
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "tests/support/LogCapture.h"

#include <cstring>

namespace
{
// Six bytes are stored and the reads ask for more. ReadBuffer reports a shortfall by its result,
// while the typed reads answer zero, which a caller cannot tell from a stored zero.
TEST(MemoryStreamTest, ReadsStopAtTheBytesWritten)
{
    MemoryStream stream;
    stream.StoreDword(0xA1B2C3D4u);
    stream.StoreWord(7);
    // The buffer has room for thousands of bytes, but only six hold anything.
    ASSERT_GT(stream.GetCapacity(), 6u);
    EXPECT_EQ(stream.ReadDword(), 0xA1B2C3D4u);
    uint8_t tail[4] = {9, 9, 9, 9};
    // Two bytes are left and four are asked for. The read is refused as a whole: nothing is
    // copied, so the tail keeps its nines, and the position stays at 4.
    EXPECT_FALSE(stream.ReadBuffer(tail, 4));
    EXPECT_EQ(tail[0], 9);
    EXPECT_EQ(stream.GetReadPosition(), 4u);
    // A double needs eight bytes, so this yields 0.0 and consumes nothing; the word behind it can
    // still be read as 7. After that the stream is at its end and a byte reads as 0.
    EXPECT_EQ(stream.ReadDouble(), 0.0);
    EXPECT_EQ(stream.ReadWord(), 7);
    EXPECT_EQ(stream.ReadByte(), 0);
}

TEST(MemoryStreamTest, BorrowedBytesAreReadableToTheirLengthAndCopiedOnWrite)
{
    const uint8_t data[3] = {1, 2, 3};
    MemoryStream stream(data, sizeof data);
    EXPECT_FALSE(stream.OwnsBuffer());
    uint8_t out[3] = {};
    EXPECT_TRUE(stream.ReadBuffer(out, 3));
    EXPECT_EQ(std::memcmp(out, data, 3), 0);
    EXPECT_FALSE(stream.ReadBuffer(out, 1));
    // The first store moves the stream to a buffer of its own, leaving the caller's const array
    // untouched. The three borrowed bytes count as written, so the 4 lands behind them, exactly
    // where reading had stopped.
    stream.StoreByte(4);
    EXPECT_TRUE(stream.OwnsBuffer());
    EXPECT_EQ(data[2], 3);
    EXPECT_EQ(stream.ReadByte(), 4);
}

TEST(MemoryStreamTest, GrowsByAPageOrByTwiceALargeStore)
{
    // From an empty stream, 10 bytes take one page of 4096, and 5000 take twice their size, 10000.
    // A store of exactly 4096 still fits the page, so doubling starts above that size and not at
    // it.
    struct Case
    {
        uint32_t store;
        uint32_t capacity;
    };
    for (const Case& c : {Case{10, 4096}, Case{5000, 10000}, Case{4096, 4096}})
    {
        MemoryStream stream;
        std::vector<uint8_t> bytes(c.store, 0x5A);
        EXPECT_TRUE(stream.StoreBuffer(bytes.data(), c.store));
        EXPECT_EQ(stream.GetCapacity(), c.capacity) << c.store;
        EXPECT_EQ(stream.GetWritePosition(), c.store);
    }
}

class CookingTest : public PhysicsTest
{
protected:
    // Builds a mesh with a single sub-mesh. The topology can be overridden, despite the name, so
    // that the failure test can pass in lines.
    TestMesh* Triangles(std::vector<Vector3f> vertices, std::vector<uint16_t> indices,
                        int32_t topology = kMeshTopologyTriangles)
    {
        TestMesh* mesh = MakeMesh();
        mesh->vertices = std::move(vertices);
        mesh->subMeshes.push_back({topology, std::move(indices)});
        return mesh;
    }
};

TEST_F(CookingTest, CubeWithSplitFacesWeldsToEightVertices)
{
    TestMesh* mesh = MakeMesh();
    mesh->MakeCube(0.5F);
    // Six faces with four corners of their own make 24 vertices. Welding leaves the 8 corners of
    // the cube, while the 12 triangles keep their 36 indices.
    ASSERT_EQ(mesh->vertices.size(), 24u);
    CollisionTriangleData data;
    ASSERT_TRUE(ExtractCollisionData(*mesh, data));
    EXPECT_EQ(data.vertices.size(), 8u);
    EXPECT_EQ(data.indices.size(), 36u);
    // The counts alone would not notice a wrong renumbering, so every index must still lead to the
    // position it had in the source mesh.
    for (size_t i = 0; i < data.indices.size(); ++i)
        EXPECT_EQ(data.vertices[data.indices[i]], mesh->vertices[mesh->subMeshes[0].indices[i]]);
}

// Welding keeps the first of equal positions, the kept ones in order, and renumbers the
// triangles; with nothing to merge it answers false and changes nothing.
TEST(WeldVerticesTest, MergesEqualPositionsKeepingTheFirstInOrder)
{
    // The remap gives the new index for each old one. In the second case positions 2 and 4 repeat
    // a and b, so they map to 0 and 1, while c and d move up to 2 and 3; triangle 2 4 5 thus
    // becomes 0 1 3. In the third all corners fall together, and the collapsed triangle is kept.
    struct Case
    {
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> triangles;
        bool merged;
        std::vector<Vector3f> kept;
        std::vector<uint16_t> remap;
        std::vector<uint16_t> renumbered;
    };
    const Vector3f a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1);
    const Case cases[] = {
        {{a, b, c}, {0, 1, 2}, false, {a, b, c}, {0, 1, 2}, {0, 1, 2}},
        {{a, b, a, c, b, d}, {0, 1, 3, 2, 4, 5}, true, {a, b, c, d}, {0, 1, 0, 2, 1, 3}, {0, 1, 2, 0, 1, 3}},
        {{c, c, c}, {0, 1, 2}, true, {c}, {0, 0, 0}, {0, 0, 0}},
        {{}, {}, false, {}, {}, {}},
    };
    for (const Case& test : cases)
    {
        std::vector<Vector3f> vertices = test.vertices;
        std::vector<uint16_t> triangles = test.triangles;
        // The remap starts with the wrong length and with values no case expects, so it passes
        // only if the weld sizes and fills it completely, down to an empty one for empty input.
        // This also holds when nothing is merged.
        std::vector<uint16_t> remap = {7, 7, 7, 7, 7, 7, 7, 7};
        EXPECT_EQ(WeldVertices(vertices, triangles, remap), test.merged);
        EXPECT_EQ(vertices, test.kept);
        EXPECT_EQ(remap, test.remap);
        EXPECT_EQ(triangles, test.renumbered);
    }
}

TEST_F(CookingTest, StripAndTriangleSubMeshesGiveTheTrianglesOfBoth)
{
    TestMesh* mesh = MakeMesh();
    // The x values all differ, so welding merges nothing and the indices can be compared with
    // those of the source.
    for (int i = 0; i < 6; ++i)
        mesh->vertices.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), static_cast<float>(i * i));
    // Strip 0 1 2 2 3 4: (1 2 2) and (2 2 3) are degenerate; (2 3 4) is the fourth, odd, triangle
    // and has its first two indices swapped to keep the strip's winding.
    mesh->subMeshes.push_back({kMeshTopologyTriangleStrip, {0, 1, 2, 2, 3, 4}});
    // The triangles of the second sub-mesh follow those of the first, using the same vertex
    // numbers.
    mesh->subMeshes.push_back({kMeshTopologyTriangles, {3, 4, 5}});
    CollisionTriangleData data;
    ASSERT_TRUE(ExtractCollisionData(*mesh, data));
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 2, 4, 3, 4, 5};
    EXPECT_EQ(data.indices, expected);
}

TEST_F(CookingTest, OneTriangleIsCookedAsTwo)
{
    TestMesh* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    // Passing false asks for a triangle mesh, which comes back as a void pointer and has to be
    // cast to the matching kit type. The caller owns it and returns it through the module.
    void* kitMesh = CreateKitMeshFromMesh(*mesh, false, Matrix4x4f::identity, 0);
    ASSERT_NE(kitMesh, nullptr);
    EXPECT_EQ(static_cast<KitTriangleMesh*>(kitMesh)->GetTriangleCount(), 2u);
    GetIPhysics()->ReleaseKitTriangleMesh(kitMesh);
}

TEST_F(CookingTest, MirroredTransformFlipsTheTriangles)
{
    // Two triangles are used because a lone one would be doubled when cooked, which would blur the
    // comparison.
    TestMesh* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 1, 2, 1, 3, 2});
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-1.0F, 1.0F, 1.0F));
    auto* plain = static_cast<KitTriangleMesh*>(CreateKitMeshFromMesh(*mesh, false, Matrix4x4f::identity, 0));
    auto* flipped = static_cast<KitTriangleMesh*>(CreateKitMeshFromMesh(*mesh, false, mirror, 6));
    ASSERT_TRUE(plain && flipped);
    // Mirroring along one axis reverses the winding, so the second and third index of a triangle
    // are swapped to make up for it. Without that the surface would face the other way.
    EXPECT_EQ(plain->GetIndices()[1], flipped->GetIndices()[2]);
    EXPECT_EQ(plain->GetIndices()[2], flipped->GetIndices()[1]);
    // Vertices are packed three floats at a time, so element 3 is the x of the second vertex: 1
    // becomes -1.
    EXPECT_FLOAT_EQ(flipped->GetVertices()[3], -1.0F);
    GetIPhysics()->ReleaseKitTriangleMesh(plain);
    GetIPhysics()->ReleaseKitTriangleMesh(flipped);
}

// A failed cook still hands back its stream; what went wrong is logged, and the stream
// makes no kit mesh.
TEST_F(CookingTest, FailedCookingIsReportedAndItsStreamMakesNoMesh)
{
    // Each case fails for a different reason: a topology without triangles, a mesh whose data may
    // not be read, and index 9 where there are three vertices.
    struct Case
    {
        const char* name;
        std::vector<uint16_t> indices;
        int32_t topology;
        bool readable;
        const char* message;
    };
    const Case cases[] = {
        {"lines", {0, 1}, kMeshTopologyLines, true, "Failed to extract collision data: non-triangle mesh."},
        {"hidden", {0, 1, 2}, kMeshTopologyTriangles, false,
         "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible"},
        {"out of range", {0, 1, 9}, kMeshTopologyTriangles, true, "index out of range"},
    };
    for (const Case& c : cases)
    {
        TestMesh* mesh = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, c.indices, c.topology);
        mesh->readable = c.readable;
        mesh->SetName(c.name);
        // A capture for each case keeps the message of one from satisfying the check of the next.
        LogCapture capture;
        MemoryStream* stream = GetIPhysics()->CookMeshToStream(*mesh, false);
        // Failure does not show as a null stream. A caller learns of it from the log or from the
        // null that CreateKitMesh returns, and has to release the stream either way.
        ASSERT_NE(stream, nullptr) << c.name;
        EXPECT_TRUE(stream->OwnsBuffer()) << c.name;
        EXPECT_TRUE(capture.Contains(c.message)) << c.name;
        EXPECT_EQ(GetIPhysics()->CreateKitMesh(false, *stream), nullptr) << c.name;
        GetIPhysics()->ReleaseStream(stream);
    }
    // Points in a plane span no hull: the kit's own error reaches the log.
    TestMesh* flat = Triangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}, {0, 1, 2, 1, 3, 2});
    LogCapture capture;
    MemoryStream* stream = GetIPhysics()->CookMeshToStream(*flat, true);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(capture.Contains("the convex mesh points span no volume"));
    EXPECT_EQ(GetIPhysics()->CreateKitMesh(true, *stream), nullptr);
    GetIPhysics()->ReleaseStream(stream);
    // Releasing a null stream is allowed and does nothing, so callers need no check of their own.
    GetIPhysics()->ReleaseStream(nullptr);
}

TEST_F(CookingTest, CookedStreamMakesAKitMesh)
{
    TestMesh* mesh = MakeMesh();
    mesh->MakeCube(1.0F);
    MemoryStream* stream = GetIPhysics()->CookMeshToStream(*mesh, true);
    ASSERT_NE(stream, nullptr);
    // The flag has to agree with the one given when cooking, since it also decides which kit type
    // the void pointer stands for.
    void* convex = GetIPhysics()->CreateKitMesh(true, *stream);
    ASSERT_NE(convex, nullptr);
    // MakeCube takes half the side length, so the hull is 2 * 2 * 2 = 8. The mesh and its stream
    // are then released separately, each by its own call.
    EXPECT_NEAR(static_cast<KitConvexMesh*>(convex)->GetVolume(), 8.0F, 1e-3F);
    GetIPhysics()->ReleaseKitConvexMesh(convex);
    GetIPhysics()->ReleaseStream(stream);
}

class MeshColliderTest : public PhysicsTest
{
protected:
    // The scale is set before the mesh, because the scale at the time the shape is made decides
    // between the mesh's shared kit mesh and a private one. The mesh is named by instance ID, not
    // by pointer.
    MeshCollider* MakeMeshCollider(TestMesh* mesh, const Vector3f& scale = Vector3f::one)
    {
        Zozez::GameObject* object = MakeObject("terrain");
        TransformOf(*object).SetLocalScale(scale);
        MeshCollider* collider = Add<MeshCollider>(*object);
        MeshReference reference;
        reference.SetInstanceID(mesh->GetInstanceID());
        collider->SetSharedMesh(reference);
        return collider;
    }
    TestMesh* Cube()
    {
        TestMesh* mesh = MakeMesh();
        mesh->MakeCube(1.0F);
        return mesh;
    }
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshsKitMesh)
{
    TestMesh* mesh = Cube();
    MeshCollider* first = MakeMeshCollider(mesh);
    MeshCollider* second = MakeMeshCollider(mesh);
    ASSERT_TRUE(first->GetShape() && second->GetShape());
    EXPECT_TRUE(first->UsesSharedKitMesh());
    EXPECT_EQ(first->GetShape()->GetTriangleMesh(), second->GetShape()->GetTriangleMesh());
    // The kit mesh is kept in the mesh's own slot, from which both colliders take it. The kit's
    // total of one confirms that no second copy was cooked.
    EXPECT_EQ(first->GetShape()->GetTriangleMesh(), mesh->sharedKitMesh[0]);
    EXPECT_EQ(PhysicsManager::GetSdk()->GetNbTriangleMeshes(), 1u);

    // The shared kit mesh must outlive any one collider: destroying the first leaves the second
    // with a valid shape.
    DestroyObjectHighLevel(first->GetGameObjectPtr(), true);
    EXPECT_EQ(PhysicsManager::GetSdk()->GetNbTriangleMeshes(), 1u);
    ASSERT_NE(second->GetShape(), nullptr);
    EXPECT_EQ(second->GetShape()->GetTriangleMesh(), mesh->sharedKitMesh[0]);
}

TEST_F(MeshColliderTest, ScaledColliderCooksAPrivateMeshAndReleasesIt)
{
    TestMesh* mesh = Cube();
    MeshCollider* collider = MakeMeshCollider(mesh, Vector3f(2.0F, 2.0F, 2.0F));
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_FALSE(collider->UsesSharedKitMesh());
    // The shared slot stays empty, so the one mesh the kit counts is the collider's own.
    EXPECT_EQ(mesh->sharedKitMesh[0], nullptr);
    EXPECT_EQ(PhysicsManager::GetSdk()->GetNbTriangleMeshes(), 1u);
    const AABB bounds = collider->GetBounds();
    // Half a side of 1, scaled by 2, gives an extent of 2.
    EXPECT_NEAR(bounds.m_Extent.x, 2.0F, 0.05F);
    // Disabling the collider must free the private mesh as well as the shape, as nothing else
    // refers to it.
    collider->SetEnabled(false);
    EXPECT_EQ(PhysicsManager::GetSdk()->GetNbTriangleMeshes(), 0u);
}

TEST_F(MeshColliderTest, SettingTheSameMeshKeepsTheShape)
{
    TestMesh* mesh = Cube();
    MeshCollider* collider = MakeMeshCollider(mesh);
    KitShape* shape = collider->GetShape();
    // The same reference is set again, and an unchanged shape pointer shows that nothing was
    // rebuilt. The second half sets a different mesh and must end up with that mesh's kit mesh.
    collider->SetSharedMesh(collider->GetSharedMesh());
    EXPECT_EQ(collider->GetShape(), shape);

    TestMesh* other = Cube();
    MeshReference reference;
    reference.SetInstanceID(other->GetInstanceID());
    collider->SetSharedMesh(reference);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->GetTriangleMesh(), other->sharedKitMesh[0]);
    EXPECT_EQ(collider->GetMeshInUse(), other->GetInstanceID());
}

TEST_F(MeshColliderTest, ConvexColliderGivesABodyItsMass)
{
    TestMesh* mesh = Cube();
    MeshCollider* collider = MakeMeshCollider(mesh);
    // The collider already has a triangle shape at this point; changing the flag must replace it
    // with a convex one.
    collider->SetConvex(true);
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->GetType(), Kit::ShapeType::Convex);
    // The body is added after the collider, so an existing shape has to be taken over by the new
    // body.
    Rigidbody* body = Add<Rigidbody>(*collider->GetGameObjectPtr());
    EXPECT_EQ(collider->GetRigidbody(), body);
    body->SetMass(4.0F);
    EXPECT_FLOAT_EQ(body->GetActor()->GetMass(), 4.0F);
}

TEST_F(MeshColliderTest, MeshWithoutPrimitivesOrDeletedMeshLeavesNoShape)
{
    // Vertices without any index make no triangle, so the collider is left without a shape.
    TestMesh* empty = MakeMesh();
    empty->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    empty->subMeshes.push_back({kMeshTopologyTriangles, {}});
    EXPECT_EQ(MakeMeshCollider(empty)->GetShape(), nullptr);

    // An uneven scale gives this collider a private kit mesh, so its deletion can be seen in the
    // kit's count.
    TestMesh* mesh = Cube();
    MeshCollider* collider = MakeMeshCollider(mesh, Vector3f(2.0F, 1.0F, 1.0F));
    ASSERT_NE(collider->GetShape(), nullptr);
    // The collider is listed as a user of its mesh. That link is how deleting the mesh reaches it,
    // upon which it drops its shape and frees the private kit mesh, bringing the count to 0.
    ASSERT_EQ(mesh->users.size(), 1u);
    Forget(mesh);
    DestroyObjectHighLevel(mesh, true);
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_EQ(PhysicsManager::GetSdk()->GetNbTriangleMeshes(), 0u);
}
} // namespace
