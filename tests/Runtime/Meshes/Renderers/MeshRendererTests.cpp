// Mesh renderers: the mesh hand-over and user messages, bounds (the game object's local
// bounds that joints use among them), the scaled copy, and the static, dynamic and
// one-by-one draws of a batch on the recording device.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// One bit for each shader channel, the form that both MakeMesh and MakeChannels take.
constexpr uint32_t kPosition = 1u << kShaderChannelVertex;
constexpr uint32_t kNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kUV0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kUV1 = 1u << kShaderChannelTexCoord1;

// Sets the mesh directly, without a mesh filter on the game object. A null mesh is accepted and
// gives a renderer with nothing to draw.
MeshRenderer* MakeRenderer(RendererScope& scope, Mesh* mesh, const Vector3f& position = Vector3f::zero)
{
    Zozez::GameObject* go = scope.MakeGameObject("mesh", position);
    MeshRenderer* renderer = scope.Add<MeshRenderer>(go);
    renderer->SetSharedMesh(PPtr<Mesh>(mesh));
    return renderer;
}

// Reads the world matrix when called, so a test moves or scales the renderer before wrapping it.
// The subset chosen here is separate from the one stored by SetSubsetIndex, and the static batch
// test sets both alike.
BatchInstance Instance(MeshRenderer* renderer, int transformType = 0, int subset = 0)
{
    BatchInstance instance;
    instance.matrix = renderer->GetTransformInfo().worldMatrix;
    instance.renderer = renderer;
    instance.subsetIndex = subset;
    instance.transformType = transformType;
    return instance;
}

// The three ways a batch entry can reach the device: merged into a dynamic chunk, drawn alone, or
// drawn as part of a static batch. The case table fills these members by position, so their order
// matters.
struct Draws
{
    int chunks;
    int single;
    int staticBatches;
};

// A bare call name counts the calls of that kind whatever numbers follow it in the record.
Draws CountDraws(RecordingGfxDevice& device)
{
    return Draws{device.CountCalls("DrawChunk"), device.CountCalls("DrawVBO"), device.CountCalls("DrawCustomIndexed")};
}
} // namespace

// Follows one mesh from the filter to the renderer and then through its deletion. Once the mesh is
// gone the renderer must neither draw it nor keep bounds from it.
TEST(MeshRenderer, TakesTheFilterMeshAndForgetsADeletedMesh)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(4, kPosition, 6);
    Zozez::GameObject* go = scope.MakeGameObject("filtered");
    MeshFilter* filter = scope.Add<MeshFilter>(go);
    filter->SetSharedMesh(PPtr<Mesh>(mesh));
    // Added after the filter: the filter hands its mesh over on "OnDidAddComponent".
    MeshRenderer* renderer = scope.Add<MeshRenderer>(go);
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(renderer->GetMeshSortID(), mesh->GetInternalMeshID());

    const ChannelAssigns channels = MakeChannels(0);
    renderer->Render(0, channels);
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 1);

    scope.Destroy(mesh);
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    // Drops the record of the first draw, so the zero below speaks for the second Render alone.
    scope.Device().ClearCalls();
    renderer->Render(0, channels);
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 0);
    renderer->UpdateLocalAABB();
    EXPECT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMax(), Vector3f::zero);
}

