/*
 * Keeps every drawable as a slot across three parallel vectors, so a push, pop, move or swap on
 * one must be repeated on the others. Slots below m_StaticNodeCount line up with the baked
 * occlusion objects; the slots after them are dynamic and may be reordered. Culling results come
 * in through MarkVisible, which raises became-visible calls, and NotifyInvisible later raises the
 * opposite ones and ages the bytes for the next frame. A change of occlusion data first drops the
 * static prefix, and RebuildIfNeeded later builds a new one from the callbacks in the occlusion
 * source.
 */
#include "Runtime/Rendering/RendererScene.h"

#include "Runtime/BaseClasses/Object.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/Renderer.h"

#include <algorithm>

namespace
{
RendererScene* s_RendererScene = nullptr;
} // namespace

OcclusionDataSource& GetOcclusionDataSource()
{
    static OcclusionDataSource source;
    return source;
}

void CreateRendererScene()
{
    if (s_RendererScene == nullptr)
        s_RendererScene = new RendererScene();
}

// Nulling the pointer makes a second call harmless and lets a later GetRendererScene build a new
// scene.
void DestroyRendererScene()
{
    delete s_RendererScene;
    s_RendererScene = nullptr;
}

RendererScene& GetRendererScene()
{
    CreateRendererScene();
    return *s_RendererScene;
}

// Does not create the scene, so callers must handle null before creation and after destruction.
RendererScene* GetRendererScenePtr()
{
    return s_RendererScene;
}

RendererScene::RendererScene() = default;

// ClearOcclusionData drops the empty slots, then the surviving renderers get the invalid handle so
// none keeps an index into a scene that is gone.
RendererScene::~RendererScene()
{
    m_SceneIntermediateRenderers.Clear(0);
    ClearOcclusionData();
    for (SceneNode& node : m_Nodes)
        SetRendererHandle(node.renderer, kInvalidSceneHandle);
}

void RendererScene::SetRendererHandle(BaseRenderer* renderer, SceneHandle handle)
{
    // AsRenderer gives null for a base renderer that is not a Renderer; such a node has no handle
    // to update.
    if (renderer != nullptr)
        if (Renderer* sceneRenderer = renderer->AsRenderer())
            sceneRenderer->SetSceneHandle(handle);
}

SceneHandle RendererScene::AddRenderer(Renderer& renderer)
{
    if (IsLocked())
        return kInvalidSceneHandle;
    const AABB& bounds = renderer.GetWorldAABB();
    return AddNode(&renderer, renderer.GetLayer(), bounds);
}

// The new handle is the old node count. The renderer is not told its handle here, so the caller
// has to store the returned value. A null renderer makes a placeholder, which the rebuild uses for
// occlusion objects without a live renderer.
SceneHandle RendererScene::AddNode(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return SceneHandle(m_Nodes.size() - 1);
}

// The returned renderer still holds its old handle; only a renderer moved into the freed slot is
// updated here.
BaseRenderer* RendererScene::RemoveNode(SceneHandle handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size())
    {
        ZZ_LOG_ERROR("Invalid SceneHandle");
        return nullptr;
    }
    SceneNode& node = m_Nodes[size_t(handle)];
    BaseRenderer* renderer = node.renderer;
    // Under the lock somebody is walking the arrays, so nothing may move. The flag makes the
    // culling filter refuse the node until the flush removes it.
    if (IsLocked())
    {
        m_PendingRemovals.push_back(handle);
        node.pendingRemoval = 1;
        return renderer;
    }
    // A static slot's index is its occlusion object index, so filling it with another node or
    // shifting the rest would break the match with the baked data.
    if (size_t(handle) < m_StaticNodeCount)
    {
        m_Visibility[size_t(handle)] = 0;
        node.renderer = nullptr;
        node.inDirtyList = 0;
        node.pendingRemoval = 0;
        return renderer;
    }
    // With 10 dynamic nodes, removing handle 4 moves node 9 into slot 4, gives its renderer handle
    // 4 and shortens all three arrays to 9.
    const size_t last = m_Nodes.size() - 1;
    if (size_t(handle) != last && m_Nodes[last].renderer != nullptr)
    {
        m_Nodes[size_t(handle)] = m_Nodes[last];
        m_Bounds[size_t(handle)] = m_Bounds[last];
        m_Visibility[size_t(handle)] = m_Visibility[last] != 0 ? kVisibleThisFrame : 0;
        // The dirty list still names the moved node by its old index, which is about to vanish, so
        // its new index is queued as well.
        if (m_Nodes[size_t(handle)].inDirtyList)
            m_DirtyNodes.push_back(handle);
        SetRendererHandle(m_Nodes[size_t(handle)].renderer, handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return renderer;
}

// Call this only with the lock released: under the lock RemoveNode would append to the very vector
// being walked. With 10 dynamic nodes and handles 3 and 9 pending, 9 is popped first and then 3 is
// filled from node 8.
void RendererScene::FlushPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    std::sort(m_PendingRemovals.begin(), m_PendingRemovals.end());
    // Highest first, so a node moved from the end never lands on a handle still to remove.
    for (auto it = m_PendingRemovals.rbegin(); it != m_PendingRemovals.rend(); ++it)
    {
        if (size_t(*it) < m_Nodes.size())
            m_Nodes[size_t(*it)].pendingRemoval = 0;
        RemoveNode(*it);
    }
    m_PendingRemovals.clear();
}

