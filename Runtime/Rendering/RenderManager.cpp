/*
 * Cameras are kept as instance IDs, not pointers, and each use resolves the ID again, so a camera
 * destroyed in the meantime reads as null instead of dangling. CreateRenderManager makes the
 * single manager and fills the hook tables through which scripts, the graphics layer and grab
 * passes reach the current camera. Both camera loops follow one path: mark the loop as running,
 * make each camera current, borrow a cull record, cull, render, then apply the list changes that
 * scripts asked for meanwhile. Those changes wait in two pending lists because editing the list
 * being walked could invalidate its iterator.
 */
#include "Runtime/Rendering/RenderManager.h"

#include "Runtime/Graphics/GraphicsHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Shaders/GrabPass.h"

#include <algorithm>
#include <cmath>

namespace
{
RenderManager* s_RenderManager = nullptr;

// An ID can also belong to an object of another class, so the class is checked before the cast.
// Unknown IDs and non-cameras both come back as null, and callers treat the two alike.
Camera* ResolveCamera(int32_t id)
{
    Object* object = Object::IDToPointer(id);
    return object != nullptr && object->IsDerivedFromClass(kClassIDCamera) ? static_cast<Camera*>(object) : nullptr;
}

BehaviourList* RenderObjectList()
{
    return s_RenderManager != nullptr ? &s_RenderManager->GetRenderObjectBehaviours() : nullptr;
}

bool CurrentCameraViewMatrix(float out[16])
{
    Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    std::copy(camera->GetWorldToCameraMatrix().GetPtr(), camera->GetWorldToCameraMatrix().GetPtr() + 16, out);
    return true;
}

// On false the outputs are left untouched, so a caller must test the result before using the
// sizes.
bool CurrentCameraPixelSize(int32_t& width, int32_t& height)
{
    Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const RectInt rect = RoundRectToPixels(camera->GetRenderTargetRect(true));
    width = rect.width;
    height = rect.height;
    return true;
}

void BackBufferViewport(int32_t out[4])
{
    const RectInt rect = s_RenderManager != nullptr ? RoundRectToPixels(s_RenderManager->GetWindowRect()) : RectInt{};
    out[0] = rect.x;
    out[1] = rect.y;
    out[2] = rect.width;
    out[3] = rect.height;
}

// Grab passes of shaders draw through the current camera into pool textures.
bool CurrentGrabCamera(ShaderLang::GrabPassCamera& out)
{
    Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    // An active render texture decides the grab size, because that is what is being drawn into.
    // Without one, the size comes from the camera's target rectangle.
    if (const RenderTexture* active = RenderTexture::GetActive())
    {
        out.width = active->GetWidth();
        out.height = active->GetHeight();
    }
    else
    {
        const Rectf target = camera->GetRenderTargetRect(true);
        // Adding 0.5 before truncation rounds to the nearest pixel: a width of 1023.6 gives 1024,
        // and 1023.4 gives 1023.
        out.width = int32_t(target.width + 0.5F);
        out.height = int32_t(target.height + 0.5F);
    }
    const RectInt pixels = RoundRectToPixels(camera->GetPixelRect());
    out.pixelRect[0] = pixels.x;
    out.pixelRect[1] = pixels.y;
    out.pixelRect[2] = pixels.width;
    out.pixelRect[3] = pixels.height;
    out.hdr = camera->GetUsingHDR();
    std::copy(camera->GetProjectionMatrix().GetPtr(), camera->GetProjectionMatrix().GetPtr() + 16, out.projection);
    return true;
}

Texture* GetGrabTempTexture(int width, int height, int colorFormat)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    return pool != nullptr ? pool->GetTempBuffer(width, height, RenderTexture::kDepthFormat24Stencil, colorFormat, 0,
                                                 RenderBufferManager::kRTReadWriteDefault, 1)
                           : nullptr;
}

// The cast is unchecked, so only textures obtained from GetGrabTempTexture, which are pool render
// textures, may be passed here.
void ReleaseGrabTempTexture(Texture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(static_cast<RenderTexture*>(texture));
}

void GrabIntoTexture(Texture* texture, int x, int y, int width, int height)
{
    auto* rt = static_cast<RenderTexture*>(texture);
    rt->GrabPixels(x, y, width, height);
    rt->CorrectVerticalTexelSize(true);
}

// Gives the cull record back on every way out of a loop body.
struct ScopedCullResults
{
    explicit ScopedCullResults(RenderManager& owner) : manager(owner), results(owner.AcquireCullResults()) {}
    ~ScopedCullResults() { manager.ReleaseCullResults(results); }
    ScopedCullResults(const ScopedCullResults&) = delete;
    ScopedCullResults& operator=(const ScopedCullResults&) = delete;
    RenderManager& manager;
    CullResults& results;
};

// A pre-cull script may disable the camera, so it is asked again before rendering.
void CullAndRender(Camera& camera, CullResults& results)
{
    camera.Cull(results);
    if (camera.GetEnabled())
        camera.Render(results, kRenderFlagSetupTarget);
}
} // namespace

