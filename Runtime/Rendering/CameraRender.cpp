// The camera render step: target set-up, the camera's built-in shader values, the hand-off
// to the render loop, and the clear and skybox hooks the loops call.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ViewportClear.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderLoopHooks.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/ViewportRect.h"
#include "Runtime/Rendering/detail/CameraDeviceHelpers.h"
#include "Runtime/Rendering/detail/SettingsAccess.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979F;
constexpr float kRadiansPerDegree = kPi / 180.0F;

// Three separate index spaces live side by side here: built-in vector slots (time values, grey,
// clip planes), property name IDs (reflection, depth textures) and a keyword index (soft
// particles). They are not interchangeable, and only the vector slots may go to SetBuiltinVector.
struct CameraBuiltins
{
    // -1 stands for "no such slot", and SetBuiltinVector skips negative indices, so a slot still
    // at -1 costs nothing but the missing value.
    int time = -1, sinTime = -1, cosTime = -1, piTime = -1, deltaTime = -1, colorSpaceGrey = -1;
    int clipPlanes0 = -1;
    int reflection = -1;
    int softParticles = -1;
    int depthTexture = -1, depthNormalsTexture = -1;
};

// The name lookups run once, on the first call, inside the initialiser of a function-local static.
// Later calls return the same struct, so per-frame code can use it freely.
const CameraBuiltins& Builtins()
{
    static CameraBuiltins b = [] {
        CameraBuiltins out;
        GetBuiltinVectorParamIndex("_Time", out.time);
        GetBuiltinVectorParamIndex("_SinTime", out.sinTime);
        GetBuiltinVectorParamIndex("_CosTime", out.cosTime);
        GetBuiltinVectorParamIndex("_PiTime", out.piTime);
        GetBuiltinVectorParamIndex("zozez_DeltaTime", out.deltaTime);
        GetBuiltinVectorParamIndex("zozez_ColorSpaceGrey", out.colorSpaceGrey);
        GetBuiltinVectorParamIndex("zozez_CameraWorldClipPlanes0", out.clipPlanes0);
        out.reflection = PropertyNameToID("_Reflection");
        out.softParticles = GetShaderKeywordIndex("SOFTPARTICLES_ON");
        out.depthTexture = PropertyNameToID("_CameraDepthTexture");
        out.depthNormalsTexture = PropertyNameToID("_CameraDepthNormalsTexture");
        return out;
    }();
    return b;
}

// A built-in shader by name, or null when missing or not supported by the device.
Shader* FindSupportedShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}
} // namespace

// Seconds since the level was loaded, narrowed to float. Without a time manager the result is 0,
// so the shader time vectors still get defined values.
float GetShaderTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0F;
}

Shader* GetCameraDepthTextureShader()
{
    return FindSupportedShader("Hidden/Camera-DepthTexture");
}

Shader* GetCameraDepthNormalsTextureShader()
{
    return FindSupportedShader("Hidden/Camera-DepthNormalTexture");
}

// Mirrors a rectangle vertically for devices whose window origin is at the opposite edge.
// Rectangles pass through unchanged while a render texture is active, or with OpenGL clip space
// and no inverted projection. The result therefore depends on the current target: activate the
// target first. Apply it once per rectangle, because a second call on an on-screen rectangle turns
// it back.
void FlipViewportForDevice(RectInt& rect)
{
    GfxDevice& device = GetGfxDevice();
    if (RenderTexture::GetActive() != nullptr)
        return;
    if (device.UsesOpenGLClipSpace() && !device.GetInvertProjectionMatrix())
        return;
    int32_t height = 0;
    const int renderer = device.GetRenderer();
    // The back buffer's own height is used only for these renderer values and only when the
    // surface exists; in the remaining cases the window height stands in, and without a manager
    // the height stays 0.
    if ((renderer == 1 || renderer == 2 || renderer == 16) && device.GetBackBufferColorSurface() != nullptr)
        height = device.GetBackBufferColorSurface()->height;
    else if (const RenderManager* manager = GetRenderManagerPtr())
        height = int32_t(manager->GetWindowRect().height);
    // With a height of 600, y 100 and height 200 give bottom 300 and top 500, so the result is y
    // 300, height 200. A rectangle reaching past the edge is cut: y 500, height 200 gives bottom
    // max(0, -100) = 0 and top 100, so only 100 rows remain. Taking min and max of both edges also
    // copes with a negative height.
    const int32_t bottom = std::max(0, std::min(height - rect.y - rect.height, height - rect.y));
    const int32_t top = std::max(height - rect.y - rect.height, height - rect.y);
    rect.y = bottom;
    rect.height = top - bottom;
}

