// Particle drawing on the recording device: the quads of each render mode in world space,
// merged runs through the batch renderer and where they split, and mode 4 drawing the
// mesh once per particle without merging, in a local-space system's frame.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Mirrors the bytes the renderer puts in the dynamic vertex buffer: position, packed colour, then
// u and v, 24 bytes in all. VertexAt copies straight into it, so order and size must match that
// layout.
struct Vertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

struct DrawScope : ParticleScope
{
    DrawScope()
    {
        Camera* camera = scope.Add<Camera>(scope.MakeGameObject("camera"));
        GetRenderManager().SetCurrentCamera(camera);
    }
    // Runs before the base scope is torn down, so the render manager does not keep a pointer to a
    // camera that is gone.
    ~DrawScope() { GetRenderManager().SetCurrentCamera(nullptr); }

    // The buffer is plain bytes, hence the copy. The index is not checked, so call this only after
    // a draw, with an index inside it; the tests assert the draw first.
    Vertex VertexAt(size_t index)
    {
        Vertex v;
        std::memcpy(&v, scope.Device().GetMemoryDynamicVBO().GetVertices().data() + index * sizeof(v), sizeof(v));
        return v;
    }
    // A system at `position` with `count` particles of size 2 that does not move.
    ParticleSystemRenderer* MakeDrawn(const Vector3f& position, int count, ParticleRenderMode mode)
    {
        ParticleSystem* system = MakeSystem(position, true);
        system->m_StartSize.SetConstant(2.0F);
        system->m_StartColor = MinMaxGradient(ColorRGBA32(10, 20, 30, 255));
        // The split test puts 20000 particles into one system, so the cap is raised well above
        // that, and before anything is emitted.
        system->m_MaxParticles = 30000;
        system->Emit(count);
        ParticleSystemRenderer* renderer = RendererOf(system);
        renderer->SetRenderMode(mode);
        return renderer;
    }
};

void ExpectNear(const Vector3f& a, const Vector3f& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4F);
    EXPECT_NEAR(a.y, b.y, 1e-4F);
    EXPECT_NEAR(a.z, b.z, 1e-4F);
}
} // namespace