// Calling this again is harmless: an existing manager is kept and its hooks are not installed
// twice.
void CreateRenderManager()
{
    if (s_RenderManager != nullptr)
        return;
    s_RenderManager = new RenderManager();
    GetMonoBehaviourHooks().renderObjectList = &RenderObjectList;
    GetGraphicsHooks().getCurrentCameraViewMatrix = &CurrentCameraViewMatrix;
    GetRenderTargetHooks().currentCameraPixelSize = &CurrentCameraPixelSize;
    GetRenderTargetHooks().backBufferViewport = &BackBufferViewport;
    ShaderLang::GrabPassHooks& grab = ShaderLang::GetGrabPassHooks();
    grab.currentCamera = &CurrentGrabCamera;
    grab.getTempTexture = &GetGrabTempTexture;
    grab.releaseTempTexture = &ReleaseGrabTempTexture;
    grab.grabPixels = &GrabIntoTexture;
}

void DestroyRenderManager()
{
    if (s_RenderManager == nullptr)
        return;
    // The hooks are emptied before the delete, so no other system can reach the manager through
    // them while its members are being destroyed.
    GetMonoBehaviourHooks().renderObjectList = nullptr;
    GetGraphicsHooks().getCurrentCameraViewMatrix = nullptr;
    GetRenderTargetHooks().currentCameraPixelSize = nullptr;
    GetRenderTargetHooks().backBufferViewport = nullptr;
    ShaderLang::GetGrabPassHooks() = ShaderLang::GrabPassHooks();
    delete s_RenderManager;
    s_RenderManager = nullptr;
}

// Creates the manager on demand, so it cannot return a missing one. GetRenderManagerPtr does not
// create and may return null; the hook functions test the pointer for that reason.
RenderManager& GetRenderManager()
{
    CreateRenderManager();
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

// Defined here, where CullResults is a complete type, because destroying the unique_ptr pool needs
// its full definition.
RenderManager::RenderManager() = default;
RenderManager::~RenderManager() = default;

// The pool works as a stack, with m_CullResultsInUse as its top. With one record made and in use,
// a nested call adds a second, returns index 1 and raises the count to 2. Records sit behind
// unique_ptr, so growing the vector does not move those that outer loops still refer to.
CullResults& RenderManager::AcquireCullResults()
{
    if (m_CullResultsInUse == m_CullResultsPool.size())
        m_CullResultsPool.push_back(std::make_unique<CullResults>());
    return *m_CullResultsPool[m_CullResultsInUse++];
}

void RenderManager::ReleaseCullResults(CullResults& results)
{
    // Only the most recently acquired record may be released. Any other order would put a record
    // still in use back among the free ones.
    ZZ_ASSERT(m_CullResultsInUse > 0 && m_CullResultsPool[m_CullResultsInUse - 1].get() == &results);
    results.Reset();
    if (m_CullResultsInUse > 0)
        --m_CullResultsInUse;
}

void RenderManager::RemoveAll(CameraList& list, int32_t id)
{
    list.remove(id);
}

// Also serves to move a camera: its ID is first taken out of every list, then inserted by its
// present depth and target texture. A change of either takes effect in the lists only when the
// camera is added again.
void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int32_t id = camera->GetInstanceID();
    if (m_InsideCameraLoop)
    {
        // The latest request wins: an add cancels a waiting removal, and RemoveCamera likewise
        // cancels a waiting add. An ID queued twice still ends up listed once, since the real add
        // removes earlier entries first.
        RemoveAll(m_CamerasPendingRemove, id);
        m_CamerasPendingAdd.push_back(id);
        return;
    }
    RemoveAll(m_CamerasPendingAdd, id);
    RemoveAll(m_CamerasPendingRemove, id);
    RemoveAll(m_OnScreenCameras, id);
    RemoveAll(m_TextureCameras, id);
    CameraList& list = camera->GetTargetTexture() != nullptr ? m_TextureCameras : m_OnScreenCameras;
    const float depth = camera->GetDepth();
    auto it = list.begin();
    for (; it != list.end(); ++it)
    {
        Camera* listed = ResolveCamera(*it);
        // The strict comparison puts a camera after those of equal depth, so ties render in the
        // order they were added. Adding depth 1 to 0, 1, 2 gives 0, 1, 1, 2 with the new one
        // third. IDs that no longer resolve are stepped over.
        if (listed != nullptr && listed->GetDepth() > depth)
            break;
    }
    list.insert(it, id);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int32_t id = camera->GetInstanceID();
    RemoveAll(m_CamerasPendingAdd, id);
    RemoveAll(m_CamerasPendingRemove, id);
    if (m_InsideCameraLoop)
        m_CamerasPendingRemove.push_back(id);
    else
    {
        RemoveAll(m_OnScreenCameras, id);
        RemoveAll(m_TextureCameras, id);
    }
    // The current camera must not stay on a removed one, so the first on-screen camera takes over,
    // or 0, meaning none.
    if (m_CurrentCamera == id)
        m_CurrentCamera = m_OnScreenCameras.empty() ? 0 : m_OnScreenCameras.front();
}