// MakeMesh puts vertex i at x = i, so the box shows which indices were read: submesh 0 uses
// vertices 0 to 2 and submesh 1 uses 5 to 7. Before a subset index is set, the box is compared
// with the bounds of the whole mesh.
TEST(MeshRenderer, LocalBoundsUnionTheDrawnSubmeshesAndSkipIndicesPastThem)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(8, kPosition, 3);
    mesh->SetSubMeshCount(2, false);
    const uint16_t second[] = {5, 6, 7};
    ASSERT_TRUE(mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles, kSetTrianglesIndices16));
    MeshRenderer* renderer = MakeRenderer(scope, mesh);
    renderer->UpdateLocalAABB();
    EXPECT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMax().x, mesh->GetBounds().GetMax().x);

    renderer->SetMaterialCount(2);
    // Both material slots draw submesh 1, so vertices 0 to 2 must not widen the box and x runs
    // from 5 to 7.
    renderer->SetSubsetIndex(0, 1);
    renderer->SetSubsetIndex(1, 1);
    renderer->UpdateLocalAABB();
    EXPECT_FLOAT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMin().x, 5.0F);
    EXPECT_FLOAT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMax().x, 7.0F);

    // A stored subset index past the submeshes adds nothing rather than reading past them.
    renderer->SetSubsetIndex(0, 0);
    // The mesh has two submeshes, so 40 names none of them. Only slot 0 counts, and the box
    // shrinks to x 0 to 2.
    renderer->SetSubsetIndex(1, 40);
    renderer->UpdateLocalAABB();
    EXPECT_FLOAT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMin().x, 0.0F);
    EXPECT_FLOAT_EQ(renderer->GetTransformInfoNoUpdate().localAABB.GetMax().x, 2.0F);
}

TEST(MeshRenderer, GameObjectLocalBoundsComeFromTheRendererElseTheFilterMesh)
{
    RendererScope scope;
    // The bounds function is reached through the physics hooks, so it has to be installed before
    // anything else here can be checked.
    const auto localBounds = GetPhysicsMeshHooks().calculateGameObjectLocalBounds;
    ASSERT_NE(localBounds, nullptr);
    auto expectBounds = [](const AABB& bounds, const AABB& expected)
    {
        EXPECT_TRUE(CompareApproximately(bounds.m_Center, expected.m_Center, 1e-4F))
            << bounds.m_Center.x << " " << bounds.m_Center.y << " " << bounds.m_Center.z;
        EXPECT_TRUE(CompareApproximately(bounds.m_Extent, expected.m_Extent, 1e-4F))
            << bounds.m_Extent.x << " " << bounds.m_Extent.y << " " << bounds.m_Extent.z;
    };

    // A moved, turned and unevenly scaled renderer still gives its mesh's bounds in local space.
    Mesh* drawn = scope.MakeMesh(4, kPosition, 6);
    MeshRenderer* renderer = MakeRenderer(scope, drawn, Vector3f(5.0F, 6.0F, 7.0F));
    Zozez::GameObject& go = renderer->GetGameObject();
    Transform* transform = go.QueryComponent<Transform>();
    // A quarter turn about z. Together with the uneven scale it makes a mix-up of spaces visible:
    // the vertices span 3 along local x, which would be 6 along y in world space.
    transform->SetLocalRotation(AxisAngleToQuaternion(Vector3f(0.0F, 0.0F, 1.0F), 1.5707964F));
    transform->SetLocalScale(Vector3f(2.0F, 3.0F, 1.0F));
    AABB bounds;
    ASSERT_TRUE(localBounds(go, bounds));
    expectBounds(bounds, drawn->GetBounds());

    // A disabled renderer does not count; without a filter mesh there are no bounds.
    renderer->SetEnabled(false);
    EXPECT_FALSE(localBounds(go, bounds));
    // A failed call also overwrites the box from the earlier success with an empty one, so no old
    // bounds are left in the output.
    expectBounds(bounds, AABB(Vector3f::zero, Vector3f::zero));

    // Six vertices span x 0 to 5, against 0 to 3 for the first mesh, so the two sets of bounds
    // cannot be confused.
    Mesh* filtered = scope.MakeMesh(6, kPosition, 6);
    MeshFilter* filter = scope.Add<MeshFilter>(&go);
    filter->SetSharedMesh(PPtr<Mesh>(filtered));
    renderer->SetEnabled(false);
    ASSERT_TRUE(localBounds(go, bounds));
    expectBounds(bounds, filtered->GetBounds());

    Zozez::GameObject* bare = scope.MakeGameObject("bare");
    EXPECT_FALSE(localBounds(*bare, bounds));
}

