#pragma once
// The renderer scene: the flat registry culling walks. One node per renderer that should
// be drawn, with its world bounds and a visibility byte in parallel arrays, plus the
// scene-wide intermediate renderers. A node's index is its SceneHandle, which the
// renderer keeps. Bounds refresh lazily through a dirty list, removals wait while
// culling code holds the lock, and the visibility bytes turn into became-visible and
// became-invisible notifications. Main thread; the lock guards against scripts run from
// culling, not other threads.

#include "Runtime/Math/AABB.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/SceneNode.h"

#include <cstdint>
#include <vector>

class BaseRenderer;
class Renderer;
struct CullResults;

// Visibility byte bits.
enum SceneVisibilityBits : uint8_t
{
    kVisibleThisFrame = 1,
    kVisiblePreviousFrame = 2,
    kBecameVisibleCalled = 4,
};

// What the scene asks of the scene settings about baked occlusion data. Empty: no data.
struct OcclusionDataSource
{
    // The data and its size, or null and 0.
    const void* (*getData)(size_t& outSize) = nullptr;
    // The number of objects in the data and the user id of object i.
    int (*getObjectCount)(const void* data, size_t size) = nullptr;
    int (*getObjectUserID)(const void* data, size_t size, int index) = nullptr;
    // The instance id of static renderer reference i (0 when out of range).
    int32_t (*getStaticRendererID)(int index) = nullptr;
    int (*getStaticRendererCount)() = nullptr;
    // The box object i had when the data was baked; false when the data holds none.
    bool (*getObjectBox)(const void* data, size_t size, int index, float outMin[3], float outMax[3]) = nullptr;
};
OcclusionDataSource& GetOcclusionDataSource();

class RendererScene
{
public:
    RendererScene();
    ~RendererScene();
    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

    // -1 while locked; otherwise AddNode with the renderer's layer and world bounds.
    SceneHandle AddRenderer(Renderer& renderer);
    SceneHandle AddNode(BaseRenderer* renderer, int layer, const AABB& bounds);
    // "Invalid SceneHandle" for a handle outside the nodes; queued while locked; static nodes
    // are emptied in place, dynamic ones replaced by the last node. Returns the node's renderer.
    BaseRenderer* RemoveNode(SceneHandle handle);
    void FlushPendingRemovals();
    void UpdateDirtyBounds();
    // Appends the handle to the dirty list once (Renderer::BoundsChanged).
    void MarkNodeDirty(SceneHandle handle);
    void Lock(bool lock) { m_LockCount += lock ? 1 : -1; }
    bool IsLocked() const { return m_LockCount > 0; }
    // Marks the visible nodes of lists 0 and 1 and sends the first became-visible of the frame.
    void MarkVisible(const CullResults& results);
    // Once per frame: became-invisible for nodes seen in the previous frame only; ages the bytes.
    void NotifyInvisible();
    void SetOcclusionDataChanged();
    void RebuildIfNeeded();
    void ClearOcclusionData();
    void ClearIntermediateRenderers() { m_SceneIntermediateRenderers.Clear(0); }

    IntermediateRenderers& GetIntermediateRenderers() { return m_SceneIntermediateRenderers; }
    size_t GetNodeCount() const { return m_Nodes.size(); }
    size_t GetStaticNodeCount() const { return m_StaticNodeCount; }
    SceneNode* GetNodes() { return m_Nodes.data(); }
    const SceneNode& GetNode(SceneHandle handle) const { return m_Nodes[size_t(handle)]; }
    AABB* GetBounds() { return m_Bounds.data(); }
    const AABB& GetNodeBounds(SceneHandle handle) const { return m_Bounds[size_t(handle)]; }
    uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[size_t(handle)]; }
    size_t GetPendingRemovalCount() const { return m_PendingRemovals.size(); }
    const void* GetOcclusionData() const { return m_OcclusionData; }
    size_t GetOcclusionDataSize() const { return m_OcclusionDataSize; }

private:
    void RebuildWithOcclusionData();
    void SwapNodes(size_t a, size_t b);
    void SetRendererHandle(BaseRenderer* renderer, SceneHandle handle);

    IntermediateRenderers m_SceneIntermediateRenderers;
    std::vector<SceneHandle> m_PendingRemovals;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<uint8_t> m_Visibility;
    std::vector<SceneHandle> m_DirtyNodes;
    const void* m_OcclusionData = nullptr;
    size_t m_OcclusionDataSize = 0;
    size_t m_StaticNodeCount = 0;
    int32_t m_LockCount = 0;
    bool m_OcclusionDataChanged = false;
};

// Created by the scene settings' class start-up (CreateRendererScene is idempotent).
void CreateRendererScene();
void DestroyRendererScene();
RendererScene& GetRendererScene();
RendererScene* GetRendererScenePtr();

// Locks the scene for a scope.
class RendererSceneLock
{
public:
    explicit RendererSceneLock(RendererScene& scene) : m_Scene(scene) { m_Scene.Lock(true); }
    ~RendererSceneLock() { m_Scene.Lock(false); }
    RendererSceneLock(const RendererSceneLock&) = delete;
    RendererSceneLock& operator=(const RendererSceneLock&) = delete;

private:
    RendererScene& m_Scene;
};
