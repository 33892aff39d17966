/*
 * Holds a camera's settings and derives from them its matrices, target rectangle, coordinate
 * conversions and effective rendering path. Setters mark matrices dirty, and the getters rebuild
 * them on demand: world-to-clip pulls in the projection and world-to-camera matrices, and
 * camera-to-world is inverted from the latter. A matrix or aspect set explicitly overrides the
 * derived one until its reset method is called. Cameras register with the render manager, and
 * changing the target registers them again. The render loop and its image filters are reached
 * through a table of hooks, which may be empty.
 */
#include "Runtime/Rendering/Camera.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/PlayerSettings.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessageCalls.h"
#include "Runtime/Rendering/ImageFilters.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderLoopHooks.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/RenderingTransfer.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(Camera, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Camera)
ZZ_IMPLEMENT_OBJECT_CLASS(Skybox, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Skybox)

namespace
{
// Stays null until SetDisplayCountFunction installs a provider; until then one display is assumed.
int (*s_DisplayCount)() = nullptr;
constexpr float kDegreesToRadians = 3.14159265358979F / 180.0F;

void OnCameraTransformChanged(Object* receiver, int32_t, MessageData&)
{
    // The cast holds because InitializeClass registers this handler for the Camera class.
    Camera& camera = *static_cast<Camera*>(receiver);
    camera.TransformChanged();
}

// A script's "OnRenderImage" as the filter callback.
void ScriptImageFilter(Zozez::Component* component, RenderTexture* source, RenderTexture* dest)
{
    // Both places that build a filter with this callback store a MonoBehaviour as its component,
    // which is what makes the downcast valid.
    RenderImageFilterCallback(*static_cast<MonoBehaviour*>(component), source, dest);
}

Camera* CameraOfBehaviour(MonoBehaviour& behaviour)
{
    Zozez::GameObject* owner = behaviour.GetGameObjectPtr();
    return owner != nullptr ? owner->QueryComponent<Camera>() : nullptr;
}

void AddScriptImageFilter(MonoBehaviour& behaviour, bool transformsToLDR, bool opaque)
{
    // A script whose object has no camera, or which has no object at all, registers nothing.
    if (Camera* camera = CameraOfBehaviour(behaviour))
        camera->AddImageFilter(ImageFilter{&behaviour, &ScriptImageFilter, transformsToLDR, opaque});
}

void RemoveScriptImageFilter(MonoBehaviour& behaviour)
{
    if (Camera* camera = CameraOfBehaviour(behaviour))
        camera->RemoveImageFilter(ImageFilter{&behaviour, &ScriptImageFilter, false, false});
}

// One matrix row as a vector, for reading clip planes out of a projection.
Vector4f Row(const Matrix4x4f& m, int r)
{
    return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3));
}
} // namespace

RenderLoopHooks& GetRenderLoopHooks()
{
    // Constructed on first use and shared by all cameras.
    static RenderLoopHooks hooks;
    return hooks;
}

void SetDisplayCountFunction(int (*function)())
{
    s_DisplayCount = function;
}

int GetRenderingDisplayCount()
{
    return s_DisplayCount != nullptr ? s_DisplayCount() : 1;
}

// Rounds the edges, not the size, so rectangles that touch still touch in pixels. With x 10.4 and
// width 5.3 the edges 10.4 and 15.7 become 10 and 16, giving width 6, whereas rounding the width
// alone would give 5.
RectInt RoundRectToPixels(const Rectf& rect)
{
    RectInt out;
    out.x = int32_t(std::floor(rect.x + 0.5F));
    out.y = int32_t(std::floor(rect.y + 0.5F));
    out.width = int32_t(rect.x + rect.width + 0.5F) - out.x;
    out.height = int32_t(rect.y + rect.height + 0.5F) - out.y;
    return out;
}

Camera::Camera(MemoryLabel label)
    : Behaviour(label), m_BackGroundColor(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F),
      m_IntermediateRenderers(std::make_unique<IntermediateRenderers>())
{
    // A camera may be constructed before a device exists. With one, it starts out aimed at the
    // back buffer.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        m_TargetColorSurfaces[0] = device->GetBackBufferColorSurface();
        m_TargetDepthSurface = device->GetBackBufferDepthSurface();
    }
    // This is the one place the loop is created, so the hook has to be installed before cameras
    // are constructed; otherwise the camera has no loop and GetImageFilters returns null.
    if (GetRenderLoopHooks().createRenderLoop != nullptr)
        m_RenderLoop = GetRenderLoopHooks().createRenderLoop(*this);
}

