/*
 * Draws the particles of the ParticleSystem on the same game object, as quads built on the CPU in
 * world space or as one mesh draw per particle. UpdateTransformInfo, Render and DrawBatch first
 * call ParticleSystem::SyncJobs, because until then the particle arrays may belong to a running
 * job. Render and DrawBatch then store the current camera frame in the shared s_Frame, take a
 * chunk of the dynamic vertex buffer, let WriteQuads fill it and draw it. DrawBatch merges several
 * renderers into one chunk and hands a renderer that stands alone to Render.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/detail/ParticleQuads.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

ZZ_IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
using particle_quads::CameraFrame;
using particle_quads::CurrentCameraFrame;
using particle_quads::WriteQuad;
using particle_quads::WriteQuadIndices;
using ParticleVertex = particle_quads::Vertex;
constexpr uint32_t kParticleChannels = particle_quads::kChannels;

// Shared by all renderers: WriteQuads reads it, so Render and DrawBatch must refresh it before
// writing quads, or the quads would face an earlier camera.
CameraFrame s_Frame;

// Takes room for whole quads, four vertices and six indices apiece: 8 vertices ask for 8 / 4 * 6 =
// 12 indices. On true the caller must fill the chunk and pass it to DrawTakenChunk.
bool TakeChunk(uint32_t vertices, void** outVertices, uint16_t** outIndices)
{
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    if (!vbo.GetChunk(kParticleChannels, vertices, vertices / 4 * 6, kDrawTriangles, outVertices, outIndices) ||
        *outVertices == nullptr || *outIndices == nullptr)
    {
        // A chunk can be held even though a pointer came back null; releasing it with zero counts
        // ends that use, so the buffer is not left occupied.
        if (vbo.IsChunkInUse())
            vbo.ReleaseChunk(0, 0);
        return false;
    }
    return true;
}

// Closes the chunk with the counts really written, then draws it. The vertices are already in
// world space, so the world matrix has to be the identity; a matrix left from an earlier draw
// would move them a second time.
void DrawTakenChunk(uint32_t vertices, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    vbo.ReleaseChunk(vertices, vertices / 4 * 6);
    device.SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), 0);
    vbo.DrawChunk(channels);
}
} // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label) : Renderer(kRendererParticleSystem, label) {}

void ParticleSystemRenderer::InitializeClass()
{
    SetBatchDrawFunction(kBatchRendererParticleSystem, &ParticleSystemRenderer::DrawBatch);
}

void ParticleSystemRenderer::CleanupClass()
{
    // Takes the function back out of the batch table, so nothing dispatches to this class after
    // its cleanup.
    SetBatchDrawFunction(kBatchRendererParticleSystem, nullptr);
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    m_RenderMode = ParticleRenderMode::kBillboard;
    m_LengthScale = 2.0F;
    m_VelocityScale = 0.0F;
    m_Mesh = PPtr<Mesh>();
    m_SortingFudge = 0.0F;
}

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The enum travels as a plain integer and is range-checked on the way back: a stored 7 becomes
    // kBillboard. A new mode needs the upper bound of 4 raised, or it would load as a billboard.
    int32_t mode = int32_t(m_RenderMode);
    transfer.Transfer(mode, "m_RenderMode");
    m_RenderMode = mode >= 0 && mode <= 4 ? ParticleRenderMode(mode) : ParticleRenderMode::kBillboard;
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
}

// The template body is in this source file, so a transfer type used from another one links only if
// it is instantiated here.
template void ParticleSystemRenderer::Transfer(StreamedBinaryRead&);
template void ParticleSystemRenderer::Transfer(StreamedBinaryWrite&);
template void ParticleSystemRenderer::Transfer(RemapPPtrTransfer&);
template void ParticleSystemRenderer::Transfer(TypeTreeGenerator&);

// Looked up anew on each call, with nothing cached. The result is null without a game object or
// without a particle system on it, and callers have to handle that.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    Zozez::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    ParticleSystem::SyncJobs();
    Transform& transform = GetTransform();
    ParticleSystem* system = GetParticleSystem();
    const bool world = system != nullptr && system->IsWorldSpace();
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    transform.CalculateTransformMatrix(localToWorld);
    // Particles are drawn in world space; the world matrix is the identity.
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.transformType = 0;
    m_TransformInfo.invScale = 1.0F;
    AABB box = system != nullptr ? system->GetParticleBounds() : AABB(Vector3f::zero, Vector3f::zero);
    // Quads reach half their size (or their stretch) beyond the centres.
    float reach = 0.0F;
    // The largest size is added whole, not halved: a turned square quad has its corners about 0.71
    // of its size from the centre. With sizes 1 and 2 the reach is 2; in stretch mode with a
    // length scale of 3 it becomes 6.
    if (system != nullptr)
    {
        for (size_t i = 0; i < system->GetParticleCount(); ++i)
            reach = std::max(reach, system->GetParticleSize(i));
        if (m_RenderMode == ParticleRenderMode::kStretch)
            reach *= std::max(1.0F, m_LengthScale);
    }
    box.m_Extent = box.m_Extent + Vector3f(reach, reach, reach);
    // World-space particles already have world bounds; transforming them again would misplace the
    // box. The local box equals the world box because the world matrix is the identity.
    m_TransformInfo.worldAABB = world ? box : TransformAABB(box, localToWorld);
    m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
}

// Gives one quad per live particle, zero without a system. The count holds still only after
// SyncJobs, and DrawBatch relies on that: it sizes the chunk from a first call and fills it from a
// second.
uint32_t ParticleSystemRenderer::GetQuadCount() const
{
    const ParticleSystem* system = GetParticleSystem();
    return system != nullptr ? uint32_t(system->GetParticleCount()) : 0;
}

// Writes count quads starting at particle first. Both pointers are already advanced to this
// renderer's part of the chunk, while baseVertex shifts the index values: with baseVertex 100, the
// third quad refers to vertices from 108 on.
void ParticleSystemRenderer::WriteQuads(uint8_t* vertexBytes, uint16_t* indices, uint32_t first, uint32_t count,
                                        uint32_t baseVertex) const
{
    ParticleSystem* system = GetParticleSystem();
    if (system == nullptr)
        return;
    const ParticleArrays& p = system->GetParticles();
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    if (!system->IsWorldSpace())
        const_cast<ParticleSystemRenderer*>(this)->GetTransform().CalculateTransformMatrix(localToWorld);
    auto* out = reinterpret_cast<ParticleVertex*>(vertexBytes);
    const CameraFrame& cam = s_Frame;
    const Vector3f worldUp(0.0F, 1.0F, 0.0F);
    for (uint32_t k = 0; k < count; ++k)
    {
        const size_t i = size_t(first + k);
        // The transform moves the centre, but the size is used as it is, so the object's scale
        // spreads the particles without enlarging their quads.
        const Vector3f center = localToWorld.MultiplyPoint3(p.position[i]);
        const float half = system->GetParticleSize(i) * 0.5F;
        const ColorRGBA32 color = system->GetParticleColor(i);
        const float c = std::cos(p.rotation[i]);
        const float s = std::sin(p.rotation[i]);
        Vector3f axisX, axisY;
        switch (m_RenderMode)
        {
        case ParticleRenderMode::kStretch:
        {
            const Vector3f velocity = localToWorld.MultiplyVector3(p.velocity[i]);
            const float speed = Magnitude(velocity);
            // A particle at rest has no direction, and dividing by its speed would divide by zero,
            // so it stretches along the camera's up axis. Rotation is ignored in this mode.
            const Vector3f along = speed > 0.0F ? velocity / speed : cam.up;
            const Vector3f toCamera = NormalizeSafe(cam.position - center, cam.back);
            axisX = NormalizeSafe(Cross(along, toCamera), cam.right) * half;
            // Half the length of the quad. Size 2, length scale 2, speed 4 and velocity scale 0.5
            // give 1 * 2 + 4 * 0.5 * 0.5 = 3, a quad 6 units long.
            axisY = along * (half * m_LengthScale + speed * m_VelocityScale * 0.5F);
            break;
        }
        case ParticleRenderMode::kHorizontalBillboard:
            // Lies flat in the XZ plane whatever the camera does; rotation turns it about the Y
            // axis.
            axisX = Vector3f(c, 0.0F, -s) * half;
            axisY = Vector3f(s, 0.0F, c) * half;
            break;
        case ParticleRenderMode::kVerticalBillboard:
        {
            // The camera's back vector is flattened so the quad stays upright. Looking straight up
            // or down leaves nothing to normalize, hence the fallback to +Z.
            const Vector3f flatBack = NormalizeSafe(Vector3f(cam.back.x, 0.0F, cam.back.z), Vector3f(0, 0, 1));
            const Vector3f right = Cross(worldUp, -flatBack);
            axisX = (right * c + worldUp * s) * half;
            axisY = (worldUp * c - right * s) * half;
            break;
        }
        default:
            axisX = (cam.right * c + cam.up * s) * half;
            axisY = (cam.up * c - cam.right * s) * half;
            break;
        }
        WriteQuad(out + size_t(k) * 4, center, axisX, axisY, color);
        WriteQuadIndices(indices + size_t(k) * 6, baseVertex + k * 4);
    }
}

// Issues one draw call per particle, without the dynamic buffer. Render has synced the jobs before
// calling it.
void ParticleSystemRenderer::RenderMeshes(int subsetIndex, const ChannelAssigns& channels)
{
    Mesh* mesh = m_Mesh.Get();
    ParticleSystem* system = GetParticleSystem();
    if (mesh == nullptr || system == nullptr)
        return;
    const ParticleArrays& p = system->GetParticles();
    // A local-space particle is placed, turned and scaled in the system's frame, so it follows
    // the object's rotation and scale; a world-space one only by its own values.
    const bool world = system->IsWorldSpace();
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    // The particle's own size is a uniform scale; a mirrored or stretched frame keeps its kind.
    int32_t transformType = kUniformScaleTransform;
    if (!world)
        transformType = std::max<int32_t>(GetTransform().CalculateTransformMatrix(localToWorld), transformType);
    GfxDevice& device = GetGfxDevice();
    for (size_t i = 0; i < p.Size(); ++i)
    {
        const float size = system->GetParticleSize(i);
        Matrix4x4f placed;
        placed.SetTRS(p.position[i], AxisAngleToQuaternion(Vector3f(0.0F, 0.0F, 1.0F), p.rotation[i]),
                      Vector3f(size, size, size));
        if (!world)
        {
            // The system's matrix must stand on the left, so that the particle's own scale and
            // rotation apply first and the system's frame after them.
            Matrix4x4f particle = placed;
            placed = localToWorld;
            placed *= particle;
        }
        device.SetWorldMatrixAndType(placed.GetPtr(), transformType);
        DrawMeshRaw(channels, *mesh, subsetIndex);
    }
}

void ParticleSystemRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    ParticleSystem::SyncJobs();
    if (m_RenderMode == ParticleRenderMode::kMesh)
    {
        RenderMeshes(subsetIndex, channels);
        return;
    }
    s_Frame = CurrentCameraFrame();
    const uint32_t quads = GetQuadCount();
    const uint32_t perChunk = kMaxBatchVertices / 4;
    // Splits a large system over several draws: if a draw held 100 quads, 250 quads would go out
    // as 100, 100 and 50. Indices restart at 0 because each chunk is addressed from its own first
    // vertex. If no chunk can be had, the remaining quads are not drawn in this call.
    for (uint32_t first = 0; first < quads; first += perChunk)
    {
        const uint32_t count = std::min(perChunk, quads - first);
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        if (!TakeChunk(count * 4, &vertices, &indices))
            return;
        WriteQuads(static_cast<uint8_t*>(vertices), indices, first, count, 0);
        DrawTakenChunk(count * 4, channels);
    }
}

void ParticleSystemRenderer::DrawBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels)
{
    if (instances == nullptr || count == 0)
        return;
    ParticleSystem::SyncJobs();
    s_Frame = CurrentCameraFrame();
    // Runs of whole renderers up to the vertex limit; a renderer larger than one draw goes alone.
    size_t i = 0;
    while (i < count)
    {
        uint32_t vertices = 0;
        size_t end = i;
        while (end < count)
        {
            auto* renderer = static_cast<ParticleSystemRenderer*>(instances[end].renderer);
            const uint32_t quadVertices = renderer->GetQuadCount() * 4;
            // The first renderer of a run is accepted whatever its size, so the outer loop always
            // advances. With a limit of 100 vertices, renderers of 40, 40 and 120 form a run of
            // two; the third then starts its own run and goes to Render, which splits it.
            if (end > i && vertices + quadVertices > kMaxBatchVertices)
                break;
            vertices += quadVertices;
            ++end;
            if (vertices > kMaxBatchVertices)
                break;
        }
        if (end == i + 1 || vertices > kMaxBatchVertices)
        {
            static_cast<ParticleSystemRenderer*>(instances[i].renderer)->Render(instances[i].subsetIndex, channels);
            i = end;
            continue;
        }
        // A run made up of empty renderers takes no chunk and is simply stepped over.
        if (vertices > 0)
        {
            void* chunk = nullptr;
            uint16_t* indices = nullptr;
            if (!TakeChunk(vertices, &chunk, &indices))
                return;
            uint32_t written = 0;
            for (size_t k = i; k < end; ++k)
            {
                auto* renderer = static_cast<ParticleSystemRenderer*>(instances[k].renderer);
                const uint32_t quads = renderer->GetQuadCount();
                // The running vertex count gives all three offsets: after 8 vertices the next
                // renderer writes at vertex 8 and index 12, with a base vertex of 8.
                renderer->WriteQuads(static_cast<uint8_t*>(chunk) + size_t(written) * sizeof(ParticleVertex),
                                     indices + size_t(written) / 4 * 6, 0, quads, written);
                written += quads * 4;
            }
            DrawTakenChunk(written, channels);
            // Two triangles per four vertices make the triangle count half the vertex count.
            GetGfxDevice().AddBatchingStats(int32_t(written / 2), int32_t(written), int32_t(end - i));
        }
        i = end;
    }
}