// An uneven scale is applied to the vertices of a private copy, while an even one leaves the
// shared mesh in use. GetRenderMesh makes that choice from the current transform, so it is called
// again after each change of scale.
TEST(MeshRenderer, NonUniformScaleDrawsAScaledCopyUntilTheScaleIsUniformAgain)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPosition, 3);
    MeshRenderer* renderer = MakeRenderer(scope, mesh);
    Transform* transform = renderer->GetGameObject().QueryComponent<Transform>();
    EXPECT_EQ(renderer->GetRenderMesh(), mesh);

    transform->SetLocalScale(Vector3f(2.0F, 1.0F, 1.0F));
    Mesh* copy = renderer->GetRenderMesh();
    ASSERT_NE(copy, mesh);
    ASSERT_NE(copy, nullptr);
    // Vertex 2 lies at (2, 0, 0), so a scale of 2 along x gives 4 and y stays 0.
    EXPECT_FLOAT_EQ(copy->GetVertexBegin()[2].x, 4.0F);
    EXPECT_FLOAT_EQ(copy->GetVertexBegin()[2].y, 0.0F);

    // Below 1e-5 in every element the copy stays as it is.
    transform->SetLocalScale(Vector3f(2.000001F, 1.0F, 1.0F));
    EXPECT_EQ(renderer->GetRenderMesh(), copy);
    EXPECT_FLOAT_EQ(copy->GetVertexBegin()[2].x, 4.0F);
    // This change is well above the threshold and brings the copy up to date: 2 x 3 = 6. The mesh
    // is fetched anew instead of through the older pointer.
    transform->SetLocalScale(Vector3f(3.0F, 1.0F, 1.0F));
    EXPECT_FLOAT_EQ(renderer->GetRenderMesh()->GetVertexBegin()[2].x, 6.0F);

    transform->SetLocalScale(Vector3f(2.0F, 2.0F, 2.0F));
    // Asked before HasScaledMesh, because the renderer takes the new scale in this call.
    EXPECT_EQ(renderer->GetRenderMesh(), mesh);
    EXPECT_FALSE(renderer->HasScaledMesh());
}

// A draw left out (a back buffer nobody sees) takes the scale as a draw would, so the copy
// the next draw finds is the one a drawn frame would have left.
TEST(MeshRenderer, ADrawLeftOutKeepsTheScaledCopyInStep)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPosition, 3);
    MeshRenderer* renderer = MakeRenderer(scope, mesh);
    Transform* transform = renderer->GetGameObject().QueryComponent<Transform>();
    transform->SetLocalScale(Vector3f(2.0F, 1.0F, 1.0F));
    EXPECT_FALSE(renderer->SkipRenderKeepsState()) << "the scale moved: a skipped draw makes the copy";
    renderer->SkipRender(0);
    ASSERT_TRUE(renderer->HasScaledMesh());
    // The copy now matches the transform, so skipping another draw would leave the state as it is.
    EXPECT_TRUE(renderer->SkipRenderKeepsState());
    // The change of about 1e-6 is too small to replace the copy, so the vertices still carry the
    // scale that the skipped draw took.
    transform->SetLocalScale(Vector3f(2.000001F, 1.0F, 1.0F));
    EXPECT_FLOAT_EQ(renderer->GetRenderMesh()->GetVertexBegin()[2].x, 4.0F) << "the copy of the left-out draw's scale";
}

