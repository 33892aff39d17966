#pragma once
// The render manager: the process-wide registry of cameras, kept in two depth-ordered
// lists (cameras that draw into a render texture, cameras that draw to the screen) of
// instance ids. It defers list changes made while a camera loop runs and drives the two
// camera loops of a frame, render-texture cameras first. It also holds what drawing reads
// while a camera is active: the current camera, the window rectangle, the current pixel
// viewport, the render-queue callbacks and the behaviours that get "OnRenderObject".
// Main thread; re-entrancy from scripts goes through the pending lists.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/Camera.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

class Camera;
struct CullResults;

// Something the render loops invoke when they pass its render queue (halos).
class Renderable
{
public:
    virtual ~Renderable() = default;
    virtual void RenderRenderable(const CullResults& results) = 0;
    // True when RenderRenderable only draws into the target it finds (never changes it).
    virtual bool KeepsRenderTarget() const { return false; }
};

class RenderManager
{
public:
    using CameraList = std::list<int32_t>;
    using QueueCallbacks = std::multimap<int32_t, Renderable*>;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderOffscreenCameras();
    void RenderCameras();
    void SetWindowRect(const Rectf& rect);
    const Rectf& GetWindowRect() const { return m_WindowRect; }
    const RectInt& GetCurrentViewport() const { return m_CurrentViewport; }
    void SetCurrentViewport(const RectInt& viewport) { m_CurrentViewport = viewport; }

    Camera* GetCurrentCamera() const;
    int32_t GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera);

    void AddQueueCallback(Renderable* renderable, int32_t queue);
    void RemoveQueueCallback(Renderable* renderable);
    const QueueCallbacks& GetQueueCallbacks() const { return m_QueueCallbacks; }

    BehaviourList& GetRenderObjectBehaviours() { return m_RenderObjectBehaviours; }
    void InvokeOnRenderObject();

    const CameraList& GetOnscreenCameras() const { return m_OnScreenCameras; }
    const CameraList& GetOffscreenCameras() const { return m_TextureCameras; }
    bool IsInsideCameraLoop() const { return m_InsideCameraLoop; }

    // An empty cull record for one camera's loop body, valid until ReleaseCullResults.
    // Records are kept between frames with their arrays' capacity, so steady frames do
    // not allocate; nested loop bodies take further records. Releases come in reverse order.
    CullResults& AcquireCullResults();
    void ReleaseCullResults(CullResults& results);

private:
    void ApplyPendingCameraChanges();
    static void RemoveAll(CameraList& list, int32_t id);

    int32_t m_CurrentCamera = 0;
    CameraList m_OnScreenCameras;
    CameraList m_TextureCameras;
    CameraList m_CamerasPendingAdd;
    CameraList m_CamerasPendingRemove;
    bool m_InsideCameraLoop = false;
    Rectf m_WindowRect = Rectf(0.0F, 0.0F, 128.0F, 128.0F);
    RectInt m_CurrentViewport{0, 0, 128, 128};
    QueueCallbacks m_QueueCallbacks;
    BehaviourList m_RenderObjectBehaviours;
    std::vector<std::unique_ptr<CullResults>> m_CullResultsPool;
    size_t m_CullResultsInUse = 0;
};

// Created by the graphics settings' class start-up (CreateRenderManager is idempotent).
void CreateRenderManager();
void DestroyRenderManager();
RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
