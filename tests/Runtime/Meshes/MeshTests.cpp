// The mesh object: defaults, uploads through the device, skin caches, bounds, copies.
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/support/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace
{
// A vertex buffer that remembers what it was last given.
class CapturingVBO : public BufferedVBO
{
public:
    // Keeps the description of the upload and counts it before passing it on to the buffered base,
    // so a test can tell a new upload from a reused buffer.
    void UpdateVertexData(const VertexBufferData& data) override
    {
        last = data;
        ++vertexUploads;
        CopyVertexData(data);
    }
    void UpdateIndexData(const IndexBufferData& data) override
    {
        indexCount = data.count;
        ++indexUploads;
    }
    void DrawVBO(const ChannelAssigns&, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(const ChannelAssigns&, const void*, uint32_t, int, uint32_t, uint32_t, uint32_t) override {}

    VertexBufferData last;
    int vertexUploads = 0;
    int indexUploads = 0;
    int indexCount = 0;
};

// Makes capturing buffers in place of real ones. The tests rely on this when they cast the VBO* a
// mesh returns to CapturingVBO; without this device installed the cast would be wrong.
class CapturingDevice : public RecordingGfxDevice
{
public:
    VBO* CreateVBO() override
    {
        ++created;
        return new CapturingVBO();
    }
    void DeleteVBO(VBO* vbo) override
    {
        ++deleted;
        delete vbo;
    }
    int created = 0;
    int deleted = 0;
};

// Installs the device for the length of a scope. The previous device is read before the new one is
// set, and the destructor puts it back while the capturing device still exists, since members are
// destroyed after the destructor's body.
class ScopedCapturingDevice
{
public:
    ScopedCapturingDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(&device); }
    ~ScopedCapturingDevice() { SetGfxDevice(m_Previous); }
    CapturingDevice device;

private:
    GfxDevice* m_Previous;
};

// Kit meshes and cooked streams as tokens: counts what the mesh asks of the physics.
class TokenPhysics final : public IPhysics
{
public:
    // Installs itself and remembers the interface that was there, so the object has to be a local
    // of the test that wants it and tests after it see the previous physics again.
    TokenPhysics() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~TokenPhysics() { SetIPhysics(m_Previous); }

    // The addresses of two own integers serve as kit mesh and stream: they are non-null and must
    // never be read as real ones. This call leaves the counters alone, so meshesFromStreams counts
    // kit meshes made from a cooked stream and not those made straight from a mesh.
    void* CreateKitMeshFromMesh(Object&, bool, const Matrix4x4f&, int) override { return &m_KitMesh; }
    MemoryStream* CookMeshToStream(Object&, bool) override { return reinterpret_cast<MemoryStream*>(&m_Stream); }
    void* CreateKitMesh(bool, MemoryStream&) override
    {
        ++meshesFromStreams;
        return &m_KitMesh;
    }
    void ReleaseStream(MemoryStream*) override { ++streamsReleased; }
    // Triangle and convex meshes share one counter, so a test sees how many kit meshes were
    // released but not of which kind.
    void ReleaseKitTriangleMesh(void*) override { ++meshesReleased; }
    void ReleaseKitConvexMesh(void*) override { ++meshesReleased; }

    // From here on the calls do nothing, or answer with zero, null or false, and leave the
    // counters as they are.
    void SetRigidbodyState(Object&, const RigidbodyState&) override {}
    void GetRigidbodyState(Object&, RigidbodyState&) override {}
    Vector3f GetRigidbodyVelocity(Object&) override { return Vector3f::zero; }
    Vector3f GetGravity() override { return Vector3f::zero; }
    void SetCapsuleHeight(Object&, float) override {}
    void ConvertCollision(const ContactRecord&, Collision&) override {}
    int32_t GetColliderMaterial(Object&) override { return 0; }
    int32_t GetMeshColliderMesh(Object&) override { return 0; }
    bool CookMesh(Object&, bool, const Matrix4x4f&, int, MemoryStream&) override { return false; }
    void* CreateHeightField(const HeightFieldDescription*) override { return nullptr; }
    void ReloadHeightField(void*, const HeightFieldDescription*) override {}
    void ReleaseHeightField(void*) override {}
    void SetClothVertices(void*, void*, void*, void*, int) override {}

    int meshesFromStreams = 0;
    int streamsReleased = 0;
    int meshesReleased = 0;

private:
    IPhysics* m_Previous;
    int m_KitMesh = 0;
    int m_Stream = 0;
};
} // namespace