// Negative indices are ignored, which lets callers pass a slot from Builtins() without testing it
// first. There is no upper bound check.
void SetBuiltinVector(GfxDevice& device, int index, float x, float y, float z, float w)
{
    if (index >= 0)
        device.GetBuiltinParamValues().Vec(index) = BuiltinVector{x, y, z, w};
}

void FlipRectForScreen(RectInt& rect)
{
    FlipViewportForDevice(rect);
}

void SetViewportFromRect(const Rectf& rect)
{
    RectInt pixels;
    // floor(x + 0.5) rounds negative positions properly: -0.7 becomes -1, where a plain cast of
    // -0.2 would give 0. Sizes use the plain cast, which rounds to nearest as long as they are not
    // negative.
    pixels.x = int32_t(std::floor(rect.x + 0.5F));
    pixels.y = int32_t(std::floor(rect.y + 0.5F));
    pixels.width = int32_t(rect.width + 0.5F);
    pixels.height = int32_t(rect.height + 0.5F);
    FlipViewportForDevice(pixels);
    GetGfxDevice().SetViewport(pixels.x, pixels.y, pixels.width, pixels.height);
}

// Clears just the given rectangle of the current target. The rectangle is flipped on a local copy,
// so callers pass it in unflipped form. The viewport set here stays in force afterwards, while the
// scissor is switched off again.
void ClearWithScissor(uint32_t mask, const RectInt& rect, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    RectInt flipped = rect;
    FlipViewportForDevice(flipped);
    device.SetViewport(flipped.x, flipped.y, flipped.width, flipped.height);
    device.SetScissorRect(flipped.x, flipped.y, flipped.width, flipped.height);
    const float values[4] = {color.r, color.g, color.b, color.a};
    int32_t targetWidth = 0, targetHeight = 0;
    if (RenderTexture* active = RenderTexture::GetActive())
        targetWidth = active->GetWidth(), targetHeight = active->GetHeight();
    else if (RenderSurfaceHandle back = device.GetBackBufferColorSurface())
        targetWidth = back->width, targetHeight = back->height;
    // The comparison uses the flipped rectangle because that is what the device was given. If
    // neither a render texture nor a back buffer surface exists, the target size stays 0 by 0, so
    // a normal rectangle does not match and takes the ClearViewport route.
    const bool wholeTarget = flipped.x == 0 && flipped.y == 0 && flipped.width == targetWidth && flipped.height == targetHeight;
    // OpenGL ES clears only inside the scissor set above, so a partial viewport needs no quad.
    const int renderer = device.GetRenderer();
    const bool scissoredClear = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Mobile ||
                                renderer == kGfxRendererOpenGLES30;
    if (wholeTarget || scissoredClear)
        device.Clear(mask, values, 1.0F, 0);
    else
        ClearViewport(mask, values, 1.0F, 0);
    device.DisableScissor();
}

// Scope guard: the constructor copies the matrix values, not the device's pointers, so later
// matrix changes cannot alter what the destructor puts back.
SavedDeviceMatrices::SavedDeviceMatrices()
{
    GfxDevice& device = GetGfxDevice();
    std::copy(device.GetWorldMatrix(), device.GetWorldMatrix() + 16, m_World);
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, m_View);
    std::copy(device.GetProjectionMatrix(), device.GetProjectionMatrix() + 16, m_Projection);
}

SavedDeviceMatrices::~SavedDeviceMatrices()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
    // The clip planes are computed from the matrices held by the device, so this must follow both
    // the projection and the view restore. The world matrix plays no part in them.
    SetCameraClipPlanes(device);
}

// Puts view and projection back early and leaves the world matrix as it is. The saved copies are
// kept, so the destructor still restores all three later.
void SavedDeviceMatrices::RestoreViewProjection() const
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    SetCameraClipPlanes(device);
}

// Like SavedDeviceMatrices but without the world matrix: whatever world matrix the enclosed code
// sets survives the scope.
SavedViewProjectionMatrices::SavedViewProjectionMatrices()
{
    GfxDevice& device = GetGfxDevice();
    std::copy(device.GetViewMatrix(), device.GetViewMatrix() + 16, m_View);
    std::copy(device.GetProjectionMatrix(), device.GetProjectionMatrix() + 16, m_Projection);
}

SavedViewProjectionMatrices::~SavedViewProjectionMatrices()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    SetCameraClipPlanes(device);
}

// Maps the rectangle's own units straight to the view, so with a pixel rectangle one unit is one
// pixel. The depth range of -1 to 100 keeps geometry drawn at z = 0 inside the volume.
Matrix4x4f CalculateOrthoMatrixForRect(const Rectf& rect)
{
    Matrix4x4f m;
    m.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0F, 100.0F);
    return m;
}

void MakeOrthoMatrix(const Rectf& rect, Matrix4x4f& out)
{
    out = CalculateOrthoMatrixForRect(rect);
}

