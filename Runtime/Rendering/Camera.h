#pragma once
// Camera (class 20): the behaviour that looks at the scene. It owns the view and
// projection state (lazy, with dirty and implicit flags), the rectangle it draws into, its
// target (screen or render texture) and the per-camera objects culling and drawing use
// (its render loop, its intermediate renderers, temporary depth textures). While enabled
// and active it is listed in the render manager. Culling (Cull, CustomCull) and the render
// step (Render and the hooks the loops call) are operations of this class too. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Plane.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>
#include <memory>
#include <string>

class RenderLoop;
class RenderTexture;
class Shader;
struct CameraCullingParameters;
struct CullParameters;
struct CullResults;
class ImageFilters;
struct ImageFilter;
struct Ray;
struct SceneCullingParameters;

// Flags of Camera::Render and Camera::SetupRender.
enum CameraRenderFlags : uint32_t
{
    kRenderFlagEvenIfDisabled = 1,
    kRenderFlagSetupTarget = 2,
    kRenderFlagPrepareImageFilters = 4,
    kRenderFlagFinalImageFilterTarget = 0x10,
    kRenderFlagNoCallbacks = 0x20,
    kRenderFlagKeepIntermediateRenderers = 0x40,
};

enum CameraClearFlags : uint32_t
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4,
};

// Integer pixel rectangle.
struct RectInt
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RectInt& a, const RectInt& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// x, y rounded as floor(v + 0.5); width and height from the rounded far edges.
RectInt RoundRectToPixels(const Rectf& rect);

class Camera : public Behaviour
{
    ZZ_OBJECT_CLASS(Camera, Behaviour)
public:
    static constexpr int kMaxTargets = 4;

    explicit Camera(MemoryLabel label);
    ~Camera() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // --- Properties ---
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    void ResetAspectIfImplicit()
    {
        if (m_ImplicitAspect)
            ResetAspect();
    }
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float value);
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth) { m_Depth = depth; }
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUsingHDR() const { return m_UsingHDR; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    void ResetReplacementShader() { SetReplacementShader(nullptr, std::string()); }
    int GetTargetCubeFace() const { return m_TargetCubeFace; }

    // --- Targets ---
    PPtr<RenderTexture> GetTargetTexturePPtr() const { return m_TargetTexture; }
    RenderTexture* GetTargetTexture() const;
    void SetTargetTexture(RenderTexture* texture);
    void SetTargetBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                          RenderSurfaceHandle depth, RenderTexture* const* textures);
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    RenderSurfaceHandle GetTargetColorSurface(int index) const { return m_TargetColorSurfaces[index]; }
    RenderSurfaceHandle GetTargetDepthSurface() const { return m_TargetDepthSurface; }

    // --- Matrices (recomputed when dirty) ---
    const Matrix4x4f& GetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCamera; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjection; }
    float GetProjectionNear();
    float GetProjectionFar();
    Matrix4x4f GetSkyboxProjectionMatrix(float nearPlane);
    // The perspective or orthographic matrix for other near and far planes.
    Matrix4x4f GetProjectionMatrix(float nearPlane, float farPlane) const;
    // All three matrices dirty (a load or reset).
    void SetDirty();
    // The transform moved: the world-to-camera and world-to-clip matrices are dirty.
    void TransformChanged();

    // --- Rectangles ---
    Rectf GetRenderTargetRect(bool zeroOrigin);
    Rectf GetRenderRectangle();
    // The rectangle the camera draws into, in pixels of its target with the target's origin.
    Rectf GetPixelRect() { return GetRenderTargetRect(false); }
    Rectf GetScreenPixelRect() { return GetPixelRect(); }

    // --- Conversions ---
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);
    Vector3f ScreenToViewportPoint(const Vector3f& p);
    Vector3f ViewportToScreenPoint(const Vector3f& p);
    Vector3f ViewportToWorldPoint(const Vector3f& p);
    Vector3f ScreenToWorldPoint(const Vector3f& p, bool* ok = nullptr);
    Ray ScreenPointToRay(const Vector3f& p);
    Vector3f ViewportToCameraPoint(const Vector3f& p);
    float GetFarPlaneWorldWidth();

    bool IsValidToRender() const;
    int CalculateRenderingPath() const;

    // --- Culling ---
    void Cull(CullResults& results);
    void CustomCull(const CullParameters& parameters, CullResults& results);
    void CalculateCullingParameters(SceneCullingParameters& out);
    // The shadow-culling record of a cull: matrices, the shadow-distance frustum, layer
    // distances and the shadow sphere, around the culling origin.
    void PrepareCullingParameters(const Vector3f& position, Shader* replacementShader, int32_t replacementTag,
                                  bool hasReplacementTag, SceneCullingParameters& sceneCulling,
                                  CameraCullingParameters& out);
    bool IsCulling() const { return m_IsCulling; }

    // --- Render step ---
    void Render(CullResults& results, uint32_t flags);
    void RenderStereo(CullResults& results, uint32_t flags);
    void SetupRender(uint32_t flags);
    // Makes this (saved) camera the render manager's current camera again and sets it up
    // for drawing (even when disabled, with its target), after another camera drew in between.
    void RestoreCurrent();
    void SetCameraShaderProps();
    void Clear(bool colorOnly);
    void RenderSkybox();
    void RenderAfterScene();
    void RenderGUILayer();
    void ReleaseDepthTextures();
    // The depth and depth-normals textures of the current render (null outside it or
    // when not asked for by the depth texture mode).
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    bool CalculateUsingHDR() const;
    void CheckHDRSupport();
    // Whether the image filters render through an intermediate texture (always on the light
    // pre-pass path; with filters unless the device multisamples), and whether the camera
    // instead renders straight into its target, so filters must grab it first.
    bool NeedsImageFilterTexture() const;
    bool RendersDirectlyToTarget() const { return RendersToBackBufferDirectly(NeedsImageFilterTexture()); }
    bool IsRendering() const { return m_IsRendering; }

    // The owner's world position (origin without a transform).
    Vector3f GetCameraPosition() const;

    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }
    // The image-effect chain the render loop runs after this camera drew (null without a
    // render loop); adding or removing an effect does nothing without one.
    ImageFilters* GetImageFilters() const;
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }

    // Every camera of the render manager (on-screen first); remaining slots get null.
    static int GetAllCamerasCount();
    // Fills at most capacity entries; returns how many cameras were written.
    static int GetAllCameras(Camera** out, int capacity);

