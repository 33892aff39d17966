/*
 * Renders a light's shadow map and, for directional lights on hardware with screen-space shadows,
 * turns it into a screen-space texture that the forward passes can sample. RenderShadowMap drives
 * the path: it gets the map, then CollectShadows draws the sorted receivers with their collector
 * passes, and soft shadows end in BlurScreenShadowMap. Textures come from the render buffer pool,
 * and a stage that succeeds releases its input and hands back its output, so a caller must keep
 * only the returned pointer. The stages talk to the shaders through the device's built-in
 * parameters and the global property sheet, so those must be set before the draws that read them.
 */
#include "Runtime/Rendering/Loops/ForwardShadows.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/Loops/ForwardLights.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/ShadowMaps.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ShadowSettings.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
constexpr int kMaterialHideFlags = 13;
constexpr const char* kBlurShaderName = "Hidden/Shadow-ScreenBlur";
constexpr const char* kRotatedBlurShaderName = "Hidden/Shadow-ScreenBlurRotated";

// Holds two kinds of number: indices of built-in vectors and property name IDs. offsets0 and
// splitSpheres0 are the first of four consecutive indices, and -1 marks an index that was not
// found.
struct ReceivingBuiltins
{
    int lightPositionRange = -1;
    int lightmapFade = -1;
    int lightShadowData = -1;
    int fadeCenterAndType = -1;
    int offsets0 = -1;
    int splitsNear = -1;
    int splitsFar = -1;
    int splitSpheres0 = -1;
    int splitSqRadii = -1;
    int shadowMapTexture = -1;
    int blurParams = -1;
    int mainTex = -1;
    int blurOffsets[8] = {};
};

const ReceivingBuiltins& ShadowReceivingBuiltins()
{
    // The function-local static runs the name lookups once, on the first call; later calls return
    // the same table.
    static const ReceivingBuiltins b = [] {
        ReceivingBuiltins out;
        GetBuiltinVectorParamIndex("_LightPositionRange", out.lightPositionRange);
        GetBuiltinVectorParamIndex("zozez_LightmapFade", out.lightmapFade);
        GetBuiltinVectorParamIndex("_LightShadowData", out.lightShadowData);
        GetBuiltinVectorParamIndex("zozez_ShadowFadeCenterAndType", out.fadeCenterAndType);
        GetBuiltinVectorParamIndex("_ShadowOffsets0", out.offsets0);
        GetBuiltinVectorParamIndex("_LightSplitsNear", out.splitsNear);
        GetBuiltinVectorParamIndex("_LightSplitsFar", out.splitsFar);
        GetBuiltinVectorParamIndex("zozez_ShadowSplitSpheres0", out.splitSpheres0);
        GetBuiltinVectorParamIndex("zozez_ShadowSplitSqRadii", out.splitSqRadii);
        out.shadowMapTexture = PropertyNameToID("_ShadowMapTexture");
        out.blurParams = PropertyNameToID("zozez_ShadowBlurParams");
        out.mainTex = PropertyNameToID("_MainTex");
        for (int i = 0; i < 8; ++i)
        {
            char name[24];
            std::snprintf(name, sizeof(name), "_BlurOffsets%d", i);
            out.blurOffsets[i] = PropertyNameToID(name);
        }
        return out;
    }();
    return b;
}

// The Poisson disc the blur samples.
constexpr float kBlurOffsets[8][2] = {
    {-0.957152F, -0.387798F}, {-0.799006F, 0.953368F}, {0.940856F, 0.726248F},  {0.599230F, -0.881100F},
    {-0.288248F, -0.855525F}, {0.038728F, 0.890072F},  {0.954100F, -0.130284F}, {-0.455428F, 0.317178F},
};

