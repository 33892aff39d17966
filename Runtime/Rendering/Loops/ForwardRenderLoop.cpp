/*
 * Draws a list of objects with forward lighting. DoForwardRenderLoop picks a subshader and a light
 * block for each object, collects the lights that need shadow maps and the bounds these must
 * cover, lists the accepted passes, sorts them and calls Render. Render makes the shadow maps,
 * then walks the passes, sharing device set-up between neighbours that CanBatchForwardPass finds
 * equal and drawing additive passes once per light. Passes refer to objects by index, and objects
 * to their light blocks by byte offset. Shadow keywords, scissor and view matrix are shared device
 * state, so Render sets them again before it returns.
 */
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/Loops/ForwardLights.h"
#include "Runtime/Rendering/Loops/ForwardShadows.h"
#include "Runtime/Rendering/Loops/LoopWorkspace.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ShadowSettings.h"
#include "Runtime/Rendering/detail/SettingsAccess.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/ColorSpace.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Flags above the pass index (bits 0 to 7) and the pass kind (bits 8 to 15) in passInfo. Pass 2 of
// kind 5, first of several, is 0x03000502.
constexpr uint32_t kFirstPassBit = 1u << 24;
constexpr uint32_t kMultiPassBit = 1u << 25;

void GrowBounds(MinMaxAABB& box, float amount)
{
    // Moves all six sides outwards, so a flat receiver still gets a box with some depth: a plane
    // grown by 0.01 becomes 0.02 thick.
    const Vector3f grow(amount, amount, amount);
    box.min = box.min - grow;
    box.max = box.max + grow;
}

ShadowLightEntry* FindShadowLight(std::vector<ShadowLightEntry>& entries, const ActiveLight* light)
{
    // Lights are matched by address, so an entry and a light block must point into the same
    // ActiveLights. The returned pointer is only good until the next entry is appended.
    for (ShadowLightEntry& entry : entries)
        if (entry.light == light)
            return &entry;
    return nullptr;
}

bool CastsShadows(const ActiveLight* light)
{
    // shadowsVisible is tested as well as the shadow type, so a light whose shadows cannot be seen
    // costs no shadow map.
    return light != nullptr && light->light != nullptr && light->shadowsVisible && light->light->GetShadowType() != 0;
}

int ScaleIndex()
{
    static const int index = [] {
        int out = -1;
        GetBuiltinVectorParamIndex("zozez_LightmapST", out);
        return out;
    }();
    return index;
}

int LodFadeKeyword()
{
    static const int index = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    return index;
}

ShaderLang::SubShader* GetSubShader(Shader* shader, int index)
{
    // An index of -1, meaning that no subshader was found, ends here as null, and the caller then
    // skips the object.
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr || index < 0 ||
        index >= shader->GetRuntimeShader()->GetSubShaderCount())
        return nullptr;
    return &shader->GetRuntimeShader()->GetSubShader(index);
}

bool SameBlocks(const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->addLightCount != b->addLightCount || a->vertexLightCount != b->vertexLightCount)
        return false;
    // The counts were found equal above, so both pointer lists have this length and can be
    // compared as raw memory. The same lights in another order count as different.
    const int count = a->addLightCount + a->vertexLightCount;
    if (std::memcmp(a->GetLights(), b->GetLights(), sizeof(const ActiveLight*) * size_t(count)) != 0)
        return false;
    // The harmonics must match exactly. A local light folded into them depends on the object's
    // position, so two objects near such a light usually do not share a set-up.
    for (int i = 0; i < 27; ++i)
        if (a->sh[i] != b->sh[i])
            return false;
    return std::fabs(a->lastAddLightBlend - b->lastAddLightBlend) < 1e-6F &&
           std::fabs(a->lastVertexLightBlend - b->lastVertexLightBlend) < 1e-6F;
}

int PassKindOf(const ShaderLang::Pass& pass)
{
    // Bits 16 to 23 hold the kind, and the low 16 bits hold the options the pass requires.
    return (pass.m_LightModeAndOptions >> 16) & 0xFF;
}
} // namespace