Camera::~Camera()
{
    ReleaseDepthTextures();
    m_IntermediateRenderers->Clear(0);
    // The loop came from a hook and goes back through one, because its type is not known here.
    if (m_RenderLoop != nullptr && GetRenderLoopHooks().deleteRenderLoop != nullptr)
        GetRenderLoopHooks().deleteRenderLoop(m_RenderLoop);
    m_RenderLoop = nullptr;
}

void Camera::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnCameraTransformChanged, kMessageInt);
    // Data stored under the older spelling is read into the field that Transfer calls
    // "orthographic".
    RegisterAllowNameConversion("Camera", "is ortho graphic", "orthographic");
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.addImageFilter = &AddScriptImageFilter;
    hooks.removeImageFilter = &RemoveScriptImageFilter;
}

// Undoes the global hooks set by InitializeClass, so scripts no longer reach the filter functions
// once the class is shut down.
void Camera::CleanupClass()
{
    MonoBehaviourHooks& hooks = GetMonoBehaviourHooks();
    hooks.addImageFilter = nullptr;
    hooks.removeImageFilter = nullptr;
}

// One function describes the fields for every kind of transfer. The names and the order are the
// stored format, so renaming or moving a line affects existing data.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kMetaFlagSettingsField);
    rendering_transfer::TransferColor(transfer, m_BackGroundColor, "m_BackGroundColor");
    rendering_transfer::TransferRect(transfer, m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kMetaFlagSettingsField);
    transfer.Transfer(m_Orthographic, "orthographic");
    // Pads after the one-byte flag so that the float that follows starts aligned; the second Align
    // below does the same after its pair of flags.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    rendering_transfer::TransferBitField(transfer, m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
}

// Restores default settings. The body leaves explicitly set matrices in force: SetDirty marks them
// for rebuilding, but the getters skip that while the implicit flags are off.
void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
    m_BackGroundColor = ColorRGBAf(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F);
    m_Depth = 0.0F;
    m_NearClip = 0.3F;
    m_FarClip = 1000.0F;
    m_RenderingPath = -1;
    m_Aspect = 1.0F;
    m_Orthographic = false;
    m_HDR = false;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0F;
    m_FieldOfView = 60.0F;
    m_ClearFlags = kClearSkybox;
    m_TargetDisplay = 0;
    SetDirty();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp<int32_t>(m_RenderingPath, -1, 2);
    // The near plane is fixed before the far plane, which is measured from it. A perspective
    // camera loaded with both at 0 ends with near 0.01 and far 0.02. Orthographic cameras may keep
    // a near plane at or behind the camera.
    if (!m_Orthographic && m_NearClip < 0.01F)
        m_NearClip = 0.01F;
    if (m_FarClip < m_NearClip + 0.01F)
        m_FarClip = m_NearClip + 0.01F;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading may have changed the values the manager registered the camera with, so it is taken
    // out and added again.
    if ((mode & 1) == 0 && IsAddedToManager())
    {
        GetRenderManager().RemoveCamera(this);
        GetRenderManager().AddCamera(this);
    }
    SetDirty();
    // An aspect that follows the target is recomputed from the loaded viewport and target; an
    // explicitly set one is kept.
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

