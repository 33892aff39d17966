/*
 * Draws a camera's objects in two geometry passes with screen-space lighting between them.
 * DoPrePassRenderLoop sorts the objects and runs a base pass that fills a normals texture, the
 * target's depth and a stencil value per object; it then settles which depth the lights read, has
 * the lighting produced, and draws the objects again with the light buffer bound. Objects without
 * a usable sub-shader for this path are handed back through forwardOut, and if a needed surface is
 * missing all of them are. Both geometry passes walk the same order array held in a workspace
 * object, and merge neighbouring static-batch members into shared set-ups. The stencil reference
 * written per object carries its lighting kind, shadow range and light-culling layer.
 */
#include "Runtime/Rendering/Loops/PrePassRenderLoop.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Loops/ForwardLights.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/ForwardShadows.h"
#include "Runtime/Rendering/Loops/LoopWorkspace.h"
#include "Runtime/Rendering/Loops/ReplacementRendering.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/ShadowSettings.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Rendering/detail/SettingsAccess.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two times the square root of pi, the inverse of the constant spherical harmonic basis value
// 0.2821. An ambient of 0.2 becomes a coefficient of 0.709, and 0.709 * 0.2821 gives 0.2 again.
constexpr float kTwoSqrtPi = 3.5449078F;

struct PrePassBuiltins
{
    int lightmapFade = -1;
    int fadeCenterAndType = -1;
    int ambient = -1;
    int lightBuffer = -1;
    int depthNormalsTexture = -1;
    int hdrKeyword = -1;
};

const PrePassBuiltins& PrePassIds()
{
    // The lambda runs once, on the first call, so the name lookups are not repeated per frame; the
    // language makes that first initialization thread-safe.
    static const PrePassBuiltins b = [] {
        PrePassBuiltins out;
        GetBuiltinVectorParamIndex("zozez_LightmapFade", out.lightmapFade);
        GetBuiltinVectorParamIndex("zozez_ShadowFadeCenterAndType", out.fadeCenterAndType);
        GetBuiltinVectorParamIndex("zozez_Ambient", out.ambient);
        out.lightBuffer = PropertyNameToID("_LightBuffer");
        out.depthNormalsTexture = PropertyNameToID("_CameraDepthNormalsTexture");
        out.hdrKeyword = GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON");
        return out;
    }();
    return b;
}

int PrePassSubShader(const RenderObjectEntry& entry)
{
    // An index already chosen for the entry wins over the shader's own deferred index. A result of
    // -1 sends the object to the forward list in the base pass and makes the final pass skip it,
    // so both passes must ask this same function.
    if (entry.subShaderIndex != -1)
        return entry.subShaderIndex;
    ShaderLang::RuntimeShader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->m_PathSubShaderIndex[ShaderLang::kRenderPathDeferred] : -1;
}

int PrePassKindOf(const ShaderLang::Pass& pass)
{
    // The pass kind sits in bits 16 to 23, below which other options are packed: a value of
    // 0x00120003 yields 0x12.
    return (pass.m_LightModeAndOptions >> 16) & 0xFF;
}

bool ProbesCount()
{
    return rendering_settings::HasLightProbes() && rendering_settings::GetLightmapsMode() != 1;
}

bool UsesProbes(const BaseRenderer& renderer)
{
    // The cast only serves to call AsRenderer; nothing is modified here. A null result means the
    // renderer has no scene Renderer behind it, and so no probe settings to ask.
    const Renderer* scene = const_cast<BaseRenderer&>(renderer).AsRenderer();
    return renderer.GetRendererType() != kRendererIntermediate && scene != nullptr && scene->GetUseLightProbes();
}

RenderTexture* TakeScreenTexture(int depthFormat, int colorFormat, int flags)
{
    // Returns null when there is no pool or the pool has no texture to give, so callers must
    // check. A texture that comes back is already created on the device and can be bound at once.
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* rt = pool != nullptr ? pool->GetTempBuffer(-1, -1, depthFormat, colorFormat, flags, 1, 1) : nullptr;
    if (rt == nullptr)
        return nullptr;
    rt->SetFilterMode(0);
    rt->ApplySettings();
    if (!rt->IsCreated())
        rt->Create();
    return rt;
}