// The corners run from lower left around to upper right and upper left. The horizontal quad lies
// flat, reaching from z 4 to 6 at y 0. The vertical one equals the plain billboard here because
// the camera looks level along +z.
TEST(ParticleDrawing, QuadsOfEachRenderModeInWorldSpace)
{
    struct Case
    {
        ParticleRenderMode mode;
        Vector3f corners[4];
    };
    // Camera at the origin looking along +z; the particle at (0, 0, 5), size 2.
    const Case cases[] = {
        {ParticleRenderMode::kBillboard, {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}}},
        {ParticleRenderMode::kHorizontalBillboard, {{-1, 0, 4}, {1, 0, 4}, {1, 0, 6}, {-1, 0, 6}}},
        {ParticleRenderMode::kVerticalBillboard, {{-1, -1, 5}, {1, -1, 5}, {1, 1, 5}, {-1, 1, 5}}},
    };
    for (const Case& c : cases)
    {
        // A new scope for each case starts with an empty call list and vertex buffer, so the
        // counts and indices below belong to this mode alone.
        DrawScope s;
        ParticleSystemRenderer* renderer = s.MakeDrawn(Vector3f(0, 0, 5), 1, c.mode);
        renderer->Render(0, MakeChannels(0));
        ASSERT_EQ(s.scope.Device().CountCalls("DrawChunk 4 6 0"), 1) << int(c.mode);
        for (int i = 0; i < 4; ++i)
            ExpectNear(s.VertexAt(size_t(i)).position, c.corners[i]);
        EXPECT_EQ(s.VertexAt(0).color, ColorRGBA32(10, 20, 30, 255));
        EXPECT_EQ(s.VertexAt(2).u, 1.0F);
        EXPECT_EQ(s.VertexAt(2).v, 1.0F);
        // The two triangles share the diagonal from corner 0 to corner 2.
        EXPECT_EQ(s.scope.Device().GetMemoryDynamicVBO().GetIndices(), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST(ParticleDrawing, StretchedQuadsRunAlongTheVelocity)
{
    DrawScope s;
    ParticleSystem* system = s.MakeSystem(Vector3f(0, 0, 5), true);
    system->m_StartSize.SetConstant(2.0F);
    system->m_StartSpeed.SetConstant(2.0F);
    system->m_Shape.enabled = true;
    system->m_Shape.type = ParticleShape::kBox;
    // A box without size fixes the spawn point, and with random direction off the velocity is
    // known exactly: speed 2 along the object's +z.
    system->m_Shape.boxSize = Vector3f::zero;
    system->m_Shape.randomDirection = false;
    ParticleSystemRenderer* renderer = s.RendererOf(system);
    renderer->SetRenderMode(ParticleRenderMode::kStretch);
    renderer->SetLengthScale(3.0F);
    renderer->SetVelocityScale(1.0F);
    // Box emission goes along local +z; turn the object so that +z is world +y.
    system->GetGameObject().QueryComponent<Transform>()->SetRotation(
        AxisAngleToQuaternion(Vector3f(1, 0, 0), -3.14159265F / 2.0F));
    system->Emit(1);
    renderer->Render(0, MakeChannels(0));
    ASSERT_EQ(s.scope.Device().CountCalls("DrawChunk 4 6 0"), 1);
    // Half length: size / 2 * 3 + speed / 2 = 4; half width: size / 2 = 1.
    float minY = 1e9F, maxY = -1e9F, minX = 1e9F, maxX = -1e9F;
    // Measuring the extremes makes the check independent of which corner comes first and of where
    // the quad sits along its velocity.
    for (size_t i = 0; i < 4; ++i)
    {
        const Vector3f p = s.VertexAt(i).position;
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        EXPECT_NEAR(p.z, 5.0F, 1e-4F);
    }
    EXPECT_NEAR(maxY - minY, 8.0F, 1e-4F);
    EXPECT_NEAR(maxX - minX, 2.0F, 1e-4F);
}

// Adding a billboard system only queues it; the draw comes with Flush. Three systems of two
// particles make 6 quads, so the one draw has 24 vertices and 36 indices.
TEST(ParticleDrawing, MergeableSystemsDrawInOneCallAndMeshModeNeverMerges)
{
    DrawScope s;
    const ChannelAssigns channels = MakeChannels(0);
    ParticleSystemRenderer* merged[3];
    for (int i = 0; i < 3; ++i)
        merged[i] = s.MakeDrawn(Vector3f(float(i), 0, 5), 2, ParticleRenderMode::kBillboard);
    BatchRenderer batch;
    for (ParticleSystemRenderer* renderer : merged)
        batch.Add(*renderer, 0, &channels, renderer->GetTransformInfo().worldMatrix, 0);
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk"), 0);
    batch.Flush();
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk"), 1);
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk 24 36 0"), 1);
    // The third system's quads follow the others', indices offset past them.
    ExpectNear(s.VertexAt(16).position, Vector3f(1, -1, 5));
    // Index 30 opens the sixth quad, which starts at vertex 5 * 4 = 20. Without the offset it
    // would point back at an earlier system's quads.
    EXPECT_EQ(s.scope.Device().GetMemoryDynamicVBO().GetIndices()[30], 20);

    Mesh* mesh = s.scope.MakeMesh(3, 0, 3);
    ParticleSystemRenderer* meshes[2];
    for (int i = 0; i < 2; ++i)
    {
        meshes[i] = s.MakeDrawn(Vector3f(float(i), 0, 5), 3, ParticleRenderMode::kMesh);
        meshes[i]->SetMesh(PPtr<Mesh>(mesh));
    }
    // Clears the billboard calls so that the counts below cover the mesh systems alone.
    s.scope.Device().ClearCalls();
    for (ParticleSystemRenderer* renderer : meshes)
        batch.Add(*renderer, 0, &channels, renderer->GetTransformInfo().worldMatrix, 0);
    // No Flush is needed: Add itself has issued the draws, 2 systems with 3 particles each, and
    // queued nothing.
    EXPECT_EQ(batch.GetInstanceCount(), 0u) << "mode 4 is drawn at once";
    EXPECT_EQ(s.scope.Device().CountCalls("DrawVBO"), 6) << "one mesh draw per particle";
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk"), 0);
}

// A mesh particle of a local-space system sits, turns and squeezes with the system's frame (a
// part's nozzle child: its parent turned a quarter about z and squeezed to half its height); a
// world-space one keeps its own upright, uniform size wherever the object is.
TEST(ParticleDrawing, MeshParticlesOfALocalSystemFollowItsFrame)
{
    // columnX and columnY are where the drawn matrix takes the unit x and y axes, so they show
    // turn, squeeze and size together.
    struct Case
    {
        int32_t space;
        Vector3f translation, columnX, columnY;
        bool mirrored;
        const char* normalization; // the device's normalisation and back-face flip
    };
    // The nozzle's offset of -0.8 is halved by the squeeze to -0.4 and turned onto +x, hence 3 +
    // 0.4 = 3.4. In local space y becomes 2 * 0.5 = 1 long and points along -x, while world space
    // keeps both axes 2 long. The squeezed frame goes with normalisation 2 and the uniform one
    // with 1; mirroring x sets the back-face flip.
    const Case cases[] = {
        {0, {3.4F, 0, 5}, {0, 2, 0}, {-1, 0, 0}, false, "SetNormalizationBackface 2 0"},
        {1, {3.4F, 0, 5}, {2, 0, 0}, {0, 2, 0}, false, "SetNormalizationBackface 1 0"},
        {0, {3.4F, 0, 5}, {0, -2, 0}, {-1, 0, 0}, true, "SetNormalizationBackface 2 1"},
    };
    for (const Case& c : cases)
    {
        DrawScope s;
        Zozez::GameObject* part = s.scope.MakeGameObject("part", Vector3f(3, 0, 5));
        Transform* frame = part->QueryComponent<Transform>();
        frame->SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 3.14159265F / 2.0F));
        frame->SetLocalScale(Vector3f(c.mirrored ? -1.0F : 1.0F, 0.5F, 1.0F));
        ParticleSystem* system = s.MakeSystem(Vector3f::zero, true);
        Transform* nozzle = system->GetGameObject().QueryComponent<Transform>();
        nozzle->SetParent(frame, 0);
        // Set after the parent, so that the offset is measured in the part's turned and squeezed
        // frame.
        nozzle->SetLocalPosition(Vector3f(0, -0.8F, 0));
        system->m_SimulationSpace = c.space;
        system->m_StartSize.SetConstant(2.0F);
        system->Emit(1);
        ParticleSystemRenderer* renderer = s.RendererOf(system);
        renderer->SetRenderMode(ParticleRenderMode::kMesh);
        renderer->SetMesh(PPtr<Mesh>(s.scope.MakeMesh(3, 0, 3)));
        renderer->Render(0, MakeChannels(0));
        ASSERT_EQ(s.scope.Device().CountCalls("DrawVBO"), 1) << c.space;
        Matrix4x4f drawn;
        // The device holds a single world matrix; the assertion of exactly one draw makes it
        // certain that this is the particle's.
        std::memcpy(drawn.GetPtr(), s.scope.Device().GetWorldMatrix(), sizeof(float) * 16);
        ExpectNear(drawn.MultiplyPoint3(Vector3f::zero), c.translation);
        ExpectNear(drawn.MultiplyVector3(Vector3f(1, 0, 0)), c.columnX);
        ExpectNear(drawn.MultiplyVector3(Vector3f(0, 1, 0)), c.columnY);
        EXPECT_EQ(s.scope.Device().CountCalls(c.normalization), 1) << c.space << " " << c.mirrored;
    }
}