ShadowCameraParams ShadowFadeCameraOf(Camera& camera)
{
    ShadowCameraParams out;
    out.position = camera.GetCameraPosition();
    // The camera looks down its negative Z axis, so (0, 0, -1) turned into world space is the view
    // direction.
    out.forward = camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0.0F, 0.0F, -1.0F));
    out.farClip = camera.GetFar();
    out.fieldOfView = camera.GetFov();
    return out;
}

void SetShadowMatrix(BuiltinShaderValues& values, int index, const Matrix4x4f& m)
{
    std::copy(m.GetPtr(), m.GetPtr() + 16, values.Mat(index));
}

// Multiplies the point by just the third and fourth matrix rows, since x and y are not needed for
// a sort depth. A point with w of 0 gets depth 0 instead of a division by zero; z = 3 and w = 4
// give 0.75.
float ReceiverClipDepth(const Matrix4x4f& worldToClip, const Vector3f& p)
{
    const float z = worldToClip.Get(2, 0) * p.x + worldToClip.Get(2, 1) * p.y + worldToClip.Get(2, 2) * p.z +
                    worldToClip.Get(2, 3);
    const float w = worldToClip.Get(3, 0) * p.x + worldToClip.Get(3, 1) * p.y + worldToClip.Get(3, 2) * p.z +
                    worldToClip.Get(3, 3);
    return w != 0.0F ? z / w : 0.0F;
}
} // namespace

// Keeps one material per slot and makes a new one when the slot is empty or its material uses a
// different shader than the name now finds. The result can be null, so callers must check it.
Material* GetHiddenShaderMaterial(const char* shaderName, PPtr<Material>& slot)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    Material* material = slot.Get();
    // When the name finds no shader, a cached material that still has one stays usable.
    if (shader == nullptr)
        return material != nullptr && material->GetShader() != nullptr ? material : nullptr;
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Material::CreateMaterial(shader, kMaterialHideFlags);
        slot = material;
    }
    return material;
}

// Publishes what a receiver's shader needs to sample one light's shadow: matrix, texture, fade and
// filter offsets. It writes the matrix of cascade 0 only; SetCascadeShaderParams adds the other
// three.
void SetupShadowReceiving(Camera& camera, const Light& light, RenderTexture* texture, const Matrix4x4f& worldToShadow,
                          bool keepFade)
{
    GfxDevice& device = GetGfxDevice();
    const ReceivingBuiltins& b = ShadowReceivingBuiltins();
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    SetShadowMatrix(values, kShaderMatWorldToShadow, worldToShadow);
    ShaderLang::GetGlobalProperties()->SetTexture(b.shadowMapTexture, texture);
    if (light.GetType() == kLightPoint)
    {
        const Vector3f p = light.GetWorldPosition();
        // The fourth component is the reciprocal of the range, so the range must not be 0; a range
        // of 10 gives 0.1.
        SetBuiltinVector(device, b.lightPositionRange, p.x, p.y, p.z, 1.0F / light.GetRange());
    }
    Vector4f data, sphere;
    CalculateShadowFadeParameters(ShadowFadeCameraOf(camera), light.GetShadowStrength(), data, sphere);
    SetBuiltinVector(device, b.lightmapFade, data.x, data.y, data.z, data.w);
    // keepFade zeroes the last two fade terms here only. zozez_LightmapFade above still receives
    // all four, so shaders that read it see the real fade.
    SetBuiltinVector(device, b.lightShadowData, data.x, data.y, keepFade ? 0.0F : data.z, keepFade ? 0.0F : data.w);
    SetBuiltinVector(device, b.fadeCenterAndType, sphere.x, sphere.y, sphere.z, sphere.w);
    // A null texture counts as 1 by 1, which keeps the divisions below defined.
    const float w = texture != nullptr ? float(texture->GetWidth()) : 1.0F;
    const float h = texture != nullptr ? float(texture->GetHeight()) : 1.0F;
    // Half a texel towards each corner: a 1024-wide map gives x offsets of about -0.000488 and
    // 0.000488. The check matters because -1 plus 1 would be index 0, which belongs to some other
    // parameter.
    if (b.offsets0 >= 0)
    {
        SetBuiltinVector(device, b.offsets0 + 0, -0.5F / w, -0.5F / h, 0.0F, 0.0F);
        SetBuiltinVector(device, b.offsets0 + 1, 0.5F / w, -0.5F / h, 0.0F, 0.0F);
        SetBuiltinVector(device, b.offsets0 + 2, -0.5F / w, 0.5F / h, 0.0F, 0.0F);
        SetBuiltinVector(device, b.offsets0 + 3, 0.5F / w, 0.5F / h, 0.0F, 0.0F);
    }
}