void Camera::AddToManager()
{
    GetRenderManager().AddCamera(this);
    ResetAspectIfImplicit();
    // Starts the motion tracking at the present position, so enabling a camera far from its last
    // place does not look like a huge velocity.
    m_LastPosition = GetCameraPosition();
    m_Velocity = Vector3f::zero;
    // Display indices start at 0. With one display, a camera aimed at display 0 stays on and one
    // aimed at display 1 switches itself off.
    if (int(m_TargetDisplay) >= GetRenderingDisplayCount())
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    // The manager may already be gone, in which case there is no list to leave.
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

// The filters belong to the render loop, not to the camera. Null means there is no loop or no
// hook, and adding or removing a filter then does nothing.
ImageFilters* Camera::GetImageFilters() const
{
    if (m_RenderLoop == nullptr || GetRenderLoopHooks().getImageFilters == nullptr)
        return nullptr;
    return GetRenderLoopHooks().getImageFilters(*m_RenderLoop);
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    if (ImageFilters* filters = GetImageFilters())
        filters->AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    if (ImageFilters* filters = GetImageFilters())
        filters->RemoveImageFilter(filter);
}

Vector3f Camera::GetCameraPosition() const
{
    if (Zozez::GameObject* owner = GetGameObjectPtr())
        if (auto* transform = static_cast<Transform*>(owner->GetTransform()))
            return transform->GetPosition();
    return Vector3f::zero;
}

// Moving the camera changes the view but not the projection, which stays cached. The
// camera-to-world inverse is not marked here; GetWorldToCameraMatrix marks it when it rebuilds.
void Camera::TransformChanged()
{
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
}

void Camera::SetDirty()
{
    m_WorldToCameraDirty = true;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    ResetAspectIfImplicit();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    // Both flags are needed: the clip matrix is cached separately and would otherwise keep the old
    // projection. The other projection setters follow the same rule.
    m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ProjectionDirty = m_WorldToClipDirty = true;
    // From here on, changes of viewport or target no longer alter the aspect, until ResetAspect.
    m_ImplicitAspect = false;
}

void Camera::ResetAspect()
{
    const Rectf rect = GetRenderTargetRect(true);
    // Uses the clipped viewport in pixels: half the width of a 1920 by 1080 target gives 960 /
    // 1080, about 0.89. An empty height yields 1 instead of a division by zero.
    m_Aspect = rect.height != 0.0F ? rect.width / rect.height : 1.0F;
    m_ProjectionDirty = m_WorldToClipDirty = true;
    m_ImplicitAspect = true;
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    m_ProjectionDirty = m_WorldToClipDirty = true;
}

void Camera::SetFov(float value)
{
    m_FieldOfView = value;
    m_ProjectionDirty = m_WorldToClipDirty = true;
}

// The array parameter is really a pointer, so the caller must supply all 32 values, one per layer.
void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture.Get();
}

void Camera::SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                              RenderSurfaceHandle depth, RenderTexture* const* textures)
{
    // At least one colour target is kept, so colors must point to at least one entry even when the
    // caller passes a count of 0. textures may be null.
    count = std::clamp(count, 1, kMaxTargets);
    const bool sameTexture = texture == GetTargetTexture();
    bool sameSurfaces = count == m_TargetColorCount && depth == m_TargetDepthSurface;
    for (int i = 0; i < count && sameSurfaces; ++i)
        sameSurfaces = colors[i] == m_TargetColorSurfaces[i];
    // With a texture, the same texture alone means nothing changed, and the surfaces are not
    // compared. Without one, the surfaces decide, because two different sets of raw buffers both
    // come with a null texture.
    if (sameTexture && (texture != nullptr || sameSurfaces))
        return;
    RenderManager& manager = GetRenderManager();
    // Both facts are read before the target is overwritten and the camera removed, as they
    // describe the old state.
    const bool wasCurrent = manager.GetCurrentCameraID() == GetInstanceID();
    const bool hadTexture = GetTargetTexture() != nullptr;
    m_TargetTexture = texture;
    m_TargetColorCount = count;
    for (int i = 0; i < kMaxTargets; ++i)
    {
        // Slots past the count are cleared so that no surface of an earlier, larger set lingers.
        m_TargetColorSurfaces[i] = i < count ? colors[i] : nullptr;
        m_TargetBufferTextures[i] = (i < count && textures != nullptr) ? textures[i] : nullptr;
    }
    m_TargetDepthSurface = depth;
    // Must follow the assignments above, since the aspect is computed from the new target's size.
    ResetAspectIfImplicit();
    if (IsAddedToManager())
    {
        manager.RemoveCamera(this);
        manager.AddCamera(this);
        // Taking the camera out and adding it again must not cost it its place as the current
        // camera when it moves from one texture to another.
        if (wasCurrent && hadTexture && texture != nullptr)
            manager.SetCurrentCamera(this);
    }
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    // A null texture means rendering to the back buffer. Without a device both surfaces stay null.
    if (texture != nullptr)
    {
        color = texture->GetColorSurface();
        depth = texture->GetDepthSurface();
    }
    else if (GfxDevice* device = GetGfxDevicePtr())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    SetTargetBuffers(texture, 1, &color, depth, &texture);
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    // With an explicitly set matrix the dirty flag simply waits until ResetWorldToCameraMatrix
    // makes the matrix implicit again.
    if (m_WorldToCameraDirty && m_ImplicitWorldToCamera)
    {
        Matrix4x4f flip;
        // The object looks along its local +Z while view space looks along -Z. A point 5 units
        // ahead is (0, 0, 5) locally and (0, 0, -5) in view space. The object's scale is left out
        // so that it cannot distort the view.
        flip.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        Matrix4x4f worldToLocal = Matrix4x4f::identity;
        if (Zozez::GameObject* owner = GetGameObjectPtr())
            if (auto* transform = static_cast<Transform*>(owner->GetTransform()))
                worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_WorldToCameraMatrix = flip;
        m_WorldToCameraMatrix *= worldToLocal;
        m_WorldToCameraDirty = false;
        m_CameraToWorldDirty = true;
    }
    return m_WorldToCameraMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    // Inverted once per change of the world-to-camera matrix (about once per camera and frame).
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    // Tested after the call above, because that call may rebuild the matrix and set this very
    // flag.
    if (m_CameraToWorldDirty)
    {
        Matrix4x4f::Invert(worldToCamera, m_CameraToWorldMatrix);
        m_CameraToWorldDirty = false;
    }
    return m_CameraToWorldMatrix;
}

