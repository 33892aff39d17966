/*
 * Runs the canvases' part of each frame: plain functions in the player loop's callback slots
 * forward to the single manager, which walks its root list. That list's order decides what is
 * drawn first, and SortCanvases restores it after modes, distances or orders change. Changed
 * renderers collect in a set per canvas until SyncDirtyRenderers empties it. The manager holds
 * bare pointers and owns neither canvases nor renderers, so both must be taken out before they are
 * destroyed.
 */
#include "Runtime/UI/CanvasManager.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Platform/ModuleCallbackTable.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UINames.h"

#include <algorithm>
#include <cmath>

namespace UI
{
namespace
{
// Set only by CreateCanvasManager and DestroyCanvasManager; the hooks test it on every call.
CanvasManager* s_Manager = nullptr;

// The player loop's slots: fit early, then placement, scripts, world and camera canvases
// before the cameras, and the overlays after them.
void HookUpdateRoots()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateRootRectTransforms();
}
void HookCameraPlacement()
{
    if (s_Manager != nullptr)
        s_Manager->UpdateCameraPlacements();
}
void HookWillRender()
{
    if (s_Manager != nullptr)
        CanvasManager::SendWillRenderCanvases();
}
void HookWorldCanvases()
{
    if (s_Manager != nullptr)
        s_Manager->EmitWorldCanvases();
}
void HookCameraCanvases()
{
    if (s_Manager != nullptr)
        s_Manager->EmitCameraCanvases();
}
void HookOverlays()
{
    if (s_Manager != nullptr)
        s_Manager->DrawScreenOverlays();
}

// A total order over the root list: render mode first, then the mode's own order (camera
// canvases farther first with NaN distances last, overlays by sorting order).
bool RootOrder(const Canvas* a, const Canvas* b)
{
    const int32_t ma = a->GetRenderMode();
    const int32_t mb = b->GetRenderMode();
    if (ma != mb)
        return ma < mb;
    if (ma == kRenderModeScreenSpaceCamera)
    {
        const float da = a->GetPlaneDistance();
        const float db = b->GetPlaneDistance();
        // A plain comparison would make NaN equal to every distance, which breaks the consistent
        // ordering that the sort requires. Here any number goes before NaN and two NaNs are equal;
        // otherwise 100 goes before 10.
        if (std::isnan(da) || std::isnan(db))
            return !std::isnan(da) && std::isnan(db);
        return da > db;
    }
    if (ma == kRenderModeScreenSpaceOverlay)
        return a->GetSortingOrder() < b->GetSortingOrder();
    // World canvases compare as equal, so a stable sort leaves them in the order they had.
    return false;
}
} // namespace

bool CompareRootCanvases(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != b->GetRenderMode())
        return false;
    return RootOrder(a, b);
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_Manager;
}

// Dereferences without a check, so it may be called only between creation and destruction of the
// manager.
CanvasManager& GetCanvasManager()
{
    return *s_Manager;
}

// A second call returns early and keeps the existing manager with its roots.
void CreateCanvasManager()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new CanvasManager();
    ModuleCallbackTable& table = GetModuleCallbackTable();
    table.slots[kModuleCanvasUpdate] = &HookUpdateRoots;
    table.slots[kModuleCanvasUpdateCameraCanvases] = &HookCameraPlacement;
    table.slots[kModuleCanvasWillRender] = &HookWillRender;
    // Go by the hook, not the slot name: world canvases run from the camera slot, and camera
    // canvases from the root slot.
    table.slots[kModuleCanvasPrepareCameraCanvases] = &HookWorldCanvases;
    table.slots[kModuleCanvasPrepareRootCanvases] = &HookCameraCanvases;
    table.slots[kModuleCanvasDrawScreenOverlays] = &HookOverlays;
}