void SetCascadeShaderParams(const ShadowCascadeInfo& cascades)
{
    GfxDevice& device = GetGfxDevice();
    const ReceivingBuiltins& b = ShadowReceivingBuiltins();
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    // Starts at 1 because SetupShadowReceiving writes the matrix of cascade 0.
    for (int i = 1; i < 4; ++i)
        SetShadowMatrix(values, kShaderMatWorldToShadow + i, cascades.worldToShadow[i]);
    // Five distances bound four cascades, so the far vector is the near vector shifted by one.
    // Distances 0.3, 10, 25, 50, 100 give near (0.3, 10, 25, 50) and far (10, 25, 50, 100).
    const float* d = cascades.splitDistances;
    SetBuiltinVector(device, b.splitsNear, d[0], d[1], d[2], d[3]);
    SetBuiltinVector(device, b.splitsFar, d[1], d[2], d[3], d[4]);
    if (b.splitSpheres0 >= 0)
        for (int i = 0; i < 4; ++i)
        {
            const Vector4f& s = cascades.splitSpheres[i];
            SetBuiltinVector(device, b.splitSpheres0 + i, s.x, s.y, s.z, s.w);
        }
    const Vector4f* s = cascades.splitSpheres;
    SetBuiltinVector(device, b.splitSqRadii, s[0].w, s[1].w, s[2].w, s[3].w);
}

// On success the input goes back to the pool and a different texture is returned. When the pool, a
// material or a second buffer is unavailable, the unblurred input comes back and still belongs to
// the caller.
RenderTexture* BlurScreenShadowMap(RenderTexture* collected, float farClip, float softness, float softnessFade)
{
    static PPtr<Material> s_Blur;
    static PPtr<Material> s_RotatedBlur;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (collected == nullptr || pool == nullptr)
        return collected;
    Material* rotated = GetHiddenShaderMaterial(kRotatedBlurShaderName, s_RotatedBlur);
    Material* material = nullptr;
    if (rotated != nullptr && rotated->GetShader() != nullptr && rotated->GetShader()->IsSupported())
    {
        material = rotated;
        // The rotated blur works with a radius 20 percent smaller; a softness of 4 becomes 3.2.
        softness *= 0.8F;
    }
    else
        material = GetHiddenShaderMaterial(kBlurShaderName, s_Blur);
    if (material == nullptr)
        return collected;

    const ReceivingBuiltins& b = ShadowReceivingBuiltins();
    // Both terms are divided by the far distance, which must not be 0. With a far plane of 1000
    // and a softness fade of 1 they are 0.0002 and 0.004.
    ShaderLang::GetGlobalProperties()->SetVector(b.blurParams, 0.2F / farClip, 4.0F * softnessFade / farClip, 0.0F,
                                                 0.0F);
    RenderTexture* blurred = pool->GetTempBuffer(-1, -1, 0, kRTFormatARGB32, 0, 1, 1);
    if (blurred == nullptr)
        return collected;
    RenderTexture::SetActive(blurred, 0, -1, 12);
    GfxDevice& device = GetGfxDevice();
    // In wireframe mode the quad would be drawn as lines and leave most of the target unfilled, so
    // the mode is turned off here and put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);

    const Rectf window = GetRenderManager().GetWindowRect();
    // Widens the blur with the window area relative to 640x480, held between 1 and 2 times. An
    // 800x600 window gives 1.5625, 1280x720 gives 3 and is cut to 2, and anything smaller than
    // 640x480 stays at 1.
    const float area = window.width * window.height / (640.0F * 480.0F);
    const float scale = softness * (area < 1.0F ? 1.0F : std::min(area, 2.0F));
    // The disc is scaled in texels of the source texture. With a softness of 3.2 and an area
    // factor of 1.5625 the scale is 5, so the first sample lies about 4.8 texels to the left.
    for (int k = 0; k < 8; ++k)
        material->SetColor(b.blurOffsets[k], ColorRGBAf(kBlurOffsets[k][0] * scale * collected->GetTexelSizeX(),
                                                        kBlurOffsets[k][1] * scale * collected->GetTexelSizeY(), 0.0F,
                                                        0.0F));
    material->SetTexture(b.mainTex, collected);
    material->SetPass(0, 0);
    {
        SavedDeviceMatrices saved;
        const float clearColor[4] = {1.0F, 0.0F, 1.0F, 0.0F};
        device.Clear(kClearColor, clearColor, 1.0F, 0);
        LoadFullScreenOrthoMatrix(-1.0F, 100.0F);
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        device.ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 1.0F}, {0.0F, 1.0F}};
        for (const auto& c : corners)
        {
            device.ImmediateTexCoord(0, c[0], c[1], 0.0F);
            device.ImmediateVertex(c[0], c[1], 0.0F);
        }
        device.ImmediateEnd();
    }
    // Released only after the quad that samples it has been drawn; from here on the caller's old
    // pointer must not be used.
    pool->ReleaseTempBuffer(collected);
    device.SetWireframe(wireframe);
    return blurred;
}

