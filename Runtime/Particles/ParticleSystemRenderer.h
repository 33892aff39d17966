#pragma once
// ParticleSystemRenderer (class 199): draws the particles of the ParticleSystem on its
// game object. Render modes: 0 billboards facing the camera, 1 quads stretched along the
// velocity, 2 horizontal quads (in the world's x-z plane), 3 vertical quads (upright,
// turned towards the camera), 4 the renderer's mesh once per particle (a local-space
// system's particles placed, turned and scaled in its object's frame). Quads are written
// in world space into the device's dynamic buffer (position, colour, uv; 24 bytes) with
// 16-bit indices; runs of renderers in modes 0-3 sharing a pass merge into one draw
// (DrawBatch), split where a draw would pass 65535 vertices. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Rendering/Renderer.h"

#include <cstddef>
#include <cstdint>

class Mesh;
class ParticleSystem;
struct BatchInstance;

enum class ParticleRenderMode : int32_t
{
    kBillboard = 0,
    kStretch = 1,
    kHorizontalBillboard = 2,
    kVerticalBillboard = 3,
    kMesh = 4,
};

class ParticleSystemRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(ParticleSystemRenderer, Renderer)
public:
    // Vertices one merged draw may hold: the 16-bit index range, in whole quads.
    static constexpr uint32_t kMaxBatchVertices = 65532;

    explicit ParticleSystemRenderer(MemoryLabel label);
    ~ParticleSystemRenderer() override = default;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_RenderMode", "m_LengthScale", "m_VelocityScale", "m_Mesh", "m_SortingFudge".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    int GetParticleRenderMode() const override { return int(m_RenderMode); }
    // Subtracted from the sort distance of the system's draws.
    float GetSortingFudge() const override { return m_SortingFudge; }
    void SetSortingFudge(float fudge) { m_SortingFudge = fudge; }

    // Draws a run of particle renderers (modes 0-3) as few merged draws.
    static void DrawBatch(const BatchInstance* instances, size_t count, const ChannelAssigns& channels);

    ParticleRenderMode GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(ParticleRenderMode mode) { m_RenderMode = mode; }
    void SetLengthScale(float scale) { m_LengthScale = scale; }
    void SetVelocityScale(float scale) { m_VelocityScale = scale; }
    void SetMesh(PPtr<Mesh> mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMesh() const { return m_Mesh; }

    // The system this renderer draws (the game object's), or null.
    ParticleSystem* GetParticleSystem() const;
    // Quads this renderer would write now.
    uint32_t GetQuadCount() const;
    // Writes quads [first, first + count) as 4 vertices each, indices offset by baseVertex.
    void WriteQuads(uint8_t* vertices, uint16_t* indices, uint32_t first, uint32_t count, uint32_t baseVertex) const;

private:
    void RenderMeshes(int subsetIndex, const ChannelAssigns& channels);

    ParticleRenderMode m_RenderMode = ParticleRenderMode::kBillboard;
    float m_LengthScale = 2.0F;
    float m_VelocityScale = 0.0F;
    PPtr<Mesh> m_Mesh;
    float m_SortingFudge = 0.0F;
};