// googletest makes a new fixture for each test and destroys it after the test body has returned.
// The scope of objects therefore outlives the locals of a test, such as an installed device or
// physics.
class MeshTest : public testing::Test
{
protected:
    TestObjects objects;
};

TEST_F(MeshTest, NewMeshHasOneEmptySubmeshAndNoBufferUntilItHasIndices)
{
    ScopedCapturingDevice gfx;
    Mesh* mesh = objects.NewMesh();
    ASSERT_EQ(mesh->GetSubMeshCount(), 1);
    EXPECT_EQ(mesh->GetSubMeshFast(0).indexCount, 0u);
    EXPECT_TRUE(mesh->GetIsReadable());
    EXPECT_EQ(mesh->GetAvailableChannels(), 0u);
    // Even a request for positions gives no buffer while there is nothing to index.
    EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskVertex), nullptr);
    EXPECT_NE(mesh->GetInternalMeshID(), 0);
}

// A mesh made after others with submeshes and indices were destroyed starts as empty as the
// first one did, whatever storage it was given.
TEST_F(MeshTest, AMeshMadeAfterDestroyedOnesStartsEmpty)
{
    ScopedCapturingDevice gfx;
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 0};
    // The first round sets the standard, and the later two can be given storage that a filled mesh
    // has just left. The checks come before the mesh is filled, so a leftover submesh or index
    // would show there.
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        Mesh* mesh = objects.NewMesh();
        ASSERT_EQ(mesh->GetSubMeshCount(), 1);
        EXPECT_EQ(mesh->GetSubMeshFast(0).indexCount, 0u);
        EXPECT_EQ(mesh->GetSubMeshFast(0).firstByte, 0u);
        EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
        EXPECT_TRUE(mesh->GetIndexBuffer().empty());
        // The vertices come first, so that the indices 0 to 2 written below refer to vertices that
        // exist.
        mesh->ResizeVerticesForCurrentLayout(3, kChannelMaskVertex);
        mesh->SetSubMeshCount(3, false);
        for (int s = 0; s < 3; ++s)
            mesh->SetTriangles(triangles, 6, s, kPrimitiveTriangles, kSetTrianglesIndices16 | kSetTrianglesNoBounds);
        // Three submeshes of six indices make 18. This proves that the mesh really was filled
        // before it goes; otherwise the next round would test nothing.
        ASSERT_EQ(mesh->GetTotalIndexCount(), 18u);
        // Destroyed inside the loop and not with the scope, since the next mesh has to be made
        // after this one is gone.
        DestroySingleObject(mesh);
    }
}

TEST_F(MeshTest, SharedBufferUploadsAllChannelsAndFillsMissingOnes)
{
    ScopedCapturingDevice gfx;
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUv(0, uvs, 4);

    // A request for no channels at all still yields a filled buffer, and the mesh then reports the
    // vertex channel as present. That is why the later request for that channel alone needs no
    // upload.
    CapturingVBO* vbo = static_cast<CapturingVBO*>(mesh->GetSharedVBO(0));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(mesh->GetChannelsInVBO(), kChannelMaskVertex);
    // A second set of texture coordinates reads the first one.
    EXPECT_EQ(vbo->last.channels[kShaderChannelTexCoord1].offset, vbo->last.channels[kShaderChannelTexCoord0].offset);
    EXPECT_NE(vbo->last.streams[0].channelMask & kChannelMaskTexCoord1, 0u);
    EXPECT_EQ(vbo->indexCount, 6);

    // The count so far is the baseline, so the checks below do not depend on how many uploads the
    // first request took.
    const int uploads = vbo->vertexUploads;
    EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskVertex), vbo);
    EXPECT_EQ(vbo->vertexUploads, uploads) << "nothing changed: no upload";

    // A shader that wants colours gets opaque white ones, and the mesh keeps them.
    mesh->GetSharedVBO(kChannelMaskVertex | kChannelMaskColor);
    // This has to hold before the colours are read below, so a mesh without them stops the test
    // here.
    ASSERT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelColor));
    EXPECT_EQ(mesh->GetColorBegin()[3], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(vbo->vertexUploads, uploads + 1);
}