void RendererScene::MarkNodeDirty(SceneHandle handle)
{
    if (handle < 0 || size_t(handle) >= m_Nodes.size() || m_Nodes[size_t(handle)].inDirtyList)
        return;
    m_Nodes[size_t(handle)].inDirtyList = 1;
    m_DirtyNodes.push_back(handle);
}

// The list may hold outdated handles, since removals do not edit it. Each entry is therefore
// checked against the current size and the node's own flag before its bounds are read again.
void RendererScene::UpdateDirtyBounds()
{
    for (SceneHandle handle : m_DirtyNodes)
    {
        if (size_t(handle) >= m_Nodes.size())
            continue;
        SceneNode& node = m_Nodes[size_t(handle)];
        // A cleared flag means an earlier duplicate entry already refreshed this node, or the slot
        // now holds a node that is not dirty.
        if (!node.inDirtyList)
            continue;
        if (node.renderer != nullptr)
            m_Bounds[size_t(handle)] = node.renderer->GetWorldAABB();
        node.inDirtyList = 0;
    }
    m_DirtyNodes.clear();
}

void RendererScene::MarkVisible(const CullResults& results)
{
    const std::vector<int32_t>& staticList = results.visibleIndices[kNodeListStatic];
    const std::vector<int32_t>& dynamicList = results.visibleIndices[kNodeListDynamic];
    for (int32_t index : staticList)
        if (size_t(index) < m_Visibility.size())
            m_Visibility[size_t(index)] |= kVisibleThisFrame;
    for (int32_t index : dynamicList)
    {
        // Dynamic results count from the start of the dynamic part: with 100 static nodes, index 5
        // means node 105.
        const size_t i = size_t(index) + m_StaticNodeCount;
        if (i < m_Visibility.size())
            m_Visibility[i] |= kVisibleThisFrame;
    }
    // The callbacks may add or remove renderers. While locked, additions are refused and removals
    // queued, so the indices in this loop stay valid.
    RendererSceneLock lock(*this);
    for (size_t i = 0; i < m_Visibility.size(); ++i)
        if (m_Visibility[i] == kVisibleThisFrame && m_Nodes[i].renderer != nullptr)
        {
            m_Nodes[i].renderer->RendererBecameVisible();
            m_Visibility[i] |= kBecameVisibleCalled;
        }
}

void RendererScene::NotifyInvisible()
{
    {
        RendererSceneLock lock(*this);
        // Exactly 2 means seen in the previous frame and not in this one; 3 is still visible and
        // gets no call.
        for (size_t i = 0; i < m_Visibility.size(); ++i)
            if (m_Visibility[i] == kVisiblePreviousFrame && m_Nodes[i].renderer != nullptr)
                m_Nodes[i].renderer->RendererBecameInvisible();
    }
    // This frame's bit becomes the previous frame's and the rest is dropped: 1, 3 and 5 become 2,
    // while 2 becomes 0. It must follow the notifications, which read the old values.
    for (uint8_t& byte : m_Visibility)
        byte = uint8_t((byte & kVisibleThisFrame) << 1);
}

// The old data pointer is dropped at once, while the rebuild waits for RebuildIfNeeded.
void RendererScene::SetOcclusionDataChanged()
{
    ClearOcclusionData();
    m_OcclusionDataChanged = true;
}

void RendererScene::RebuildIfNeeded()
{
    if (!m_OcclusionDataChanged)
        return;
    // Cleared before the rebuild, so data that is rejected is not tried again until the next
    // change.
    m_OcclusionDataChanged = false;
    RebuildWithOcclusionData();
}