// The 32-bit key holds depth in bits 0-13, transform type in bits 14-15 and the low 16 bits of the
// mesh sort ID above them. Within a material, receivers are thus grouped by mesh, then by
// transform type, then ordered near to far. CollectShadows relies on this layout when it shifts
// the depth away.
int ForwardRenderLoop::BuildShadowCollectorList(ShadowCollectorItem* items)
{
    const Matrix4x4f& worldToClip = renderLoop->camera.GetWorldToClipMatrix();
    int count = 0;
    for (int32_t index : shadowReceivers)
    {
        const RenderObjectEntry& entry = (*objects)[size_t(index)];
        // Receivers without a collector pass are skipped, so the count can be lower than the
        // number of receivers and the items past it are not written.
        if (entry.shader == nullptr || entry.material == nullptr ||
            entry.shader->GetShadowCollectorPassToUse(entry.shader->GetActiveSubShaderIndex()) == nullptr)
            continue;
        BaseRenderer* renderer = entry.node->renderer;
        const TransformInfo& info = renderer->GetTransformInfo();
        const float depth = std::max(ReceiverClipDepth(worldToClip, entry.node->worldAABB.m_Center), 0.0F);
        // Depth is quantised to 14 bits, with values below 0 or above 1 held at the ends. Depth
        // 0.5 gives 0x1FFF; with transform type 1 and mesh ID 3 the key is 0x35FFF.
        const uint32_t depthBits = depth > 1.0F ? 0x3FFFu : uint32_t(depth * 16383.0F) & 0x3FFFu;
        // The return value is dropped; the call comes first so that the properties are built
        // before the hash is read.
        entry.material->GetOrBuildProperties();
        const uint32_t key = depthBits | (uint32_t(info.transformType & 3) << 14) |
                             ((uint32_t(renderer->GetMeshSortID()) & 0xFFFFu) << 16);
        items[count++] = {key, entry.material->GetShadowCollectorHash(), uint32_t(index)};
    }
    std::sort(items, items + count,
              [](const ShadowCollectorItem& a, const ShadowCollectorItem& b)
              {
                  if (a.materialKey != b.materialKey)
                      return a.materialKey < b.materialKey;
                  return a.key < b.key;
              });
    return count;
}

