// The light pre-pass loop's lighting step: every visible light drawn into the light buffer
// with the lighting shader, restricted by the base pass's stencil bits. Point and spot lights
// draw their volume (the built-in sphere and pyramid meshes), marked in the stencil first
// when it lies inside the clip range; directional lights and volumes crossing both clip
// planes draw a quad over their screen rectangle.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/MeshDrawing.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/Loops/ForwardLights.h"
#include "Runtime/Rendering/Loops/ForwardRenderLoop.h"
#include "Runtime/Rendering/Loops/ForwardShadows.h"
#include "Runtime/Rendering/Loops/PrePassRenderLoop.h"
#include "Runtime/Rendering/Loops/ShadowMaps.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ShadowSettings.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Rendering/detail/SettingsAccess.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>

namespace
{
struct LightingResources
{
    Material* lighting = nullptr;
    Material* collection = nullptr;
    int lightPos = -1, lightDir = -1, lightColor = -1, lightTexture0 = -1, lightAsQuad = -1;
    int shadowMapTexture = -1, cameraDepthTexture = -1, cameraNormalsTexture = -1, lightTextureB0 = -1;
    int lightmapFade = -1, lightShadowData = -1, world2Shadow = -1;
};

LightingResources& Resources()
{
    static LightingResources r = [] {
        LightingResources out;
        out.lightPos = PropertyNameToID("_LightPos");
        out.lightDir = PropertyNameToID("_LightDir");
        out.lightColor = PropertyNameToID("_LightColor");
        out.lightTexture0 = PropertyNameToID("_LightTexture0");
        out.lightAsQuad = PropertyNameToID("_LightAsQuad");
        out.shadowMapTexture = PropertyNameToID("_ShadowMapTexture");
        out.cameraDepthTexture = PropertyNameToID("_CameraDepthTexture");
        out.cameraNormalsTexture = PropertyNameToID("_CameraNormalsTexture");
        out.lightTextureB0 = PropertyNameToID("_LightTextureB0");
        GetBuiltinVectorParamIndex("zozez_LightmapFade", out.lightmapFade);
        GetBuiltinVectorParamIndex("_LightShadowData", out.lightShadowData);
        return out;
    }();
    static PPtr<Material> s_Lighting;
    static PPtr<Material> s_Collection;
    r.lighting = GetHiddenShaderMaterial("Hidden/Internal-PrePassLighting", s_Lighting);
    r.collection = GetHiddenShaderMaterial("Hidden/Internal-PrePassCollectShadows", s_Collection);
    return r;
}

// The light volumes of the built-in resources, looked up again whenever the cached one is gone.
enum class VolumeKind
{
    Icosahedron,
    Icosphere,
    Pyramid,
};

Mesh* VolumeMesh(VolumeKind kind)
{
    static const char* const kNames[3] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};
    static PPtr<Mesh> s_Meshes[3];
    PPtr<Mesh>& cached = s_Meshes[int(kind)];
    Mesh* mesh = cached;
    if (mesh == nullptr)
    {
        mesh = static_cast<Mesh*>(GetBuiltinResourceRegistry().GetResource(kClassIDMesh, kNames[int(kind)]));
        cached = mesh;
    }
    return mesh;
}

void ActivateLightBuffer(RenderTexture& lightBuffer, RenderTexture& cameraTarget)
{
    RenderSurfaceHandle color = lightBuffer.GetColorSurface();
    RenderTexture* textures[1] = {&lightBuffer};
    RenderTexture::SetActive(1, &color, cameraTarget.GetDepthSurface(), textures, 0, -1, 4);
}

void ClearToEmptyLight(GfxDevice& device, bool hdr)
{
    const float empty[4] = {hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F, hdr ? 0.0F : 1.0F};
    device.Clear(kClearColor, empty, 1.0F, 0);
}

