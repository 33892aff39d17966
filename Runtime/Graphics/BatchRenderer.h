#pragma once
// Collects consecutive draws of one shader pass and one renderer kind that can be merged
// and hands each run to that kind's merged drawing; a draw that cannot be merged goes to
// the device at once. Renderers take part through BatchableRenderer; the mesh, sprite
// and particle code register their merged drawing with SetBatchDrawFunction. Main
// thread; a BatchRenderer belongs to the render loop that owns it.

#include "Runtime/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ChannelAssigns;

// Renderer kinds that merge.
enum BatchRendererType : int
{
    kBatchRendererMesh = 1,
    kBatchRendererSprite = 4,
    kBatchRendererParticleSystem = 8,
};
// Particle system renderers in this render mode never merge.
constexpr int kUnbatchableParticleRenderMode = 4;

class BatchableRenderer
{
public:
    virtual ~BatchableRenderer() = default;
    virtual int GetBatchRendererType() const = 0;
    virtual int GetParticleRenderMode() const { return 0; }
    // Draws one subset with the device's current world matrix.
    virtual void Render(int subsetIndex, const ChannelAssigns& channels) = 0;
    // A draw of the subset left out (its target is not drawn): what the draw keeps in the
    // renderer for later draws is brought up to date all the same.
    virtual void SkipRender(int subsetIndex) { (void)subsetIndex; }
    // True while SkipRender would change nothing, whatever subset and in whatever order.
    virtual bool SkipRenderKeepsState() const { return true; }
};

struct BatchInstance
{
    Matrix4x4f matrix;
    BatchableRenderer* renderer = nullptr;
    int32_t subsetIndex = 0;
    int32_t transformType = 0;
};

// Draws a run of instances of one kind as merged draws, splitting it by its own limits.
using BatchDrawFunction = void (*)(const BatchInstance* instances, size_t count, const ChannelAssigns& channels);
void SetBatchDrawFunction(int rendererType, BatchDrawFunction function);

class BatchRenderer
{
public:
    static constexpr size_t kInitialCapacity = 128;

    BatchRenderer();

    void Add(BatchableRenderer& renderer, int subsetIndex, const ChannelAssigns* channels, const Matrix4x4f& matrix,
             int transformType);
    void Flush();

    size_t GetInstanceCount() const { return m_Instances.size(); }

private:
    std::vector<BatchInstance> m_Instances;
    const ChannelAssigns* m_Channels = nullptr;
    uint8_t m_RendererType = 0;
};
