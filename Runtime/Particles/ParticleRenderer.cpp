/*
 * Turns the particles of the emitter on the same game object into camera-facing quads and reports
 * the box around them. Both UpdateTransformInfo and Render bring positions into world space first,
 * through the transform only when the emitter simulates locally, so the renderer's own matrix
 * stays identity. The two must keep making the same choice, or the box no longer matches what is
 * drawn. Render fills the device's dynamic buffer chunk by chunk, releasing each chunk before
 * drawing it.
 */
#include "Runtime/Particles/ParticleRenderer.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/detail/ParticleQuads.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(ParticleRenderer, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace
{
// Quads per chunk: whole quads within the 16-bit index range.
constexpr uint32_t kQuadsPerChunk = 65532 / 4;

uint8_t ColorByte(float c)
{
    // NaN is replaced first because clamp lets it through and its cast to an integer is undefined.
    // Adding 0.5 rounds: 0.5 becomes 128 and 1.0 stays 255.
    return uint8_t(std::clamp(std::isnan(c) ? 0.0F : c, 0.0F, 1.0F) * 255.0F + 0.5F);
}
} // namespace

ParticleRenderer::ParticleRenderer(MemoryLabel label) : Renderer(kRendererParticle, label) {}

template <class TransferFunction> void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    // Nothing is stored beyond the base renderer's fields.
    Super::Transfer(transfer);
}

template void ParticleRenderer::Transfer(StreamedBinaryRead&);
template void ParticleRenderer::Transfer(StreamedBinaryWrite&);
template void ParticleRenderer::Transfer(RemapPPtrTransfer&);
template void ParticleRenderer::Transfer(TypeTreeGenerator&);

ParticleEmitter* ParticleRenderer::GetEmitter() const
{
    // Looked up on each call instead of kept, so no pointer outlives a removed emitter. Null
    // without a game object or emitter.
    Zozez::GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleEmitter>() : nullptr;
}

void ParticleRenderer::UpdateTransformInfo()
{
    m_TransformInfo.worldMatrix = Matrix4x4f::identity;
    m_TransformInfo.transformType = 0;
    m_TransformInfo.invScale = 1.0F;
    ParticleEmitter* emitter = GetEmitter();
    MinMaxAABB box;
    if (emitter != nullptr)
    {
        Matrix4x4f localToWorld = Matrix4x4f::identity;
        if (!emitter->m_UseWorldSpace)
            GetTransform().CalculateTransformMatrix(localToWorld);
        for (const LegacyParticle& p : emitter->GetParticles())
        {
            const Vector3f q = localToWorld.MultiplyPoint3(p.position);
            const float r = p.size * 0.5F;
            box.min =
                Vector3f(std::min(box.min.x, q.x - r), std::min(box.min.y, q.y - r), std::min(box.min.z, q.z - r));
            box.max =
                Vector3f(std::max(box.max.x, q.x + r), std::max(box.max.y, q.y + r), std::max(box.max.z, q.z + r));
        }
    }
    // An infinite bound makes the sum infinite or NaN, so one test covers all six values. An empty
    // or unusable box becomes a zero box at the origin.
    const bool empty = emitter == nullptr || emitter->GetParticles().empty() ||
                       !std::isfinite(box.min.x + box.min.y + box.min.z + box.max.x + box.max.y + box.max.z);
    m_TransformInfo.worldAABB =
        empty ? AABB(Vector3f::zero, Vector3f::zero) : AABB((box.min + box.max) * 0.5F, (box.max - box.min) * 0.5F);
    // The world matrix is identity, so both boxes are the same.
    m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
}

void ParticleRenderer::Render(int, const ChannelAssigns& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
        return;
    const std::vector<LegacyParticle>& particles = emitter->GetParticles();
    Matrix4x4f localToWorld = Matrix4x4f::identity;
    if (!emitter->m_UseWorldSpace)
        GetTransform().CalculateTransformMatrix(localToWorld);
    const particle_quads::CameraFrame cam = particle_quads::CurrentCameraFrame();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    for (size_t first = 0; first < particles.size(); first += kQuadsPerChunk)
    {
        // With 20000 particles the chunks would hold 16383 and 3617 quads.
        const uint32_t count = uint32_t(std::min<size_t>(kQuadsPerChunk, particles.size() - first));
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        if (!vbo.GetChunk(particle_quads::kChannels, count * 4, count * 6, kDrawTriangles, &vertices, &indices) ||
            vertices == nullptr || indices == nullptr)
        {
            // A chunk left open by a partial failure is closed with nothing used; the remaining
            // particles are not drawn in this call.
            if (vbo.IsChunkInUse())
                vbo.ReleaseChunk(0, 0);
            return;
        }
        auto* out = static_cast<particle_quads::Vertex*>(vertices);
        for (uint32_t k = 0; k < count; ++k)
        {
            const LegacyParticle& p = particles[first + k];
            const float half = p.size * 0.5F;
            const float c = std::cos(p.rotation);
            const float s = std::sin(p.rotation);
            const ColorRGBA32 color(ColorByte(p.color.r), ColorByte(p.color.g), ColorByte(p.color.b),
                                    ColorByte(p.color.a));
            // The camera's axes are turned by the rotation in radians and stay perpendicular, each
            // half the size long. At a quarter turn, right becomes up and up becomes minus right.
            particle_quads::WriteQuad(out + size_t(k) * 4, localToWorld.MultiplyPoint3(p.position),
                                      (cam.right * c + cam.up * s) * half, (cam.up * c - cam.right * s) * half, color);
            // Indices restart at 0 in each chunk; the highest is 16382 * 4 + 3 = 65531, which fits
            // 16 bits.
            particle_quads::WriteQuadIndices(indices + size_t(k) * 6, k * 4);
        }
        vbo.ReleaseChunk(count * 4, count * 6);
        // The vertices are already in world space; another matrix would transform them twice.
        device.SetWorldMatrixAndType(Matrix4x4f::identity.GetPtr(), 0);
        vbo.DrawChunk(channels);
    }
}