// Shifts an orthographic projection by half a unit, which is half a pixel when the rectangle is in
// pixels. For a width of 800, projection[0] is 2/800 = 0.0025, so projection[12] moves by 0.00125,
// half of one pixel's clip-space width. Devices without the half-texel rule keep the matrix
// unchanged.
void ApplyHalfTexelOffset(int mode, Matrix4x4f& projection)
{
    GfxDevice& device = GetGfxDevice();
    if (!device.UsesHalfTexelOffset())
        return;
    const float x = 0.5F;
    // The vertical shift changes sign between render texture and screen, so the target must be
    // active before this is called. Mode 1 reverses the sign; other modes leave it.
    float y = RenderTexture::GetActive() != nullptr ? 0.5F : -0.5F;
    if (mode == 1)
        y = -y;
    projection[12] -= projection[0] * x;
    projection[13] -= projection[5] * y;
}

// Unlike the saved-matrix classes, this does not refresh the clip plane vectors, so they still
// describe the earlier matrices. With setView false the current view matrix remains in effect.
void LoadPixelMatrix(const Rectf& rect, bool setView, int halfTexelMode)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection = CalculateOrthoMatrixForRect(rect);
    ApplyHalfTexelOffset(halfTexelMode, projection);
    device.SetProjectionMatrix(projection.GetPtr());
    if (setView)
        device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

// Loads a projection in which 0 to 1 spans the whole target on both axes, with an identity view.
// The earlier matrices are not saved, so callers that need them back must wrap the call in one of
// the saved-matrix classes.
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool noHalfTexel)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f projection;
    projection.SetOrtho(0.0F, 1.0F, 0.0F, 1.0F, nearPlane, farPlane);
    if (!noHalfTexel && device.UsesHalfTexelOffset())
    {
        // Half a texel of the target: the active render texture or the screen.
        float width = 0.0F;
        float height = 0.0F;
        if (const RenderTexture* active = RenderTexture::GetActive())
            width = float(active->GetWidth()), height = float(active->GetHeight());
        else if (const RenderManager* manager = GetRenderManagerPtr())
            width = manager->GetWindowRect().width, height = manager->GetWindowRect().height;
        // The size is needed because units here are fractions of the target, not pixels. At width
        // 800, projection[0] is 2 and the shift is 2 * 0.5 / 800 = 0.00125. An unknown size leaves
        // the projection unshifted and avoids dividing by zero.
        if (width > 0.0F && height > 0.0F)
        {
            const float y = RenderTexture::GetActive() != nullptr ? 0.5F : -0.5F;
            projection[12] -= projection[0] * 0.5F / width;
            projection[13] -= projection[5] * y / height;
        }
    }
    device.SetProjectionMatrix(projection.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
}

// Publishes the six frustum planes of the device's current projection and view as shader vectors.
// It reads the matrices back from the device, so call it after setting both.
void SetCameraClipPlanes(GfxDevice& device)
{
    const int first = Builtins().clipPlanes0;
    // SetBuiltinVector's own check is not enough here: with first at -1, plane 1 would land in
    // slot 0 and overwrite an unrelated value.
    if (first < 0)
        return;
    const Matrix4x4f projection(device.GetProjectionMatrix());
    Matrix4x4f viewProjection = projection;
    // Projection times view takes world-space points to clip space, so the extracted planes are in
    // world space.
    viewProjection *= Matrix4x4f(device.GetViewMatrix());
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    // The planes go to consecutive slots, which relies on the remaining five vectors following the
    // first one directly.
    for (int i = 0; i < 6; ++i)
        SetBuiltinVector(device, first + i, planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
}

// HDR needs the camera's own switch, a device, a supported HDR texture format, and either no
// antialiasing or the light pre-pass path. Antialiasing of 4 on the forward path, for example,
// gives false even where the format is supported.
bool Camera::CalculateUsingHDR() const
{
    if (!m_HDR)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return false;
    const int format = device->GetDefaultHDRRTFormat();
    // The range test must come first, because the format is used as an array index straight after
    // it.
    if (format < 0 || format >= kRTFormatCount || !GetGraphicsCaps().supportsRenderTextureFormat[format])
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    return antiAliasing == 0 || CalculateRenderingPath() == kRenderPathLightPrePass;
}

// Only writes warnings; it changes no state. The decision itself is made by CalculateUsingHDR,
// which SetupRender calls on each set-up.
void Camera::CheckHDRSupport()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    if (antiAliasing > 0 && CalculateRenderingPath() == kRenderPathForward)
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(),
                              "HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera "
                              "will render without HDR buffers. Disable Antialiasing in the Quality settings if you want "
                              "to use HDR.");
    GfxDevice* device = GetGfxDevicePtr();
    const int format = device != nullptr ? device->GetDefaultHDRRTFormat() : -1;
    if (format < 0 || format >= kRTFormatCount || !GetGraphicsCaps().supportsRenderTextureFormat[format])
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(),
                              "HDR RenderTexture format is not supported on this platform. This camera will render "
                              "without HDR buffers.");
}