TEST_F(MeshTest, UploadingAsNoLongerReadableDropsTheVertexBlock)
{
    ScopedCapturingDevice gfx;
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    // Passing true gives up the mesh's own copy of the vertices once the buffer has them. The
    // vertex count survives because it belongs to the layout and not to the dropped block.
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->GetIsReadable());
    EXPECT_FALSE(mesh->HasVertexData());
    EXPECT_EQ(mesh->GetVertexCount(), 4u) << "the layout stays";
    VBO* vbo = mesh->GetVBO();
    ASSERT_NE(vbo, nullptr);
    const int uploads = static_cast<CapturingVBO*>(vbo)->vertexUploads;
    // Asking for every channel would normally add the missing ones and upload again. With no
    // vertex block left to read from, the mesh must return the buffer it has, unchanged.
    EXPECT_EQ(mesh->GetSharedVBO(kChannelMaskAll), vbo);
    EXPECT_EQ(static_cast<CapturingVBO*>(vbo)->vertexUploads, uploads);
}

TEST_F(MeshTest, SkinInfluencesForTwoAndOneBones)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    BoneInfluence skin[4] = {};
    // The two-bone form keeps the first two weights and scales them to a sum of 1: 0.5 / 0.75 =
    // 2/3 and 0.25 / 0.75 = 1/3. The one-bone form keeps the first bone, 3.
    skin[0] = {{0.5F, 0.25F, 0.25F, 0.0F}, {3, 1, 2, 7}};
    // The weights sum to 0, so scaling them without a check would divide 0 by 0. Bone 9 sits in
    // the last slot with no weight and is there for the largest-index check.
    skin[1] = {{0.0F, 0.0F, 0.0F, 0.0F}, {0, 0, 0, 9}};
    ASSERT_TRUE(mesh->SetBoneWeights(skin, 4));
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    ASSERT_NE(two, nullptr);
    EXPECT_FLOAT_EQ(two[0].weight0, 2.0F / 3.0F);
    EXPECT_FLOAT_EQ(two[0].weight1, 1.0F / 3.0F);
    EXPECT_EQ(two[0].boneIndex0, 3);
    EXPECT_EQ(two[1].weight0, 0.0F) << "zero weights stay zero, not NaN";
    const int32_t* one = static_cast<const int32_t*>(mesh->GetSkinInfluence(1));
    EXPECT_EQ(one[0], 3);
    // Reduced forms exist for two bones and one; a request for three gets null, which a caller has
    // to expect.
    EXPECT_EQ(mesh->GetSkinInfluence(3), nullptr);
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 9) << "zero-weight influences count";
    // Compares addresses, not contents: a mesh with bone weights must use this very layout object.
    EXPECT_EQ(&mesh->GetStreamsLayout(), &kSkinnedStreamsLayout);
}

TEST_F(MeshTest, BonesBoundsCoverWeightedVerticesInBindPoseSpace)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    BoneInfluence skin[4] = {};
    // Vertices 0 and 1 hang on bone 0, and 2 and 3 on bone 1, with full weight. Bone 2 is named by
    // all four but with weight 0, so it must gain no volume.
    for (int v = 0; v < 4; ++v)
        skin[v] = {{1, 0, 0, 0}, {v < 2 ? 0 : 1, 2, 0, 0}};
    mesh->SetBoneWeights(skin, 4);
    Matrix4x4f poses[3];
    poses[0].SetIdentity();
    // Vertices 2 and 3 are (1, 1, 0) and (0, 1, 0). Moved by this pose they lie at z = 5, which
    // gives the box of bone 1 its minimum of y = 1 and z = 5.
    poses[1].SetTranslate(Vector3f(0, 0, 5));
    poses[2].SetIdentity();
    mesh->SetBindposes(poses, 3);
    const std::vector<MinMaxAABB>& bounds = mesh->GetCachedBonesBounds();
    ASSERT_EQ(bounds.size(), 3u);
    EXPECT_EQ(bounds[0].min.x, 0.0F);
    EXPECT_EQ(bounds[0].max.x, 1.0F);
    // Vertices 2 and 3 have y = 1 and also name bone 0, in their unweighted slots. A maximum of 0
    // shows that those slots were skipped.
    EXPECT_EQ(bounds[0].max.y, 0.0F);
    EXPECT_EQ(bounds[1].min.z, 5.0F);
    EXPECT_EQ(bounds[1].min.y, 1.0F);
    EXPECT_TRUE(std::isinf(bounds[2].min.x)) << "a bone with only zero weights keeps its empty box";
}