// A quad over the light's screen rectangle at the near plane, each corner carrying its
// camera-space ray.
void DrawLightQuad(GfxDevice& device, Camera& camera, const Rectf& rect)
{
    const float nearPlane = camera.GetProjectionNear() * 1.001F;
    const float corners[4][2] = {{rect.x, rect.y}, {rect.x, rect.y + rect.height},
                                 {rect.x + rect.width, rect.y + rect.height}, {rect.x + rect.width, rect.y}};
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
        rays[i] = camera.ViewportToCameraPoint(Vector3f(corners[i][0], corners[i][1], nearPlane));
    SavedViewProjectionMatrices saved;
    LoadFullScreenOrthoMatrix(0.0F, camera.GetFar());
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    device.ImmediateBegin(kPrimitiveQuads);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(corners[i][0], corners[i][1], 0.0F);
    }
    device.ImmediateEnd();
}

// The light's volume (point: sphere of the range; spot: pyramid around the cone) or, as a
// quad, its screen rectangle. A missing mesh draws nothing.
void DrawLightGeometry(GfxDevice& device, Camera& camera, const ActiveLight& active, const Vector3f& position,
                       const Matrix4x4f& lightToWorld, bool asQuad)
{
    const Light& light = *active.light;
    const int type = light.GetType();
    if (asQuad || (type != kLightPoint && type != kLightSpot))
    {
        const Rectf rect = type == kLightDirectional ? Rectf(0.0F, 0.0F, 1.0F, 1.0F) : active.screenRect;
        DrawLightQuad(device, camera, rect);
        return;
    }
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (device.GetRenderer() == kGfxRendererMetal)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    const float range = light.GetRange();
    Matrix4x4f matrix;
    Mesh* mesh = nullptr;
    int transformType = kUniformScaleTransform;
    if (type == kLightPoint)
    {
        mesh = VolumeMesh(active.screenRect.height <= 0.25F ? VolumeKind::Icosahedron : VolumeKind::Icosphere);
        matrix.SetTranslate(position);
        matrix.Scale(Vector3f(range, range, range));
    }
    else
    {
        mesh = VolumeMesh(VolumeKind::Pyramid);
        const float side = range / light.GetCotanHalfSpotAngle();
        matrix = lightToWorld;
        matrix.Scale(Vector3f(side, side, range));
        transformType = kNonUniformScaleTransform;
    }
    if (mesh != nullptr)
        DrawMeshWithMatrix(channels, *mesh, matrix, -1, transformType);
}

// The directional light's map turned into a screen-space shadow texture from the depth.
RenderTexture* CollectScreenShadows(GfxDevice& device, Camera& camera, RenderTexture* map, int shadowType,
                                    LightingResources& r)
{
    SetShadowsKeywords(kLightDirectional, shadowType, false, false);
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    RenderTexture* collected = pool != nullptr ? pool->GetTempBuffer(-1, -1, 0, kRTFormatARGB32, 0, 1, 1) : nullptr;
    if (collected == nullptr || r.collection == nullptr)
    {
        if (collected != nullptr)
            pool->ReleaseTempBuffer(collected);
        return nullptr;
    }
    RenderTexture::SetActive(collected);
    const float clearColor[4] = {1.0F, 0.0F, 1.0F, 0.0F};
    device.Clear(kClearColor | kClearDepth, clearColor, 1.0F, 0);
    SavedDeviceMatrices saved;
    LoadFullScreenOrthoMatrix(-1.0F, 100.0F);
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    r.collection->SetTexture(r.shadowMapTexture, map);
    r.collection->SetPass(0, 0);
    // Each corner carries the camera's far-plane point there, in the camera's frame without scale.
    const float farPlane = camera.GetFar();
    Matrix4x4f worldToCameraFrame = Matrix4x4f::identity;
    if (Zozez::GameObject* owner = camera.GetGameObjectPtr())
        worldToCameraFrame = static_cast<Transform*>(owner->GetTransform())->GetWorldToLocalMatrixNoScale();
    const float corners[4][2] = {{0.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 1.0F}, {0.0F, 1.0F}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& c : corners)
    {
        const Vector3f ray =
            worldToCameraFrame.MultiplyPoint3(camera.ViewportToWorldPoint(Vector3f(c[0], c[1], farPlane)));
        device.ImmediateTexCoord(0, c[0], c[1], 0.0F);
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateVertex(c[0], c[1], 0.1F);
    }
    device.ImmediateEnd();
    return collected;
}

} // namespace