// Builds from the camera's settings with the given planes and ignores a projection set explicitly.
// The orthographic size is half the height: size 5 and aspect 2 cover -10 to 10 across and -5 to 5
// upwards.
Matrix4x4f Camera::GetProjectionMatrix(float nearPlane, float farPlane) const
{
    Matrix4x4f m;
    if (m_Orthographic)
    {
        const float halfWidth = m_OrthographicSize * m_Aspect;
        m.SetOrtho(-halfWidth, halfWidth, -m_OrthographicSize, m_OrthographicSize, nearPlane, farPlane);
    }
    else
        m.SetPerspective(m_FieldOfView, m_Aspect, nearPlane, farPlane);
    return m;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_ProjectionDirty && m_ImplicitProjection)
    {
        m_ProjectionMatrix = GetProjectionMatrix(m_NearClip, m_FarClip);
        m_ProjectionDirty = false;
    }
    return m_ProjectionMatrix;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_WorldToClipDirty)
    {
        // Projection times view, so a world point goes through the view first. The order of the
        // two lines matters.
        m_WorldToClipMatrix = GetProjectionMatrix();
        m_WorldToClipMatrix *= GetWorldToCameraMatrix();
        m_WorldToClipDirty = false;
    }
    return m_WorldToClipMatrix;
}

// Overrides the view derived from the transform. Moving the object has no effect on it until
// ResetWorldToCameraMatrix.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCamera = false;
    m_WorldToClipDirty = true;
    m_CameraToWorldDirty = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCamera = true;
    m_WorldToCameraDirty = true;
    m_WorldToClipDirty = true;
    m_CameraToWorldDirty = true;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjection = false;
    m_WorldToClipDirty = true;
    // Zeros in these two places mean the depth row does not tilt with x or y, so the matrix is
    // remembered for the skybox. A tilted one is used for rendering but leaves the remembered
    // matrix as it was.
    if (matrix.Get(2, 0) == 0.0F && matrix.Get(2, 1) == 0.0F)
    {
        m_NonObliqueProjection = matrix;
        m_ImplicitNonObliqueProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjection = true;
    m_ProjectionDirty = true;
    m_WorldToClipDirty = true;
    m_ImplicitNonObliqueProjection = true;
}

float Camera::GetProjectionNear()
{
    if (m_ImplicitProjection)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    // The plane is read back only from a matrix without skew or off-centre terms; for others the
    // near setting is returned.
    if (m.Get(0, 1) != 0.0F || m.Get(0, 2) != 0.0F || m.Get(1, 0) != 0.0F || m.Get(1, 2) != 0.0F ||
        m.Get(2, 0) != 0.0F || m.Get(2, 1) != 0.0F)
        return m_NearClip;
    const Vector4f r2 = Row(m, 2), r3 = Row(m, 3);
    // The near plane is row 3 plus row 2. For a perspective matrix with near 1 and far 3, row 2 is
    // (0, 0, -2, -3) and row 3 is (0, 0, -1, 0). The sum is (0, 0, -3, -3), and 3 / 3 gives 1.
    return -(r3.w + r2.w) / Magnitude(Vector3f(r3.x + r2.x, r3.y + r2.y, r3.z + r2.z));
}