// True when drawing can skip the image filters' texture. Any target texture, a custom first colour
// surface or a filter that needs an input image rules it out. After that it takes either active
// multisampling or clear flags that keep the existing colour. A plain skybox camera without
// antialiasing gets false, and SetupRender then asks the filters for a texture.
bool Camera::RendersToBackBufferDirectly(bool needsImageTexture) const
{
    if (needsImageTexture || GetTargetTexture() != nullptr)
        return false;
    GfxDevice* device = GetGfxDevicePtr();
    if (m_TargetColorSurfaces[0] != nullptr && device != nullptr && m_TargetColorSurfaces[0] != device->GetBackBufferColorSurface())
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    return (GetGraphicsCaps().hasMultiSample && antiAliasing > 1) ||
           (m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor);
}

void Camera::Render(CullResults& results, uint32_t flags)
{
    if (!IsValidToRender() || !results.isCulled)
        return;
    // Much of the state below is per camera (current target, depth textures, intermediate
    // renderers), so a nested call on the same camera would overwrite what the outer one still
    // uses.
    if (m_IsRendering)
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(),
                              "Attempting to render from a camera that is currently rendering. Create a copy of the "
                              "camera (Camear.CopyFrom) if you wish to do this.");
        return;
    }
    m_IsRendering = true;
    const Vector3f position = GetCameraPosition();
    const TimeManager* time = GetTimeManagerPtr();
    // Distance since this camera's previous render times the inverse frame time. Without a time
    // manager the velocity is zero. m_LastPosition must be updated after this line, or the
    // difference would vanish.
    m_Velocity = (position - m_LastPosition) * (time != nullptr ? time->GetInvDeltaTime() : 0.0F);
    m_LastPosition = position;
    GetRenderManager().SetCurrentCamera(this);
    // Must run before the main SetupRender: drawing a depth texture activates its own target and
    // overwrites m_CurrentTargetTexture, both of which the next call sets up afresh when the flags
    // ask for the target.
    UpdateDepthTextures(results);
    // The prepare flag is added only here, so the filters are prepared once per render, not again
    // by the depth passes or by RestoreCurrent.
    SetupRender(flags | kRenderFlagPrepareImageFilters);
    DoRender(results, flags);
    if ((flags & kRenderFlagEvenIfDisabled) != 0 || GetEnabled())
    {
        // With a replacement shader, flares and the render-object callbacks are left out; the
        // image filters below still run.
        if (results.replacementShader == nullptr)
            RenderAfterScene();
        if (m_RenderLoop != nullptr && GetRenderLoopHooks().renderImageFilters != nullptr)
            GetRenderLoopHooks().renderImageFilters(*m_RenderLoop, GetTargetTexture(), false);
    }
    m_CurrentTargetTexture = GetTargetTexture();
    // Cleared before the GUI layer is drawn, so a Render call on this camera from within that hook
    // gets past the re-entry test above.
    m_IsRendering = false;
    if ((flags & kRenderFlagNoCallbacks) == 0 && ((flags & kRenderFlagEvenIfDisabled) != 0 || GetEnabled()))
        RenderGUILayer();
    // RenderStereo sets the keep flag for its first eye, since the second eye still has to draw
    // the same intermediate renderers.
    if ((flags & kRenderFlagKeepIntermediateRenderers) == 0)
        m_IntermediateRenderers->Clear(0);
    if (m_RenderLoop != nullptr && GetRenderLoopHooks().releaseTempRenderTextures != nullptr)
        GetRenderLoopHooks().releaseTempRenderTextures(*m_RenderLoop);
    // Comes after the loop, filters and GUI, which may still sample the depth textures through
    // their global properties.
    ReleaseDepthTextures();
    ShaderLang::ReleaseGrabTextures();
}

// Wraps the render loop in the pre-render and post-render messages. If the camera is no longer
// valid, neither message is sent. A missing loop or hook skips only the drawing, so the messages
// stay paired.
void Camera::DoRender(CullResults& results, uint32_t flags)
{
    if (!IsValidToRender())
        return;
    MessageData data;
    if ((flags & kRenderFlagNoCallbacks) == 0)
        SendMessageToGameObject(kOnPreRender, data);
    if (m_RenderLoop != nullptr && GetRenderLoopHooks().doRenderLoop != nullptr)
        GetRenderLoopHooks().doRenderLoop(*m_RenderLoop, results.renderingPath, results, false);
    if ((flags & kRenderFlagNoCallbacks) == 0)
        SendMessageToGameObject(kOnPostRender, data);
    GetGfxDevice().SetNormalizationBackface(0, false);
    // Shaders that failed to compile during this render get the error shader now.
    Shader::ReplaceBrokenShaders();
}