bool ShouldRenderForwardPass(int options, int requiredOptions, int kind, bool lightmapped, bool rgbm,
                             bool vertexLitFallback, bool hasAddLights)
{
    // Each option bit the pass requires must be set. A pass requiring bit 0 is left out when
    // options is 0, and one requiring nothing always gets through.
    if ((requiredOptions & ~options) != 0)
        return false;
    if (vertexLitFallback)
    {
        // The three vertex kinds exclude one another: for a given lightmap state and encoding
        // exactly one is accepted, so the object is not lit twice.
        switch (kind)
        {
        case kPassAlways:
            return true;
        case kPassVertex:
            return !lightmapped;
        case kPassVertexLM:
            return lightmapped && !rgbm;
        case kPassVertexLMRGBM:
            return lightmapped && rgbm;
        default:
            return false;
        }
    }
    if (kind == kPassAlways || kind == kPassForwardBase)
        return true;
    // Without additive lights the pass would have nothing to draw, so it is not listed at all.
    // That also keeps it from counting as a second pass.
    return kind == kPassForwardAdd && hasAddLights;
}

bool CanBatchForwardPass(const ForwardPassState& a, const ForwardPassState& b)
{
    // Another pass of the same object still needs its own set-up.
    if (a.object != nullptr && a.object == b.object && a.passIndex == b.passIndex && a.passKind == b.passKind)
        return true;
    if (a.rendererKind != b.rendererKind || a.transformType != b.transformType || a.material != b.material ||
        a.shader != b.shader)
        return false;
    if (!SameBlocks(a.lights, b.lights))
        return false;
    if (a.subShader != b.subShader || a.passKind != b.passKind || a.passIndex != b.passIndex)
        return false;
    // The fade may differ by less than a sixteenth. Render compares with the object that made the
    // set-up, not with the last one drawn, so the difference cannot add up: after 0.50, a fade of
    // 0.55 is accepted and 0.60 is not.
    if (std::fabs(a.invScale - b.invScale) >= 1e-6F || std::fabs(a.lodFade - b.lodFade) >= 0.0625F)
        return false;
    // These values are set once for the whole batch, so a difference in any of them would draw the
    // later object with the first one's shadows, lightmap or properties.
    return a.receivesShadows == b.receivesShadows && a.lightmapIndex == b.lightmapIndex &&
           std::memcmp(a.lightmapST, b.lightmapST, sizeof(a.lightmapST)) == 0 &&
           a.customPropertiesHash == b.customPropertiesHash;
}

void SortForwardPasses(std::vector<RenderPassEntry>& passes, const RenderObjectList& objects, bool opaque)
{
    auto compare = [&](const RenderPassEntry& x, const RenderPassEntry& y) {
        const RenderObjectEntry& a = objects[x.objectIndex];
        const RenderObjectEntry& b = objects[y.objectIndex];
        if (const int order = CompareLayerOrderQueue(a, b); order != 0)
            return order < 0;
        // The state order both queues share: first passes first, then lightmap, static batch
        // (larger keys first), material slot when unbatched, shader, material and pass.
        // Negative when x goes first, 0 when the states are equal.
        const auto compareState = [&]() -> int {
            // Extra passes are drawn after the first passes of all objects with the same layer,
            // order and queue when the state decides first, as it does for opaque objects.
            const bool xFirst = (x.passInfo & kFirstPassBit) != 0;
            const bool yFirst = (y.passInfo & kFirstPassBit) != 0;
            if (xFirst != yFirst)
                return xFirst ? -1 : 1;
            if (a.lightmapIndex != b.lightmapIndex)
                return a.lightmapIndex < b.lightmapIndex ? -1 : 1;
            if (a.staticBatchKey != b.staticBatchKey)
                return a.staticBatchKey > b.staticBatchKey ? -1 : 1;
            // The keys are equal at this point, so testing one of them covers both objects.
            if (a.staticBatchKey == 0 && a.materialIndex != b.materialIndex)
                return a.materialIndex < b.materialIndex ? -1 : 1;
            // Instance identifiers group equal shaders and materials next to each other, which
            // CanBatchForwardPass needs in order to reuse a set-up. A missing one counts as 0.
            const int32_t shaderA = a.shader != nullptr ? a.shader->GetInstanceID() : 0;
            const int32_t shaderB = b.shader != nullptr ? b.shader->GetInstanceID() : 0;
            if (shaderA != shaderB)
                return shaderA < shaderB ? -1 : 1;
            const int32_t materialA = a.material != nullptr ? a.material->GetInstanceID() : 0;
            const int32_t materialB = b.material != nullptr ? b.material->GetInstanceID() : 0;
            if (materialA != materialB)
                return materialA < materialB ? -1 : 1;
            const uint32_t passA = x.passInfo & 0xFF;
            const uint32_t passB = y.passInfo & 0xFF;
            if (passA != passB)
                return passA < passB ? -1 : 1;
            return 0;
        };
        if (opaque)
        {
            // Opaque objects put state before distance to save set-ups. Distance only decides
            // between passes with equal state.
            if (const int state = compareState(); state != 0)
                return state < 0;
            if (a.sortDistance != b.sortDistance)
                return a.sortDistance > b.sortDistance;
            if (a.distanceSortOrder != b.distanceSortOrder)
                return a.distanceSortOrder > b.distanceSortOrder;
            return x.objectIndex < y.objectIndex;
        }
        // Here distance comes first and runs the opposite way, because blended surfaces depend on
        // their drawing order. Passes of one object have equal distances, so the state order below
        // puts its first pass first.
        if (a.sortDistance != b.sortDistance)
            return a.sortDistance < b.sortDistance;
        if (a.distanceSortOrder != b.distanceSortOrder)
            return a.distanceSortOrder < b.distanceSortOrder;
        if (const int state = compareState(); state != 0)
            return state < 0;
        // std::sort does not keep equal elements in order, so the object index makes the result
        // the same in each frame.
        return x.objectIndex < y.objectIndex;
    };
    std::sort(passes.begin(), passes.end(), compare);
}