float Camera::GetProjectionFar()
{
    if (m_ImplicitProjection)
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0.0F || m.Get(0, 2) != 0.0F || m.Get(1, 0) != 0.0F || m.Get(1, 2) != 0.0F ||
        m.Get(2, 0) != 0.0F || m.Get(2, 1) != 0.0F)
        return m_FarClip;
    const Vector4f r2 = Row(m, 2), r3 = Row(m, 3);
    // The far plane is row 3 minus row 2. With the same near 1 and far 3 that is (0, 0, 1, 3), and
    // 3 / 1 gives 3.
    return (r3.w - r2.w) / Magnitude(Vector3f(r3.x - r2.x, r3.y - r2.y, r3.z - r2.z));
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float nearPlane)
{
    if (m_ImplicitNonObliqueProjection)
        return GetProjectionMatrix(nearPlane, m_FarClip);
    // Keeps the first two rows of the remembered matrix, hence its field of view, and rewrites the
    // depth and w rows as a perspective with the requested near plane. nearPlane must differ from
    // the far plane, as their difference is the divisor.
    Matrix4x4f m = m_NonObliqueProjection;
    const float farPlane = m_FarClip;
    m.Get(2, 0) = 0.0F;
    m.Get(2, 1) = 0.0F;
    m.Get(2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m.Get(2, 3) = -2.0F * farPlane * nearPlane / (farPlane - nearPlane);
    m.Get(3, 0) = 0.0F;
    m.Get(3, 1) = 0.0F;
    m.Get(3, 2) = -1.0F;
    m.Get(3, 3) = 0.0F;
    return m;
}

// The viewport in target pixels, clipped to the target. The size comes from the target texture,
// else from an off-screen colour surface, else from the window, or 128 by 128 without a manager.
// zeroOrigin matters just for the window, since the other two start at 0.
Rectf Camera::GetRenderTargetRect(bool zeroOrigin)
{
    Rectf target;
    if (RenderTexture* texture = GetTargetTexture())
        target = Rectf(0.0F, 0.0F, float(texture->GetWidth()), float(texture->GetHeight()));
    else if (m_TargetColorSurfaces[0] != nullptr && !m_TargetColorSurfaces[0]->backBuffer)
        target = Rectf(0.0F, 0.0F, float(m_TargetColorSurfaces[0]->width), float(m_TargetColorSurfaces[0]->height));
    else
    {
        const RenderManager* manager = GetRenderManagerPtr();
        target = manager != nullptr ? manager->GetWindowRect() : Rectf(0.0F, 0.0F, 128.0F, 128.0F);
        if (zeroOrigin)
            target.x = target.y = 0.0F;
    }
    const Rectf& v = m_NormalizedViewPortRect;
    float left = target.x + v.x * target.width;
    float bottom = target.y + v.y * target.height;
    // The far edges are computed before the near ones are clipped, so clipping shortens the
    // rectangle instead of shifting it. On an 800 wide target, x -0.25 with width 0.5 spans -200
    // to 200 and becomes 0 to 200.
    float right = left + v.width * target.width;
    float top = bottom + v.height * target.height;
    left = std::max(left, target.x);
    bottom = std::max(bottom, target.y);
    right = std::min(right, target.x + target.width);
    top = std::min(top, target.y + target.height);
    // A viewport wholly outside the target gives crossed edges; the result is then an empty size,
    // not a negative one.
    return Rectf(left, bottom, std::max(0.0F, right - left), std::max(0.0F, top - bottom));
}

Rectf Camera::GetRenderRectangle()
{
    // While the camera draws into a texture other than its own target, that whole texture is used
    // and the viewport is ignored.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != GetTargetTexture())
        return Rectf(0.0F, 0.0F, float(m_CurrentTargetTexture->GetWidth()), float(m_CurrentTargetTexture->GetHeight()));
    return GetRenderTargetRect(false);
}

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok)
{
    const RectInt rect = RoundRectToPixels(GetRenderTargetRect(true));
    const Matrix4x4f& m = GetWorldToClipMatrix();
    // Matrix elements are stored by column, so indices 3, 7, 11 and 15 form the last row.
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A w near 0 means the point lies in the plane through a perspective camera's eye and has no
    // screen position.
    if (std::fabs(w) <= 1e-7F)
    {
        if (ok)
            *ok = false;
        return Vector3f::zero;
    }
    const float cx = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
    const float cy = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    // The returned z is the distance along the viewing direction in world units, not a clip depth,
    // which is the form ScreenToWorldPoint expects. Points behind the camera get a negative z. The
    // matrix's Z axis points backwards, hence the negation above.
    const float z = Dot(p - cameraToWorld.GetPosition(), forward);
    if (ok)
        *ok = true;
    return Vector3f(float(rect.x) + float(rect.width) * (cx + 1.0F) * 0.5F,
                    float(rect.y) + float(rect.height) * (cy + 1.0F) * 0.5F, z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    const Vector3f screen = WorldToScreenPoint(p);
    return ScreenToViewportPoint(screen);
}

// The viewport must not be empty, as its size is the divisor. z passes through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& p)
{
    const Rectf rect = GetRenderTargetRect(true);
    return Vector3f((p.x - rect.x) / rect.width, (p.y - rect.y) / rect.height, p.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& p)
{
    const Rectf rect = GetRenderTargetRect(true);
    return Vector3f(p.x * rect.width + rect.x, p.y * rect.height + rect.y, p.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& p)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(p));
}

// p.z is the wanted distance along the viewing direction. The pixel is unprojected at an arbitrary
// fixed depth to find one point on its line of sight, which is then slid to that distance. On
// failure the result is zero and ok is false.
Vector3f Camera::ScreenToWorldPoint(const Vector3f& p, bool* ok)
{
    if (ok)
        *ok = false;
    const Rectf rect = GetRenderTargetRect(true);
    Matrix4x4f clipToWorld;
    if (!Matrix4x4f::Invert(GetWorldToClipMatrix(), clipToWorld))
        return Vector3f::zero;
    // Pixels become the range -1 to 1: x 600 in an 800 wide viewport starting at 0 gives 0.5.
    const Vector3f ndc(2.0F * (p.x - rect.x) / rect.width - 1.0F, 2.0F * (p.y - rect.y) / rect.height - 1.0F, 0.95F);
    const float w = clipToWorld[3] * ndc.x + clipToWorld[7] * ndc.y + clipToWorld[11] * ndc.z + clipToWorld[15];
    if (std::fabs(w) <= 1e-7F)
        return Vector3f::zero;
    const Vector3f point = clipToWorld.MultiplyPoint3(ndc) / w;
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    const Vector3f position = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const float distance = Dot(point - position, forward);
    // The point must lie in front of the camera; this also keeps the division below away from
    // zero.
    if (distance < 1e-6F)
        return Vector3f::zero;
    if (ok)
        *ok = true;
    // Orthographic sight lines are parallel, so the point moves along the viewing direction.
    if (m_Orthographic)
        return point + forward * (p.z - distance);
    // Perspective sight lines meet at the camera, so the offset is scaled: a point found at
    // distance 20 with p.z 5 is pulled in to a quarter of its offset.
    return position + (point - position) * (p.z / distance);
}

Ray Camera::ScreenPointToRay(const Vector3f& p)
{
    bool okNear = false;
    bool okFar = false;
    const Vector3f origin = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip), &okNear);
    Ray ray;
    // Parallel projection: every pixel shares the viewing direction and only the origin on the
    // near plane differs.
    if (m_Orthographic && okNear)
    {
        ray.origin = origin;
        ray.direction = Normalize(-GetCameraToWorldMatrix().GetAxisZ());
        return ray;
    }
    // A second point 1000 units further along the same pixel gives the perspective direction. Its
    // distance affects precision, not the length of the ray, which is normalized.
    const Vector3f far = ScreenToWorldPoint(Vector3f(p.x, p.y, m_NearClip + 1000.0F), &okFar);
    if (!okNear || !okFar)
    {
        // If either point fails, the ray starts at the camera and runs along world +Z, whichever
        // way the camera faces.
        ray.origin = GetCameraPosition();
        ray.direction = Vector3f(0.0F, 0.0F, 1.0F);
        return ray;
    }
    ray.origin = origin;
    ray.direction = NormalizeSafe(far - origin, Vector3f(0.0F, 0.0F, 1.0F));
    return ray;
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& p)
{
    const Vector3f ndc(p.x * 2.0F - 1.0F, p.y * 2.0F - 1.0F, (p.z - m_NearClip) / m_FarClip * 2.0F - 1.0F);
    Matrix4x4f inverse;
    Matrix4x4f::Invert(GetProjectionMatrix(), inverse);
    const float w = inverse[3] * ndc.x + inverse[7] * ndc.y + inverse[11] * ndc.z + inverse[15];
    Vector3f result = std::fabs(w) > 1e-7F ? inverse.MultiplyPoint3(ndc) / w : Vector3f::zero;
    // The inverse projection supplies x and y; the depth is handed back exactly as given.
    result.z = p.z;
    return result;
}