// Takes over shadowMap: once a pool is there, the map is released whether or not a target could be
// had. The result can be null.
RenderTexture* ForwardRenderLoop::CollectShadows(RenderTexture* shadowMap, const Light& light,
                                                 const Matrix4x4f& worldToShadow, const ShadowCascadeInfo& cascades,
                                                 bool soft, bool dualLightmapsInForward, bool clear)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    // Small item arrays stay on the stack.
    constexpr size_t kStackBytes = 2000;
    ShadowCollectorItem stackItems[kStackBytes / sizeof(ShadowCollectorItem)];
    std::unique_ptr<ShadowCollectorItem[]> heapItems;
    ShadowCollectorItem* items = stackItems;
    // The 15 spare bytes make the test stricter than the array's real size, so the list cannot
    // overrun the stack. If an item takes 12 bytes, 165 receivers (1995) stay on the stack and 166
    // (2007) go to the heap.
    if (shadowReceivers.size() * sizeof(ShadowCollectorItem) + 15 >= kStackBytes)
    {
        heapItems = std::make_unique<ShadowCollectorItem[]>(shadowReceivers.size());
        items = heapItems.get();
    }
    const int itemCount = BuildShadowCollectorList(items);

    Camera& camera = renderLoop->camera;
    RenderTexture* target = camera.GetCurrentTargetTexture();
    // The camera target's own depth is reused when it has one and is not multisampled, because
    // colour and depth surfaces bound together must agree in sample count. Otherwise the collected
    // texture asks for its own depth.
    const bool shareDepth = target != nullptr && target->GetDepthFormat() != RenderTexture::kDepthFormatNone &&
                            target->GetAntiAliasing() < 2;
    // The surfaces must exist before their handles are fetched below; the same holds for the
    // collected texture.
    if (shareDepth && !target->IsCreated())
        target->Create();
    RenderTexture* collected = pool->GetTempBuffer(-1, -1, shareDepth ? 0 : 2, kRTFormatARGB32, 0, 0, 1);
    if (collected == nullptr)
    {
        pool->ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    GfxDevice& device = GetGfxDevice();
    if (shareDepth)
    {
        if (!collected->IsCreated())
            collected->Create();
        RenderSurfaceHandle color = collected->GetColorSurface();
        RenderTexture* textures[1] = {collected};
        RenderTexture::SetActive(1, &color, target->GetDepthSurface(), textures, 0, -1, 0);
    }
    else
        RenderTexture::SetActive(collected);
    const float white[4] = {1.0F, 1.0F, 1.0F, 0.0F};
    // Without clear, the shared depth already holds content the camera target needs, so just the
    // colour is wiped. Pixels no receiver covers keep the white value.
    if (shareDepth && !clear)
    {
        device.Clear(kClearColor, white, 1.0F, 0);
        device.ResetActiveSurfaceStates();
    }
    else
        device.Clear(kClearColor | kClearDepth | kClearStencil, white, 1.0F, 0);

    camera.SetupRender(0);
    SetupShadowReceiving(camera, light, shadowMap, worldToShadow, dualLightmapsInForward);
    SetCascadeShaderParams(cascades);
    light.SetPropsToShaderLang(1.0F);
    // Comes after SetupRender so that the loop's own view matrix is the one in force for the
    // draws.
    device.SetViewMatrix(renderLoop->worldToCamera.GetPtr());
    device.SetInverseScale(1.0F);
    batcher.Flush();

    const RenderObjectList& list = *objects;
    const ChannelAssigns* channels = nullptr;
    const ShadowCollectorItem* previous = nullptr;
    for (int i = 0; i < itemCount; ++i)
    {
        const ShadowCollectorItem& item = items[i];
        const RenderObjectEntry& entry = list[item.objectIndex];
        BaseRenderer* renderer = entry.node->renderer;
        // Called for its side effect of bringing a dirty transform up to date before the draw; the
        // result is not needed.
        if (renderer->IsTransformDirty() || renderer->IsBoundsDirty())
            renderer->GetTransformInfo();
        const int subShader = entry.shader->GetActiveSubShaderIndex();
        renderer->ApplyCustomProperties(*entry.material, entry.shader, subShader);
        const bool sameProperties =
            previous != nullptr && list[previous->objectIndex].node->renderer->GetCustomPropertiesHash() ==
                                       renderer->GetCustomPropertiesHash();
        // Batching needs the collected texture's own depth and the same custom properties as the
        // previous receiver. With shared depth, or when the properties change, the receiver gets
        // its own pass set-up and draw.
        if (!shareDepth && (previous == nullptr || sameProperties))
        {
            // Shifting by 14 drops the depth bits, so receivers that differ only in depth share a
            // set-up: 0x35FFF and 0x34001 both become 0xD.
            if (previous == nullptr || (item.key >> 14) != (previous->key >> 14) ||
                item.materialKey != previous->materialKey)
            {
                // Queued draws belong to the pass set up before, so they must go out before the
                // next one is applied.
                batcher.Flush();
                channels = entry.material->SetShadowCollectorPassWithShader(entry.shader, subShader);
            }
            // A null result means the pass could not be set up. It carries over to the following
            // receivers that share the set-up, and they are skipped too.
            if (channels != nullptr)
                batcher.Add(*renderer, entry.subsetIndex, channels, entry.node->worldMatrix, entry.node->transformType);
        }
        else
        {
            batcher.Flush();
            channels = entry.material->SetShadowCollectorPassWithShader(entry.shader, subShader);
            if (channels != nullptr)
            {
                SetObjectMatrix(entry.node->worldMatrix, entry.node->transformType);
                renderer->Render(entry.subsetIndex, *channels);
            }
        }
        previous = &item;
    }
    // The last batch still samples the shadow map, so it has to be drawn before the map returns to
    // the pool.
    batcher.Flush();
    pool->ReleaseTempBuffer(shadowMap);
    // Blurring needs both the light's own shadow type and the caller's soft flag. The blur then
    // takes over the collected texture.
    if (light.GetShadowType() == 2 && soft)
        return BlurScreenShadowMap(collected, camera.GetFar(), light.GetShadowSoftness(), light.GetShadowSoftnessFade());
    return collected;
}