RenderTexture* PrePassRenderLoop::RenderLight(CameraCullingParameters& cullCopy, int qualityShadows, int lightmapsMode,
                                              RenderTexture*& lightBuffer, RenderTexture& cameraTarget,
                                              const DeviceStencilState* offStencil, const MinMaxAABB& receiverBounds,
                                              const SavedDeviceMatrices& savedMatrices, const Vector4f& fade,
                                              const LayerStencilChannels& channels, const ActiveLight& active,
                                              bool isMain)
{
    GfxDevice& device = GetGfxDevice();
    LightingResources& r = Resources();
    RenderLoop& loop = *renderLoop;
    Camera& camera = loop.camera;
    const bool hdr = camera.GetUsingHDR();
    const Light& light = *active.light;
    const int type = light.GetType();
    const int m = type == kLightArea ? 2 : active.lightmappingForRender;

    if (lightBuffer == nullptr)
    {
        RenderBufferManager* pool = GetRenderBufferManagerPtr();
        const int format = hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32;
        lightBuffer = pool != nullptr ? pool->GetTempBuffer(-1, -1, 0, format, 0, 1, 1) : nullptr;
        if (lightBuffer == nullptr)
            return nullptr;
        lightBuffer->SetFilterMode(0);
        lightBuffer->ApplySettings();
        if (!lightBuffer->IsCreated())
            lightBuffer->Create();
        ActivateLightBuffer(*lightBuffer, cameraTarget);
        ClearToEmptyLight(device, hdr);
    }
    light.SetLightKeyword();
    ColorRGBAf color = light.GetColor();
    if (GetActiveColorSpace() == kColorSpaceLinear)
        color = GammaToLinearColor(color);
    const float scale = light.GetIntensity() * 2.0F;
    color = ColorRGBAf(color.r * scale, color.g * scale, color.b * scale, color.a * scale);

    Matrix4x4f lightToWorld;
    Matrix4x4f::InvertAffine(light.GetWorldToLocalMatrix(), lightToWorld);
    const Vector3f position = light.GetWorldPosition();
    const Vector3f forward = Normalize(lightToWorld.MultiplyVector3(Vector3f(0.0F, 0.0F, 1.0F)));
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    if (type != kLightArea)
    {
        Matrix4x4f m0 = light.GetWorldToLocalMatrix();
        if (type == kLightDirectional)
        {
            Matrix4x4f t, s;
            t.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
            s.SetScale(Vector3f(1.0F / light.GetCookieSize(), 1.0F / light.GetCookieSize(), 0.0F));
            t *= s;
            t *= m0;
            m0 = t;
        }
        else if (type == kLightSpot)
        {
            Matrix4x4f t, p, s;
            t.SetTranslate(Vector3f(0.5F, 0.5F, 0.0F));
            p.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 0.0F, light.GetRange());
            s.SetScale(Vector3f(-0.5F, -0.5F, 1.0F));
            t *= p;
            t *= s;
            t *= m0;
            m0 = t;
        }
        std::copy(m0.GetPtr(), m0.GetPtr() + 16, values.Mat(kShaderMatLightMatrix));
    }
    if (r.lighting != nullptr)
    {
        if (light.HasCookie())
            r.lighting->SetTexture(r.lightTexture0, light.GetCookie().Get());
        else if (type == kLightSpot)
            if (const RenderSettings* settings = GetRenderSettingsPtr())
                r.lighting->SetTexture(r.lightTexture0, settings->GetSpotCookie());
        r.lighting->SetTexture(r.lightTextureB0, GetAttenuationTexture());
    }
    ShaderLang::PropertySheet* globals = ShaderLang::GetGlobalProperties();
    const bool local = type == kLightPoint || type == kLightSpot;
    const bool asQuad = type == kLightDirectional || (active.intersectsNear && active.intersectsFar);
    globals->SetFloat(r.lightAsQuad, asQuad ? 1.0F : 0.0F);
    globals->SetVector(r.lightPos, position.x, position.y, position.z, 1.0F / (light.GetRange() * light.GetRange()));
    globals->SetVector(r.lightDir, forward.x, forward.y, forward.z, 0.0F);
    globals->SetVector(r.lightColor, color.r, color.g, color.b, color.a);

    // Shadows.
    RenderTexture* screenShadow = nullptr;
    RenderTexture* ownedMap = nullptr;
    bool shadowed = false;
    if (active.shadowedLight != nullptr && !IsEmptyMinMaxAABB(receiverBounds) && qualityShadows != 0)
    {
        const int s = qualityShadows == 1 && light.GetShadowType() != 0 ? 1 : light.GetShadowType();
        SetShadowsKeywords(type, s, false, true);
        device.SetViewMatrix(loop.worldToCamera.GetPtr());
        device.SetStencilState(offStencil, 0);
        device.ResetActiveSurfaceStates();
        ShadowCascadeInfo cascades;
        RenderTexture* map = RenderLightShadowMap(cullCopy, active, receiverBounds, cascades);
        if (map == nullptr)
            SetNoShadowsKeywords();
        else
        {
            SetBuiltinVector(device, r.lightShadowData, 1.0F - light.GetShadowStrength(), 0.0F, 0.0F, 0.0F);
            RenderTexture* sampled = map;
            if (type == kLightDirectional)
            {
                std::copy(cascades.worldToShadow[0].GetPtr(), cascades.worldToShadow[0].GetPtr() + 16,
                          values.Mat(kShaderMatWorldToShadow));
                SetCascadeShaderParams(cascades);
                sampled = CollectScreenShadows(device, camera, map, s, r);
                GetRenderBufferManager().ReleaseTempBuffer(map);
                SetShadowsKeywords(kLightDirectional, s, true, true);
                if (sampled != nullptr && s == 2 && AreSoftShadowsEnabled())
                    sampled = BlurScreenShadowMap(sampled, camera.GetFar(), light.GetShadowSoftness(),
                                                  light.GetShadowSoftnessFade());
                screenShadow = sampled;
            }
            else
                std::copy(cascades.worldToShadow[0].GetPtr(), cascades.worldToShadow[0].GetPtr() + 16,
                          values.Mat(kShaderMatWorldToShadow));
            if (sampled != nullptr)
            {
                SetupShadowReceiving(camera, light, sampled, Matrix4x4f(values.Mat(kShaderMatWorldToShadow)), false);
                if (r.lighting != nullptr)
                    r.lighting->SetTexture(r.shadowMapTexture, sampled);
                shadowed = true;
            }
            ActivateLightBuffer(*lightBuffer, cameraTarget);
            savedMatrices.RestoreViewProjection();
            device.SetNormalizationBackface(0, false);
            if (type != kLightDirectional)
                ownedMap = map;
        }
    }

    // Which stencil bits the passes test.
    int passCount = 1;
    int additions[2] = {0, 0};
    if (m == 1 && lightmapsMode != 1)
        additions[0] = 0x40;
    else if (m != 0)
    {
        passCount = 2;
        additions[0] = 0x40;
        additions[1] = 0;
    }
    int excluded = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((light.GetCullingMask() & (1u << layer)) == 0 && channels.channels[layer] >= 0)
            excluded |= 1 << channels.channels[layer];

    // A local light inside the clip range first marks the pixels whose scene depth lies in
    // its volume: the depth-fail faces flip bit 0x10, so it is set where one face is hidden.
    const bool marked = m == 0 && local && !active.intersectsNear && !active.intersectsFar;
    if (marked)
    {
        if (Material* plain = Material::GetDefaultMaterial())
            plain->SetPass(0, 0);
        GfxBlendStateDesc blend;
        blend.renderTargetWriteMask = 0;
        device.SetBlendState(device.CreateBlendState(blend), 0.0F);
        GfxRasterStateDesc raster;
        raster.cullMode = kCullOff;
        device.SetRasterState(device.CreateRasterState(raster));
        GfxDepthStateDesc depth;
        depth.depthWrite = 0;
        depth.depthFunc = kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(depth));
        GfxStencilStateDesc marking;
        marking.stencilEnable = 1;
        marking.readMask = 0xFF;
        marking.writeMask = 0x10;
        marking.stencilFuncFront = marking.stencilFuncBack = excluded != 0 ? kFuncNotEqual : kFuncAlways;
        marking.stencilZFailOpFront = marking.stencilZFailOpBack = kStencilOpInvert;
        device.SetStencilState(device.CreateStencilState(marking), excluded | 0xC0);
        DrawLightGeometry(device, camera, active, position, lightToWorld, false);
        GfxBlendStateDesc write;
        write.renderTargetWriteMask = kColorWriteAll;
        device.SetBlendState(device.CreateBlendState(write), 0.0F);
    }

    for (int k = 0; k < passCount && r.lighting != nullptr; ++k)
    {
        const bool second = m != 0 && k == 1;
        SetBuiltinVector(device, r.lightmapFade, fade.x, fade.y, second ? fade.z : 0.0F, second ? fade.w : 0.0F);
        const bool keep = m == 0 || k == 0;
        SetBuiltinVector(device, r.lightShadowData, 1.0F - light.GetShadowStrength(), fade.y, keep ? fade.z : 0.0F,
                         keep ? fade.w : 0.0F);
        // The light texture is sampled with a strong negative mip bias (cookies stay sharp).
        if (const ShaderLang::TextureProperty* texture =
                r.lighting->GetOrBuildProperties().FindTextureProperty(r.lightTexture0);
            texture != nullptr && texture->texEnv != nullptr)
            texture->texEnv->SetMipBias(-8.0F);
        Shader* shader = r.lighting->GetShader();
        const int shaderPasses = shader != nullptr && shader->GetRuntimeShader() != nullptr &&
                                         shader->GetRuntimeShader()->GetSubShaderCount() > 0
                                     ? shader->GetRuntimeShader()->GetSubShader(0).GetTotalPassCount()
                                     : 0;
        r.lighting->SetPass(shaderPasses >= 2 && hdr ? 1 : 0, 0);
        GfxStencilStateDesc stencil;
        stencil.stencilEnable = 1;
        stencil.readMask = uint32_t((m == 0 ? 0x80 : 0xC0) + (second ? 0x20 : 0) + excluded + (marked ? 0x10 : 0));
        stencil.writeMask = marked ? 0x10 : 0xFF;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        if (marked)
        {
            // Each lit pixel clears its mark again for the next light.
            stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpZero;
            stencil.stencilFailOpFront = stencil.stencilFailOpBack = kStencilOpZero;
            stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpZero;
        }
        device.SetStencilState(device.CreateStencilState(stencil), 0x80 + additions[k] + (marked ? 0x10 : 0));
        // A volume around the near plane is drawn from inside: its far faces where they lie
        // behind the scene.
        const bool inside = local && active.intersectsNear && !active.intersectsFar;
        GfxDepthStateDesc depth;
        depth.depthWrite = 0;
        depth.depthFunc = inside ? kFuncGreater : kFuncLEqual;
        device.SetDepthState(device.CreateDepthState(depth));
        GfxRasterStateDesc raster;
        raster.cullMode = inside ? kCullFront : kCullBack;
        device.SetRasterState(device.CreateRasterState(raster));
        DrawLightGeometry(device, camera, active, position, lightToWorld, asQuad);
    }
    if (shadowed)
        SetNoShadowsKeywords();
    if (ownedMap != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(ownedMap);
    if (!isMain && screenShadow != nullptr)
    {
        GetRenderBufferManager().ReleaseTempBuffer(screenShadow);
        screenShadow = nullptr;
    }
    return screenShadow;
}