// Measures between the two lower viewport corners at the far distance. An orthographic camera of
// size 5 and aspect 2 gives about 20.
float Camera::GetFarPlaneWorldWidth()
{
    const RectInt rect = RoundRectToPixels(GetRenderTargetRect(true));
    const Vector3f left = ScreenToWorldPoint(Vector3f(float(rect.x), float(rect.y), m_FarClip));
    const Vector3f right = ScreenToWorldPoint(Vector3f(float(rect.x + rect.width), float(rect.y), m_FarClip));
    return Magnitude(right - left);
}

bool Camera::IsValidToRender() const
{
    const Rectf& v = m_NormalizedViewPortRect;
    if (v.width <= 1e-5F || v.height <= 1e-5F)
        return false;
    // Rejects viewports that do not overlap the target at all; a partial overlap is accepted and
    // clipped in GetRenderTargetRect.
    if (v.x >= 1.0F || v.x + v.width <= 0.0F || v.y >= 1.0F || v.y + v.height <= 0.0F)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (!m_Orthographic && m_NearClip <= 0.0F)
        return false;
    // A negative size or field of view passes; what is refused is a value near zero, which would
    // collapse the projection.
    if (m_Orthographic ? std::fabs(m_OrthographicSize) < 1e-6F : std::fabs(m_FieldOfView) < 1e-6F)
        return false;
    return true;
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    // -1 defers to the player settings, or to path 1 when there are none.
    if (path == -1)
    {
        const PlayerSettings* settings = GetPlayerSettingsPtr();
        path = settings != nullptr ? settings->GetRenderingPathRuntime() : 1;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The checks step down in order, so one request can fall twice: path 2 with shaderCaps 15
    // becomes 1 here and 0 below. Orthographic cameras never get path 2.
    if (path == 2 && !(caps.hasRenderToTexture && caps.shaderCaps >= 30 && !m_Orthographic && RenderTexture::IsEnabled()))
        path = 1;
    if (path == 1 && caps.shaderCaps < 20)
        path = 0;
    return path;
}

int Camera::GetAllCamerasCount()
{
    const RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr)
        return 0;
    return int(manager->GetOnscreenCameras().size() + manager->GetOffscreenCameras().size());
}

// Fills on-screen cameras first, then off-screen ones. An id that no longer resolves to a camera
// still takes a slot, as null, and is counted in the result, so callers must check entries.
int Camera::GetAllCameras(Camera** out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    int written = 0;
    if (const RenderManager* manager = GetRenderManagerPtr())
        for (const RenderManager::CameraList* list : {&manager->GetOnscreenCameras(), &manager->GetOffscreenCameras()})
            for (int32_t id : *list)
            {
                // Leaves the inner loop only; for the second list the same test stops at its first
                // id.
                if (written >= capacity)
                    break;
                Object* object = Object::IDToPointer(id);
                out[written++] = object != nullptr && object->IsDerivedFromClass(kClassIDCamera)
                                     ? static_cast<Camera*>(object)
                                     : nullptr;
            }
    // Clears the unused tail: with capacity 4 and two cameras, the last two entries become null
    // and 2 is returned.
    for (int i = written; i < capacity; ++i)
        out[i] = nullptr;
    return written;
}

// Stores the material reference after the base class data; this order is part of the saved format.
template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
}

Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox.Get();
}

void Skybox::SetMaterial(Material* material)
{
    m_CustomSkybox = material;
}
