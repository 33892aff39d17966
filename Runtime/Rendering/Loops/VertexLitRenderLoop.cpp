/*
 * Draws objects with their vertex-lit passes: it picks the passes each object needs, sorts them,
 * and draws them with neighbours of equal state joined into batches. DoVertexLitRenderLoop fills a
 * workspace with per-object data, light blocks and pass entries, and then calls Render. A pass
 * entry names its object by index, and objectIndexForEntry leads from there to the object's data.
 * Light blocks share one byte buffer and are found by offset, because the buffer may move while it
 * grows; Render turns offsets into pointers once it is complete.
 */
#include "Runtime/Rendering/Loops/VertexLitRenderLoop.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Loops/ForwardLights.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/LoopWorkspace.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/detail/SettingsAccess.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// passInfo keeps the pass index in its low 8 bits, so the flags start well above it.
constexpr uint32_t kVertexLitFirstPassBit = 1u << 16;
constexpr uint32_t kVertexLitMultiPassBit = 1u << 17;

int VertexLitPassKindOf(const ShaderLang::Pass& pass)
{
    // The kind sits in bits 16-23; the low 16 bits of the same field hold the options the pass
    // requires.
    return (pass.m_LightModeAndOptions >> 16) & 0xFF;
}

const VertexLightsBlock* VertexLightsBlockAt(const std::vector<uint8_t>& buffer, uint32_t offset)
{
    // The pointer holds until the buffer next grows, so it must not be kept while blocks are still
    // being added.
    return reinterpret_cast<const VertexLightsBlock*>(buffer.data() + offset);
}

bool SameVertexLights(const void* a, const void* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    const auto* x = static_cast<const VertexLightsBlock*>(a);
    const auto* y = static_cast<const VertexLightsBlock*>(b);
    // Compares the light pointers in order, so two objects with separate blocks can share a batch,
    // while the same lights in another order count as different.
    return x->count == y->count &&
           std::memcmp(x->GetLights(), y->GetLights(), sizeof(const ActiveLight*) * size_t(x->count)) == 0;
}

bool HasLightmapTexture(int lightmapIndex)
{
    TextureID textures[3] = {};
    // Indices from 254 up are not looked up at all. The textures are fetched just to learn whether
    // they exist.
    return lightmapIndex < 254 && rendering_settings::GetLightmapTextures(lightmapIndex, textures);
}

int32_t MaterialInstanceIDOf(const Material* material)
{
    return material != nullptr ? material->GetInstanceID() : 0;
}
} // namespace

bool ShouldRenderVertexLitPass(int options, int requiredOptions, int kind, bool lightmapped, bool rgbm)
{
    // A pass is dropped if it needs an option bit that is not set: required 1 with options 0
    // leaves 1 & ~0 = 1. The second test relies on the lightmap kinds being the last accepted
    // values of the enum.
    if ((requiredOptions & ~options) != 0 || kind > kPassVertexLMRGBM)
        return false;
    if (kind == kPassVertex && lightmapped)
        return false;
    if ((kind == kPassVertexLM || kind == kPassVertexLMRGBM) && !lightmapped)
        return false;
    // A lightmapped object takes one of the two lightmap kinds, chosen by rgbm, so its lightmap is
    // not drawn twice.
    if (kind == kPassVertexLM && rgbm)
        return false;
    return !(kind == kPassVertexLMRGBM && !rgbm);
}