private:
    void PrepareSceneCull(const CullParameters& parameters, int renderingPath, CullResults& results);
    void CullScene(CullResults& results);
    void DoRender(CullResults& results, uint32_t flags);
    void UpdateDepthTextures(CullResults& results);
    void RenderDepthTexture(CullResults& results, RenderTexture*& slot, int colorFormat, Shader* shader,
                            const ColorRGBAf& clearColor, int propertyID);
    bool RendersToBackBufferDirectly(bool needsImageTexture) const;
    void CalculateFrustumPlanes(Plane planes[6], float& outBaseFarDistance);

    // Serialized.
    uint32_t m_ClearFlags = kClearSkybox;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
    float m_NearClip = 0.3F;
    float m_FarClip = 1000.0F;
    float m_FieldOfView = 60.0F;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0F;
    float m_Depth = 0.0F;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_RenderingPath = -1;
    PPtr<RenderTexture> m_TargetTexture;
    uint32_t m_TargetDisplay = 0;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0F;
    float m_StereoSeparation = 0.022F;

    // Run time.
    Matrix4x4f m_WorldToCameraMatrix = Matrix4x4f::identity;
    Matrix4x4f m_ProjectionMatrix = Matrix4x4f::identity;
    Matrix4x4f m_WorldToClipMatrix = Matrix4x4f::identity;
    Matrix4x4f m_NonObliqueProjection = Matrix4x4f::identity;
    RenderLoop* m_RenderLoop = nullptr;
    RenderSurfaceHandle m_TargetColorSurfaces[kMaxTargets] = {};
    int32_t m_TargetColorCount = 1;
    RenderSurfaceHandle m_TargetDepthSurface = nullptr;
    PPtr<RenderTexture> m_TargetBufferTextures[kMaxTargets];
    RenderTexture* m_DepthTexture = nullptr;
    RenderTexture* m_DepthNormalsTexture = nullptr;
    RenderTexture* m_CurrentTargetTexture = nullptr;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    std::unique_ptr<IntermediateRenderers> m_IntermediateRenderers;
    uint32_t m_EventMask = 0xFFFFFFFFu;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;
    float m_Aspect = 1.0F;
    int32_t m_TransparencySortMode = 0;
    int32_t m_TargetCubeFace = -1;
    uint32_t m_DepthTextureMode = 0;
    bool m_WorldToCameraDirty = true;
    bool m_ProjectionDirty = true;
    bool m_WorldToClipDirty = true;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitNonObliqueProjection = true;
    bool m_ImplicitAspect = true;
    // The inverse of m_WorldToCameraMatrix, remade when that matrix changes.
    Matrix4x4f m_CameraToWorldMatrix = Matrix4x4f::identity;
    bool m_CameraToWorldDirty = true;
    bool m_UsingHDR = false;
    bool m_IsRendering = false;
    bool m_IsCulling = false;
};

// The Skybox component (class 45): a camera's own sky material.
class Skybox : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("Skybox", 45, Behaviour)
public:
    explicit Skybox(MemoryLabel label) : Behaviour(label) {}
    void AddToManager() override {}
    void RemoveFromManager() override {}
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    Material* GetMaterial() const;
    void SetMaterial(Material* material);

private:
    PPtr<Material> m_CustomSkybox;
};

// The built-in camera depth and depth-normals shaders ("Hidden/Camera-DepthTexture",
// "Hidden/Camera-DepthNormalTexture"); null when missing or not supported by the device.
Shader* GetCameraDepthTextureShader();
Shader* GetCameraDepthNormalsTextureShader();

// Draws the sky cube around the camera with the material (nothing for null).
void RenderSkybox(Material* material, Camera& camera);

// The time manager's shader time: the current frame time plus its time offset (the time
// since the level loaded), as "_Time" and the wind zones see it; 0 without a time manager.
float GetShaderTime();

// The number of displays the platform reports (1 unless a platform sets it).
void SetDisplayCountFunction(int (*function)());
int GetRenderingDisplayCount();