// Must run after m_InsideCameraLoop is cleared, otherwise AddCamera and RemoveCamera would only
// queue the same requests again. Each pending list is swapped into a local one first, because
// those two methods edit the pending lists while this code iterates.
void RenderManager::ApplyPendingCameraChanges()
{
    CameraList removals;
    removals.swap(m_CamerasPendingRemove);
    for (int32_t id : removals)
        if (Camera* camera = ResolveCamera(id))
            RemoveCamera(camera);
    CameraList additions;
    additions.swap(m_CamerasPendingAdd);
    for (int32_t id : additions)
        if (Camera* camera = ResolveCamera(id))
            AddCamera(camera);
}

Camera* RenderManager::GetCurrentCamera() const
{
    return ResolveCamera(m_CurrentCamera);
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

void RenderManager::RenderOffscreenCameras()
{
    m_InsideCameraLoop = true;
    // Rendering into textures may change the current viewport, so it is saved here and put back
    // after the loop. The current camera is not restored.
    const RectInt savedViewport = m_CurrentViewport;
    for (int32_t id : m_TextureCameras)
    {
        Camera* camera = ResolveCamera(id);
        m_CurrentCamera = camera != nullptr ? id : 0;
        ScopedCullResults cull(*this);
        if (camera != nullptr && camera->GetEnabled())
            CullAndRender(*camera, cull.results);
    }
    m_CurrentViewport = savedViewport;
    m_InsideCameraLoop = false;
    ApplyPendingCameraChanges();
}

void RenderManager::RenderCameras()
{
    m_InsideCameraLoop = true;
    for (int32_t id : m_OnScreenCameras)
    {
        // Checked for every camera rather than once per frame, since scripts run by the previous
        // camera may have changed the scene.
        if (RendererScene* scene = GetRendererScenePtr())
            scene->RebuildIfNeeded();
        Camera* camera = ResolveCamera(id);
        m_CurrentCamera = camera != nullptr ? id : 0;
        // Taken before the enabled test, so the continue below also returns the record through the
        // destructor.
        ScopedCullResults cull(*this);
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const ScreenManager* screen = GetScreenManagerPtr();
        // Stereo applies only to cameras drawing to the screen. RenderStereo receives the still
        // empty cull record, because CullAndRender is skipped on that path.
        const bool stereo = camera->GetTargetTexture() == nullptr && screen != nullptr && screen->IsStereoscopic();
        if (stereo)
            camera->RenderStereo(cull.results, kRenderFlagSetupTarget);
        else
            CullAndRender(*camera, cull.results);
    }
    if (RendererScene* scene = GetRendererScenePtr())
        scene->FlushPendingRemovals();
    m_InsideCameraLoop = false;
    ApplyPendingCameraChanges();
}

// On-screen cameras whose aspect was not set explicitly follow the new window shape. Cameras with
// a target texture are left alone, as the window does not determine their size.
void RenderManager::SetWindowRect(const Rectf& rect)
{
    m_WindowRect = rect;
    for (int32_t id : m_OnScreenCameras)
        if (Camera* camera = ResolveCamera(id))
            camera->ResetAspectIfImplicit();
}

// A renderable may be registered for several queues, or more than once for the same one. Entries
// of equal queue keep their order of insertion.
void RenderManager::AddQueueCallback(Renderable* renderable, int32_t queue)
{
    m_QueueCallbacks.emplace(queue, renderable);
}

void RenderManager::RemoveQueueCallback(Renderable* renderable)
{
    // Goes through the whole map, since it is keyed by queue and not by renderable. The iterator
    // continues from what erase returns, because the erased one is no longer valid.
    for (auto it = m_QueueCallbacks.begin(); it != m_QueueCallbacks.end();)
        it = it->second == renderable ? m_QueueCallbacks.erase(it) : std::next(it);
}

void RenderManager::InvokeOnRenderObject()
{
    if (m_RenderObjectBehaviours.IsEmpty())
        return;
    // Each behaviour is back in the main list before its method runs, so it may unlink
    // itself or others; whatever stays in the temporary list is unlinked on the way out.
    BehaviourList pending;
    // Moving the nodes out first fixes the set for this pass: a behaviour that joins the main list
    // during a callback is not called until the next pass.
    pending.Splice(m_RenderObjectBehaviours);
    while (!pending.IsEmpty())
    {
        // The head is read afresh each turn, as a callback may have unlinked the node that was
        // next. Moving the node to the main list also shortens the pending one, which is what ends
        // the loop.
        BehaviourListNode* node = pending.First();
        m_RenderObjectBehaviours.PushBack(*node);
        if (node->behaviour != nullptr && node->behaviour->GetClassID() == kClassIDMonoBehaviour)
            static_cast<MonoBehaviour*>(node->behaviour)->CallOnRenderObject();
    }
}