ColorRGBAf GammaToLinearColor(const ColorRGBAf& c)
{
    // The piecewise sRGB curve: 0.5 becomes about 0.214, while 0.04 lies in the straight part and
    // becomes about 0.0031. Alpha is passed through.
    auto lin = [](float v) { return v <= 0.04045F ? v / 12.92F : std::pow((v + 0.055F) / 1.055F, 2.4F); };
    return ColorRGBAf(lin(c.r), lin(c.g), lin(c.b), c.a);
}

ColorRGBAf GetLoopAmbientColor(bool linear)
{
    const ColorRGBAf c = rendering_settings::GetAmbientLight();
    return linear ? GammaToLinearColor(c) : c;
}

void SetObjectScaleAndLODFade(float lodFade, float invScale)
{
    GfxDevice& device = GetGfxDevice();
    device.SetInverseScale(invScale);
    device.GetBuiltinParamValues().instanceScale = BuiltinVector{0.0F, 0.0F, lodFade, invScale};
    // An exact comparison: only the value 0.999F turns the keyword off. A fade of 1.0 turns it on.
    if (lodFade == 0.999F)
        GlobalShaderKeywords().Disable(LodFadeKeyword());
    else
        GlobalShaderKeywords().Enable(LodFadeKeyword());
}

void SetupLightmaps(int lightmapIndex, const Vector4f& scaleOffset, bool setMatrix)
{
    static const int on = GetShaderKeywordIndex("LIGHTMAP_ON");
    static const int off = GetShaderKeywordIndex("LIGHTMAP_OFF");
    static const int dirOn = GetShaderKeywordIndex("DIRLIGHTMAP_ON");
    static const int dirOff = GetShaderKeywordIndex("DIRLIGHTMAP_OFF");
    ShaderKeywordSet& keywords = GlobalShaderKeywords();
    TextureID textures[3] = {};
    GfxDevice& device = GetGfxDevice();
    // Indices from 254 up mean that the object has no lightmap. An index without textures ends in
    // the same branch below, so the shader does not read a lightmap that is not there.
    if (lightmapIndex < 254 && rendering_settings::GetLightmapTextures(lightmapIndex, textures))
    {
        // The keywords work in pairs, and both halves are set each time because the previous
        // object may have left the other one on.
        keywords.Enable(on);
        keywords.Disable(off);
        const bool directional = rendering_settings::GetLightmapsMode() == 2;
        keywords.Enable(directional ? dirOn : dirOff);
        keywords.Disable(directional ? dirOff : dirOn);
        BuiltinShaderValues& values = device.GetBuiltinParamValues();
        // The three textures of a lightmap go to the fixed texture slots 9, 10 and 11.
        for (int i = 0; i < 3; ++i)
            values.texEnvs[9 + i].textureID = int32_t(textures[i]);
        if (ScaleIndex() >= 0)
            values.Vec(ScaleIndex()) = BuiltinVector{scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w};
        if (setMatrix)
        {
            // The same scale and offset in matrix form, which the vertex-lit passes ask for. With
            // (0.5, 0.5, 0.25, 0), the coordinate (1, 1) maps to (0.75, 0.5).
            Matrix4x4f m = Matrix4x4f::identity;
            m.Get(0, 0) = scaleOffset.x;
            m.Get(1, 1) = scaleOffset.y;
            m.SetPosition(Vector3f(scaleOffset.z, scaleOffset.w, 0.0F));
            std::copy(m.GetPtr(), m.GetPtr() + 16, values.Mat(kShaderMatLightmapMatrix));
        }
        return;
    }
    // Only the keywords change. The textures and the scale of the last lightmap stay in the device
    // values, unused while the keywords are off.
    keywords.Enable(off);
    keywords.Enable(dirOff);
    keywords.Disable(on);
    keywords.Disable(dirOn);
}