void ActivateWithDepth(RenderTexture* color, RenderTexture* depthOwner, uint32_t flags)
{
    // Pairs one texture's colour with another's depth, which lets the normals texture be drawn
    // against the depth and stencil of the camera target. Both arguments are dereferenced and must
    // not be null.
    RenderSurfaceHandle surface = color->GetColorSurface();
    RenderTexture* textures[1] = {color};
    RenderTexture::SetActive(1, &surface, depthOwner->GetDepthSurface(), textures, 0, -1, flags);
}

bool InShadowRange(const RenderObjectEntry& entry, const Matrix4x4f& worldToCamera, float shadowDistance)
{
    // Most cheaply decided case first: if the entry's own distance is in range, the bounds need no
    // projecting.
    if (entry.viewDistance <= shadowDistance)
        return true;
    // Projects the box's half size onto the view's depth axis to find how far its near side comes
    // towards the camera. With a shadow distance of 50, an entry at 52 and extents (1, 1, 3) seen
    // straight along z, reach is 3 and 52 - 3 = 49, so the object still counts as in range.
    const Vector3f& e = entry.node->worldAABB.m_Extent;
    const float reach = std::fabs(worldToCamera.Get(2, 0)) * e.x + std::fabs(worldToCamera.Get(2, 1)) * e.y +
                        std::fabs(worldToCamera.Get(2, 2)) * e.z;
    return entry.viewDistance - reach <= shadowDistance;
}