bool CanBatchVertexLitPass(const VertexLitPassState& a, const VertexLitPassState& b)
{
    // Another pass of the same object still needs its own set-up.
    if (a.object != nullptr && a.object == b.object && a.passIndex == b.passIndex)
        return true;
    if (a.rendererKind != b.rendererKind || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    // Missing light blocks prevent a batch, even if both are missing.
    if (a.lights == nullptr || b.lights == nullptr || !SameVertexLights(a.lights, b.lights))
        return false;
    if (a.subShader != b.subShader || a.passIndex != b.passIndex)
        return false;
    // Small differences may share a batch: LOD fades of 0.50 and 0.55 do, 0.50 and 0.60 do not,
    // since the limit is 0.0625.
    if (std::fabs(a.invScale - b.invScale) >= 1e-6F || std::fabs(a.lodFade - b.lodFade) >= 0.0625F)
        return false;
    return a.lightmapIndex == b.lightmapIndex && std::memcmp(a.lightmapST, b.lightmapST, sizeof(a.lightmapST)) == 0 &&
           a.customPropertiesHash == b.customPropertiesHash;
}

void SortVertexLitPasses(std::vector<RenderPassEntry>& passes, const RenderObjectList& objects, bool opaque)
{
    auto compare = [&](const RenderPassEntry& x, const RenderPassEntry& y) {
        const RenderObjectEntry& a = objects[x.objectIndex];
        const RenderObjectEntry& b = objects[y.objectIndex];
        if (const int order = CompareLayerOrderQueue(a, b); order != 0)
            return order < 0;
        // Negative when x goes first, 0 when the keys are equal. Static batch keys ascend.
        const auto compareState = [&]() -> int {
            // First passes go ahead of later ones, so in the opaque order additional passes come
            // after the first passes of the same layer, order and queue.
            const bool xFirst = (x.passInfo & kVertexLitFirstPassBit) != 0;
            const bool yFirst = (y.passInfo & kVertexLitFirstPassBit) != 0;
            if (xFirst != yFirst)
                return xFirst ? -1 : 1;
            if (a.lightmapIndex != b.lightmapIndex)
                return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
            if (a.staticBatchKey != b.staticBatchKey)
                return a.staticBatchKey < b.staticBatchKey ? -1 : 1;
            // The material index counts for objects outside static batches; those inside are
            // already grouped by their key.
            if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
                return a.materialIndex < b.materialIndex ? -1 : 1;
            if (MaterialInstanceIDOf(a.material) != MaterialInstanceIDOf(b.material))
                return MaterialInstanceIDOf(a.material) < MaterialInstanceIDOf(b.material) ? -1 : 1;
            const uint32_t passA = x.passInfo & 0xFF, passB = y.passInfo & 0xFF;
            if (passA != passB)
                return passA < passB ? -1 : 1;
            return 0;
        };
        // Opaque objects sort by state first to save set-ups, with distance as a tie-break.
        // Transparent ones need their distance order for blending, so state comes last and
        // distance runs the other way.
        if (opaque)
        {
            if (const int state = compareState(); state != 0)
                return state < 0;
            if (a.sortDistance != b.sortDistance)
                return a.sortDistance > b.sortDistance;
            if (a.distanceSortOrder != b.distanceSortOrder)
                return a.distanceSortOrder > b.distanceSortOrder;
            // std::sort does not keep equal elements in order, so the object index settles ties
            // and the result is the same each time.
            return x.objectIndex < y.objectIndex;
        }
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance < b.sortDistance;
        if (a.distanceSortOrder != b.distanceSortOrder)
            return a.distanceSortOrder < b.distanceSortOrder;
        if (const int state = compareState(); state != 0)
            return state < 0;
        return x.objectIndex < y.objectIndex;
    };
    std::sort(passes.begin(), passes.end(), compare);
}

void DoVertexLitRenderLoop(RenderLoop& loop, RenderObjectList& objects, bool opaqueStage, const ActiveLights& lights,
                           bool linear, bool clear)
{
    ScopedLoopWorkspace<VertexLitRenderLoop> scope;
    VertexLitRenderLoop& work = scope.Get();
    work.renderLoop = &loop;
    work.objects = &objects;
    // -1 marks an object without data. Such an object gets no pass entries either, so Render does
    // not look up the -1.
    work.objectIndexForEntry.assign(objects.size(), -1);
    work.objectData.reserve(objects.size());
    work.lightBuffer.reserve(objects.size() * 4 * sizeof(void*));

    const QualitySettings* quality = GetQualitySettingsPtr();
    const int options = quality != nullptr && quality->GetCurrent().softVegetation ? 1 : 0;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool rgbm = caps.maxTexUnits >= 3 && caps.hasRGBMLightmaps;
    const CullResults* results = loop.cullResults;
    // The light lists are indexed by visible node. The index is the distance from this first node,
    // so each entry's node must lie in that same array.
    const VisibleNode* firstNode =
        results != nullptr && !results->visibleNodes.empty() ? results->visibleNodes.data() : nullptr;

    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectEntry& entry = objects[i];
        ShaderLang::RuntimeShader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr)
            continue;
        const bool lightmapped = HasLightmapTexture(entry.lightmapIndex);
        int subShader = entry.subShaderIndex;
        // -1 means the entry names no subshader, so the shader's own choice for this render path
        // is used.
        if (subShader == -1)
            subShader = runtime->m_PathSubShaderIndex[lightmapped ? ShaderLang::kRenderPathVertexLitLightmapped
                                                                  : ShaderLang::kRenderPathVertexLit];
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        ShaderLang::SubShader& sub = runtime->GetSubShader(subShader);
        work.objectIndexForEntry[i] = int32_t(work.objectData.size());
        // The buffer's size before the lights are added is the offset of this object's block, so
        // this line has to come before SetupObjectLightsVertexLit.
        work.objectData.push_back({entry.node->invScale, entry.node->lodFade, uint32_t(work.lightBuffer.size()), subShader});
        int lightCount = 0;
        const int32_t* lightIndices = nullptr;
        if (results != nullptr && firstNode != nullptr)
            lightIndices = GetObjectLightIndices(*results, size_t(entry.node - firstNode), lightCount);
        // Also called with no lights, because Render reads a block for every object it draws.
        SetupObjectLightsVertexLit(work.lightBuffer, lightIndices, lightCount, lights, entry.node->worldAABB.m_Center);

        const int passCount = sub.GetTotalPassCount();
        int accepted = 0;
        // Stops at two, as it only matters whether there is more than one. The passes are counted
        // beforehand because the flag goes on the first entry too.
        for (int p = 0; p < passCount && accepted < 2; ++p)
        {
            const ShaderLang::Pass& pass = *sub.GetPass(p);
            if (ShouldRenderVertexLitPass(options, pass.m_LightModeAndOptions & 0xFFFF, VertexLitPassKindOf(pass), lightmapped, rgbm))
                ++accepted;
        }
        bool first = true;
        for (int p = 0; p < passCount; ++p)
        {
            const ShaderLang::Pass& pass = *sub.GetPass(p);
            if (!ShouldRenderVertexLitPass(options, pass.m_LightModeAndOptions & 0xFFFF, VertexLitPassKindOf(pass), lightmapped, rgbm))
                continue;
            uint32_t info = uint32_t(p & 0xFF);
            if (first)
                info |= kVertexLitFirstPassBit;
            if (accepted >= 2)
                info |= kVertexLitMultiPassBit;
            first = false;
            work.passes.push_back({uint32_t(i), info});
        }
    }
    SortVertexLitPasses(work.passes, objects, opaqueStage);

    bool srgb = false;
    if (linear)
    {
        RenderTexture* current = loop.camera.GetCurrentTargetTexture();
        // Without a target texture sRGB writing is on; otherwise the texture decides.
        srgb = current == nullptr || current->GetSRGBReadWrite();
    }
    work.Render(srgb, clear);
}