RenderTexture* PrePassRenderLoop::RenderLighting(const ActiveLights& lights, RenderTexture& cameraTarget,
                                                 RenderTexture* depthTexture, RenderTexture& normals,
                                                 RenderTexture*& outLightBuffer, const Vector4f& fade,
                                                 const LayerStencilChannels& channels, const MinMaxAABB& receiverBounds)
{
    GfxDevice& device = GetGfxDevice();
    RenderLoop& loop = *renderLoop;
    CameraCullingParameters cullCopy;
    if (loop.shadowCullData != nullptr)
        cullCopy = *loop.shadowCullData;
    MinMaxAABB receivers = receiverBounds;
    if (!IsEmptyMinMaxAABB(receivers))
    {
        const Vector3f grow(0.01F, 0.01F, 0.01F);
        receivers.min = receivers.min - grow;
        receivers.max = receivers.max + grow;
    }
    LightingResources& r = Resources();
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int qualityShadows = quality != nullptr ? quality->GetCurrent().shadows : 0;
    const int lightmapsMode = rendering_settings::GetLightmapsMode();
    const bool hdr = loop.camera.GetUsingHDR();

    ShaderLang::PropertySheet* globals = ShaderLang::GetGlobalProperties();
    if (GetGraphicsCaps().canSampleRenderTargetDepth && depthTexture != nullptr)
    {
        // The camera target's depth is its second texture.
        const TextureID id =
            depthTexture == &cameraTarget ? cameraTarget.GetSecondaryTextureID() : depthTexture->GetTextureID();
        globals->SetTextureHandle(r.cameraDepthTexture, uint32_t(id), normals.GetWidth(), normals.GetHeight(),
                                  cameraTarget.GetTexelSizeX(), cameraTarget.GetTexelSizeY(),
                                  cameraTarget.GetUVScaleX(), cameraTarget.GetUVScaleY());
    }
    else if (depthTexture != nullptr && depthTexture != &cameraTarget)
        // A device that cannot sample render-target depth reads the depth texture drawn or
        // resolved for it.
        SetGlobalRenderTextureProperty(r.cameraDepthTexture, depthTexture);
    SetGlobalRenderTextureProperty(r.cameraNormalsTexture, &normals);

    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetNormalizationBackface(0, false);
    GfxStencilStateDesc offDesc;
    const DeviceStencilState* off = device.CreateStencilState(offDesc);
    RenderTexture* lightBuffer = nullptr;
    RenderTexture* mainShadow = nullptr;
    {
        SavedDeviceMatrices saved;
        device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
        const size_t count = lights.lights.size();
        const size_t first = lights.hasMainLight ? 1 : 0;
        for (size_t i = first; i < count; ++i)
            if (lights.lights[i].light != nullptr && lights.lights[i].visibleOnScreen)
                RenderLight(cullCopy, qualityShadows, lightmapsMode, lightBuffer, cameraTarget, off, receivers, saved,
                            fade, channels, lights.lights[i], false);
        if (lights.hasMainLight && count > 0 && lights.lights[0].light != nullptr)
        {
            mainShadow = RenderLight(cullCopy, qualityShadows, lightmapsMode, lightBuffer, cameraTarget, off, receivers,
                                     saved, fade, channels, lights.lights[0], true);
            if (mainShadow != nullptr)
                loop.AddTempRenderTexture(mainShadow);
        }
        SetNoShadowsKeywords();
        const bool dual = lightmapsMode == 1;
        SetBuiltinVector(device, r.lightmapFade, fade.x, fade.y, dual ? fade.z : 1.0F, dual ? fade.w : 1.0F);
        device.SetStencilState(off, 0);
        if (lightBuffer == nullptr)
        {
            RenderBufferManager* pool = GetRenderBufferManagerPtr();
            lightBuffer = pool != nullptr ? pool->GetTempBuffer(16, 16, 0, kRTFormatARGB32, 0, 1, 1) : nullptr;
            if (lightBuffer != nullptr)
            {
                RenderTexture::SetActive(lightBuffer);
                ClearToEmptyLight(device, hdr);
                device.ResetSurfaceState(cameraTarget.GetDepthSurface());
            }
        }
    }
    device.SetWireframe(wireframe);
    outLightBuffer = lightBuffer;
    return mainShadow;
}