TEST(ParticleDrawing, DrawsSplitWhereTheIndexRangeWouldOverflow)
{
    DrawScope s;
    const ChannelAssigns channels = MakeChannels(0);
    ParticleSystemRenderer* a = s.MakeDrawn(Vector3f(0, 0, 5), 10000, ParticleRenderMode::kBillboard);
    ParticleSystemRenderer* b = s.MakeDrawn(Vector3f(0, 0, 5), 10000, ParticleRenderMode::kBillboard);
    ParticleSystemRenderer* c = s.MakeDrawn(Vector3f(0, 0, 5), 5, ParticleRenderMode::kBillboard);
    // Now a fills 64000 of the 65536 vertices that 16-bit indices can reach, and the 40000 of b no
    // longer fit behind it.
    a->GetParticleSystem()->Emit(6000); // 16000 quads: 64000 vertices
    BatchRenderer batch;
    for (ParticleSystemRenderer* r : {a, b, c})
        batch.Add(*r, 0, &channels, Matrix4x4f::identity, 0);
    batch.Flush();
    // The space after the number ends the match there, so a longer number with the same digits is
    // not counted.
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk 64000 "), 1) << "a alone: b would overflow 16 bits";
    // The batch starts again after the split and goes on merging: 10000 + 5 quads make 40020
    // vertices.
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk 40020 "), 1) << "b and c together";

    // One system beyond the range is drawn in whole-quad pieces.
    s.scope.Device().ClearCalls();
    // With 20000 quads b needs 80000 vertices. The first piece stops at 65532, the last multiple
    // of 4 in range, so no quad is cut in two; the other 3617 quads make 14468.
    b->GetParticleSystem()->Emit(10000);
    b->Render(0, channels);
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk 65532 "), 1);
    EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk 14468 "), 1);
}