// Fills the entry's texture and matrix. The texture can end up null, when no map was rendered or
// when collecting failed, so readers of the entry must check it.
void ForwardRenderLoop::RenderShadowMap(ShadowLightEntry& entry, CameraCullingParameters& cullCopy, bool soft,
                                        bool dualLightmapsInForward, bool clear)
{
    const Light& light = *entry.light->light;
    SetShadowsKeywords(light.GetType(), light.GetShadowType(), false, soft);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(renderLoop->worldToCamera.GetPtr());
    ShadowCascadeInfo cascades;
    entry.shadowTexture = RenderLightShadowMap(cullCopy, *entry.light, entry.bounds, cascades);
    // Only the first cascade's matrix is kept in the entry; the others reach the shaders through
    // CollectShadows.
    entry.worldToShadow = cascades.worldToShadow[0];
    if (entry.shadowTexture != nullptr && GetGraphicsCaps().hasScreenSpaceShadows && light.GetType() == kLightDirectional)
    {
        SetShadowsKeywords(kLightDirectional, light.GetShadowType(), false, soft);
        // Replaces the map with the screen-space texture. CollectShadows has released the map by
        // then, so overwriting the pointer keeps the entry from referring to a pooled buffer that
        // may be reused.
        entry.shadowTexture = CollectShadows(entry.shadowTexture, light, entry.worldToShadow, cascades, soft,
                                             dualLightmapsInForward, clear);
    }
    else
        SetNoShadowsKeywords();
}
