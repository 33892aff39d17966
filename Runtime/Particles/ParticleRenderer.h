#pragma once
// ParticleRenderer (class 26): draws the legacy emitter's particles on its game object as
// camera-facing billboards, each rotated by its own rotation, in world space through the
// device's dynamic buffer. It never merges with other renderers. Main thread.

#include "Runtime/Rendering/Renderer.h"

class ParticleEmitter;

class ParticleRenderer : public Renderer
{
    ZZ_OBJECT_CLASS(ParticleRenderer, Renderer)
public:
    explicit ParticleRenderer(MemoryLabel label);
    ~ParticleRenderer() override = default;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void UpdateTransformInfo() override;
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    ParticleEmitter* GetEmitter() const;
};