TEST_F(MeshTest, PrimitiveCountsByTopology)
{
    Mesh* mesh = objects.NewMesh();
    const Vector3f positions[6] = {};
    mesh->SetVertices(positions, 6);
    // A new mesh has one submesh, so the count is raised before submeshes 1 and 2 are filled.
    mesh->SetSubMeshCount(3, false);
    const uint32_t indices[6] = {0, 1, 2, 3, 4, 5};
    mesh->SetTriangles(indices, 2, 0, kPrimitiveTriangleStrip, 0);
    mesh->SetTriangles(indices, 6, 1, kPrimitiveQuads, 0);
    mesh->SetTriangles(indices, 5, 2, kPrimitiveLineStrip, 0);
    // Two strip indices are one short of a triangle and give 0. Six quad indices give 2, as one
    // whole quad drawn as two triangles does. Five points on a line strip give 4 segments.
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0 + 2 + 4);
}

TEST_F(MeshTest, BoundsOfAnEmptyMeshAreZeroEvenWithBlendShapes)
{
    Mesh* mesh = objects.NewMesh();
    BlendShapeVertex shape;
    shape.vertex = Vector3f(5, 5, 5);
    // The mesh gets a shape vertex but no vertex of its own. Bounds grown from the shape alone
    // would reach towards 5, and a box never grown at all would have infinite corners, so neither
    // may end up in the result.
    mesh->GetBlendShapeDataForWriting().vertices.push_back(shape);
    mesh->RecalculateBoundsInternal();
    EXPECT_EQ(mesh->GetBounds().m_Extent.x, 0.0F);
    EXPECT_EQ(mesh->GetBounds().m_Center.x, 0.0F);
}

TEST_F(MeshTest, CopyTransformedKeepsUnitNormalsAndSourceBounds)
{
    Mesh* source = objects.NewMesh();
    MakeQuad(*source);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    source->SetNormals(normals, 4);
    source->RecalculateBounds();
    Mesh* copy = objects.NewMesh();
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    // Corner 2 is (1, 1, 0), so the scale of 2 puts its x at 2. The same matrix would change the
    // length of the normals, which therefore have to be brought back to length 1.
    copy->CopyTransformed(*source, m);
    EXPECT_EQ(copy->GetVertexBegin()[2].x, 2.0F);
    EXPECT_FLOAT_EQ(Magnitude(copy->GetNormalBegin()[1]), 1.0F);
    EXPECT_EQ(copy->GetBounds().m_Extent.x, source->GetBounds().m_Extent.x) << "bounds are copied, not transformed";
    EXPECT_EQ(copy->GetTotalIndexCount(), 6u);
}

// A scaled copy is made again at every new scale with its source's channels: default colours
// an upload gave it go, and the next upload that wants colours adds white ones again.
TEST_F(MeshTest, ACopyMadeAgainTakesItsSourcesChannelsOnly)
{
    ScopedCapturingDevice gfx;
    Mesh* source = objects.NewMesh();
    MakeQuad(*source);
    Mesh* copy = objects.NewMesh();
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    copy->CopyTransformed(*source, m);
    // Asking for colours makes the upload add white ones to the copy's own vertex data. The source
    // has none, which sets up the difference the next copy has to remove.
    auto* vbo = static_cast<CapturingVBO*>(copy->GetSharedVBO(kChannelMaskVertex | kChannelMaskColor));
    ASSERT_NE(vbo, nullptr);
    ASSERT_TRUE(copy->GetVertexData().HasChannel(kShaderChannelColor));

    m.SetScale(Vector3f(3, 3, 3));
    copy->CopyTransformed(*source, m);
    EXPECT_FALSE(copy->GetVertexData().HasChannel(kShaderChannelColor)) << "the upload's colours are not the source's";
    // Corner 2 is scaled from the source: 1 * 3 = 3. Scaling the earlier copy again would give 2 *
    // 3 = 6.
    EXPECT_EQ(copy->GetVertexBegin()[2].x, 3.0F);
    // The second copy must keep the buffer but mark its contents as out of date, so the same
    // buffer is expected back with exactly one more upload.
    const int uploads = vbo->vertexUploads;
    EXPECT_EQ(copy->GetSharedVBO(kChannelMaskVertex | kChannelMaskColor), vbo);
    EXPECT_EQ(vbo->vertexUploads, uploads + 1);
    EXPECT_NE(vbo->last.channels[kShaderChannelColor].dimension, 0);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(copy->GetColorBegin()[v], ColorRGBA32(255, 255, 255, 255)) << "vertex " << v;

    const ColorRGBAf red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    source->SetColors(red, 4);
    // Once the source has colours, the copy must take them over the white ones it still holds from
    // the last upload. Float 1 becomes byte 255, so red reads (255, 0, 0, 255).
    copy->CopyTransformed(*source, m);
    EXPECT_EQ(copy->GetColorBegin()[1], ColorRGBA32(255, 0, 0, 255)) << "the source's own colours";

    // The same steps with no request for colours: neither the upload nor the second copy may add
    // the channel by itself.
    Mesh* plain = objects.NewMesh();
    Mesh* uncoloured = objects.NewMesh();
    MakeQuad(*uncoloured);
    plain->CopyTransformed(*uncoloured, m);
    ASSERT_NE(plain->GetSharedVBO(kChannelMaskVertex), nullptr);
    plain->CopyTransformed(*uncoloured, m);
    EXPECT_FALSE(plain->GetVertexData().HasChannel(kShaderChannelColor));
}