void ForwardRenderLoop::Clear()
{
    // The two pointers belong to the caller and are only forgotten. Clearing the vectors keeps
    // their storage for the next use. Shadow textures are not released here: Render has to hand
    // them back first.
    renderLoop = nullptr;
    objects = nullptr;
    objectData.clear();
    lightBuffer.clear();
    passes.clear();
    receiverBounds = MinMaxAABB();
    shadowLights.clear();
    shadowReceivers.clear();
    objectIndexForEntry.clear();
}

void DoForwardRenderLoop(RenderLoop& loop, RenderObjectList& objects, bool opaqueStage, bool prePassMode,
                         RenderTexture* mainShadowTexture, const ActiveLights& lights, bool linear, bool clear)
{
    ScopedLoopWorkspace<ForwardRenderLoop> scope;
    ForwardRenderLoop& work = scope.Get();
    work.renderLoop = &loop;
    work.objects = &objects;
    // Entries that end up without a usable subshader keep -1, so objectData can be shorter than
    // the object list.
    work.objectIndexForEntry.assign(objects.size(), -1);
    work.objectData.reserve(objects.size());
    // A first guess to avoid repeated growth. Objects with several lights need more, and the
    // buffer then grows.
    work.lightBuffer.reserve(objects.size() * 140);

    const QualitySettings* qualitySettings = GetQualitySettingsPtr();
    // Without quality settings no automatic light is drawn per pixel, and the shadows below are
    // off too.
    const int pixelLightCount = qualitySettings != nullptr ? qualitySettings->GetCurrent().pixelLightCount : 0;
    const bool softVegetation = qualitySettings != nullptr && qualitySettings->GetCurrent().softVegetation;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool rgbm = caps.maxTexUnits >= 3 && caps.hasRGBMLightmaps;
    const bool dual = rendering_settings::GetLightmapsMode() == 1;
    const ColorRGBAf ambient = GetLoopAmbientColor(linear);
    const CullResults* results = loop.cullResults;
    const VisibleNode* firstNode = results != nullptr && !results->visibleNodes.empty() ? results->visibleNodes.data() : nullptr;
    const int options = softVegetation ? 1 : 0;
    // Shadow maps are only made in the opaque stage, and only if settings, device and culling data
    // all allow it. The null test comes first, because the later terms read the settings.
    const bool shadowsEnabled = opaqueStage && qualitySettings != nullptr && DeviceSupportsShadows() &&
                                qualitySettings->GetCurrent().shadows != 0 &&
                                qualitySettings->GetCurrent().shadowDistance > 0.0F && loop.shadowCullData != nullptr;
    bool srgb = false;
    if (linear)
    {
        RenderTexture* current = loop.camera.GetCurrentTargetTexture();
        // The back buffer, which has no target texture, always gets the conversion in linear mode.
        // A texture gets it only if it was made for it.
        srgb = current == nullptr || current->GetSRGBReadWrite();
    }
    // A target nobody sees, with no shadow map to make and no queue callback that could move
    // the frame to another target, whose renderers a skipped pass leaves as they are: every
    // pass would be left out, so their lights and order are not worked out.
    if (GetGfxDevice().SkipsDrawing() &&
        (!shadowsEnabled || std::none_of(lights.lights.begin(), lights.lights.end(),
                                         [](const ActiveLight& light) { return CastsShadows(&light); })) &&
        RenderQueueCallbacksLeftKeepTarget(loop) &&
        std::all_of(objects.begin(), objects.end(),
                    [](const RenderObjectEntry& entry) { return entry.node->renderer->SkipRenderKeepsState(); }))
    {
        // The pass list is still empty, so Render does only what surrounds the drawing: the clear,
        // the queue callbacks and the device state at the end.
        work.Render(nullptr, mainShadowTexture, loop.shadowCullData, prePassMode, srgb, clear);
        return;
    }
    // The camera looks along its negative z axis. This direction measures how far ahead a light
    // lies.
    const Vector3f viewDirection = loop.camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0F, 0.0F, -1.0F));
    const ActiveLight* mainShadowLight = nullptr;

    for (size_t i = 0; i < objects.size(); ++i)
    {
        const RenderObjectEntry& entry = objects[i];
        ShaderLang::RuntimeShader* runtime = entry.shader->GetRuntimeShader();
        const bool lightmapped = entry.lightmapIndex < 254;
        bool fallback = false;
        int subShader = entry.subShaderIndex;
        if (subShader == -1)
        {
            // An entry without a subshader of its own takes the forward one, and failing that a
            // vertex-lit one that fits its lightmap state. Only this last case sets fallback,
            // which changes both light selection and pass choice.
            subShader = runtime->m_PathSubShaderIndex[ShaderLang::kRenderPathForward];
            if (subShader == -1)
            {
                subShader = runtime->m_PathSubShaderIndex[lightmapped ? ShaderLang::kRenderPathVertexLitLightmapped
                                                                      : ShaderLang::kRenderPathVertexLit];
                fallback = true;
            }
        }
        ShaderLang::SubShader* sub = GetSubShader(entry.shader, subShader);
        if (sub == nullptr)
            continue;
        const int objectIndex = int(work.objectData.size());
        work.objectIndexForEntry[i] = objectIndex;
        // The buffer's size before the append is where this object's block will start, so this
        // must run before FindForwardLightsForObject. An offset stays right when the buffer moves.
        work.objectData.push_back(
            {entry.node->invScale, entry.node->lodFade, uint32_t(work.lightBuffer.size()), subShader});
        int lightCount = 0;
        const int32_t* lightIndices = nullptr;
        if (results != nullptr && firstNode != nullptr)
            lightIndices = GetObjectLightIndices(*results, size_t(entry.node - firstNode), lightCount);
        // Without an additive pass in the subshader, per-pixel lights could not be drawn, so they
        // are disabled and go to the vertex slots and the harmonics.
        FindForwardLightsForObject(work.lightBuffer, lightIndices, lightCount, lights, *entry.node, lightmapped, dual,
                                   fallback, pixelLightCount, fallback ? false : !sub->m_HasForwardAddPass, ambient);
        // Valid for this iteration only, since the next object's block may move the buffer.
        const auto* block =
            reinterpret_cast<const ForwardLightsBlock*>(work.lightBuffer.data() + work.objectData.back().lightBlockOffset);
        const bool hasAdd = block->addLightCount > 0;
        if (shadowsEnabled && IsInsideShadowSphere(*loop.shadowCullData, entry.node->worldAABB))
        {
            work.shadowReceivers.push_back(int32_t(i));
            BaseRenderer* receiver = entry.node->renderer;
            if (receiver->GetReceiveShadows())
            {
                const Vector3f boxMin = entry.node->worldAABB.GetMin();
                const Vector3f boxMax = entry.node->worldAABB.GetMax();
                if (CastsShadows(block->mainLight))
                {
                    // There is one main shadow map, and the first shadowed main light found gets
                    // it. Objects with another main light do not widen its bounds and are drawn
                    // without main shadows in Render.
                    if (mainShadowLight == nullptr)
                        mainShadowLight = block->mainLight;
                    if (mainShadowLight == block->mainLight)
                    {
                        EncapsulateMinMaxAABB(work.receiverBounds, boxMin);
                        EncapsulateMinMaxAABB(work.receiverBounds, boxMax);
                    }
                }
                if (!fallback && sub->m_ForwardAddNeedsShadows)
                    for (int k = 0; k < block->addLightCount; ++k)
                    {
                        const ActiveLight* add = block->GetLights()[k];
                        if (!CastsShadows(add))
                            continue;
                        ShadowLightEntry* shadowed = FindShadowLight(work.shadowLights, add);
                        if (shadowed == nullptr)
                        {
                            // A local light is passed over when even its nearest point lies beyond
                            // the shadow distance. At 60 units ahead with range 10 the near side
                            // is at 50, so a distance of 40 rules it out. Directional lights have
                            // no position to test.
                            if (add->type != kLightDirectional &&
                                Dot(add->light->GetWorldPosition() - loop.cameraPosition, viewDirection) -
                                        add->light->GetRange() >
                                    loop.shadowCullData->shadowDistance)
                                continue;
                            work.shadowLights.push_back(ShadowLightEntry());
                            shadowed = &work.shadowLights.back();
                            shadowed->light = add;
                        }
                        // The box grows with each receiver of this light, so its shadow map covers
                        // all of them.
                        EncapsulateMinMaxAABB(shadowed->bounds, boxMin);
                        EncapsulateMinMaxAABB(shadowed->bounds, boxMax);
                    }
            }
        }
        int accepted = 0;
        const int passCount = sub->GetTotalPassCount();
        // The passes are counted before any is listed, because the first one must already carry
        // the multi-pass flag. Counting stops at two, as more makes no difference.
        for (int p = 0; p < passCount && accepted < 2; ++p)
        {
            const ShaderLang::Pass& pass = *sub->GetPass(p);
            if (ShouldRenderForwardPass(options, pass.m_LightModeAndOptions & 0xFFFF, PassKindOf(pass), lightmapped, rgbm,
                                        fallback, hasAdd))
                ++accepted;
        }
        bool first = true;
        for (int p = 0; p < passCount; ++p)
        {
            const ShaderLang::Pass& pass = *sub->GetPass(p);
            const int kind = PassKindOf(pass);
            if (!ShouldRenderForwardPass(options, pass.m_LightModeAndOptions & 0xFFFF, kind, lightmapped, rgbm, fallback,
                                         hasAdd))
                continue;
            // The index has eight bits, so a subshader can have at most 256 passes here.
            uint32_t info = uint32_t(p & 0xFF) | (uint32_t(kind & 0xFF) << 8);
            // This marks the first accepted pass, not pass 0: if pass 0 is rejected for its
            // options, pass 1 carries the flag.
            if (first)
                info |= kFirstPassBit;
            if (accepted >= 2)
                info |= kMultiPassBit;
            first = false;
            work.passes.push_back({uint32_t(i), info});
        }
    }
    SortForwardPasses(work.passes, objects, opaqueStage);
    work.Render(mainShadowLight, mainShadowTexture, loop.shadowCullData, prePassMode, srgb, clear);
}