// The order of the tests matters: light pre-pass needs the texture whatever the antialiasing,
// while on other paths active multisampling wins over any filters present.
bool Camera::NeedsImageFilterTexture() const
{
    if (CalculateRenderingPath() == kRenderPathLightPrePass)
        return true;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int antiAliasing = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
    if (GetGraphicsCaps().hasMultiSample && antiAliasing > 1)
        return false;
    const ImageFilters* filters = GetImageFilters();
    return filters != nullptr && filters->HasImageFilters();
}

// Chooses the colour target, optionally activates it, then loads the camera's matrices and shader
// values. The flags decide how much happens: without kRenderFlagSetupTarget the device keeps its
// active target, though m_CurrentTargetTexture is still rewritten.
void Camera::SetupRender(uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    m_UsingHDR = CalculateUsingHDR();
    const int path = CalculateRenderingPath();
    ImageFilters* filters = GetImageFilters();
    const bool needsImageTexture = NeedsImageFilterTexture();
    RenderTexture* target = GetTargetTexture();
    // More than one sample is requested only for a camera with its own target texture, on
    // multisampling hardware, outside light pre-pass.
    const int sampleCount =
        (target != nullptr && GetGraphicsCaps().hasMultiSample && path != kRenderPathLightPrePass) ? target->GetAntiAliasing() : 1;
    if ((flags & kRenderFlagPrepareImageFilters) != 0 && filters != nullptr)
        filters->Prepare(needsImageTexture, m_UsingHDR, sampleCount);

    m_CurrentTargetTexture = nullptr;
    bool tookFilterTarget = false;
    if (!RendersToBackBufferDirectly(needsImageTexture) && filters != nullptr)
    {
        RenderTexture* first = (flags & kRenderFlagFinalImageFilterTarget) != 0 ? filters->GetFinalTarget()
                                                                                : filters->GetFirstTempTexture();
        if (first != nullptr)
        {
            m_CurrentTargetTexture = first;
            tookFilterTarget = true;
            // A camera that keeps the existing colour expects to draw over its target's image. As
            // drawing now goes to the filter's texture, that image has to be copied there first.
            if (target != nullptr && (m_ClearFlags == kClearDepthOnly || m_ClearFlags == kClearNothing))
                Blit(target, first);
        }
    }
    if (!tookFilterTarget)
        m_CurrentTargetTexture = target;

    RenderManager& manager = GetRenderManager();
    manager.SetCurrentViewport(RoundRectToPixels(GetRenderTargetRect(false)));
    if ((flags & kRenderFlagSetupTarget) != 0)
    {
        // The target may not have device surfaces yet, so it is created before being activated.
        // The return value replaces the member, and a null result falls through to the surface
        // branch below.
        m_CurrentTargetTexture = RenderTexture::EnsureCreated(m_CurrentTargetTexture);
        if (m_CurrentTargetTexture != nullptr)
            RenderTexture::SetActive(m_CurrentTargetTexture, 0,
                                     m_CurrentTargetTexture->GetDimension() == kTexDimCUBE ? m_TargetCubeFace : -1);
        else
        {
            RenderTexture* textures[kMaxTargets];
            RenderSurfaceHandle colors[kMaxTargets];
            for (int i = 0; i < kMaxTargets; ++i)
            {
                textures[i] = m_TargetBufferTextures[i].Get();
                colors[i] = m_TargetColorSurfaces[i];
            }
            // Only the first colour surface falls back to the back buffer; further entries are
            // passed on as they are. The depth surface has its own, independent fallback.
            if (colors[0] == nullptr)
                colors[0] = device.GetBackBufferColorSurface();
            RenderSurfaceHandle depth = m_TargetDepthSurface != nullptr ? m_TargetDepthSurface : device.GetBackBufferDepthSurface();
            if (colors[0] != nullptr)
                RenderTexture::SetActive(m_TargetColorCount, colors, depth, textures, 0, -1, 0);
            else
                RenderTexture::SetActive(nullptr);
        }
        if (m_TargetDisplay == 0)
        {
            RenderSurfaceHandle active = device.GetActiveRenderColorSurface(0);
            // No active surface counts as the back buffer. The back buffer uses the viewport
            // stored in the manager above, other surfaces the camera's own rectangle.
            const bool backBuffer = active == nullptr || active->backBuffer;
            RectInt viewport = backBuffer ? manager.GetCurrentViewport() : RoundRectToPixels(GetRenderRectangle());
            // Has to follow the SetActive calls, because the flip depends on whether a render
            // texture is active.
            FlipViewportForDevice(viewport);
            device.SetViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        }
    }
    // Both matrices must be on the device before SetCameraShaderProps, which derives the clip
    // planes from them.
    device.SetProjectionMatrix(GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(GetWorldToCameraMatrix().GetPtr());
    SetCameraShaderProps();
}

// Brings target, viewport, matrices and shader values back to this camera after other code has
// changed them. The image filters are not prepared again.
void Camera::RestoreCurrent()
{
    GetRenderManager().SetCurrentCamera(this);
    SetupRender(kRenderFlagEvenIfDisabled | kRenderFlagSetupTarget);
}

// Fills the built-in shader values for this camera. Position and the two camera matrices come from
// the object's transform, not from the view matrix, so a view set with SetWorldToCameraMatrix does
// not show up in them. Without a game object they stay at identity, with the position at the
// origin.
void Camera::SetCameraShaderProps()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderValues& values = device.GetBuiltinParamValues();
    const CameraBuiltins& b = Builtins();
    Matrix4x4f worldNoScale = Matrix4x4f::identity;
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (auto* transform = static_cast<Transform*>(owner->GetTransform()))
        {
            worldNoScale = transform->GetWorldMatrixNoScale();
            worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        }
    const Vector3f position = worldNoScale.GetPosition();
    SetBuiltinVector(device, kShaderVecWorldSpaceCameraPos, position.x, position.y, position.z, 0.0F);
    std::copy(worldToLocal.GetPtr(), worldToLocal.GetPtr() + 16, values.Mat(kShaderMatWorldToCamera));
    std::copy(worldNoScale.GetPtr(), worldNoScale.GetPtr() + 16, values.Mat(kShaderMatCameraToWorld));
    if (ShaderLang::PropertySheet* global = ShaderLang::GetGlobalProperties())
    {
        // Only the rotation is kept, with the position removed and a scale of -1 on y, so the
        // global reflection matrix does not change as the camera moves.
        Matrix4x4f reflection = worldNoScale;
        reflection.SetPosition(Vector3f::zero);
        reflection.Scale(Vector3f(1.0F, -1.0F, 1.0F));
        global->SetFloatArray(b.reflection, 16, reflection.GetPtr());
    }
    SetCameraClipPlanes(device);

    const TimeManager* time = GetTimeManagerPtr();
    const float t = GetShaderTime();
    // At 10 seconds this gives 0.5, 10, 20 and 30.
    SetBuiltinVector(device, b.time, t / 20.0F, t, t * 2.0F, t * 3.0F);
    SetBuiltinVector(device, b.sinTime, std::sin(t / 8.0F), std::sin(t / 4.0F), std::sin(t / 2.0F), std::sin(t));
    SetBuiltinVector(device, b.cosTime, std::cos(t / 8.0F), std::cos(t / 4.0F), std::cos(t / 2.0F), std::cos(t));
    SetBuiltinVector(device, b.piTime, std::fmod(t, kPi), std::fmod(2.0F * t, kPi), std::fmod(3.0F * t, kPi),
              std::fmod(4.0F * t, kPi));
    // The clamp keeps the reciprocals finite and bounded: a paused frame with delta 0 yields 0.005
    // and 200, a one-second hitch yields 0.2 and 5.
    const float d = std::clamp(time != nullptr ? time->GetDeltaTime() : 0.0F, 0.005F, 0.2F);
    const float s = std::clamp(time != nullptr ? time->GetSmoothDeltaTime() : 0.0F, 0.005F, 0.2F);
    SetBuiltinVector(device, b.deltaTime, d, 1.0F / d, s, 1.0F / s);

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    SetBuiltinVector(device, kShaderVecProjectionParams, device.GetInvertProjectionMatrix() ? -1.0F : 1.0F, nearPlane, farPlane,
              1.0F / farPlane);
    const Rectf rect = GetRenderTargetRect(true);
    // The last two components are one plus the size of a pixel: a width of 800 gives 1.00125.
    SetBuiltinVector(device, kShaderVecScreenParams, rect.width, rect.height, 1.0F + 1.0F / rect.width, 1.0F + 1.0F / rect.height);
    const float ratio = farPlane / nearPlane;
    // These let a shader turn a 0 to 1 depth value into linear depth as 1 / (x * depth + y). With
    // near 0.3 and far 1000, x is about -3332.33 and y about 3333.33: depth 1 gives 1, the far
    // plane, and depth 0 gives 0.0003, which is near / far.
    SetBuiltinVector(device, kShaderVecZBufferParams, 1.0F - ratio, ratio, (1.0F - ratio) / farPlane, ratio / farPlane);
    // Middle grey in the active colour space: the sRGB curve turns 0.5 into about 0.214 for linear
    // rendering. Alpha stays 0.5 in both cases.
    const float grey = GetActiveColorSpace() == kColorSpaceLinear ? std::pow((0.5F + 0.055F) / 1.055F, 2.4F) : 0.5F;
    SetBuiltinVector(device, b.colorSpaceGrey, grey, grey, grey, 0.5F);
}