// Unhooks the loop before the manager goes away. Calling it without a manager is harmless, since
// deleting null does nothing.
void DestroyCanvasManager()
{
    ModuleCallbackTable& table = GetModuleCallbackTable();
    for (int slot :
         {kModuleCanvasUpdate, kModuleCanvasUpdateCameraCanvases, kModuleCanvasWillRender,
          kModuleCanvasPrepareCameraCanvases, kModuleCanvasPrepareRootCanvases, kModuleCanvasDrawScreenOverlays})
        table.slots[slot] = nullptr;
    delete s_Manager;
    s_Manager = nullptr;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (canvas->GetRenderMode() == kRenderModeScreenSpaceOverlay)
    {
        // With overlay orders 0, 5, 5 in the list, a new 3 lands at index 1 and a new 5 after the
        // existing ones, so equal orders keep their arrival order. The search looks at roots of
        // every mode; grouping by mode comes from SortCanvases.
        const auto at =
            std::find_if(m_Roots.begin(), m_Roots.end(),
                         [&](const Canvas* root) { return root->GetSortingOrder() > canvas->GetSortingOrder(); });
        m_Roots.insert(at, canvas);
        return;
    }
    m_Roots.push_back(canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    const auto found = std::find(m_Roots.begin(), m_Roots.end(), canvas);
    if (found != m_Roots.end())
        m_Roots.erase(found);
    // Done even for a canvas that is not a root, since nested canvases can have dirty sets too; a
    // stale key would outlive its canvas.
    m_DirtyRenderers.erase(canvas);
}

int CanvasManager::GetCanvasRenderOrder(const Canvas* canvas) const
{
    const auto found = std::find(m_Roots.begin(), m_Roots.end(), canvas);
    return int(found - m_Roots.begin());
}

// Stability matters: roots that compare equal keep their relative order, so they do not swap
// places between sorts.
void CanvasManager::SortCanvases()
{
    std::stable_sort(m_Roots.begin(), m_Roots.end(), &RootOrder);
}

// Marking the same renderer again has no further effect, because the set holds it once.
void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].insert(renderer);
}

// Looks only in the given canvas's set, so pass the canvas the renderer was marked under. The set
// may be left empty but stays in the map.
void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    const auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(renderer);
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    const auto found = m_DirtyRenderers.find(canvas);
    if (found == m_DirtyRenderers.end() || found->second.empty())
        return;
    // A renderer's synchronisation may mark others dirty; the set is taken first.
    m_SyncScratch.assign(found->second.begin(), found->second.end());
    // Cleared before the loop so that marks made during it survive for the next call. SyncToCanvas
    // must not lead back into this function, as the inner call would refill the scratch list being
    // walked.
    found->second.clear();
    for (CanvasRenderer* renderer : m_SyncScratch)
        renderer->SyncToCanvas();
    m_SyncScratch.clear();
}

size_t CanvasManager::GetDirtyRendererCount(const Canvas* canvas) const
{
    // The cast only matches the map's key type; find adds no entry for an unknown canvas, unlike
    // indexing.
    const auto found = m_DirtyRenderers.find(const_cast<Canvas*>(canvas));
    return found != m_DirtyRenderers.end() ? found->second.size() : 0;
}

void CanvasManager::SendWillRenderCanvases()
{
    if (GetMonoManagerPtr() == nullptr)
        return;
    ScriptingInvocation invocation(kEngineAssemblyFileName, kEngineNamespace, kCanvasScriptClass,
                                   kSendWillRenderCanvasesMethod);
    if (invocation.method.IsNull())
        return;
    invocation.Invoke();
}

void CanvasManager::UpdateRootRectTransforms()
{
    for (size_t i = 0; i < m_Roots.size(); ++i)
        m_Roots[i]->UpdateCanvasRectTransform(false);
}

void CanvasManager::UpdateCameraPlacements()
{
    for (size_t i = 0; i < m_Roots.size(); ++i)
        if (m_Roots[i]->GetRenderMode() == kRenderModeScreenSpaceCamera)
            m_Roots[i]->UpdateCameraPlacement();
}
} // namespace UI