void RendererScene::ClearOcclusionData()
{
    m_OcclusionData = nullptr;
    m_OcclusionDataSize = 0;
    // Must be zero before the removals below, or RemoveNode would empty the static slots in place
    // instead of taking them out.
    m_StaticNodeCount = 0;
    for (SceneNode& node : m_Nodes)
        node.occlusionIndex = -1;
    // From the end: a removal moves the last node, already checked, into the slot.
    for (size_t i = m_Nodes.size(); i-- > 0;)
        if (m_Nodes[i].renderer == nullptr)
            RemoveNode(SceneHandle(i));
}

// Both renderers get their new index. The dirty list is not adjusted, so it has to be empty, as it
// is after UpdateDirtyBounds.
void RendererScene::SwapNodes(size_t a, size_t b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    SetRendererHandle(m_Nodes[a].renderer, SceneHandle(a));
    SetRendererHandle(m_Nodes[b].renderer, SceneHandle(b));
}

void RendererScene::RebuildWithOcclusionData()
{
    // Fresh bounds are needed for the drift check below, and emptying the dirty list first keeps
    // the reordering from leaving wrong handles in it.
    UpdateDirtyBounds();
    ClearOcclusionData();
    const OcclusionDataSource& source = GetOcclusionDataSource();
    if (source.getData == nullptr || source.getObjectCount == nullptr)
        return;
    size_t size = 0;
    const void* data = source.getData(size);
    if (data == nullptr)
        return;
    const int objectCount = source.getObjectCount(data, size);
    const int staticCount = source.getStaticRendererCount != nullptr ? source.getStaticRendererCount() : 0;
    if (objectCount != staticCount)
    {
        ZZ_LOG_ERROR("Occlusion data does not match the scene (%d objects baked, %d static renderers); the scene "
                     "renders without occlusion culling.", objectCount, staticCount);
        return;
    }
    m_OcclusionData = data;
    m_OcclusionDataSize = size;
    for (int i = 0; i < objectCount; ++i)
    {
        const int userID = source.getObjectUserID != nullptr ? source.getObjectUserID(data, size, i) : -1;
        SceneHandle handle = kInvalidSceneHandle;
        if (userID >= 0 && userID < staticCount && source.getStaticRendererID != nullptr)
        {
            Object* object = Object::IDToPointer(source.getStaticRendererID(userID));
            if (object != nullptr && object->IsDerivedFromClass(kClassIDRenderer))
            {
                const SceneHandle existing = static_cast<Renderer*>(object)->GetSceneHandle();
                if (existing >= 0 && size_t(existing) < m_Nodes.size())
                    handle = existing;
            }
        }
        // An object without a registered renderer still takes a slot, because object i has to end
        // up at index i.
        if (handle == kInvalidSceneHandle)
            handle = AddNode(nullptr, 0, AABB::zero);
        m_Nodes[size_t(handle)].occlusionIndex = i;
    }
    // Each swap puts one node at its final index, and the loop stays on slot i until it holds its
    // own object or a dynamic node. With occlusion indices 1, -1, 0, the first swap gives -1, 1, 0
    // and the second 0, 1, -1.
    for (size_t i = 0; i < m_Nodes.size(); ++i)
        while (m_Nodes[i].occlusionIndex != -1 && size_t(m_Nodes[i].occlusionIndex) != i)
            SwapNodes(i, size_t(m_Nodes[i].occlusionIndex));
    m_StaticNodeCount = size_t(objectCount);
    // A static renderer that is no longer where it was baked makes the data wrong.
    for (int i = 0; i < objectCount && source.getObjectBox != nullptr; ++i)
    {
        float low[3], high[3];
        if (m_Nodes[size_t(i)].renderer == nullptr || !source.getObjectBox(data, size, i, low, high))
            continue;
        const AABB& bounds = m_Bounds[size_t(i)];
        const Vector3f bakedLow(low[0], low[1], low[2]), bakedHigh(high[0], high[1], high[2]);
        // The baked corners are turned into centre and half size to match AABB: corners 0 and 2 on
        // an axis give centre 1 and extent 1.
        const Vector3f centreDrift = bounds.m_Center - (bakedLow + bakedHigh) * 0.5F;
        const Vector3f extentDrift = bounds.m_Extent - (bakedHigh - bakedLow) * 0.5F;
        // The allowance grows with size: an extent of length 10 tolerates a drift of 0.02.
        const float tolerance = 0.01F + 0.001F * Magnitude(bounds.m_Extent);
        if (Magnitude(centreDrift) > tolerance || Magnitude(extentDrift) > tolerance)
        {
            ZZ_LOG_ERROR("Occlusion data does not match the scene (static renderer %d moved since the bake); the scene "
                         "renders without occlusion culling.", i);
            ClearOcclusionData();
            return;
        }
    }
}