void Camera::UpdateDepthTextures(CullResults& results)
{
    const CameraBuiltins& b = Builtins();
    // The keyword is global, so it may still be on from another camera. It is turned off first and
    // enabled again only where this camera qualifies.
    GlobalShaderKeywords().Disable(b.softParticles);
    uint32_t mode = m_DepthTextureMode;
    const QualitySettings* quality = GetQualitySettingsPtr();
    const bool soft = quality != nullptr && quality->GetCurrent().softParticles;
    const int path = results.renderingPath;
    // Done before the mode bits are changed, because on this path the depth bit may be dropped
    // below and the function may return early.
    if (soft && path == kRenderPathLightPrePass)
        GlobalShaderKeywords().Enable(b.softParticles);
    if (path == kRenderPathLightPrePass)
    {
        // Bit 1 asks for a depth texture, bit 2 for depth plus normals. Light pre-pass needs the
        // separate depth pass only where the target's depth cannot be sampled, and drops bit 2
        // regardless. Mode 3 with sampleable depth thus goes to 2 and then 0, and nothing is
        // rendered.
        if (!GetGraphicsCaps().canSampleRenderTargetDepth)
            mode |= 1;
        else
            mode &= ~1u;
        mode &= ~2u;
    }
    if (mode == 0 || GetGraphicsCaps().shaderCaps < 20 || !RenderTexture::IsEnabled() ||
        !GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatDepth])
        return;
    if ((mode & 1) != 0 && soft)
        GlobalShaderKeywords().Enable(b.softParticles);
    if (!IsValidToRender())
        return;
    bool rendered = false;
    if ((mode & 1) != 0)
    {
        RenderDepthTexture(results, m_DepthTexture, kRTFormatDepth, GetCameraDepthTextureShader(),
                           ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F), b.depthTexture);
        rendered = rendered || m_DepthTexture != nullptr;
    }
    if ((mode & 2) != 0)
    {
        RenderDepthTexture(results, m_DepthNormalsTexture, kRTFormatARGB32, GetCameraDepthNormalsTextureShader(),
                           ColorRGBAf(0.5F, 0.5F, 1.0F, 1.0F), b.depthNormalsTexture);
        rendered = rendered || m_DepthNormalsTexture != nullptr;
    }
    const int kind = GetGfxDevice().GetRenderer();
    // The depth passes leave their own texture active. On these renderers the camera's target is
    // made active again at once; m_CurrentTargetTexture was refreshed by the SetupRender call
    // inside RenderDepthTexture.
    if (rendered && (kind == kGfxRendererOpenGLES20 || kind == kGfxRendererOpenGLES20Mobile || kind == kGfxRendererOpenGLES30))
        RenderTexture::SetActive(m_CurrentTargetTexture);
}