TEST_F(MeshTest, InstantiateForObjectCopiesOnceAndCleanupTellsIntermediateUsers)
{
    Mesh* shared = objects.NewMesh("rock");
    MakeQuad(*shared);
    Mesh* owner = objects.NewMesh("owner");
    Mesh* instance = Mesh::InstantiateForObject(shared, owner);
    // The instance was not made through the scope, so it is handed over here to be destroyed with
    // the rest.
    objects.Keep(instance);
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "rock Instance");
    EXPECT_EQ(instance->GetVertexCount(), 4u);
    // The instance already belongs to this owner, so a second call must return it as it is.
    // Otherwise repeated access would pile up copies.
    EXPECT_EQ(Mesh::InstantiateForObject(instance, owner), instance);

    // Stands for a user that holds a plain pointer to the mesh and has to drop it when told that
    // the mesh is going away.
    struct Listener : IntermediateUser
    {
        Mesh* mesh = nullptr;
        void OnIntermediateUserEvent(int event) override
        {
            if (event == kIntermediateUserDeleted)
                mesh = nullptr;
        }
    } listener;
    listener.mesh = instance;
    instance->GetIntermediateUsers().PushBack(listener.m_IntermediateNode);
    // Called directly, so the mesh object itself still exists afterwards. The pointer can be
    // cleared here by the event alone.
    instance->CleanupBeforeUnload();
    EXPECT_EQ(listener.mesh, nullptr);
}

TEST_F(MeshTest, KitMeshesMadeBeforeAnAwakeGoStaleUnlessTheLoadingThreadMadeThem)
{
    TokenPhysics physics;
    // Shapes made before an awake go out of date unless the awake's mode has bit 0.
    for (const auto& [mode, stale] : {std::pair{kAwakeCreatedFromCode, true}, std::pair{kAwakeLoadedFromDisk, false},
                                      std::pair{kAwakeAfterCopy, true}})
    {
        Mesh* shared = objects.NewMesh();
        MakeQuad(*shared);
        // Asking for the kit mesh is what makes it. It has to happen before the awake, since with
        // nothing made there is nothing to go stale, as the bare mesh below shows.
        ASSERT_NE(shared->GetSharedTriangleMesh(), nullptr);
        EXPECT_FALSE(shared->IsCollisionMeshDirty());
        shared->AwakeFromLoad(mode);
        EXPECT_EQ(stale, shared->IsCollisionMeshDirty()) << mode;
    }
    Mesh* bare = objects.NewMesh();
    MakeQuad(*bare);
    bare->AwakeFromLoad(kAwakeAfterCopy);
    EXPECT_FALSE(bare->IsCollisionMeshDirty()) << "nothing made, nothing out of date";

    Mesh* loaded = objects.NewMesh();
    MakeQuad(*loaded);
    // The threaded step leaves a cooked stream, and the following awake turns it into a kit mesh
    // and releases the stream. The shape comes from the data just loaded, so it is not out of date
    // after that awake.
    loaded->AwakeFromLoadThreaded(Mesh::kCookTriangleMeshOnLoad);
    EXPECT_EQ(loaded->GetSharedTriangleMesh(), nullptr) << "a cooked stream is not a kit mesh yet";
    loaded->AwakeFromLoad(kAwakeLoadedThreaded);
    EXPECT_FALSE(loaded->IsCollisionMeshDirty());
    EXPECT_NE(loaded->GetSharedTriangleMesh(), nullptr);
    EXPECT_EQ(physics.meshesFromStreams, 1);
    EXPECT_EQ(physics.streamsReleased, 1);
    // The fixture would destroy the meshes after the local physics is gone, and their releases
    // would not be counted. They are destroyed here while it is still installed.
    objects.DestroyAll();
    // One kit mesh for each of the three modes and one for the loaded mesh; the bare mesh never
    // had one.
    EXPECT_EQ(physics.meshesReleased, 4);
}