// Every entry's pre-pass base passes drawn again, in order, into a screen-size depth texture.
RenderTexture* RedrawDepth(RenderLoop& loop, const RenderObjectList& objects,
                           const std::vector<int32_t, LabelAllocator<int32_t, kMemDynamicArray>>& order)
{
    // Leaves the depth texture as the active target, so the caller has to bind its own targets
    // again afterwards. Null means nothing was drawn or changed.
    RenderTexture* depth = TakeScreenTexture(RenderTexture::kDepthFormat24Stencil, kRTFormatDepth, 0);
    if (depth == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(depth);
    const float clearColor[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    device.Clear(kClearColor | kClearDepth | kClearStencil, clearColor, 1.0F, 0);
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    for (int32_t index : order)
    {
        const RenderObjectEntry& entry = objects[size_t(index)];
        ShaderLang::RuntimeShader* runtime = entry.shader != nullptr ? entry.shader->GetRuntimeShader() : nullptr;
        const int subShader = runtime != nullptr ? runtime->m_PathSubShaderIndex[ShaderLang::kRenderPathDeferred] : -1;
        if (subShader < 0 || subShader >= runtime->GetSubShaderCount())
            continue;
        BaseRenderer* renderer = entry.node->renderer;
        SetObjectScaleAndLODFade(entry.node->lodFade, entry.node->invScale);
        const ShaderLang::SubShader& sub = runtime->GetSubShader(subShader);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
        {
            // A sub-shader also holds passes for other stages; only those of the base kind were
            // laid down by the base pass, so only they belong in this depth.
            if (PrePassKindOf(*sub.GetPass(p)) != kPassPrepassBase)
                continue;
            if (const ChannelAssigns* assigns =
                    renderer->SetPassWithCustomProperties(*entry.material, p, entry.shader, subShader))
            {
                SetObjectMatrix(entry.node->worldMatrix, entry.node->transformType);
                renderer->Render(entry.subsetIndex, *assigns);
            }
        }
    }
    return depth;
}

// The values that let consecutive statically batched objects share one set-up.
struct PrePassBatchState
{
    // The defaults double as a "no previous object" value: subShader is -1 here, while both passes
    // drop entries with -1 before comparing, so the first object never matches.
    int transformType = -1;
    const Material* material = nullptr;
    const Shader* shader = nullptr;
    int subShader = -1;
    float inverseScale = 0.0F;
    float lodFade = 0.0F;
    uint32_t customPropertiesHash = 0;
    int lightmapIndex = -1;
    Vector4f lightmapST;
};

PrePassBatchState BatchStateOf(const RenderObjectEntry& entry, int subShader, const Vector4f& lightmapST)
{
    PrePassBatchState state;
    state.transformType = entry.node->transformType;
    state.material = entry.material;
    state.shader = entry.shader;
    state.subShader = subShader;
    state.inverseScale = entry.node->invScale;
    state.lodFade = entry.node->lodFade;
    state.customPropertiesHash = entry.node->renderer->GetCustomPropertiesHash();
    state.lightmapIndex = entry.lightmapIndex;
    state.lightmapST = lightmapST;
    return state;
}

bool SameBatchState(const PrePassBatchState& a, const PrePassBatchState& b, float lodFadeTolerance)
{
    // The lightmap index and tiling are left out on purpose of this comparison; the final pass,
    // which binds lightmaps, checks them itself. The LOD fade tolerance comes from the caller:
    // fades of 0.50 and 0.55 match under the base pass's 0.0625 but not under the final pass's
    // 1e-6.
    return a.transformType == b.transformType && a.material == b.material && a.shader == b.shader &&
           a.subShader == b.subShader && std::fabs(a.inverseScale - b.inverseScale) < 1e-6F &&
           std::fabs(a.lodFade - b.lodFade) < lodFadeTolerance && a.customPropertiesHash == b.customPropertiesHash;
}
} // namespace

// Both pointers are borrowed from the caller of DoPrePassRenderLoop, so nothing is freed. Clearing
// order keeps its capacity, which spares a later run of the same size an allocation.
void PrePassRenderLoop::Clear()
{
    renderLoop = nullptr;
    objects = nullptr;
    order.clear();
}

// Needs renderLoop, objects and order to be filled in. Returns the normals texture, or null before
// forwardOut or receiverBounds has been touched. Entries without a sub-shader for this path are
// appended to forwardOut, and receiverBounds grows around the shadow receivers that are in range.
RenderTexture* PrePassRenderLoop::RenderBasePass(RenderTexture& cameraTarget, const LayerStencilChannels& channels,
                                                 RenderObjectList& forwardOut, MinMaxAABB& receiverBounds)
{
    RenderLoop& loop = *renderLoop;
    const RenderObjectList& list = *objects;
    GfxDevice& device = GetGfxDevice();
    device.SetNormalizationBackface(0, false);
    GfxStencilStateDesc desc;
    desc.stencilEnable = 1;
    desc.readMask = 0xFF;
    // The stencil test always passes and each drawn pixel takes the object's reference, except bit
    // 0x10, which this mask leaves as it was. The references built below never use that bit.
    desc.writeMask = 0xEF;
    desc.stencilFuncFront = desc.stencilFuncBack = kFuncAlways;
    desc.stencilPassOpFront = desc.stencilPassOpBack = kStencilOpReplace;
    const DeviceStencilState* stencil = device.CreateStencilState(desc);

    RenderTexture* normals = TakeScreenTexture(0, kRTFormatARGB32, 0);
    if (normals == nullptr)
        return nullptr;
    // A camera that clears nothing wants to keep what was drawn earlier, so its depth and stencil
    // survive; the normals colour is new and is cleared either way.
    const bool keepDepth = loop.camera.GetClearFlags() == kClearNothing;
    ActivateWithDepth(normals, &cameraTarget, keepDepth ? 4 : 12);
    loop.AddTempRenderTexture(normals);
    const float clearColor[4] = {0.0F, 0.0F, 0.0F, 0.0F};
    device.Clear(keepDepth ? kClearColor : (kClearColor | kClearDepth | kClearStencil), clearColor, 1.0F, 0);
    device.SetViewMatrix(loop.worldToCamera.GetPtr());

    const bool probes = ProbesCount();
    // Without shadow culling data the distance is 0, so only objects whose bounds reach the
    // camera's depth plane still count as in range.
    const float shadowDistance = loop.shadowCullData != nullptr ? loop.shadowCullData->shadowDistance : 0.0F;
    forwardOut.reserve(list.size() / 16);
    PrePassBatchState previous;
    int batchCount = 0;
    int previousPass = -1;
    int previousReference = -1;
    const ChannelAssigns* channelsInUse = nullptr;
    for (int32_t index : order)
    {
        const RenderObjectEntry& entry = list[size_t(index)];
        BaseRenderer* renderer = entry.node->renderer;
        const bool inRange = InShadowRange(entry, loop.worldToCamera, shadowDistance);
        const bool receives = inRange && renderer->GetReceiveShadows();
        const int subShader = PrePassSubShader(entry);
        if (subShader == -1)
        {
            // Forward objects receive the same shadows, so they widen the receiver bounds too,
            // although they are not drawn in this pass.
            if (receives)
            {
                EncapsulateMinMaxAABB(receiverBounds, entry.node->worldAABB.GetMin());
                EncapsulateMinMaxAABB(receiverBounds, entry.node->worldAABB.GetMax());
            }
            forwardOut.push_back(entry);
            continue;
        }
        ShaderLang::RuntimeShader* runtime = entry.shader->GetRuntimeShader();
        if (runtime == nullptr || subShader >= runtime->GetSubShaderCount())
            continue;
        const PrePassBatchState state = BatchStateOf(entry, subShader, Vector4f());
        // On a match previous is left alone, so each object is compared with the first of its
        // batch and small fade differences cannot add up along a long run. A key of 0 marks an
        // object outside any static batch, which starts afresh.
        if (entry.staticBatchKey != 0 && SameBatchState(state, previous, 0.0625F))
            ++batchCount;
        else
        {
            batcher.Flush();
            batchCount = 0;
            previous = state;
        }
        // Set after any flush above, so that draws still queued for the former batch go out with
        // their own scale and fade.
        SetObjectScaleAndLODFade(entry.node->lodFade, entry.node->invScale);
        // The parts occupy separate bits, so the additions cannot carry. An object with neither
        // lightmap nor probes, out of shadow range and on a layer with channel 2 gets 0xC0 + 0x20
        // + 0x04 = 0xE4.
        int reference = PrePassStencilReference(entry.lightmapIndex < 254, probes && UsesProbes(*renderer));
        if (!inRange)
            reference += 0x20;
        const int layer = renderer->GetLayer();
        if (layer >= 0 && layer < 32 && channels.channels[layer] >= 0)
            reference += 1 << channels.channels[layer];
        const ShaderLang::SubShader& sub = runtime->GetSubShader(subShader);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
        {
            if (PrePassKindOf(*sub.GetPass(p)) != kPassPrepassBase)
                continue;
            // The reference is compared as well as the pass because members of one batch can
            // differ in range or layer, and one stencil reference applies to everything flushed
            // together.
            const bool changed = p != previousPass || reference != previousReference;
            if (changed)
            {
                // Queued draws rely on the pass and stencil state now bound, so they must go out
                // before either is replaced. Resetting the count makes the set-up below run again.
                batcher.Flush();
                batchCount = 0;
            }
            // Past the second object of a static batch the pass stays as it is.
            if (changed || batchCount <= 1)
            {
                device.SetStencilState(stencil, reference);
                channelsInUse = renderer->SetPassWithCustomProperties(*entry.material, p, entry.shader, subShader);
            }
            previousPass = p;
            previousReference = reference;
            if (receives)
            {
                EncapsulateMinMaxAABB(receiverBounds, entry.node->worldAABB.GetMin());
                EncapsulateMinMaxAABB(receiverBounds, entry.node->worldAABB.GetMax());
            }
            // Null channels mean the pass could not be set up, and the object is left out of it.
            if (channelsInUse != nullptr)
                batcher.Add(*renderer, entry.subsetIndex, channelsInUse, entry.node->worldMatrix,
                            entry.node->transformType);
        }
    }
    // The last batch has no successor to push it out, so it is flushed here while the normals
    // texture is still bound.
    batcher.Flush();
    return normals;
}

void PrePassRenderLoop::RenderFinalPass(RenderTexture& cameraTarget, RenderTexture* lightBuffer, bool hdr, bool linear)
{
    RenderLoop& loop = *renderLoop;
    const RenderObjectList& list = *objects;
    GfxDevice& device = GetGfxDevice();
    device.SetNormalizationBackface(0, false);
    RenderTexture::SetActive(&cameraTarget, 0, -1, 0);
    // Conversion on write is for linear rendering into an sRGB target without HDR. It is switched
    // off again at the end so that later draws do not inherit it.
    device.SetSRGBWrite(!hdr && linear && cameraTarget.GetSRGBReadWrite());
    loop.camera.Clear(true);
    const PrePassBuiltins& ids = PrePassIds();
    // The global must hold a texture even when lighting produced none. The fallback colour and the
    // keyword below both follow hdr, because the shader variant and the meaning of the buffer's
    // values have to agree.
    if (lightBuffer != nullptr)
        SetGlobalRenderTextureProperty(ids.lightBuffer, lightBuffer);
    else
        ShaderLang::GetGlobalProperties()->SetTextureWithPlacement(ids.lightBuffer,
                                                                   hdr ? GetBlackTexture() : GetWhiteTexture(), 1.0F,
                                                                   1.0F, 0.0F, 0.0F);
    if (hdr)
        GlobalShaderKeywords().Enable(ids.hdrKeyword);
    else
        GlobalShaderKeywords().Disable(ids.hdrKeyword);
    const ColorRGBAf ambient = GetLoopAmbientColor(linear);
    const bool probes = ProbesCount();
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    PrePassBatchState previous;
    int batchCount = 0;
    int previousPass = -1;
    const ChannelAssigns* channelsInUse = nullptr;
    for (int32_t index : order)
    {
        const RenderObjectEntry& entry = list[size_t(index)];
        const int subShader = PrePassSubShader(entry);
        // The base pass has already put these entries into forwardOut.
        if (subShader == -1)
            continue;
        BaseRenderer* renderer = entry.node->renderer;
        ShaderLang::RuntimeShader* runtime = entry.shader->GetRuntimeShader();
        if (runtime == nullptr || subShader >= runtime->GetSubShaderCount())
            continue;
        // Members of a static batch all take the identity tiling, so the tiling never splits a
        // batch; other objects bring their own.
        const Vector4f st = entry.staticBatchKey != 0 ? Vector4f(1.0F, 1.0F, 0.0F, 0.0F) : renderer->GetLightmapTilingOffset();
        const PrePassBatchState state = BatchStateOf(entry, subShader, st);
        // Unlike in the base pass, a change of lightmap also ends the batch, since one lightmap
        // binding serves everything drawn together.
        if (entry.staticBatchKey != 0 && SameBatchState(state, previous, 1e-6F) &&
            state.lightmapIndex == previous.lightmapIndex && state.lightmapST == previous.lightmapST)
            ++batchCount;
        else
        {
            batcher.Flush();
            batchCount = 0;
            previous = state;
        }
        SetObjectScaleAndLODFade(entry.node->lodFade, entry.node->invScale);
        const ShaderLang::SubShader& sub = runtime->GetSubShader(subShader);
        for (int p = 0; p < sub.GetTotalPassCount(); ++p)
        {
            if (PrePassKindOf(*sub.GetPass(p)) != kPassPrepassFinal)
                continue;
            if (p != previousPass || batchCount <= 1)
            {
                // Flush before the lightmap, probe and pass constants below are replaced, as the
                // queued draws still depend on the old ones.
                if (p != previousPass)
                    batcher.Flush();
                SetupLightmaps(entry.lightmapIndex, st, false);
                // Starts at zero, so an object without probes is lit by the ambient term alone;
                // with probes, the ambient is added on top of the interpolated coefficients.
                float sh[27] = {};
                if (probes && UsesProbes(*renderer))
                    if (LightProbes* lightProbes = GetLightProbes())
                    {
                        // Cannot be null here, because UsesProbes has just required it.
                        Renderer* scene = renderer->AsRenderer();
                        int cell = -1;
                        float weights[4];
                        float t = 0.0F;
                        lightProbes->GetInterpolatedLightProbe(
                            scene->GetLightProbeInterpolationPosition(entry.node->worldAABB.m_Center), scene, sh, cell,
                            weights, t);
                    }
                sh[0] += ambient.r * kTwoSqrtPi;
                sh[1] += ambient.g * kTwoSqrtPi;
                sh[2] += ambient.b * kTwoSqrtPi;
                SetSHConstants(sh, device);
                channelsInUse = renderer->SetPassWithCustomProperties(*entry.material, p, entry.shader, subShader);
            }
            previousPass = p;
            if (channelsInUse != nullptr)
                batcher.Add(*renderer, entry.subsetIndex, channelsInUse, entry.node->worldMatrix,
                            entry.node->transformType);
        }
    }
    batcher.Flush();
    device.SetSRGBWrite(false);
}

// Gives the layers in layerMask the stencil bits 3 down to 0, lowest layer first. For 0x500, layer
// 8 gets bit 3 and layer 10 gets bit 2. From the fifth layer on the channel stays -1, though count
// still includes it, so count can exceed the number of channels handed out.
void AssignLayerStencilChannels(LayerStencilChannels& out, uint32_t layerMask)
{
    out.layerMask = layerMask;
    out.count = 0;
    int next = 3;
    for (int layer = 0; layer < 32; ++layer)
    {
        out.channels[layer] = -1;
        if ((layerMask & (1u << layer)) == 0)
            continue;
        ++out.count;
        if (next >= 0)
            out.channels[layer] = next--;
    }
}

// Puts objects that can share a set-up next to each other: after layer, order and queue come
// lightmap, static batch and material, and only then distance. Each step uses a strict comparison
// and full ties return false, as std::sort requires; tied entries may land in either order.
bool CompareRenderObjectEntries(const RenderObjectEntry& a, const RenderObjectEntry& b)
{
    if (const int order = CompareLayerOrderQueue(a, b); order != 0)
        return order < 0;
    if (a.lightmapIndex != b.lightmapIndex)
        return a.lightmapIndex < b.lightmapIndex;
    if (a.staticBatchKey != b.staticBatchKey)
        return a.staticBatchKey > b.staticBatchKey;
    const int32_t ma = a.material != nullptr ? a.material->GetInstanceID() : 0;
    const int32_t mb = b.material != nullptr ? b.material->GetInstanceID() : 0;
    if (ma != mb)
        return ma < mb;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    return a.distanceSortOrder > b.distanceSortOrder;
}

// Bit 0x40 separates the two kinds: it is set only for objects with neither a lightmap nor probes.
// Bits 0x20 and below stay zero for RenderBasePass to fill.
int PrePassStencilReference(bool lightmapped, bool probeLit)
{
    return lightmapped || probeLit ? 0x80 : 0xC0;
}

// Returns false when the path cannot run, with every object in forwardOut for the caller to draw
// another way. On success forwardOut holds just the objects this path could not take. The caller's
// objects list is sorted in place.
bool DoPrePassRenderLoop(RenderLoop& loop, RenderObjectList& objects, RenderObjectList& forwardOut,
                         const ActiveLights& lights, bool linear, PrePassOutputs& out)
{
    out = PrePassOutputs();
    Camera& camera = loop.camera;
    RenderTexture* target = RenderTexture::EnsureCreated(camera.GetCurrentTargetTexture());
    // The base pass writes the target's depth and stencil, so a target without a depth surface
    // cannot be used.
    if (target == nullptr || target->GetDepthSurface() == nullptr)
    {
        forwardOut.insert(forwardOut.end(), objects.begin(), objects.end());
        return false;
    }
    ScopedLoopWorkspace<PrePassRenderLoop> scope;
    PrePassRenderLoop& work = scope.Get();
    work.renderLoop = &loop;
    work.objects = &objects;
    std::sort(objects.begin(), objects.end(), CompareRenderObjectEntries);
    // The list itself has been sorted, so order is simply 0, 1, 2 and so on; the passes still
    // index through it and must not see objects change size or order from here on.
    work.order.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        work.order[i] = int32_t(i);
    GfxDevice& device = GetGfxDevice();
    const PrePassBuiltins& ids = PrePassIds();

    ShadowCameraParams fadeCamera;
    fadeCamera.position = camera.GetCameraPosition();
    // The camera looks down its negative z axis, so this direction taken to world space is its
    // forward vector.
    fadeCamera.forward = camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0F, 0.0F, -1.0F));
    fadeCamera.farClip = camera.GetFar();
    fadeCamera.fieldOfView = camera.GetFov();
    Vector4f fadeData, fadeSphere;
    CalculateShadowFadeParameters(fadeCamera, 1.0F, fadeData, fadeSphere);
    SetBuiltinVector(device, ids.lightmapFade, fadeData.x, fadeData.y, fadeData.z, fadeData.w);
    SetBuiltinVector(device, ids.fadeCenterAndType, fadeSphere.x, fadeSphere.y, fadeSphere.z, fadeSphere.w);
    const ColorRGBAf ambient = GetLoopAmbientColor(linear);
    SetBuiltinVector(device, ids.ambient, ambient.r, ambient.g, ambient.b, ambient.a);

    // Collects the layers every light agrees to light; the complement is the layers that some
    // light leaves out and that need a stencil channel. Masks 0xFFFFFFFF and 0xFFFFFEFF leave
    // 0x100, so only layer 8 gets one. Without lights the complement is 0.
    uint32_t shared = 0xFFFFFFFFu;
    GetLightManager().ForEach([&](Light& light) {
        // A light with an empty mask would otherwise clear shared and put all 32 layers in need of
        // a channel.
        if (light.GetCullingMask() != 0)
            shared &= light.GetCullingMask();
    });
    LayerStencilChannels channels;
    AssignLayerStencilChannels(channels, ~shared);

    // The base pass sets its stencil state before it sets each shader pass, so the passes' own
    // stencil state must stay out of the way. This is a global switch, and each way out from here
    // has to turn it on again.
    ShaderLang::SetPassStencilStateEnabled(false);
    MinMaxAABB receiverBounds;
    RenderTexture* normals = work.RenderBasePass(*target, channels, forwardOut, receiverBounds);
    if (normals == nullptr)
    {
        ShaderLang::SetPassStencilStateEnabled(true);
        forwardOut.clear();
        forwardOut.insert(forwardOut.end(), objects.begin(), objects.end());
        return false;
    }

    // OpenGL ES 2 cannot read the camera target's depth: the objects are drawn again into a
    // depth texture of their own, which then also takes the forward objects' depth.
    const int kind = device.GetRenderer();
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderTexture* depth = nullptr;
    RenderTexture* depthColor = normals;
    RenderTexture* depthOwner = target;
    if (kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES20Mobile)
    {
        depth = RedrawDepth(loop, objects, work.order);
        if (depth != nullptr)
        {
            loop.AddTempRenderTexture(depth);
            out.separateDepth = true;
            depthColor = depthOwner = depth;
        }
    }

    // Forward-only receivers of the main light's shadow also need their depth, where the
    // device can sample the depth they are drawn into.
    const bool mainShadowed = lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr &&
                              lights.lights[0].type == kLightDirectional && lights.lights[0].light->GetShadowType() != 0;
    if (caps.canSampleRenderTargetDepth && (mainShadowed || (camera.GetDepthTextureMode() & 1) != 0) &&
        !forwardOut.empty())
        if (Shader* depthShader = GetCameraDepthTextureShader())
        {
            RenderObjectList receivers;
            // If the camera asks for a depth texture, all forward objects are taken; otherwise
            // just shadow receivers whose shader has a forward sub-shader.
            for (const RenderObjectEntry& entry : forwardOut)
                if ((camera.GetDepthTextureMode() & 1) != 0 ||
                    (entry.node->renderer->GetReceiveShadows() && entry.shader->GetRuntimeShader() != nullptr &&
                     entry.shader->GetRuntimeShader()->m_PathSubShaderIndex[ShaderLang::kRenderPathForward] != -1))
                    receivers.push_back(entry);
            if (!receivers.empty())
            {
                ActivateWithDepth(depthColor, depthOwner, 0);
                RenderObjectsWithShader(receivers, *depthShader, "RenderType");
            }
        }

    // The depth the lights read.
    if (kind == kGfxRendererOpenGLES30)
    {
        // Taken after the forward objects' depth has gone in, so that the resolved texture holds
        // it too. The normals and target pair is bound first because it is the source of the
        // resolve.
        depth = TakeScreenTexture(target->GetDepthFormat(), kRTFormatDepth, 4);
        if (depth != nullptr)
        {
            loop.AddTempRenderTexture(depth);
            ActivateWithDepth(normals, target, 0);
            device.ResolveDepthIntoTexture(depth->GetColorSurface(), depth->GetDepthSurface());
            out.separateDepth = true;
        }
    }
    else if (depth == nullptr)
        depth = target;
    out.depthTexture = depth;
    out.depthTarget = out.separateDepth ? depth : normals;
    // The branches above may have left another target bound, so the normals with the camera's
    // depth and stencil are put back before lighting.
    ActivateWithDepth(normals, target, 0);

    RenderTexture* lightBuffer = nullptr;
    out.mainShadow =
        work.RenderLighting(lights, *target, depth, *normals, lightBuffer, fadeData, channels, receiverBounds);
    ShaderLang::SetPassStencilStateEnabled(true);

    work.RenderFinalPass(*target, lightBuffer, camera.GetUsingHDR(), linear);
    if (lightBuffer != nullptr)
    {
        device.SetSurfaceFlags(lightBuffer->GetColorSurface(), 0, 0xFFFFFFFCu);
        if (lightBuffer->GetDepthSurface() != nullptr)
            device.SetSurfaceFlags(lightBuffer->GetDepthSurface(), 0, 0xFFFFFFFCu);
        // Registered only now, after the final pass has sampled it.
        loop.AddTempRenderTexture(lightBuffer);
    }

    if ((camera.GetDepthTextureMode() & 2) != 0)
    {
        // Static, so the material slot is kept from one call to the next.
        static PPtr<Material> combineSlot;
        Material* combine = GetHiddenShaderMaterial("Hidden/Internal-CombineDepthNormals", combineSlot);
        if (combine != nullptr)
            if (RenderTexture* combined = TakeScreenTexture(0, kRTFormatARGB32, 0))
            {
                RenderTexture::SetActive(combined);
                const float clearColor[4] = {0.5F, 0.5F, 1.0F, 1.0F};
                device.Clear(kClearColor | kClearDepth, clearColor, 1.0F, 0);
                BlitMaterial(nullptr, combined, combine, 0, false);
                loop.AddTempRenderTexture(combined);
                ShaderLang::GetGlobalProperties()->SetTexture(ids.depthNormalsTexture, combined);
                out.depthNormals = combined;
                // The blit moved the active target, and what follows this loop should find the
                // camera's target bound.
                RenderTexture::SetActive(target);
            }
    }
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    device.SetNormalizationBackface(0, false);
    return true;
}