// Each case lies on or just past one limit, so a changed limit shows up in the case that names it.
// Merged entries give one chunk for the whole batch, and refused ones give one single draw each.
TEST(MeshRenderer, DynamicBatchingFollowsItsLimits)
{
    struct Case
    {
        const char* name;
        uint32_t vertices;
        // Channels read by the pass besides position, which MakeChannels adds to any mask.
        uint32_t passChannels;
        uint32_t indices;
        int topology;
        int entries;
        // Gives entry i the transform type i, so neighbours differ and no two of them can share a
        // run.
        bool mixTypes;
        Draws expected;
    };
    // Vertex count and channels limit a mesh together: 300 vertices with position, normal and one
    // UV set merge (900 values), while a second UV set (1200) stops it. 301 vertices are too many
    // even with position alone. For indices, two meshes of 16000 still fit in one chunk, but a
    // single first submesh of 32000 is refused.
    const Case cases[] = {
        {"small meshes merge", 30, 0, 30, kPrimitiveTriangles, 3, false, {1, 0, 0}},
        {"301 vertices", 301, 0, 903, kPrimitiveTriangles, 2, false, {0, 2, 0}},
        {"300 vertices, 4 channels", 300, kNormal | kUV0 | kUV1, 900, kPrimitiveTriangles, 2, false, {0, 2, 0}},
        {"300 vertices, 3 channels", 300, kNormal | kUV0, 900, kPrimitiveTriangles, 2, false, {1, 0, 0}},
        {"line strips", 4, 0, 4, kPrimitiveLineStrip, 2, false, {0, 2, 0}},
        {"first submesh of 32000 indices", 2, 0, 32000, kPrimitiveLines, 2, false, {0, 2, 0}},
        {"exactly 32000 in total", 2, 0, 16000, kPrimitiveLines, 2, false, {1, 0, 0}},
        {"transform types split", 4, 0, 6, kPrimitiveTriangles, 2, true, {0, 2, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RendererScope scope;
        // The mesh carries all four channels in every case, so the channels of the pass decide the
        // result and not those of the mesh.
        Mesh* mesh = scope.MakeMesh(c.vertices, kPosition | kNormal | kUV0 | kUV1, c.indices, c.topology);
        std::vector<BatchInstance> instances;
        for (int i = 0; i < c.entries; ++i)
            instances.push_back(Instance(MakeRenderer(scope, mesh, Vector3f(float(i), 0, 0)), c.mixTypes ? i : 0));
        const ChannelAssigns channels = MakeChannels(c.passChannels);
        scope.Device().ClearCalls();
        MeshRenderer::RenderBatch(instances.data(), instances.size(), channels);
        const Draws draws = CountDraws(scope.Device());
        EXPECT_EQ(draws.chunks, c.expected.chunks);
        EXPECT_EQ(draws.single, c.expected.single);
        EXPECT_EQ(draws.staticBatches, c.expected.staticBatches);
    }
}

// Both meshes are moved to their world positions before they are joined. Vertex 2 at x 2 lands at
// 12 for the first renderer; in the second it becomes vertex 5 and lands at 22. The second mesh's
// indices must be raised by the 3 vertices before it.
TEST(MeshRenderer, DynamicBatchWritesEveryMeshInWorldSpace)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPosition, 3);
    std::vector<BatchInstance> instances = {Instance(MakeRenderer(scope, mesh, Vector3f(10, 0, 0))),
                                            Instance(MakeRenderer(scope, mesh, Vector3f(20, 0, 0)))};
    MeshRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(0));
    ASSERT_EQ(scope.Device().CountCalls("DrawChunk 6 6"), 1);
    MemoryDynamicVBO& chunk = scope.Device().GetMemoryDynamicVBO();
    // A stride of 12 bytes means three position floats and nothing else, which the indexing by 3
    // below depends on.
    ASSERT_EQ(chunk.GetLastStride(), 12u);
    const float* positions = reinterpret_cast<const float*>(chunk.GetVertices().data());
    EXPECT_FLOAT_EQ(positions[2 * 3], 12.0F);
    EXPECT_FLOAT_EQ(positions[5 * 3], 22.0F);
    const std::vector<uint16_t> expected = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::vector<uint16_t>(chunk.GetIndices().begin(), chunk.GetIndices().begin() + 6), expected);
}

// The same two entries would merge into one chunk with batching on, so the two single draws come
// from the setting alone.
TEST(MeshRenderer, DisabledDynamicBatchingDrawsEachEntryAlone)
{
    RendererScope scope;
    GetMeshBatchingSettings().dynamicBatchingEnabled = [] { return false; };
    Mesh* mesh = scope.MakeMesh(3, kPosition, 3);
    std::vector<BatchInstance> instances = {Instance(MakeRenderer(scope, mesh)), Instance(MakeRenderer(scope, mesh))};
    MeshRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(0));
    // The setting is shared by the whole test program, so it is cleared before the checks and
    // later tests batch again.
    GetMeshBatchingSettings().dynamicBatchingEnabled = nullptr;
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 2);
    EXPECT_EQ(scope.Device().CountCalls("DrawChunk"), 0);
}