// Draws the culled nodes with a substitute shader into a pooled texture and publishes it as a
// global property. The slot is passed by reference because the member keeps the buffer until
// ReleaseDepthTextures hands it back.
void Camera::RenderDepthTexture(CullResults& results, RenderTexture*& slot, int colorFormat, Shader* shader,
                                const ColorRGBAf& clearColor, int propertyID)
{
    RenderLoopHooks& hooks = GetRenderLoopHooks();
    if (shader == nullptr || hooks.renderNodesWithShader == nullptr)
        return;
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return;
    // An earlier buffer goes back to the pool first, since the assignment below drops the only
    // pointer this slot has to it.
    if (slot != nullptr)
        pool->ReleaseTempBuffer(slot);
    slot = pool->GetTempBuffer(-1, -1, 1, colorFormat, 0, 0, 1);
    if (slot == nullptr)
        return;
    slot->SetFilterMode(0);
    RenderTexture::SetActive(slot);
    const float color[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    ClearViewport(kClearColor | kClearDepth | kClearStencil, color, 1.0F, 0);
    // Flags of 0 load the matrices and shader values but leave the texture activated above as the
    // target.
    SetupRender(0);
    hooks.renderNodesWithShader(results, *shader, "RenderType");
    GetGfxDevice().SetNormalizationBackface(0, false);
    ShaderLang::GetGlobalProperties()->SetTexture(propertyID, slot);
}

// Without a pool there is nothing to return the buffers to, but the pointers are still reset so
// that the next pass starts with empty slots.
void Camera::ReleaseDepthTextures()
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool != nullptr)
    {
        if (m_DepthTexture != nullptr)
            pool->ReleaseTempBuffer(m_DepthTexture);
        if (m_DepthNormalsTexture != nullptr)
            pool->ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}