void VertexLitRenderLoop::Clear()
{
    renderLoop = nullptr;
    objects = nullptr;
    // Emptied vectors keep their memory for the next use.
    objectData.clear();
    lightBuffer.clear();
    passes.clear();
    objectIndexForEntry.clear();
}

void VertexLitRenderLoop::Render(bool srgbWrite, bool clear)
{
    RenderLoop& loop = *renderLoop;
    const RenderObjectList& list = *objects;
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    device.SetSRGBWrite(srgbWrite);
    if (clear)
        loop.camera.Clear(false);

    VertexLitPassState previous;
    bool havePrevious = false;
    const ChannelAssigns* previousChannels = nullptr;
    int32_t lastQueue = loop.queueStart;
    for (const RenderPassEntry& pass : passes)
    {
        const RenderObjectEntry& entry = list[pass.objectIndex];
        const ForwardObjectData& data = objectData[size_t(objectIndexForEntry[pass.objectIndex])];
        const VertexLightsBlock* block = VertexLightsBlockAt(lightBuffer, data.lightBlockOffset);
        // Pending draws of the lower queue go out before the callbacks run, so the callbacks see
        // them finished. lastQueue only rises, so a lower queue later in the list triggers
        // nothing.
        if (entry.queue > lastQueue)
        {
            batcher.Flush();
            InvokeRenderQueueCallbacks(loop, entry.queue);
            lastQueue = entry.queue;
        }
        BaseRenderer* renderer = entry.node->renderer;
        VertexLitPassState current;
        current.rendererKind = renderer->GetRendererType();
        current.transformType = entry.node->transformType;
        current.invScale = data.inverseScale;
        current.lodFade = data.lodFade;
        current.material = entry.material;
        current.shader = entry.shader;
        current.subShader = data.subShader;
        current.passIndex = int(pass.passInfo & 0xFF);
        current.lights = block;
        current.lightmapIndex = entry.lightmapIndex;
        // Static batches use neutral tiling, so their entries do not differ here and can be
        // joined.
        const Vector4f st = entry.staticBatchKey != 0 ? Vector4f(1.0F, 1.0F, 0.0F, 0.0F) : renderer->GetLightmapTilingOffset();
        current.lightmapST[0] = st.x, current.lightmapST[1] = st.y, current.lightmapST[2] = st.z, current.lightmapST[3] = st.w;
        current.customPropertiesHash = renderer->GetCustomPropertiesHash();
        current.object = &entry;

        // Outside static batches, an object with several passes gets a set-up for each of them,
        // even if its neighbour has equal state.
        const bool ownSetUp = (entry.staticBatchKey == 0 && (pass.passInfo & kVertexLitMultiPassBit) != 0) || !havePrevious ||
                              !CanBatchVertexLitPass(current, previous);
        if (ownSetUp)
        {
            batcher.Flush();
            // Holds the state of the last set-up, not of the last draw. Each pass is compared with
            // the start of its batch, so small tolerated differences cannot add up along it.
            previous = current;
            havePrevious = true;
        }
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        rendering_settings::SetupAmbient();
        SetObjectScaleAndLODFade(data.lodFade, data.inverseScale);
        renderer->ApplyCustomProperties(*entry.material, entry.shader, data.subShader);
        if (ownSetUp)
        {
            SetupLightmaps(entry.lightmapIndex, st, true);
            SetupVertexLights(block->count, block->GetLights());
            // The pass is set after lightmaps, lights and custom properties, so that it picks them
            // up. The channels stay in use for the passes that join this batch.
            previousChannels =
                renderer->SetPassWithCustomProperties(*entry.material, current.passIndex, entry.shader, data.subShader);
        }
        if (previousChannels != nullptr)
            batcher.Add(*renderer, entry.subsetIndex, previousChannels, entry.node->worldMatrix, entry.node->transformType);
    }
    // The last batch needs the sRGB state it was set up with, so it is drawn before that is
    // switched off.
    batcher.Flush();
    device.SetSRGBWrite(false);
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    // Runs the callbacks that are left between the last drawn queue and the end of this loop's
    // range.
    InvokeRenderQueueCallbacks(loop, loop.queueEnd - 1);
}