// Two renderers share one combined mesh, and each draws its own submesh: indices 0 to 2 for the
// first and 3 to 5 for the second. As the ranges follow each other, one call can cover all six.
TEST(MeshRenderer, StaticBatchDrawsSubmeshesOfTheCombinedMeshTogether)
{
    RendererScope scope;
    Mesh* combined = scope.MakeMesh(6, kPosition, 3);
    combined->SetSubMeshCount(2, false);
    const uint16_t second[] = {3, 4, 5};
    ASSERT_TRUE(combined->SetTriangles(second, 3, 1, kPrimitiveTriangles, kSetTrianglesIndices16));
    MeshRenderer* a = MakeRenderer(scope, combined);
    MeshRenderer* b = MakeRenderer(scope, combined);
    a->SetSubsetIndex(0, 0);
    b->SetSubsetIndex(0, 1);
    // Renderers of the same combined mesh get the same key, taken from the instance ID of that
    // mesh.
    EXPECT_EQ(a->GetStaticBatchKey(), combined->GetInstanceID());
    // A statically batched renderer never draws a scaled copy.
    b->GetGameObject().QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_EQ(b->GetRenderMesh(), combined);

    std::vector<BatchInstance> instances = {Instance(a, 0, 0), Instance(b, 0, 1)};
    MeshRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(0));
    EXPECT_EQ(scope.Device().CountCalls("DrawCustomIndexed 6 0 0 6 6"), 1);
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 0);

    // Different transform types end the run: each entry is drawn alone.
    scope.Device().ClearCalls();
    // Mesh and submeshes stay as they were, so the transform type is the only reason for the
    // split.
    instances[1].transformType = 4;
    MeshRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(0));
    EXPECT_EQ(scope.Device().CountCalls("DrawVBO"), 2);
    EXPECT_EQ(scope.Device().CountCalls("DrawCustomIndexed"), 0);
}

// The empty entry comes first, where it could end the run or supply the mesh for it. The other two
// must still merge into 3 + 3 vertices and as many indices.
TEST(MeshRenderer, BatchSkipsEntriesWithoutAMesh)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(3, kPosition, 3);
    MeshRenderer* empty = MakeRenderer(scope, nullptr);
    std::vector<BatchInstance> instances = {Instance(empty), Instance(MakeRenderer(scope, mesh)),
                                            Instance(MakeRenderer(scope, mesh))};
    MeshRenderer::RenderBatch(instances.data(), instances.size(), MakeChannels(0));
    EXPECT_EQ(scope.Device().CountCalls("DrawChunk 6 6"), 1);
}

// The vertex count is an argument of its own: 301 is refused although the mesh holds 300. A mesh
// without indices is refused at any size.
TEST(MeshRenderer, CanDynamicBatchMeshLimits)
{
    RendererScope scope;
    Mesh* mesh = scope.MakeMesh(300, kPosition, 3);
    EXPECT_TRUE(CanDynamicBatchMesh(*mesh, kPosition | kNormal | kUV0, 300));
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, kPosition | kNormal | kUV0 | kUV1, 300));
    EXPECT_FALSE(CanDynamicBatchMesh(*mesh, kPosition, 301));
    Mesh* noIndices = scope.MakeMesh(3, kPosition, 0);
    EXPECT_FALSE(CanDynamicBatchMesh(*noIndices, kPosition, 3));
}

// The copy is read without a game object around it, so what it holds comes from the bytes alone.
// Writing it again must give the same bytes, which also covers fields that are not checked one by
// one.
TEST(MeshRenderer, SerializedRendererReadsBack)
{
    RendererScope scope;
    Zozez::GameObject* go = scope.MakeGameObject("saved");
    MeshRenderer* source = scope.Add<MeshRenderer>(go);
    source->SetMaterialCount(3);
    source->SetSortingOrder(7);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);
    auto* copy = scope.MakeLoose<MeshRenderer>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetMaterialCount(), 3);
    EXPECT_EQ(copy->GetSortingOrder(), 7);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_NE(DescribeTypeTree(*source).find("Base:MeshRenderer"), std::string::npos);
}