void ForwardRenderLoop::Render(const ActiveLight* mainShadowLight, RenderTexture* prePassShadow,
                               const CameraCullingParameters* shadowCullData, bool prePassMode, bool srgbWrite,
                               bool clear)
{
    RenderLoop& loop = *renderLoop;
    const RenderObjectList& list = *objects;
    GfxDevice& device = GetGfxDevice();
    // The additive passes narrow the scissor to each local light, so the caller's setting is saved
    // to be put back after each of them and at the end.
    const bool scissorWasOn = device.IsScissorEnabled();
    int32_t savedScissor[4];
    device.GetScissorRect(savedScissor);
    SetNoShadowsKeywords();

    // Shadow maps first: they switch render targets and matrices.
    const bool soft = AreSoftShadowsEnabled();
    const bool dualInForward = rendering_settings::GetUseDualLightmapsInForward();
    RenderTexture* mainShadow = nullptr;
    Matrix4x4f mainWorldToShadow = Matrix4x4f::identity;
    // A shadow texture from the pre-pass belongs to the caller. Render samples it in place of its
    // own map and does not release it.
    const bool usePrePassShadow = prePassShadow != nullptr && GetGraphicsCaps().hasScreenSpaceShadows;
    if (usePrePassShadow)
        mainShadow = prePassShadow;
    const bool anyShadowLight = (!usePrePassShadow && mainShadowLight != nullptr) || !shadowLights.empty();
    if (anyShadowLight && shadowCullData != nullptr)
    {
        // The shadow passes work on a copy, because the receiver tests further down still need the
        // original values.
        CameraCullingParameters cullCopy = *shadowCullData;
        if (!usePrePassShadow && mainShadowLight != nullptr)
        {
            ShadowLightEntry main;
            main.light = mainShadowLight;
            main.bounds = receiverBounds;
            GrowBounds(main.bounds, 0.01F);
            RenderShadowMap(main, cullCopy, soft, dualInForward, clear);
            // The local entry goes away at the end of this block, so the texture and its matrix
            // are carried over. The texture is returned to the pool after the last draw.
            mainShadow = main.shadowTexture;
            mainWorldToShadow = main.worldToShadow;
        }
        for (ShadowLightEntry& entry : shadowLights)
        {
            GrowBounds(entry.bounds, 0.01F);
            RenderShadowMap(entry, cullCopy, soft, false, clear);
        }
        // The shadow maps changed the render target and keywords, so the camera's own target must
        // be back before the clear and the first draw.
        loop.camera.SetupRender(kRenderFlagSetupTarget);
        SetNoShadowsKeywords();
    }
    bool anyShadowMap = mainShadow != nullptr;
    for (const ShadowLightEntry& entry : shadowLights)
        anyShadowMap = anyShadowMap || entry.shadowTexture != nullptr;
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
    // Set before the clear, so that the clear and the draws write with the same conversion.
    device.SetSRGBWrite(srgbWrite);
    if (clear)
        loop.camera.Clear(false);
    else
        device.ResetActiveSurfaceStates();

    ForwardPassState previous;
    const ChannelAssigns* previousChannels = nullptr;
    int32_t lastQueue = loop.queueStart;
    for (const RenderPassEntry& pass : passes)
    {
        const RenderObjectEntry& entry = list[pass.objectIndex];
        // The lookup cannot give -1 here, because passes are only listed for entries that got
        // their data.
        const ForwardObjectData& data = objectData[size_t(objectIndexForEntry[pass.objectIndex])];
        const auto* block = reinterpret_cast<const ForwardLightsBlock*>(lightBuffer.data() + data.lightBlockOffset);
        // Flushing first makes sure that the collected draws reach the target before the callbacks
        // run. The test asks for a larger queue, so a lower one coming later does not run
        // callbacks again.
        if (entry.queue > lastQueue)
        {
            batcher.Flush();
            InvokeRenderQueueCallbacks(loop, entry.queue);
            lastQueue = entry.queue;
        }
        BaseRenderer* renderer = entry.node->renderer;
        // A back buffer nobody sees (batch mode) is not drawn: the pass is left out, the
        // queues' callbacks still run in order, and a pass after a change of target is set up whole.
        if (device.SkipsDrawing()) [[unlikely]]
        {
            batcher.Flush();
            renderer->SkipRender(entry.subsetIndex);
            previous = ForwardPassState();
            previousChannels = nullptr;
            continue;
        }
        ForwardPassState current;
        current.rendererKind = renderer->GetRendererType();
        current.transformType = entry.node->transformType;
        current.invScale = data.inverseScale;
        current.lodFade = data.lodFade;
        current.material = entry.material;
        current.shader = entry.shader;
        current.subShader = data.subShader;
        current.passKind = int((pass.passInfo >> 8) & 0xFF);
        current.passIndex = int(pass.passInfo & 0xFF);
        current.lights = block;
        // An object outside the shadow sphere was not part of the receiver bounds, so the maps may
        // not cover it and it is drawn without them.
        current.receivesShadows = anyShadowMap && renderer->GetReceiveShadows() && shadowCullData != nullptr &&
                                  IsInsideShadowSphere(*shadowCullData, entry.node->worldAABB);
        current.lightmapIndex = entry.lightmapIndex;
        // Members of a static batch all get a neutral scale and offset, so their own tiling cannot
        // keep CanBatchForwardPass from joining them.
        const Vector4f st = entry.staticBatchKey != 0 ? Vector4f(1.0F, 1.0F, 0.0F, 0.0F) : renderer->GetLightmapTilingOffset();
        current.lightmapST[0] = st.x, current.lightmapST[1] = st.y, current.lightmapST[2] = st.z, current.lightmapST[3] = st.w;
        current.customPropertiesHash = renderer->GetCustomPropertiesHash();
        current.object = &entry;

        // An additive pass changes state for each light and can never reuse a set-up. A passKind
        // of -1 marks a state after which everything must be set again.
        const bool reuse = current.passKind != kPassForwardAdd && previous.passKind != -1 && CanBatchForwardPass(current, previous);
        if (reuse)
        {
            // The device set-up is kept, but the draws collected so far go out first, so an
            // unbatched object is not merged with them when it has several passes, follows a
            // pre-pass or casts shadows into the main map.
            if (entry.staticBatchKey == 0 && (prePassMode || (pass.passInfo & kMultiPassBit) != 0 ||
                                              (mainShadow != nullptr && renderer->GetCastShadows())))
                batcher.Flush();
        }
        else
        {
            // Collected draws depend on the state now in the device, so they must be issued before
            // any of it changes.
            batcher.Flush();
            previous = current;
        }
        rendering_settings::SetupAmbient();
        SetObjectScaleAndLODFade(data.lodFade, data.inverseScale);
        Material& material = *entry.material;
        Shader* shader = entry.shader;

        if (current.passKind == kPassForwardAdd)
        {
            const ActiveLight* const* pixelLights = block->GetLights();
            for (int k = 0; k < block->addLightCount; ++k)
            {
                const ActiveLight& active = *pixelLights[k];
                // Only the last pixel light is faded. The base pass draws the remaining share as a
                // vertex light or in the harmonics.
                const float fade = k == block->addLightCount - 1 ? block->lastAddLightBlend : 1.0F;
                SetupForwardAddLight(*active.light, fade);
                const bool local = active.type != kLightDirectional;
                if (local)
                    SetLightScissorRect(active.screenRect, loop.cameraRect, false, device);
                bool shadowed = false;
                if (current.receivesShadows && active.light->GetShadowType() != 0)
                    if (const ShadowLightEntry* shadow = FindShadowLight(shadowLights, &active);
                        shadow != nullptr && shadow->shadowTexture != nullptr)
                    {
                        // Shadow values and keywords must be in place before the pass is set,
                        // since the keywords select the shader variant.
                        SetupShadowReceiving(loop.camera, *active.light, shadow->shadowTexture, shadow->worldToShadow,
                                             false);
                        SetShadowsKeywords(active.type, active.light->GetShadowType(), !local, soft);
                        shadowed = true;
                    }
                const ChannelAssigns* channels =
                    renderer->SetPassWithCustomProperties(material, current.passIndex, shader, data.subShader);
                // Null means that the pass could not be set, so the object is not drawn for this
                // light.
                if (channels != nullptr)
                {
                    // These draws bypass the batcher, which was flushed above, so the object's
                    // matrix is set directly.
                    SetObjectMatrix(entry.node->worldMatrix, entry.node->transformType);
                    renderer->Render(entry.subsetIndex, *channels);
                }
                if (shadowed)
                    SetNoShadowsKeywords();
                if (local)
                    SetScissorRectOrDisable(scissorWasOn, savedScissor, device);
            }
            // The lights have overwritten the shared state, so the next pass has to set up
            // everything.
            previous = ForwardPassState();
            previousChannels = nullptr;
            continue;
        }
        if (!reuse)
        {
            switch (current.passKind)
            {
            case kPassVertex:
            case kPassVertexLM:
            case kPassVertexLMRGBM:
                // Set-up runs with an identity matrix because it may serve many objects. Each
                // object's own matrix goes to the batcher with its draw.
                SetObjectMatrix(Matrix4x4f::identity, 0);
                SetupLightmaps(entry.lightmapIndex, st, true);
                SetupVertexLights(block->vertexLightCount, block->GetLights() + block->addLightCount);
                break;
            case kPassForwardBase:
                SetObjectMatrix(Matrix4x4f::identity, 0);
                SetupForwardBaseLights(*block);
                SetupLightmaps(entry.lightmapIndex, st, false);
                // The map belongs to one light only. An object with a different main light must
                // not sample it.
                if (current.receivesShadows && mainShadow != nullptr && block->mainLight == mainShadowLight &&
                    block->mainLight != nullptr)
                {
                    const Light& mainLight = *block->mainLight->light;
                    SetupShadowReceiving(loop.camera, mainLight, mainShadow, mainWorldToShadow, dualInForward);
                    SetShadowsKeywords(kLightDirectional, mainLight.GetShadowType(), true, soft);
                }
                break;
            default:
            {
                // A pass that takes no lighting gets no lights and zero harmonics, so nothing from
                // the previous object shows up in it.
                device.DisableLights(0);
                const float zeroSH[27] = {};
                SetSHConstants(zeroSH, device);
                SetupLightmaps(entry.lightmapIndex, st, false);
                break;
            }
            }
            // The channels are kept, because objects that reuse this set-up are drawn with them.
            // If they are null, those objects are left out as well.
            previousChannels = renderer->SetPassWithCustomProperties(material, current.passIndex, shader, data.subShader);
            // The variant has been chosen by now, so the keywords can go back at once and do not
            // leak into the next pass.
            if (current.passKind == kPassForwardBase)
                SetNoShadowsKeywords();
        }
        if (previousChannels != nullptr)
            batcher.Add(*renderer, entry.subsetIndex, previousChannels, entry.node->worldMatrix, entry.node->transformType);
    }
    // The last draws may still sample the shadow maps, so they must go out before the textures
    // return to the pool.
    batcher.Flush();
    SetNoShadowsKeywords();
    SetScissorRectOrDisable(scissorWasOn, savedScissor, device);
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
    {
        if (!usePrePassShadow && mainShadow != nullptr)
            pool->ReleaseTempBuffer(mainShadow);
        for (ShadowLightEntry& entry : shadowLights)
            if (entry.shadowTexture != nullptr)
                pool->ReleaseTempBuffer(entry.shadowTexture);
    }
    shadowLights.clear();
    // Runs the callbacks of the queues still outstanding in the loop's range, also when no object
    // was in them.
    InvokeRenderQueueCallbacks(loop, loop.queueEnd - 1);
    device.SetSRGBWrite(false);
    // Set again because the callbacks above may have changed the view matrix.
    device.SetViewMatrix(loop.worldToCamera.GetPtr());
}