// Called by the render loops to clear according to the camera's flags. In the mask, 1 is colour
// and the other bits make up 6, so depth-only clearing leaves the image alone. Unknown flag values
// clear everything.
void Camera::Clear(bool colorOnly)
{
    uint32_t mask;
    switch (m_ClearFlags)
    {
    case kClearSkybox:
    case kClearSolidColor:
        mask = 7;
        break;
    case kClearDepthOnly:
        mask = 6;
        break;
    case kClearNothing:
        mask = 0;
        break;
    default:
        mask = 7;
        break;
    }
    // For a depth-only camera, 6 & 1 is 0, so a colour-only request ends up doing nothing.
    if (colorOnly)
        mask &= 1;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // The background colour is stored in gamma space and must be converted when rendering is
    // linear. Alpha is not a colour value and passes unchanged.
    if (GetActiveColorSpace() == kColorSpaceLinear)
        color = ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    ClearWithScissor(mask, RoundRectToPixels(GetRenderRectangle()), color);
}

// An enabled Skybox component on the camera's object takes priority. If it is missing, disabled or
// has no material, the material from the render settings is used.
void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    Material* material = nullptr;
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (auto* skybox = static_cast<Skybox*>(owner->QueryComponentDerived(Skybox::kClassID)))
            if (skybox->GetEnabled())
                material = skybox->GetMaterial();
    if (material == nullptr)
        material = rendering_settings::GetSkyboxMaterial();
    ::RenderSkybox(material, *this);
}

// Flares need an enabled FlareLayer on the same object; the render-object callbacks go out
// regardless, and always after the flares.
void Camera::RenderAfterScene()
{
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (const FlareLayer* layer = owner->QueryComponent<FlareLayer>(); layer != nullptr && layer->GetEnabled())
            GetFlareManager().RenderFlares();
    GetRenderManager().InvokeOnRenderObject();
}

void Camera::RenderGUILayer()
{
    if (GetRenderLoopHooks().renderGUILayer != nullptr)
        GetRenderLoopHooks().renderGUILayer(*this);
}

// Renders the scene once per eye by temporarily overriding the camera's view and projection. Both
// eyes are culled first, then drawn. A disabled camera is still culled but draws nothing.
void Camera::RenderStereo(CullResults& results, uint32_t flags)
{
    // The camera's own matrices and implicit flags come back at the end.
    const Matrix4x4f view = GetWorldToCameraMatrix();
    const Matrix4x4f projection = GetProjectionMatrix();
    const Matrix4x4f nonOblique = m_NonObliqueProjection;
    const bool implicitView = m_ImplicitWorldToCamera;
    const bool implicitProjection = m_ImplicitProjection;
    const bool implicitNonOblique = m_ImplicitNonObliqueProjection;

    const float nearPlane = m_NearClip;
    const float tanHalfFov = std::tan(m_FieldOfView * 0.5F * kRadiansPerDegree);
    Matrix4x4f eyeView[2];
    Matrix4x4f eyeProjection[2];
    // The caller's results serve the first eye and are refilled by the cull below; the second
    // eye's results live only for this call.
    CullResults second;
    CullResults* eyeResults[2] = {&results, &second};
    for (int eye = 0; eye < 2; ++eye)
    {
        const float side = eye == 0 ? -1.0F : 1.0F;
        eyeView[eye] = view;
        eyeView[eye].Get(0, 3) += m_StereoSeparation * side * 0.5F;
        eyeProjection[eye] = projection;
        eyeProjection[eye].Get(0, 2) +=
            -(nearPlane * m_StereoSeparation * 0.5F / m_StereoConvergence) / (m_Aspect * nearPlane * tanHalfFov) * side;
        SetWorldToCameraMatrix(eyeView[eye]);
        SetProjectionMatrix(eyeProjection[eye]);
        Cull(*eyeResults[eye]);
    }
    // The device interface has no stereo eye to select: both eyes draw into the camera's target.
    if (GetEnabled())
        for (int eye = 0; eye < 2; ++eye)
        {
            // The culling loop ends with the second eye's matrices in place, so each eye's pair
            // has to be set again before drawing.
            SetWorldToCameraMatrix(eyeView[eye]);
            SetProjectionMatrix(eyeProjection[eye]);
            // Only the second eye follows the caller's flags on intermediate renderers; the first
            // must keep them for the second.
            Render(*eyeResults[eye], eye == 0 ? (flags | kRenderFlagKeepIntermediateRenderers) : flags);
        }
    m_WorldToCameraMatrix = view;
    m_ProjectionMatrix = projection;
    m_NonObliqueProjection = nonOblique;
    m_ImplicitWorldToCamera = implicitView;
    m_ImplicitProjection = implicitProjection;
    m_ImplicitNonObliqueProjection = implicitNonOblique;
    // The fields were written directly, so anything cached from the second eye's matrices has to
    // be marked stale here.
    m_WorldToCameraDirty = m_ProjectionDirty = m_WorldToClipDirty = m_CameraToWorldDirty = true;
}
