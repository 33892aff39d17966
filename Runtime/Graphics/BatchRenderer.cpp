/*
 * Draws are gathered for as long as the channels pointer and the renderer kind stay the same, and
 * Flush passes the run to the function registered for that kind. Instances keep plain pointers to
 * their renderers, and the run keeps one to its channels, so these must stay alive until the
 * flush. The owner has to call Flush after the last Add, or the remaining instances are not drawn.
 */
#include "Runtime/Graphics/BatchRenderer.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
constexpr int kBatchDrawFunctionSlots = 16;
BatchDrawFunction s_BatchDrawFunctions[kBatchDrawFunctionSlots] = {};

void DrawAlone(const BatchInstance& instance, const ChannelAssigns& channels)
{
    GetGfxDevice().SetWorldMatrixAndType(instance.matrix.GetPtr(), instance.transformType);
    instance.renderer->Render(instance.subsetIndex, channels);
}

// Texture coordinate generation from position or normal rules merging out, because baking
// transforms into the vertices changes the values it would read.
bool IsMergeable(const BatchableRenderer& renderer, const ChannelAssigns& channels)
{
    if ((channels.GetSourceMap() & (1u << kShaderChannelVertex)) == 0)
        return false;
    const GfxDevice& device = GetGfxDevice();
    if (device.IsPositionRequiredForTexGenAny() || device.IsNormalRequiredForTexGenAny())
        return false;
    switch (renderer.GetBatchRendererType())
    {
    case kBatchRendererMesh:
    case kBatchRendererSprite:
        return true;
    case kBatchRendererParticleSystem:
        return renderer.GetParticleRenderMode() != kUnbatchableParticleRenderMode;
    default:
        return false;
    }
}
} // namespace

// Numbers outside the table are ignored. Registering null sends the kind back to separate draws.
void SetBatchDrawFunction(int rendererType, BatchDrawFunction function)
{
    if (rendererType >= 0 && rendererType < kBatchDrawFunctionSlots)
        s_BatchDrawFunctions[rendererType] = function;
}

BatchRenderer::BatchRenderer()
{
    m_Instances.reserve(kInitialCapacity);
}

void BatchRenderer::Add(BatchableRenderer& renderer, int subsetIndex, const ChannelAssigns* channels,
                        const Matrix4x4f& matrix, int transformType)
{
    const uint8_t type = uint8_t(renderer.GetBatchRendererType());
    // The old run must go out before the members change, since Flush draws with them and then
    // resets them. Channels are compared by address, not by content.
    if (channels != m_Channels || type != m_RendererType)
        Flush();
    m_Channels = channels;
    m_RendererType = type;
    if (channels != nullptr && IsMergeable(renderer, *channels))
    {
        BatchInstance instance;
        instance.matrix = matrix;
        instance.renderer = &renderer;
        instance.subsetIndex = subsetIndex;
        instance.transformType = transformType;
        m_Instances.push_back(instance);
        return;
    }
    // Null channels still end the previous run above, but draw nothing themselves.
    if (channels == nullptr)
        return;
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), transformType);
    renderer.Render(subsetIndex, *channels);
}

void BatchRenderer::Flush()
{
    if (!m_Instances.empty() && m_Channels != nullptr)
    {
        const BatchDrawFunction draw =
            m_RendererType < kBatchDrawFunctionSlots ? s_BatchDrawFunctions[m_RendererType] : nullptr;
        // A single instance gains nothing from merging and is drawn with its own matrix.
        if (m_Instances.size() == 1 || draw == nullptr)
        {
            // Without a merged drawing for the kind every instance is drawn on its own.
            for (const BatchInstance& instance : m_Instances)
                DrawAlone(instance, *m_Channels);
        }
        else
            draw(m_Instances.data(), m_Instances.size(), *m_Channels);
    }
    m_Instances.clear();
    m_Channels = nullptr;
    m_RendererType = 0;
}
